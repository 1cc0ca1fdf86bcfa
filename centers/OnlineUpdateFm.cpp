/*
 * Builds the online update window and runs the updates its pages start. Each page owns a work
 * object and binds its log, progress and abort callbacks, so the synchronous update calls report
 * back into the window's controls. A run is bracketed by SetRunning, and the log callback pumps
 * the event loop, which is how a click on the abort button gets through while an update is still
 * on the stack. The one-step run drives the same three pages in sequence, pointing their logs at
 * one shared memo and putting the rate options back afterwards. The caller gets the sum of the
 * pages' work tags once the window has finished.
 */
#include "OnlineUpdateFm.h"

#include "BookExchange.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "KVIniFile.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Null when there are no settings; callers then fall back on built-in defaults and save nothing.
TKVIniFile *ProgramIni() { return Settings() ? &Settings()->IniFile() : nullptr; }

// The result is false in every case, so a check can warn, move the focus and fail in a single
// return statement.
bool Warn(const QString &message, QWidget *field)
{
  ShowMsg(message, QString(), MB::OK | MB::ICONWARNING);
  if (field)
    field->setFocus();
  return false;
}
}

// ---- page base --------------------------------------------------------------------

TUpdatePageBase::TUpdatePageBase(TOnlineUpdateWork &work, QWidget *parent) : QWidget(parent), m_work(work)
{
  // The work object is a member of the subclass and is not constructed yet at this point, so the
  // base may keep the reference but must not use it here.
  memoLog = new QPlainTextEdit(this);
  memoLog->setObjectName(QStringLiteral("memoLog"));
  memoLog->setReadOnly(true);
}

void TUpdatePageBase::BindWork()
{
  // The target is looked up on each line, not when binding, so setting LogTarget redirects the
  // output without binding again.
  m_work.Context.Log = [this](const QString &line) {
    QPlainTextEdit *memo = LogTarget ? LogTarget : memoLog;
    memo->appendPlainText(line);
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    // Updates run on the window's own thread; without this the memo would not repaint and a click
    // on the abort button would wait until the run was over.
    QCoreApplication::processEvents();
  };
  m_work.Context.Progress = [this](int percent) {
    // Progress stays null until the window lends its bar, after the page has been constructed.
    if (Progress)
      Progress->setValue(percent);
  };
  m_work.Context.Aborted = [this] { return m_work.Aborted(); };
}

QGroupBox *TUpdatePageBase::InfoGroup()
{
  auto *group = new QGroupBox(QStringLiteral(" 信息 "), this);
  auto *layout = new QVBoxLayout(group);
  layout->addWidget(memoLog);
  return group;
}

// Needs BindWork to have been called, since the blank line goes through the work's log callback.
// In a one-step run that line separates the stages in the shared memo.
void TUpdatePageBase::StartLog(bool fromButton)
{
  if (fromButton)
    (LogTarget ? LogTarget : memoLog)->clear();
  else
    m_work.Context.Log(QString());
}

// ---- securities and funds ---------------------------------------------------------

