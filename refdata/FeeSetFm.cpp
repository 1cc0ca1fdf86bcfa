/*
 * Lays out the rate grids and edits inherited from TFeeRatesForm on an A-share and a B-share tab,
 * and edits the rate set with id 0. The constructor loads that set at once. OK first runs the
 * checks over CheckOrder's list and then stores the rates; if either step fails, the dialog stays
 * open with the input.
 */
#include "FeeSetFm.h"

#include "sdUtils.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TFeeSetFm::TFeeSetFm(QWidget *parent) : TFeeRatesForm(parent)
{
  setWindowTitle(QStringLiteral("系统交易费率"));
  Pages = new QTabWidget(pnlDlgClient);
  Pages->setObjectName(QStringLiteral("Pages"));
  auto *aPage = new QWidget(Pages);
  auto *a = new QVBoxLayout(aPage);
  a->addWidget(new QLabel(QStringLiteral("沪市A股"), aPage));
  a->addWidget(Grid1);
  a->addWidget(new QLabel(QStringLiteral("深市A股"), aPage));
  a->addWidget(Grid2);
  a->addWidget(TransferNote);
  a->addStretch(1);
  auto *bPage = new QWidget(Pages);
  auto *b = new QVBoxLayout(bPage);
  b->addWidget(ShGroup);
  b->addWidget(SzGroup);
  b->addStretch(1);
  Pages->addTab(aPage, QStringLiteral("A股"));
  Pages->addTab(bPage, QStringLiteral("B股"));
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addWidget(Pages);
  layout->addLayout(ButtonRow());
  ClientLayout()->addLayout(layout);
  btnHelp->hide();
  LoadRates(0);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

QList<TFeeField> TFeeSetFm::CheckOrder()
{
  // Both grids come before the line edits, and edMaxJiesuan comes last; reordering the list
  // changes the order of the checks.
  QList<TFeeField> order = GridOrder(Grid1) + GridOrder(Grid2);
  for (QLineEdit *e : {edYinHua1, edYongJin1, edMinYongJin1, edJiesuan1, edJiaoYi1, edYinHua2, edYongJin2,
                       edMinYongJin2, edJiesuan2, edJiaoYi2, edMaxJiesuan})
    order.append(Field(e));
  return order;
}

void TFeeSetFm::btnOKClick()
{
  if (!CheckFields(CheckOrder()))
    return;
  if (!StoreRates(0, true, true, true)) {
    ShowMsg(QStringLiteral("保存失败"), QString(), MB::ICONWARNING);
    return;
  }
  // A fixed positive mark, not a row id, set before done() ends the modal loop.
  SavedID = 1;
  done(QDialog::Accepted);
}

void TFeeSetFm::ShowFeeRatesDialog(QWidget *owner)
{
  TFeeSetFm dlg(owner);
  dlg.exec();
}
