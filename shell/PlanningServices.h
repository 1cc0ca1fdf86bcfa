#pragma once
// What the shell uses of the planning and tools windows, which live in a layer above
// it: a registry of entry points for them. None of those windows is built yet, so
// nothing fills it (tests do), and every entry answers as a cancelled or absent service
// does: no window, -1 for a new plan, false for the dialogs that report a change,
// nothing done for the others.

#include <QDate>
#include <QString>
#include <functional>

class QWidget;

struct TPlanningServices {
  // The planning-pages window "TNavigateFm", made once by start-up without an owner and
  // kept for the run; nullptr when there is none.
  std::function<QWidget *()> CreateNavigateFm;
  // The new financial plan dialog: the new plan's id, -1 when cancelled.
  std::function<int()> NewPlan;
  std::function<void()> ShowGoalSetDialog;
  // The reminder settings dialog; kind 1 to 4 selects that item first; true on OK.
  std::function<bool(int kind)> ShowRemindSetDialog;
  // The diary note of a date; true when it changed.
  std::function<bool(const QDate &date)> EditDiaryOfDate;
  std::function<void(QWidget *owner)> ShowTaxCalculator;
  std::function<void(QWidget *owner)> ShowSavingCalculator;
  std::function<void(QWidget *owner)> ShowMonthlySavingCalculator;
  std::function<void(QWidget *owner)> ShowLoanCalculator;
  std::function<void()> ShowSecuPriceCalc;
  // The calculator prefilled with an account's holding: security, quantity and cost.
  std::function<void(int acct, int security, qint64 quantity, double cost)> ShowSecuPriceCalcFor;
  // Shows html in browser under the title; nothing for a missing browser.
  std::function<void(QWidget *browser, const QString &html, const QString &title)> LoadHtmlIntoBrowser;
};

namespace PlanningServices {
// Fills the registry (entries left empty keep their answers of an absent service).
void Register(const TPlanningServices &services);
void Clear();
// The installed entries, to tell whether a dialog is there.
const TPlanningServices &Installed();

// The planning-pages window's title for an object id: 0 "理财宝典", 1 "车辆保险规划",
// 2 "人寿保险规划", 3 "外汇投资规划", 4 "房地产投资规划", 5 "快乐理财游"; empty for any
// other id, so that such a window refuses to open.
QString NavigatePageTitle(int objectId);

QWidget *CreateNavigateFm();
int NewPlan();
void ShowGoalSetDialog();
bool ShowRemindSetDialog(int kind);
bool EditDiaryOfDate(const QDate &date);
void ShowTaxCalculator(QWidget *owner);
void ShowSavingCalculator(QWidget *owner);
void ShowMonthlySavingCalculator(QWidget *owner);
void ShowLoanCalculator(QWidget *owner);
void ShowSecuPriceCalc();
void ShowSecuPriceCalc(int acct, int security, qint64 quantity, double cost);
void LoadHtmlIntoBrowser(QWidget *browser, const QString &html, const QString &title);
}
