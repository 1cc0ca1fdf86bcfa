#pragma once
// The stock editor: name, code, type (the types a market trades, or all of 1 to 11)
// and, for type 11 only, the currency. A security in use keeps its type and currency;
// two securities never share a code. A save the book refuses is told to the user.

#include "DialogForm.h"

#include <QList>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TKVDropDownList;
class TSecuritiesObj;

class TEditSecurityFm : public TDialogForm {
  Q_OBJECT
public:
  // id 0 or below adds with type preselected (0: the first type); types empty offers
  // types 1 to 11.
  TEditSecurityFm(int id, int type, const QList<int> &types = {}, QWidget *parent = nullptr);
  ~TEditSecurityFm() override;
  void btnOKClick();
  int ChosenType() const;

  // The types a stock account of a market (1-6) trades.
  static QList<int> MarketTypes(int market);

  QLineEdit *edName;
  QLineEdit *edCode;
  QComboBox *cbType;
  QLabel *lbCurrency;
  TKVDropDownList *cbCurrency;
  QPushButton *btnOK;
  QPushButton *btnCancel;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void TypeChanged();
  std::unique_ptr<TSecuritiesObj> m_security;
};

int ExecuteEditSecurityDlg(int id, int type);
int ExecuteAddSecurityDlg(int market);
