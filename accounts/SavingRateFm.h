#pragma once
// "存款利率表": the bank deposit rates the program keeps (the shared rate table), read
// only, on two tabs: "人民币" (deposits in currency 1, a fixed list of 26 kinds and
// terms) and "外币储蓄" (one row per foreign currency, a fixed list of terms), which
// the dialog opens on. A rate shows in percent, shortest ("2.25"); a kind and term the
// table has no rate for, or a rate of 0, shows "-"; a table without any rate leaves
// every rate cell empty. "打印" prints the tab shown.

#include "DialogForm.h"

#include <QHash>

class QPushButton;
class QTabWidget;
class QTableWidget;

class TSavingRateFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TSavingRateFm(QWidget *parent = nullptr);

  // Reads every rate and fills both tables.
  void LoadRates();
  // The text of a rate cell for the currency, kind and term.
  QString RateText(int currency, int depoType, int depoTime) const;

  QTabWidget *PageControl;
  QTableWidget *grdRMB;
  QTableWidget *grdForeign;
  QPushButton *btnPrint;
  QPushButton *btnClose;

private:
  void FillRmb();
  void FillForeign();
  void PrintCurrent();
  QHash<QString, int> m_rates;  // "currency/type/time" -> rate in percent x 10000
};

// Shows the dialog modally (the shell's "存款利率(&R)").
void ShowSavingRates();