TUpdateSecuPriceFm::TUpdateSecuPriceFm(bool funds, QWidget *parent) : TUpdatePageBase(m_update, parent), m_update(funds)
{
  // Safe only in the constructor body: by now m_update exists, whereas the base constructor ran
  // before it.
  BindWork();
  setObjectName(funds ? QStringLiteral("TUpdateFundPriceFm") : QStringLiteral("TUpdateSecuPriceFm"));
  const QString what = funds ? QStringLiteral("净值") : QStringLiteral("价格");
  auto *options = new QGroupBox(QStringLiteral(" 选项 "), this);
  auto *grid = new QGridLayout(options);
  RGOption = new QButtonGroup(this);
  const QStringList captions{QStringLiteral("自动获取最新") + what, QStringLiteral("自动获取某天的") + what,
                             QStringLiteral("自动获取一段时间的") + what, QStringLiteral("从指定文件中读入价格")};
  // The button id equals the mode number used by ModeChanged, CheckDates and Update. Funds stop at
  // 3 buttons, so mode 3 (files) cannot be chosen there.
  for (int i = 0; i < (funds ? 3 : 4); ++i) {
    auto *radio = new QRadioButton(captions[i], options);
    RGOption->addButton(radio, i);
    grid->addWidget(radio, i, 0);
  }
  RGOption->button(0)->setChecked(true);
  RzDTESomeDay = new TKVDatetimePicker(options);
  RzDTEBeginDay = new TKVDatetimePicker(options);
  RzDTEEndDay = new TKVDatetimePicker(options);
  for (TKVDatetimePicker *d : {RzDTESomeDay, RzDTEBeginDay, RzDTEEndDay})
    d->setDate(Clock::Today());
  grid->addWidget(RzDTESomeDay, 1, 1);
  auto *range = new QHBoxLayout;
  range->addWidget(new QLabel(QStringLiteral("从"), options));
  range->addWidget(RzDTEBeginDay);
  range->addWidget(new QLabel(QStringLiteral("到"), options));
  range->addWidget(RzDTEEndDay);
  grid->addLayout(range, 2, 1);
  // For funds these controls are not created and their pointers stay null, which is why
  // ModeChanged and Update test them first.
  if (!funds) {
    RzEFile = new QLineEdit(options);
    RzEFile->setEnabled(false);
    RzBBBrowseFile = new QPushButton(QStringLiteral("浏览"), options);
    auto *file = new QHBoxLayout;
    file->addWidget(RzEFile, 1);
    file->addWidget(RzBBBrowseFile);
    grid->addLayout(file, 3, 1);
    RzCBOnlyHave = new QCheckBox(QStringLiteral("仅获取持仓证券价格"), options);
    const TKVIniFile *ini = ProgramIni();
    RzCBOnlyHave->setChecked(!ini ||
                             ini->ReadBool(QStringLiteral("TUpdateSecuPriceFm"), QStringLiteral("Option"), true));
    grid->addWidget(RzCBOnlyHave, 4, 0, 1, 2);
    connect(RzBBBrowseFile, &QPushButton::clicked, this, [this] {
      const QString folder = TOnlineSettings::CacheFolder();
      const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("选择价格文件"), folder,
                                                              QStringLiteral("价格文件(*.xml *.txt)"));
      // Several paths are kept in one field separated by newlines, and Update splits them the same
      // way. Cancelling the dialog leaves the earlier choice in place.
      if (!files.isEmpty())
        RzEFile->setText(files.join(u'\n'));
    });
  }
  grid->setColumnStretch(1, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(options);
  layout->addWidget(InfoGroup(), 1);
  // idClicked is emitted for user clicks but not for setChecked, so code that selects a mode
  // itself has to call ModeChanged, as the next line does.
  connect(RGOption, &QButtonGroup::idClicked, this, [this] { ModeChanged(); });
  ModeChanged();
}

void TUpdateSecuPriceFm::ModeChanged()
{
  const int mode = RGOption->checkedId();
  RzDTESomeDay->setEnabled(mode == 1);
  RzDTEBeginDay->setEnabled(mode == 2);
  RzDTEEndDay->setEnabled(mode == 2);
  if (RzBBBrowseFile)
    RzBBBrowseFile->setEnabled(mode == 3);
}

// Modes 0 and 3 use no dates and pass at once. In mode 2 an equal begin and end is accepted as a
// one-day range.
bool TUpdateSecuPriceFm::CheckDates()
{
  const int mode = RGOption->checkedId();
  if (mode == 1 && !RzDTESomeDay->date().isValid())
    return Warn(QStringLiteral("请输入日期！"), RzDTESomeDay);
  if (mode != 2)
    return true;
  if (!RzDTEBeginDay->date().isValid())
    return Warn(QStringLiteral("请输入开始日期！"), RzDTEBeginDay);
  if (!RzDTEEndDay->date().isValid())
    return Warn(QStringLiteral("请输入结束日期！"), RzDTEEndDay);
  if (RzDTEBeginDay->date() > RzDTEEndDay->date())
    return Warn(QStringLiteral("开始日期不能大于结束日期，请重新输入！"), RzDTEBeginDay);
  return true;
}

void TUpdateSecuPriceFm::Update(bool fromButton)
{
  // Checked first, so a rejected date neither clears the log nor saves the option.
  if (!CheckDates())
    return;
  // False for funds, which have no such check box.
  const bool onlyHeld = RzCBOnlyHave && RzCBOnlyHave->isChecked();
  if (TKVIniFile *ini = ProgramIni(); ini && RzCBOnlyHave)
    ini->WriteBool(QStringLiteral("TUpdateSecuPriceFm"), QStringLiteral("Option"), onlyHeld);
  StartLog(fromButton);
  switch (RGOption->checkedId()) {
  case 1: m_update.UpdateDay(RzDTESomeDay->date(), onlyHeld); break;
  case 2: {
    // Held in a variable and written back to the picker after the call, so the picker shows any
    // change UpdateRange makes to the begin date.
    QDate begin = RzDTEBeginDay->date();
    m_update.UpdateRange(begin, RzDTEEndDay->date(), onlyHeld);
    RzDTEBeginDay->setDate(begin);
    break;
  }
  case 3:
    // Empty parts are skipped, so with no file chosen the loop does nothing. The abort state is
    // tested before each file, so the remaining ones are not started.
    for (const QString &file : RzEFile->text().split(u'\n', Qt::SkipEmptyParts)) {
      if (m_update.Aborted())
        break;
      m_update.UpdateFile(file, onlyHeld);
    }
    break;
  // Mode 0: an invalid date is passed in place of a particular day to ask for the latest prices.
  default: m_update.UpdateDay(QDate(), onlyHeld);
  }
}

