#pragma once
// Qt's own texts (the buttons of message boxes, file dialogs, the editors' context
// menus, the date pickers' month names) in Simplified Chinese. The program speaks only
// Chinese, so the Chinese translations are loaded whatever the system locale says (the
// C locale included).

class QCoreApplication;
class QFileDialog;

namespace QtChinese {
// Installs Qt's zh_CN translations on the running application and makes Chinese the
// default locale of Qt's widgets. Answers false when Qt's translation files are not
// installed (Debian package qt6-translations-l10n); the texts then stay English.
// Calling it again does nothing more.
bool Install();
// The program's own file dialog (not the platform's) whose list speaks Chinese too:
// Qt writes a file's type ("Folder"), size and date through the system locale, which
// may be the C locale; the list shows them as the program does ("文件夹",
// "2026-12-16 09:30").
void UseChineseList(QFileDialog &dialog);
}
