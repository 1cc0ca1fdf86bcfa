// Qt's own texts are Chinese whatever the system locale: the buttons of a message box,
// a file dialog's buttons and labels, and the context menus of the editors.

#include "QtChinese.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTreeView>
#include <QtTest>
#include <memory>

namespace {

// A text a user reads: a mnemonic "(&Y)" and the shortcut after a tab aside, it has no
// Latin letters.
bool Chinese(QString text)
{
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&|\\t.*$")));
  return !text.trimmed().isEmpty() && !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

QStringList NotChinese(const QList<QAction *> &actions)
{
  QStringList english;
  for (const QAction *a : actions)
    if (!a->isSeparator() && !Chinese(a->text()))
      english << a->text();
  return english;
}

} // namespace

class TestQtChinese : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QVERIFY2(QtChinese::Install(), "qt6-translations-l10n is not installed"); }

  void messageBoxButtons_data()
  {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("ok") << int(QMessageBox::Ok) << QStringLiteral("确定");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << QStringLiteral("取消");
    QTest::newRow("yes") << int(QMessageBox::Yes) << QStringLiteral("是");
    QTest::newRow("no") << int(QMessageBox::No) << QStringLiteral("否");
  }
  void messageBoxButtons()
  {
    QFETCH(int, button);
    QFETCH(QString, text);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::StandardButton(button));
    box.show();
    const QString shown = box.button(QMessageBox::StandardButton(button))->text();
    QVERIFY2(shown.startsWith(text), qPrintable(shown));
  }

  // The editors' context menus (line edit, and a spin box's with its step items).
  void editorMenus()
  {
    QLineEdit edit(QStringLiteral("12.50"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QVERIFY(menu->actions().size() >= 6);
    QCOMPARE(NotChinese(menu->actions()), QStringList());

    QSpinBox spin;
    spin.show();
    bool checked = false;
    // The spin box builds its menu inside its context-menu event: read it while it shows.
    QTimer::singleShot(0, &spin, [&] {
      if (auto *shown = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        QCOMPARE(NotChinese(shown->actions()), QStringList());
        checked = true;
        shown->close();
      }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), spin.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&spin, &event);
    QVERIFY(checked);
  }

  // The program's own file dialog (as the offline upgrade opens it): its buttons and
  // labels.
  void fileDialog()
  {
    QFileDialog dialog(nullptr, QStringLiteral("选择升级文件"), QString(), QStringLiteral("升级文件 (*.zip)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QStringList english;
    for (const QAbstractButton *b : dialog.findChildren<QDialogButtonBox *>().value(0)->buttons())
      if (!Chinese(b->text()))
        english << b->text();
    for (const QLabel *label : dialog.findChildren<QLabel *>())
      if (!label->text().isEmpty() && !Chinese(label->text()))
        english << label->text();
    QCOMPARE(english, QStringList());
  }

  // The list of a program's file dialog: a folder's type, every date and caption in
  // Chinese, a file's size in KB.
  void fileDialogList()
  {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("账本")));
    QFile file(dir.filePath(QStringLiteral("记录.xlsx")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(2048, 'x')) == 2048);
    file.close();
    QFileDialog dialog(nullptr, QStringLiteral("导出记录"), dir.path(), QStringLiteral("EXCEL 文件(*.xlsx)"));
    QtChinese::UseChineseList(dialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(view);
    QAbstractItemModel *list = view->model();
    const QModelIndex root = view->rootIndex();
    QTRY_COMPARE(list->rowCount(root), 2);
    QStringList english;
    for (int c = 0; c < 4; ++c)
      if (!Chinese(list->headerData(c, Qt::Horizontal).toString()))
        english << list->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < 2; ++r) {
      const QString name = list->index(r, 0, root).data().toString();
      const bool folder = name == QStringLiteral("账本");
      QStringList cells{list->index(r, 3, root).data().toString()};
      if (folder)
        cells << list->index(r, 2, root).data().toString();
      else
        QCOMPARE(list->index(r, 1, root).data().toString(), QStringLiteral("2 KB"));
      for (const QString &cell : cells)
        if (cell.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
          english << name + u':' + cell;
    }
    QCOMPARE(english, QStringList());
    // The date is shown whole.
    const QString date = list->index(0, 3, root).data().toString();
    QVERIFY(view->header()->sectionSize(3) > view->fontMetrics().horizontalAdvance(date));
  }
};

int main(int argc, char *argv[])
{
  // The tests run under any locale; the C locale is the one that must not matter.
  qputenv("LC_ALL", "C");
  qputenv("LANG", "C");
  qputenv("LANGUAGE", "");
  QApplication app(argc, argv);
  TestQtChinese test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_qtchinese.moc"
