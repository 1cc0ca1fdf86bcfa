/*
 * Shows the program's settings on four tabs and stores them on OK. The constructor builds every
 * control first, then ShowOptions copies the settings object's values into them. SaveOptions goes
 * the other way, one setter after another, and OKClick closes the dialog only when all of them
 * took. Sounds are edited in a working copy, m_sounds, which is written as a whole. The wizard
 * button does not wait for OK: it acts at once, through hooks shared by the whole program.
 */
#include "SettingFm.h"

#include "BusinessUT.h"
#include "SettingUT.h"
#include "Themes.h"
#include "sdObject.h"
#include "sdUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Entry 0 of the input method list. It stands for an empty stored name and its text is not itself
// stored.
const QString kNoInputMethod = QStringLiteral("[不使用中文输入法]");
const QString kNameIndent = QStringLiteral("    ");
constexpr int kSoundRowHeight = 24;
constexpr int kCheckWidth = 24;  // a row's check box before its text
constexpr int kMaxReserve = 9999;
// What the first-setup wizard answers when it ended with OK.
constexpr int kWizardOK = 3;

QCheckBox *Check(QWidget *parent, const char *name, const char *caption)
{
  auto *c = new QCheckBox(QString::fromUtf8(caption), parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

QPushButton *Button(QWidget *parent, const char *name, const char *caption)
{
  auto *b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// Returns the page and hands its layout out through the reference, so that the caller can add its
// rows.
QWidget *Page(QWidget *parent, QVBoxLayout *&layout)
{
  auto *page = new QWidget(parent);
  layout = new QVBoxLayout(page);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);
  return page;
}

} // namespace

// One set of hooks serves the whole program and lives from the first call on. Callers get a
// reference and can fill or replace single hooks. RunFirstSetup has to be set before a dialog is
// constructed, because BuildUserPage looks at it then.
TSettingFmHooks &SettingFmHooks()
{
  static TSettingFmHooks hooks;
  return hooks;
}

TSettingFm::TSettingFm(int page, QWidget *parent) : TDialogForm(parent)
{
  setObjectName(QStringLiteral("TSettingFm"));
  setWindowTitle(QStringLiteral("设置"));
  Pages = new QTabWidget(pnlDlgClient);
  Pages->setObjectName(QStringLiteral("Pages"));
  // The order of the tabs matters: ShowOptions picks them by index, 0 for exit, 1 for sounds and 2
  // for the system options.
  Pages->addTab(BuildExitPage(), QStringLiteral("退出设置"));
  Pages->addTab(BuildSoundPage(), QStringLiteral("声效"));
  Pages->addTab(BuildSystemPage(), QStringLiteral("系统选项"));
  Pages->addTab(BuildUserPage(), QStringLiteral("用户设置"));
  ClientLayout()->addWidget(Pages, 1);

  // The buttons lie directly on the client panel, so that the dialog base gives them
  // their pictures and wires "帮助".
  btnOK = Button(pnlDlgClient, "btnOK", "确定");
  btnOK->setDefault(true);
  btnCancel = Button(pnlDlgClient, "btnCancel", "取消");
  btnHelp = Button(pnlDlgClient, "btnHelp", "帮助");
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  ClientLayout()->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &TSettingFm::OKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  FinishCreate();
  ShowOptions(page);
  resize(460, 360);
}

QWidget *TSettingFm::BuildExitPage()
{
  QVBoxLayout *layout;
  QWidget *page = Page(Pages, layout);
  auto *exitRow = new QHBoxLayout;
  exitRow->addWidget(new QLabel(QStringLiteral("当关闭程序时："), page));
  cbExitKind = new QComboBox(page);
  cbExitKind->setObjectName(QStringLiteral("cbExitKind"));
  // The position of an entry is the stored ExitKind: 0 backs up without asking, 1 closes without a
  // backup or a question, 2 asks. Reordering the entries would change the meaning of stored
  // settings.
  cbExitKind->addItems({QStringLiteral("自动备份账簿,不弹出确认对话框。"), QStringLiteral("不备份账簿,不弹出确认对话框。"),
                        QStringLiteral("弹出确认对话框")});
  exitRow->addWidget(cbExitKind, 1);
  layout->addLayout(exitRow);

  auto *folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel(QStringLiteral("目录："), page));
  edBackupPath = new QLineEdit(page);
  edBackupPath->setObjectName(QStringLiteral("edBackupPath"));
  folderRow->addWidget(edBackupPath, 1);
  btnBrowse = Button(page, "btnBrowse", "浏览...");
  folderRow->addWidget(btnBrowse);
  layout->addLayout(folderRow);
  connect(btnBrowse, &QPushButton::clicked, this, &TSettingFm::BrowseClick);

  auto *reserveRow = new QHBoxLayout;
  rbReserve = new QRadioButton(QStringLiteral("保留最近"), page);
  rbReserve->setObjectName(QStringLiteral("rbReserve"));
  seReserveNum = new QSpinBox(page);
  seReserveNum->setObjectName(QStringLiteral("seReserveNum"));
  seReserveNum->setRange(0, kMaxReserve);
  reserveRow->addWidget(rbReserve);
  reserveRow->addWidget(seReserveNum);
  reserveRow->addWidget(new QLabel(QStringLiteral("次备份"), page));
  reserveRow->addStretch(1);
  layout->addLayout(reserveRow);
  // Both radio buttons have the page as their parent, which makes them exclude each other without
  // a button group.
  rbNoLimit = new QRadioButton(QStringLiteral("不限制备份文件个数"), page);
  rbNoLimit->setObjectName(QStringLiteral("rbNoLimit"));
  layout->addWidget(rbNoLimit);
  connect(rbReserve, &QRadioButton::toggled, seReserveNum, &QWidget::setEnabled);
  layout->addStretch(1);
  return page;
}

