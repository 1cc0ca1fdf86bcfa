#pragma once
// The theme manager: the installed themes with their information and preview; "确定"
// switches to the selected theme, "使用默认主题" to the default one, "取消" changes
// nothing. It wears the program's dialog frame and opens on the theme in use.

#include "DialogForm.h"

class QLabel;
class QListWidget;
class QPushButton;

class TThemeManagerFm : public TDialogForm {
  Q_OBJECT
public:
  static constexpr int PreviewWidth = 200, PreviewHeight = 150;
  explicit TThemeManagerFm(QWidget *parent = nullptr);

  QListWidget *lstThemes;
  QLabel *lblName, *lblPubDate, *lblAuthor, *lblEmail, *lblHomepage, *imgPreview;
  QPushButton *btnOK, *btnDefault, *btnCancel;

private:
  void ShowTheme();
  void UseSelected();
  void UseDefault();
};

// Shows the theme manager modally; its result (QDialog::Accepted after a switch).
int ShowThemeManager(QWidget *parent = nullptr);
