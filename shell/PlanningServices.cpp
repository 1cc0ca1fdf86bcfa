/*
 * Keeps one table of callable entries for the whole process and passes each call on to its entry,
 * or gives a fixed answer when that entry is empty. Register and Clear replace the table as a
 * whole, and the next call already uses the new one, since nothing is cached. There is no locking,
 * so changes and calls belong on one thread.
 */
#include "PlanningServices.h"

#include <QStringList>

namespace {
TPlanningServices g_services;

// Calls entry when it is filled, else answers absent.
template <typename R, typename F, typename... A> R CallOr(const F &entry, R absent, A &&...args)
{
  // Callers name R themselves: from a bare nullptr it could not be deduced as QWidget *.
  return entry ? R(entry(std::forward<A>(args)...)) : absent;
}
template <typename F, typename... A> void Call(const F &entry, A &&...args)
{
  if (entry)
    entry(std::forward<A>(args)...);
}
} // namespace

namespace PlanningServices {

// Nothing is merged: an entry left empty in services also drops the one installed before.
void Register(const TPlanningServices &services) { g_services = services; }

void Clear() { g_services = TPlanningServices(); }

const TPlanningServices &Installed() { return g_services; }

QString NavigatePageTitle(int objectId)
{
  // The position in the list is the object id, so the order must stay; ids -1 and 6 both give an
  // empty title.
  static const QStringList titles{QStringLiteral("理财宝典"),     QStringLiteral("车辆保险规划"),
                                  QStringLiteral("人寿保险规划"), QStringLiteral("外汇投资规划"),
                                  QStringLiteral("房地产投资规划"), QStringLiteral("快乐理财游")};
  return objectId >= 0 && objectId < titles.size() ? titles[objectId] : QString();
}

QWidget *CreateNavigateFm() { return CallOr<QWidget *>(g_services.CreateNavigateFm, nullptr); }
int NewPlan() { return CallOr<int>(g_services.NewPlan, -1); }
void ShowGoalSetDialog() { Call(g_services.ShowGoalSetDialog); }
bool ShowRemindSetDialog(int kind) { return CallOr<bool>(g_services.ShowRemindSetDialog, false, kind); }
bool EditDiaryOfDate(const QDate &date) { return CallOr<bool>(g_services.EditDiaryOfDate, false, date); }
void ShowTaxCalculator(QWidget *owner) { Call(g_services.ShowTaxCalculator, owner); }
void ShowSavingCalculator(QWidget *owner) { Call(g_services.ShowSavingCalculator, owner); }
void ShowMonthlySavingCalculator(QWidget *owner) { Call(g_services.ShowMonthlySavingCalculator, owner); }
void ShowLoanCalculator(QWidget *owner) { Call(g_services.ShowLoanCalculator, owner); }
void ShowSecuPriceCalc() { Call(g_services.ShowSecuPriceCalc); }
void ShowSecuPriceCalc(int acct, int security, qint64 quantity, double cost)
{
  // This overload has an entry of its own; filling only ShowSecuPriceCalc leaves it doing nothing.
  Call(g_services.ShowSecuPriceCalcFor, acct, security, quantity, cost);
}

void LoadHtmlIntoBrowser(QWidget *browser, const QString &html, const QString &title)
{
  if (browser)
    Call(g_services.LoadHtmlIntoBrowser, browser, html, title);
}

} // namespace PlanningServices
