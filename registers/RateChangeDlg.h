#pragma once
// "利率调整历史": the dated yearly rates of a loan, added, changed and deleted one at a
// time through the rate editor. A loan keeps at least one rate; a change the book
// refuses is told and leaves the list as it was.

#include "DialogForm.h"

#include <memory>

class QGroupBox;
class QPushButton;
class QTreeWidget;
class TDebtAcct;

class TRateChangeDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TRateChangeDlg(QWidget *parent = nullptr);
  ~TRateChangeDlg() override;

  static void ShowRateHistory(int acctID);
  // False (told) when the account does not exist or is no loan.
  bool LoadAccount(int acctID);

  void btnAddClick();
  void btnModifyClick();
  void btnDeleteClick();

  QGroupBox *gbAccount;
  QTreeWidget *tlRateChange;
  QPushButton *btnAdd, *btnModify, *btnDelete, *btnClose;

private:
  // Stores the rate (percent) at the date and shows it; false (told) when refused.
  bool StoreRate(const QDate &date, int rate);
  std::unique_ptr<TDebtAcct> m_loan;
};