// ---- rates ------------------------------------------------------------------------

TUpdateRateFm::TUpdateRateFm(QWidget *parent) : TUpdatePageBase(m_update, parent)
{
  BindWork();
  setObjectName(QStringLiteral("TUpdateRateFm"));
  auto *options = new QGroupBox(QStringLiteral(" 选项 "), this);
  auto *column = new QVBoxLayout(options);
  const char *captions[] = {"获取存款利率", "获取外汇牌价", "获取证券交易费率", "下载澜衡周刊"};
  // The position of a check box is also its bit in the option mask, so the order of the captions
  // must match the bits that TRateUpdate expects.
  for (int i = 0; i < 4; ++i) {
    Items[i] = new QCheckBox(QString::fromUtf8(captions[i]), options);
    column->addWidget(Items[i]);
  }
  const TKVIniFile *ini = ProgramIni();
  // The trading fees are never on when the page opens.
  SetOptions((ini ? ini->ReadInteger(QString::fromLatin1(IniSection), QStringLiteral("Option"), 11) : 11) &
             ~TRateUpdate::TradingFees);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(options);
  layout->addWidget(InfoGroup(), 1);
}

// Item i contributes the bit 1 << i: with items 0 and 3 ticked the result is 1 + 8 = 9. Zero means
// nothing is ticked, and CanUpdate then refuses the run.
int TUpdateRateFm::Options() const
{
  int options = 0;
  for (int i = 0; i < 4; ++i)
    if (Items[i]->isChecked())
      options |= 1 << i;
  return options;
}

// The reverse of Options: the default 11 is 1 + 2 + 8, which ticks items 0, 1 and 3 and clears
// item 2.
void TUpdateRateFm::SetOptions(int options)
{
  for (int i = 0; i < 4; ++i)
    Items[i]->setChecked(options & (1 << i));
}

void TUpdateRateFm::Update(bool fromButton)
{
  if (TKVIniFile *ini = ProgramIni())
    ini->WriteInteger(QString::fromLatin1(IniSection), QStringLiteral("Option"), Options() & ~TRateUpdate::TradingFees);
  // The saved mask above leaves out the trading fees, but the run below uses the full one, so
  // ticking them holds for this opening of the window only.
  StartLog(fromButton);
  m_update.Update(Options());
}

// ---- the window -------------------------------------------------------------------

