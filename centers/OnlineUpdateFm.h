#pragma once
// The online update window "联网更新公共数据": four pages under one tab control, the
// one-step page "一步更新" that runs the others in turn, "股票收盘价" (TUpdateSecuPriceFm),
// "开放式基金净值" (TUpdateFundPriceFm) and "其它更新" (TUpdateRateFm). The pages hold
// only their controls and log; the work is done by the model's online updates
// (interchange/OnlineUpdate.h). The window lends the pages its progress bar and its
// "更新" and "中止" buttons. While a run is busy the page cannot change and the window
// cannot close.
//
// ShowOnlineUpdate (installed into the shell's registry by InstallOnlineUpdate) answers
// the number of securities and funds added plus rate records written.

#include "DialogForm.h"
#include "OnlineUpdate.h"

#include <QWidget>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TKVDatetimePicker;

// What the pages share: the work object, its log memo and the window's hooks.
class TUpdatePageBase : public QWidget {
public:
  explicit TUpdatePageBase(TOnlineUpdateWork &work, QWidget *parent = nullptr);
  TOnlineUpdateWork &Work() { return m_work; }
  QPlainTextEdit *memoLog;
  // Where the log goes (the page's memo unless the one-step run redirects it).
  QPlainTextEdit *LogTarget = nullptr;
  QProgressBar *Progress = nullptr;
  // Runs the page's update; fromButton empties the log first (else a blank line).
  virtual void Update(bool fromButton) = 0;
  virtual bool CanUpdate() const { return true; }
  void Abort() { m_work.Abort(); }

protected:
  // Connects the work's log, progress and abort to the page; called by the subclass
  // once its work object exists (the base gets it before it is made).
  void BindWork();
  void StartLog(bool fromButton);
  QGroupBox *InfoGroup();

private:
  TOnlineUpdateWork &m_work;
};

class TUpdateSecuPriceFm : public TUpdatePageBase {
public:
  explicit TUpdateSecuPriceFm(QWidget *parent = nullptr) : TUpdateSecuPriceFm(false, parent) {}
  QButtonGroup *RGOption;  // 0 latest, 1 one day, 2 range, 3 files
  TKVDatetimePicker *RzDTESomeDay;
  TKVDatetimePicker *RzDTEBeginDay;
  TKVDatetimePicker *RzDTEEndDay;
  QLineEdit *RzEFile = nullptr;
  QPushButton *RzBBBrowseFile = nullptr;
  QCheckBox *RzCBOnlyHave = nullptr;
  void Update(bool fromButton) override;
  // The mode's fields are enabled with it.
  void ModeChanged();
  // Checks the dates of the mode; false (after the warning) when they do not do.
  bool CheckDates();

protected:
  TUpdateSecuPriceFm(bool funds, QWidget *parent);

private:
  TPriceUpdate m_update;
};

class TUpdateFundPriceFm : public TUpdateSecuPriceFm {
public:
  explicit TUpdateFundPriceFm(QWidget *parent = nullptr) : TUpdateSecuPriceFm(true, parent) {}
};

class TUpdateRateFm : public TUpdatePageBase {
public:
  static constexpr char IniSection[] = "TUpdateRateFm";
  explicit TUpdateRateFm(QWidget *parent = nullptr);
  // "获取存款利率", "获取外汇牌价", "获取证券交易费率", "下载澜衡周刊".
  QCheckBox *Items[4];
  int Options() const;
  void SetOptions(int options);
  void Update(bool fromButton) override;
  bool CanUpdate() const override { return Options() != 0; }

private:
  TRateUpdate m_update;
};

class TOnlineUpdateFm : public TDialogForm {
public:
  explicit TOnlineUpdateFm(QWidget *parent = nullptr);
  ~TOnlineUpdateFm() override;

  QTabWidget *PageControl;
  QPlainTextEdit *memoOneStep;
  TUpdateSecuPriceFm *SecuPage;
  TUpdateFundPriceFm *FundPage;
  TUpdateRateFm *RatePage;
  QProgressBar *ProgressBar;
  QPushButton *btnUpdate;
  QPushButton *btnAbort;
  QPushButton *btnClose;

  // Shows page (0 to 3, else 0); with singlePage only its tab.
  void ShowPage(int page, bool singlePage);
  // The one-step run (page 0): securities, funds, deposit rates, exchange rates.
  void RunOneStep();
  void UpdateClick();
  void AbortClick();
  bool Busy() const { return m_busy; }
  int Stage() const { return m_stage; }
  // Records added or written by the three pages.
  int Count() const;

protected:
  void closeEvent(QCloseEvent *event) override;
  void reject() override;

private:
  TUpdatePageBase *Page(int index) const;
  void SetRunning(bool running);
  void UpdateButtons();
  bool m_busy = false;
  bool m_aborted = false;
  int m_stage = 0;
  int m_lastPage = 0;
};

// How the window runs (tests drive it instead of a person); by default modally.
std::function<void(TOnlineUpdateFm &)> &OnlineUpdateRunner();
int ShowOnlineUpdate(int page, bool hideOneStep);
// Fills the shell's registry entry.
void InstallOnlineUpdate();
