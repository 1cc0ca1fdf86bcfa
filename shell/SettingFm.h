#pragma once
// The settings dialog "设置": the program-wide options of the settings object (exit,
// backups, event sounds, start-up, minimise protection, delete confirmation, grid
// editing, the preferred input method) on four pages. Every value is shown at opening
// and written only by "确定"; "取消" writes nothing.
//
// The input method is kept as the stored name: the desktop's input methods are not the
// program's to switch, so the list offers "[不使用中文输入法]", the methods a hook names
// (none by default) and the stored name, and the choice is stored as before.

#include "DialogForm.h"
#include "Sound.h"

#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

// What the dialog reaches outside the settings; app/ fills them, tests replace them.
struct TSettingFmHooks {
  // The first-setup wizard outside the first run: 3 when it ended with OK.
  std::function<int()> RunFirstSetup;
  // The main window's navigation style, after a theme switch.
  std::function<void()> ApplyNavigationStyle;
  // The backup folder chooser (title "选择备份目录"); empty when cancelled. By default
  // the system's folder dialog.
  std::function<QString(QWidget *owner, const QString &title, const QString &start)> ChooseFolder;
  // The desktop's input methods by name; none by default.
  std::function<QStringList()> InputMethods;
};
TSettingFmHooks &SettingFmHooks();

class TSettingFm : public TDialogForm {
  Q_OBJECT
public:
  // Pages of ShowOptionsDialog: 2 the sounds, 3 the system options, else the exit page.
  enum : int { PageSounds = 2, PageSystem = 3 };
  static constexpr int SoundComboLeft = 96;  // the sound combo's place in a row

  explicit TSettingFm(int page, QWidget *parent = nullptr);

  // The pairs being edited (the check marks of the rows give the enabled flags).
  const TSoundItems &SoundItems() const { return m_sounds; }
  int EditedRow() const { return m_editedRow; }

  // "确定": writes every option; false (the dialog stays open) when one could not be
  // written, which the settings object has already told.
  bool SaveOptions();

  QTabWidget *Pages;
  QComboBox *cbExitKind;
  QLineEdit *edBackupPath;
  QPushButton *btnBrowse;
  QRadioButton *rbReserve;
  QSpinBox *seReserveNum;
  QRadioButton *rbNoLimit;
  QListWidget *lbSounds;
  QComboBox *cbSound;
  QToolButton *btnPlay;
  QCheckBox *chkKeepOpenWindows;
  QCheckBox *chkAutoUpgrade;
  QCheckBox *chkShowNews;
  QCheckBox *chkOnlyOneInstance;
  QCheckBox *chkAutoCheckPlugin;
  QCheckBox *chkPasswordProtect;
  QCheckBox *chkDelConf;
  QCheckBox *chkAllowGridEdit;
  QComboBox *cbIME;
  QPushButton *btnWizard;
  QPushButton *btnOK;
  QPushButton *btnCancel;
  QPushButton *btnHelp;

private:
  QWidget *BuildExitPage();
  QWidget *BuildSoundPage();
  QWidget *BuildSystemPage();
  QWidget *BuildUserPage();
  void ShowOptions(int page);
  void FillInputMethods(const QString &stored);
  QString RowText(int row) const;
  void EditRow(int row);
  void SoundChosen(int number);
  void BrowseClick();
  void OKClick();
  void WizardClick();

  TSoundItems m_sounds;
  int m_editedRow = -1;
  bool m_gridEditAtOpen = false;
};

// Shows the settings dialog modally on a page and frees it.
void ShowOptionsDialog(int page, QWidget *parent = nullptr);