QWidget *TSettingFm::BuildSoundPage()
{
  QVBoxLayout *layout;
  QWidget *page = Page(Pages, layout);
  lbSounds = new QListWidget(page);
  lbSounds->setObjectName(QStringLiteral("lbSounds"));
  // A row's number is also the event's index in m_sounds, so the list must stay unsorted and
  // complete.
  for (int row = 0; row < EventSound::RowCount; ++row) {
    auto *item = new QListWidgetItem(EventSound::EventText(row), lbSounds);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(QSize(0, kSoundRowHeight));
  }
  layout->addWidget(lbSounds, 1);
  // The sound combo and its play button lie over the row being edited.
  cbSound = new QComboBox(lbSounds->viewport());
  cbSound->setObjectName(QStringLiteral("cbSound"));
  // The combo index is the sound number itself: EditRow, SoundChosen and the play button pass it
  // on without translation, so no sound may be left out or moved.
  for (int n = 0; n < EventSound::SoundCount; ++n)
    cbSound->addItem(EventSound::NameOf(n));
  cbSound->hide();
  btnPlay = new QToolButton(lbSounds->viewport());
  btnPlay->setText(QStringLiteral("▶"));
  btnPlay->setObjectName(QStringLiteral("btnPlay"));
  btnPlay->setToolTip(QStringLiteral("试听"));
  btnPlay->setFixedSize(kSoundRowHeight, kSoundRowHeight);
  btnPlay->hide();
  connect(lbSounds, &QListWidget::currentRowChanged, this, &TSettingFm::EditRow);
  // currentRowChanged stays silent when the clicked row is already the current one; this brings
  // the combo up in that case too. A click on another row runs EditRow twice, with the same
  // result.
  connect(lbSounds, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { EditRow(lbSounds->row(item)); });
  // activated comes only from a choice by the user. The setCurrentIndex call in EditRow does not
  // raise it, so merely visiting a row leaves its sound number alone.
  connect(cbSound, &QComboBox::activated, this, &TSettingFm::SoundChosen);
  connect(btnPlay, &QToolButton::clicked, this, [this] { EventSound::PlayNumber(cbSound->currentIndex(), true); });
  return page;
}

QWidget *TSettingFm::BuildSystemPage()
{
  QVBoxLayout *layout;
  QWidget *page = Page(Pages, layout);
  chkKeepOpenWindows = Check(page, "chkKeepOpenWindows", "启动后自动保持上次打开子窗口状态");
  chkAutoUpgrade = Check(page, "chkAutoUpgrade", "启动时检查版本更新");
  chkShowNews = Check(page, "chkShowNews", "显示软件新闻（从网上获取）");
  chkOnlyOneInstance = Check(page, "chkOnlyOneInstance", "只允许运行一个dare");
  chkAutoCheckPlugin = Check(page, "chkAutoCheckPlugin", "启动时自动检查插件更新信息");
  chkPasswordProtect = Check(page, "chkPasswordProtect", "启用窗口最小化密码保护");
  for (QCheckBox *c :
       {chkKeepOpenWindows, chkAutoUpgrade, chkShowNews, chkOnlyOneInstance, chkAutoCheckPlugin, chkPasswordProtect})
    layout->addWidget(c);
  layout->addStretch(1);
  return page;
}

