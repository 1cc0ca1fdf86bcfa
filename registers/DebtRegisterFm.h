#pragma once
// The register of a loan account (money lent or borrowed): the loan's transactions
// with their principal, interest and the running principal still to be collected or
// still owed; an overview with the loan's parties and terms and, for a loan repaid in
// instalments, the repayment table "按揭还款表" of the instalments recorded and those
// still to come across the loan's rate changes. Lending, borrowing, repayments and
// collections may be typed into the grid when grid entry is on; instalments, bad debts
// and early repayment go through their dialogs.
#include "DealFm.h"
#include "LoanSchedule.h"

#include <optional>

class QAction;
class QLabel;
class QTreeView;
class TAmountPanel;
class TDebtAcct;
class TLoanScheduleModel;

class TDebtRegisterFm : public TDealFm {
  Q_OBJECT
public:
  explicit TDebtRegisterFm(QWidget *parent = nullptr);

  QMenu *OtherMenu = nullptr;
  QLabel *lblAcctType = nullptr;
  QAction *miPayAhead = nullptr;
  QAction *miDebtRights = nullptr;
  TAmountPanel *pnlSchedule = nullptr;
  // The repayment table: a list over the schedule's rows, laid out as they are shown.
  QTreeView *tlSchedule = nullptr;
  TLoanScheduleModel *ScheduleModel = nullptr;
  // The schedule as last shown.
  const TPaySchedule &Schedule() const;
  // "提前还贷" and the rate history, with a refresh when they changed the book.
  void PayAhead();
  void ShowRateHistory();

protected:
  QVector<TRegCol> GridColumns() const override;
  TRegColumnTable ColumnTable() const override;
  void OpenGridQuery() override;
  Money OpeningBalance(const QDate &begin) override;
  void UpdateFooterTotals() override;
  void LoadAttributesPage() override;
  void LayoutDetailPanel() override;
  int FillSameKindAccounts(QList<QPair<QString, int>> &list) override;
  bool CanEditRow(int transType) const override { return transType >= 33 && transType <= 36; }
  bool ValidateGridRow(const TGridRowEdit &edit, QString &reason) override;
  qint64 SaveGridRow(TGridRowEdit &edit, Money &amount, QString &reason) override;
  QVector<TRegCol> InitGridColumnInfo() const override;
  void PrepareCAcctList(int currentAcct, TKeyListModel &list) override;
  void CellActionClick(QAction *item) override;
  void AddByDialog() override { NewTransactionOfType(34); }
  bool ValidateAttrRow(int row) override;
  bool SaveAttrRow(int row, QString &reason) override;
  void ApplyTheme(int kind) override;

private:
  TDebtAcct *Loan() const;
  void BuildSchedulePanel();
  void FillSchedule();
  void StateEdited(int row);
  QWidget *m_scheduleStrip = nullptr;
  // The interest of the rows as the list's reading summed it, for the footer shown
  // with that reading; after a change to the rows the footer reads it again.
  std::optional<Money> m_listInterest;
  // What the running balance's steps were last read for: the loan, the range and the
  // book's data version. The repayment table is made from them while they are still
  // those of the loan's rows (nothing changed since).
  struct TStepsRead {
    int acct = 0;
    QDate begin, end;
    int version = 0;
    bool operator==(const TStepsRead &) const = default;
  };
  std::optional<TStepsRead> m_stepsRead;
  TStepsRead CurrentReading() const;
};