TOnlineUpdateFm::TOnlineUpdateFm(QWidget *parent) : TDialogForm(parent)
{
  setObjectName(QStringLiteral("TOnlineUpdateFm"));
  setWindowTitle(QStringLiteral("联网更新公共数据"));
  PageControl = new QTabWidget(pnlDlgClient);
  auto *oneStep = new QWidget;
  memoOneStep = new QPlainTextEdit(oneStep);
  memoOneStep->setReadOnly(true);
  auto *info = new QGroupBox(QStringLiteral(" 信息 "), oneStep);
  (new QVBoxLayout(info))->addWidget(memoOneStep);
  auto *about = new QGroupBox(QStringLiteral(" 说明 "), oneStep);
  auto *text =
      new QLabel(QStringLiteral("一步更新将会自动联网更新公共数据，包括最新的持仓证券收盘价，最新的开放式基金净值，"
                                "以及最新的存款利率等信息。"),
                 about);
  text->setWordWrap(true);
  (new QVBoxLayout(about))->addWidget(text);
  auto *oneStepLayout = new QVBoxLayout(oneStep);
  oneStepLayout->addWidget(info, 1);
  oneStepLayout->addWidget(about);
  // Created without a parent; addTab below hands them to the tab control, which then owns them.
  SecuPage = new TUpdateSecuPriceFm;
  FundPage = new TUpdateFundPriceFm;
  RatePage = new TUpdateRateFm;
  PageControl->addTab(oneStep, QStringLiteral("一步更新"));
  PageControl->addTab(SecuPage, QStringLiteral("股票收盘价"));
  PageControl->addTab(FundPage, QStringLiteral("开放式基金净值"));
  PageControl->addTab(RatePage, QStringLiteral("其它更新"));

  ProgressBar = new QProgressBar(pnlDlgClient);
  ProgressBar->setRange(0, 100);
  btnUpdate = new QPushButton(QStringLiteral("更新"), pnlDlgClient);
  btnAbort = new QPushButton(QStringLiteral("中止"), pnlDlgClient);
  btnClose = new QPushButton(QStringLiteral("关闭"), pnlDlgClient);
  SetButtonKind(btnUpdate, TDlgButton::None);
  SetButtonKind(btnAbort, TDlgButton::None);
  btnUpdate->setDefault(true);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(ProgressBar, 1);
  for (QPushButton *b : {btnUpdate, btnAbort, btnClose})
    buttons->addWidget(b);
  ClientLayout()->addWidget(PageControl, 1);
  ClientLayout()->addLayout(buttons);
  for (TUpdatePageBase *page : {static_cast<TUpdatePageBase *>(SecuPage), static_cast<TUpdatePageBase *>(FundPage),
                                static_cast<TUpdatePageBase *>(RatePage)})
    page->Progress = ProgressBar;
  // Ticking or clearing a rate item can change whether there is anything to update, so the update
  // button is reconsidered each time.
  for (QCheckBox *item : RatePage->Items)
    connect(item, &QCheckBox::toggled, this, [this] { UpdateButtons(); });
  connect(btnUpdate, &QPushButton::clicked, this, [this] { UpdateClick(); });
  connect(btnAbort, &QPushButton::clicked, this, [this] { AbortClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
    if (btnAbort->isEnabled()) {  // no page change while a run is busy
      // This emits currentChanged again, now with m_lastPage; the nested call then sets the index
      // that is already current, which emits nothing, so it ends there.
      PageControl->setCurrentIndex(m_lastPage);
      return;
    }
    m_lastPage = index;
    UpdateButtons();
  });
  resize(560, 440);
  SetRunning(false);
  FinishCreate();
}

TOnlineUpdateFm::~TOnlineUpdateFm() = default;

// Null stands for the one-step page, which has no work object of its own; callers must allow for
// it.
TUpdatePageBase *TOnlineUpdateFm::Page(int index) const
{
  switch (index) {
  case 1: return SecuPage;
  case 2: return FundPage;
  case 3: return RatePage;
  default: return nullptr;
  }
}

int TOnlineUpdateFm::Count() const { return SecuPage->Work().Tag + FundPage->Work().Tag + RatePage->Work().Tag; }

// With singlePage the other tabs are hidden, not removed, so the indexes 0 to 3 keep their meaning
// for Page.
void TOnlineUpdateFm::ShowPage(int page, bool singlePage)
{
  if (page < 0 || page > 3)
    page = 0;
  for (int i = 0; i < PageControl->count(); ++i)
    PageControl->setTabVisible(i, !singlePage || i == page);
  PageControl->setCurrentIndex(page);
  // Set by hand because currentChanged is not emitted when the page was already current.
  m_lastPage = page;
  UpdateButtons();
}

void TOnlineUpdateFm::UpdateButtons()
{
  // The enabled abort button marks a run in progress; option changes made during it must not bring
  // the update button back.
  if (btnAbort->isEnabled())
    return;
  TUpdatePageBase *page = Page(PageControl->currentIndex());
  btnUpdate->setEnabled(!page || page->CanUpdate());
}

void TOnlineUpdateFm::SetRunning(bool running)
{
  // Must come before the UpdateButtons call below, which returns early while the abort button is
  // enabled and would then leave the update button on even with no rate item ticked.
  btnAbort->setEnabled(running);
  btnUpdate->setEnabled(!running);
  btnClose->setEnabled(!running);
  ProgressBar->setValue(0);
  ProgressBar->setVisible(running);
  if (!running)
    UpdateButtons();
}

void TOnlineUpdateFm::UpdateClick()
{
  const int index = PageControl->currentIndex();
  if (index == 0) {
    RunOneStep();
    return;
  }
  TUpdatePageBase *page = Page(index);
  SetRunning(true);
  // Returns only when the update has ended, so the idle state can be restored straight after it.
  page->Update(true);
  SetRunning(false);
}