QWidget *TSettingFm::BuildUserPage()
{
  QVBoxLayout *layout;
  QWidget *page = Page(Pages, layout);
  chkDelConf = Check(page, "chkDelConf", "删除记录时，确认后才执行删除操作");
  chkAllowGridEdit = Check(page, "chkAllowGridEdit", "直接在表格中录入交易记录");
  layout->addWidget(chkDelConf);
  layout->addWidget(chkAllowGridEdit);
  auto *imeRow = new QHBoxLayout;
  imeRow->addWidget(new QLabel(QStringLiteral("中文输入法："), page));
  cbIME = new QComboBox(page);
  cbIME->setObjectName(QStringLiteral("cbIME"));
  imeRow->addWidget(cbIME, 1);
  layout->addLayout(imeRow);
  btnWizard = Button(page, "btnWizard", "个性化设置向导");
  // Without the hook there is no wizard to run, and the button stays grey.
  btnWizard->setEnabled(bool(SettingFmHooks().RunFirstSetup));
  auto *wizardRow = new QHBoxLayout;
  wizardRow->addWidget(btnWizard);
  wizardRow->addStretch(1);
  layout->addLayout(wizardRow);
  layout->addStretch(1);
  connect(btnWizard, &QPushButton::clicked, this, &TSettingFm::WizardClick);
  return page;
}

// ---- opening ----

void TSettingFm::ShowOptions(int page)
{
  const TSettings *s = Settings();
  // Without a settings object the controls keep their initial state, and OK is disabled because
  // there is nothing to write to.
  if (!s) {
    btnOK->setEnabled(false);
    return;
  }
  // A stored kind outside 0 to 2 leaves the combo blank. If the user then chooses nothing,
  // SaveOptions turns the index -1 into 0: a stored 5 is shown as blank and saved as 0.
  cbExitKind->setCurrentIndex(s->ExitKind >= 0 && s->ExitKind <= 2 ? s->ExitKind : -1);
  edBackupPath->setText(s->BackupPath);
  // PageSounds (2) opens tab 1 and PageSystem (3) opens tab 2; any other number, 1 included, opens
  // the exit page.
  Pages->setCurrentIndex(page == PageSounds ? 1 : page == PageSystem ? 2 : 0);

  // A missing value shows what the sounds are without it: the defaults, as they play.
  m_sounds = EventSound::Read().value_or(EventSound::Defaults());
  for (int row = 0; row < EventSound::RowCount; ++row) {
    QListWidgetItem *item = lbSounds->item(row);
    item->setText(RowText(row));
    // Only the value 1 counts as enabled.
    item->setCheckState(m_sounds[row].Enabled == 1 ? Qt::Checked : Qt::Unchecked);
  }

  FillInputMethods(s->IMEName);
  chkKeepOpenWindows->setChecked(s->KeepOpenWindows);
  chkDelConf->setChecked(s->DelConf);
  chkAllowGridEdit->setChecked(s->AllowGridEdit);
  // Kept so that SaveOptions can tell whether grid editing has changed.
  m_gridEditAtOpen = s->AllowGridEdit;
  // A negative number means no limit, while 0 is a limit of its own. A stored 12000 is shown as
  // 9999, the spin box's maximum; a stored -1 selects the unlimited button and puts the default
  // number in the box, ready for a switch to a limit.
  const bool limited = s->ReserveBakFileNum >= 0;
  seReserveNum->setValue(limited ? qMin(s->ReserveBakFileNum, kMaxReserve) : TSettings::DefaultReserveBakFileNum);
  rbReserve->setChecked(limited);
  rbNoLimit->setChecked(!limited);
  // toggled is raised only by a change. The new button starts unchecked, so setChecked(false)
  // raises nothing and the box would stay enabled without this line.
  seReserveNum->setEnabled(limited);
  chkPasswordProtect->setChecked(s->PasswordProtect);
  chkAutoCheckPlugin->setChecked(s->AutoCheckPluginUpdateInfo);
  chkAutoUpgrade->setChecked(s->AutoUpgrade);
  chkShowNews->setChecked(s->ShowNews);
  chkOnlyOneInstance->setChecked(s->OnlyOneInstance);
}

