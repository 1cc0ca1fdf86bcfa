/*
 * Shows the fee fields that TFeeRatesForm provides, cut down to the market of one account, and
 * saves them for that account. The constructor moves the market's widgets onto tab pages, hides
 * the others and loads the rates. OK runs CheckFields over CheckOrder, then StoreRates, and sets
 * Saved, which ExecuteAccountFeeSetDlg returns.
 */
#include "AccountFeeSetFm.h"

#include "InvestAccts.h"
#include "sdUtils.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TAccountFeeSetFm::TAccountFeeSetFm(int account, int market, const QString &name, QWidget *parent)
  : TFeeRatesForm(parent), m_account(account), m_market(market)
{
  setWindowTitle(QStringLiteral("证券账户交易费率"));
  Pages = new QTabWidget(pnlDlgClient);
  Pages->setObjectName(QStringLiteral("Pages"));
  // Adding body to the page's layout also makes the page its parent. The loop further down relies
  // on this: what still has no parent or sits on pnlDlgClient was not used and is hidden.
  auto page = [this, &name](QWidget *body, QWidget *note, const QString &caption) {
    auto *p = new QWidget(Pages);
    auto *l = new QVBoxLayout(p);
    l->addWidget(new QLabel(QStringLiteral("账户名称：") + name, p));
    l->addWidget(body);
    if (note)
      l->addWidget(note);
    l->addStretch(1);
    Pages->addTab(p, caption);
  };
  if (market == 1) {
    page(Grid1, TransferNote, QStringLiteral("沪市A股"));
    page(Grid2, nullptr, QStringLiteral("深市A股"));
  } else if (market == 2)
    page(ShGroup, nullptr, name);
  else
    page(SzGroup, nullptr, name);
  // The fields of the other markets are not part of the dialog.
  for (QWidget *w : {static_cast<QWidget *>(Grid1), static_cast<QWidget *>(Grid2), static_cast<QWidget *>(ShGroup),
                     static_cast<QWidget *>(SzGroup), static_cast<QWidget *>(TransferNote)})
    if (!w->parentWidget() || w->parentWidget() == pnlDlgClient)
      w->hide();
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addWidget(Pages);
  layout->addLayout(ButtonRow());
  ClientLayout()->addLayout(layout);
  LoadRates(account);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TAccountFeeSetFm::showEvent(QShowEvent *event)
{
  TFeeRatesForm::showEvent(event);
  if (m_market == 1) {
    Grid1->setCurrentCell(0, 1);
    Grid1->setFocus();
  } else
    (m_market == 2 ? edYinHua1 : edYinHua2)->setFocus();
}

// Lists only the fields shown for the market, so a value in a hidden field cannot hold up saving.
QList<TFeeField> TAccountFeeSetFm::CheckOrder()
{
  if (m_market == 1)
    return GridOrder(Grid1) + GridOrder(Grid2);
  if (m_market == 2)
    return {Field(edYinHua1), Field(edMinYongJin1), Field(edJiesuan1), Field(edJiaoYi1), Field(edYongJin1)};
  return {Field(edMaxJiesuan), Field(edYinHua2), Field(edMinYongJin2), Field(edJiesuan2), Field(edJiaoYi2),
          Field(edYongJin2)};
}

void TAccountFeeSetFm::btnOKClick()
{
  if (!CheckFields(CheckOrder()))
    return;
  // For markets 1 to 3 exactly one flag is true. On failure the dialog stays open with the entries
  // intact.
  if (!StoreRates(m_account, m_market == 1, m_market == 2, m_market == 3)) {
    ShowMsg(QStringLiteral("保存失败"), QString(), MB::ICONWARNING);
    return;
  }
  Saved = true;
  SavedID = 1;
  done(QDialog::Accepted);
}

bool ExecuteAccountFeeSetDlg(int account)
{
  TSecurityAcct acct;
  // The order matters: SecuAcctType is only meaningful once Load has succeeded.
  if (account <= 0 || !acct.Load(account) || !TAccountFeeSetFm::HasFeeRates(acct.SecuAcctType))
    return false;
  TAccountFeeSetFm dlg(account, acct.SecuAcctType, acct.Name);
  dlg.exec();
  return dlg.Saved;
}