void TOnlineUpdateFm::AbortClick()
{
  if (!btnAbort->isEnabled())
    return;
  // Disabled at once, so one run takes a single abort request.
  btnAbort->setEnabled(false);
  const int index = PageControl->currentIndex();
  if (index != 0) {
    Page(index)->Abort();
    return;
  }
  // Aborting the work object ends only the current stage; this flag makes RunOneStep skip the
  // later ones.
  m_aborted = true;
  if (m_stage == 1)
    SecuPage->Abort();
  else if (m_stage == 2)
    FundPage->Abort();
  else if (m_stage >= 3 && m_stage <= 5)
    RatePage->Abort();
}

void TOnlineUpdateFm::RunOneStep()
{
  memoOneStep->clear();
  m_aborted = false;
  m_busy = true;
  SetRunning(true);
  for (TUpdatePageBase *page : {static_cast<TUpdatePageBase *>(SecuPage), static_cast<TUpdatePageBase *>(FundPage),
                                static_cast<TUpdatePageBase *>(RatePage)})
    page->LogTarget = memoOneStep;
  // Both are kept because each rate stage overwrites the check boxes, and RatePage's Update then
  // saves that single kind to the ini.
  const int options = RatePage->Options();
  const TKVIniFile *before = ProgramIni();
  const int stored =
      before ? before->ReadInteger(QString::fromLatin1(TUpdateRateFm::IniSection), QStringLiteral("Option"), 11) : 11;
  // Runs one stage and answers whether to go on. The number is set first so that AbortClick knows
  // which page to stop.
  const auto stage = [this](int number, TUpdatePageBase *page) {
    m_stage = number;
    page->Update(false);
    return !m_aborted;
  };
  // Mode 0 needs no dates, so neither page can halt the run with a date warning.
  SecuPage->RGOption->button(0)->setChecked(true);
  FundPage->RGOption->button(0)->setChecked(true);
  SecuPage->ModeChanged();
  FundPage->ModeChanged();
  // The && keeps the fund stage from starting once the securities stage was aborted.
  bool go = stage(1, SecuPage) && stage(2, FundPage);
  // The trading fees are never part of the one-step run.
  const int rateStages[] = {TRateUpdate::DepositRates, TRateUpdate::ExchangeRates, TRateUpdate::Magazine};
  for (int i = 0; i < 3 && go; ++i) {
    if (!(options & rateStages[i]))
      continue;
    RatePage->SetOptions(rateStages[i]);
    // The number follows the kind, not the count of runs: with only the first and last kinds
    // ticked the stages are 3 and then 5.
    go = stage(3 + i, RatePage);
  }
  // Back to the user's own ticks, and below to the stored mask, so a one-step run leaves no trace
  // in the rate settings.
  RatePage->SetOptions(options);
  if (TKVIniFile *ini = ProgramIni())
    ini->WriteInteger(QString::fromLatin1(TUpdateRateFm::IniSection), QStringLiteral("Option"), stored);
  // 6 means the run went through to the end; after an abort the number of the interrupted stage
  // stays.
  m_stage = go ? 6 : m_stage;
  for (TUpdatePageBase *page : {static_cast<TUpdatePageBase *>(SecuPage), static_cast<TUpdatePageBase *>(FundPage),
                                static_cast<TUpdatePageBase *>(RatePage)})
    page->LogTarget = nullptr;
  m_busy = false;
  SetRunning(false);
}

void TOnlineUpdateFm::closeEvent(QCloseEvent *event)
{
  // m_busy holds for the whole one-step run, including the time after an abort request has already
  // disabled the button.
  if (m_busy || btnAbort->isEnabled()) {
    event->ignore();
    return;
  }
  TDialogForm::closeEvent(event);
}

void TOnlineUpdateFm::reject()
{
  // The close button comes through here and not through closeEvent, so the same test is needed in
  // both.
  if (m_busy || btnAbort->isEnabled())
    return;
  TDialogForm::reject();
}

// Returns a reference to the one static function object, so assigning to the result replaces how
// every later ShowOnlineUpdate call runs the window.
std::function<void(TOnlineUpdateFm &)> &OnlineUpdateRunner()
{
  static std::function<void(TOnlineUpdateFm &)> run = [](TOnlineUpdateFm &fm) { fm.exec(); };
  return run;
}

int ShowOnlineUpdate(int page, bool hideOneStep)
{
  TOnlineUpdateFm fm(QApplication::activeWindow());
  fm.ShowPage(page, hideOneStep);
  OnlineUpdateRunner()(fm);
  // Read while the window still exists, since the totals live in its pages' work objects.
  return fm.Count();
}

void InstallOnlineUpdate() { BookExchange().ShowOnlineUpdate = ShowOnlineUpdate; }