// "[不使用中文输入法]", the desktop's methods without repeats, and the stored name, so
// that a name this desktop does not offer is kept.
void TSettingFm::FillInputMethods(const QString &stored)
{
  QStringList names{kNoInputMethod};
  QStringList offered = SettingFmHooks().InputMethods ? SettingFmHooks().InputMethods() : QStringList();
  // Appending the stored name last lets the loop treat it like the others: it is dropped when
  // empty or already offered. With B, B offered and A stored, the list becomes the "none" entry,
  // B, A, and A is selected at index 2.
  offered << stored;
  for (const QString &name : offered)
    if (!name.isEmpty() && !names.contains(name))
      names << name;
  cbIME->clear();
  cbIME->addItems(names);
  // The search starts at 1 because entry 0 is not a real method. A name that is not found gives
  // -1, and the next line then falls back to entry 0.
  const int at = stored.isEmpty() ? 0 : int(names.indexOf(stored, 1));
  cbIME->setCurrentIndex(at > 0 ? at : 0);
}

// ---- the sound rows ----

QString TSettingFm::RowText(int row) const
{
  // A number without a name leaves just the event text, with no indent after it.
  const QString name = EventSound::NameOf(m_sounds[row].Number);
  return EventSound::EventText(row) + (name.isEmpty() ? QString() : kNameIndent + name);
}

// The combo and the play button move over the row and show its sound.
void TSettingFm::EditRow(int row)
{
  // The list reports row -1 when it has no current row.
  if (row < 0 || row >= EventSound::RowCount)
    return;
  // The row being left is written again from m_sounds, so it shows its sound once the combo no
  // longer covers it.
  if (m_editedRow >= 0 && m_editedRow != row)
    lbSounds->item(m_editedRow)->setText(RowText(m_editedRow));
  m_editedRow = row;
  // The combo leaves the event text and the play button before it visible, also when
  // the font is wider than designed.
  const QRect r = lbSounds->visualItemRect(lbSounds->item(row));
  // With an event text 60 wide and the button 24 wide, textEnd is 24+60+4 = 88 and the combo
  // starts at 112, with the button at 88. With a text 30 wide the sum is only 82, so the combo
  // keeps its usual place at 96 and the button stands at 72.
  const int textEnd = kCheckWidth + lbSounds->fontMetrics().horizontalAdvance(EventSound::EventText(row)) + 4;
  const int left = qMax(SoundComboLeft, textEnd + btnPlay->width());
  // The combo ends 8 short of the right edge but never gets narrower than 120, even if it then
  // runs past the edge of a narrow list.
  const int width = qMax(120, lbSounds->viewport()->width() - left - 8);
  cbSound->setGeometry(left, r.top(), width, r.height());
  btnPlay->move(left - btnPlay->width(), r.top());
  const int number = m_sounds[row].Number;
  // A number without an entry shows a blank combo; the number itself stays in m_sounds until the
  // user picks another.
  cbSound->setCurrentIndex(number >= 0 && number < EventSound::SoundCount ? number : -1);
  cbSound->show();
  btnPlay->show();
}

void TSettingFm::SoundChosen(int number)
{
  // No row has been edited yet, so there is no entry to change.
  if (m_editedRow < 0)
    return;
  m_sounds[m_editedRow].Number = number;
  lbSounds->item(m_editedRow)->setText(RowText(m_editedRow));
}

void TSettingFm::BrowseClick()
{
  auto &choose = SettingFmHooks().ChooseFolder;
  const QString title = QStringLiteral("选择备份目录");
  // Either chooser starts from the folder now in the field, which may be typed text not yet saved.
  const QString folder = choose ? choose(this, title, edBackupPath->text())
                                : QFileDialog::getExistingDirectory(this, title, edBackupPath->text());
  // An empty answer means the choice was cancelled; the field keeps its path.
  if (!folder.isEmpty())
    edBackupPath->setText(folder);
}

// ---- saving ----

bool TSettingFm::SaveOptions()
{
  // There is no way back after a failure: options written before the one that failed stay written,
  // and the dialog keeps the user's input for another try.
  TSettings *s = Settings();
  if (!s)
    return false;
  // Each setter writes at once and reports a failure itself; the first one that did
  // not take stops the rest.
  const auto put = [s](auto setter, const auto &field, const auto &value) {
    (s->*setter)(value);
    // field refers to the settings object's own member, so it is read here after the setter has
    // run. Passed by value, it would still hold the old setting and every real change would look
    // like a failure.
    return field == value;
  };
  // A blank combo has index -1 and is saved as 0.
  if (!put(&TSettings::SetExitKind, s->ExitKind, qMax(cbExitKind->currentIndex(), 0)))
    return false;
  const QString folder = edBackupPath->text().trimmed();
  // An empty folder field is no error: the stored path is simply left as it was.
  if (!folder.isEmpty() && !put(&TSettings::SetBackupPath, s->BackupPath, folder))
    return false;
  for (int row = 0; row < EventSound::RowCount; ++row)
    m_sounds[row].Enabled = lbSounds->item(row)->checkState() == Qt::Checked ? 1 : 0;
  // Unchanged sounds are not written again. A missing value differs from any set of sounds, so the
  // first OK writes the defaults even if the user changed nothing.
  if (EventSound::Read() != m_sounds && !EventSound::Write(m_sounds)) {
    ShowErrorMsg(QStringLiteral("设置无法保存：文件 %1 不能写入（磁盘已满或文件只读）！").arg(TKVRegistry::FilePath()),
                 QString());
    return false;
  }
  // Entry 0 is stored as an empty name, which FillInputMethods maps back to entry 0.
  const QString ime = cbIME->currentIndex() > 0 ? cbIME->currentText() : QString();
  // -1 is the form in which "no limit" is stored; ShowOptions reads any negative number that way.
  const int reserve = rbNoLimit->isChecked() ? -1 : seReserveNum->value();
  // The chain stops at the first setter that did not take, so the options after it are not tried.
  const bool done =
      put(&TSettings::SetKeepOpenWindows, s->KeepOpenWindows, chkKeepOpenWindows->isChecked()) &&
      put(&TSettings::SetIMEName, s->IMEName, ime) &&
      put(&TSettings::SetDelConf, s->DelConf, chkDelConf->isChecked()) &&
      put(&TSettings::SetAllowGridEdit, s->AllowGridEdit, chkAllowGridEdit->isChecked()) &&
      put(&TSettings::SetReserveBakFileNum, s->ReserveBakFileNum, reserve) &&
      put(&TSettings::SetPasswordProtect, s->PasswordProtect, chkPasswordProtect->isChecked()) &&
      put(&TSettings::SetAutoCheckPluginUpdateInfo, s->AutoCheckPluginUpdateInfo, chkAutoCheckPlugin->isChecked()) &&
      put(&TSettings::SetAutoUpgrade, s->AutoUpgrade, chkAutoUpgrade->isChecked()) &&
      put(&TSettings::SetShowNews, s->ShowNews, chkShowNews->isChecked()) &&
      put(&TSettings::SetOnlyOneInstance, s->OnlyOneInstance, chkOnlyOneInstance->isChecked());
  // Open registers rebuild their grids when grid editing changed.
  if (s->AllowGridEdit != m_gridEditAtOpen) {
    // The dialog may stay open after a failure and OK may be pressed again; with the new value
    // remembered, the same change is not announced twice.
    m_gridEditAtOpen = s->AllowGridEdit;
    IncDataVersion();
  }
  // Returned only after the step above, because grid editing may have been stored even though a
  // later option failed.
  return done;
}

void TSettingFm::OKClick()
{
  if (SaveOptions())
    accept();
}

void TSettingFm::WizardClick()
{
  TSettingFmHooks &h = SettingFmHooks();
  // With no hook, or any answer but 3, the theme and the navigation style stay as they are.
  if (!h.RunFirstSetup || h.RunFirstSetup() != kWizardOK)
    return;
  // The settings are read after the wizard has ended, so the theme follows the UserCharacter that
  // holds now.
  if (const TSettings *s = Settings())
    Themes::SwitchTheme(ThemeNameOfHousehold(s->UserCharacter));
  if (h.ApplyNavigationStyle)
    h.ApplyNavigationStyle();
  // The open dialog takes on the look last, once the theme has been switched.
  ApplyTheme();
}

void ShowOptionsDialog(int page, QWidget *parent)
{
  TSettingFm form(page, parent);
  // The result is dropped: on OK, SaveOptions has already stored the options before the dialog
  // closes.
  form.exec();
}
