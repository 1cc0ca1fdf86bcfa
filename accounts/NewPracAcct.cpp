/*
 * Collects the data of one household-goods account on a single page and writes it as a TPracAcct.
 * PrepareGuide resets the account object and the fields for a run, CheckGuideData vets the name
 * and the currency, and SaveGuideData copies the page into m_acct and saves it.
 */
#include "NewPracAcct.h"

#include "AcctBasicPage.h"
#include "AcctKinds.h"
#include "AcctName.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "KeyDropDown.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

TNewPracAcct::TNewPracAcct(QWidget *parent) : TAcctGuideForm(parent), m_acct(std::make_unique<TPracAcct>())
{
  setObjectName(QStringLiteral("NewPracAcct"));
  setWindowTitle(QStringLiteral("新建家居物品账户"));
  BasicPage = new TAcctBasicPage;
  BasicPage->setObjectName(QStringLiteral("One"));
  // The shared page's currency label is reworded for this wizard; if the row has no QLabel the
  // cast gives null and the caption stays as it was.
  if (auto *caption = qobject_cast<QLabel *>(BasicPage->Form()->labelForField(BasicPage->edtCurrType)))
    caption->setText(QStringLiteral("估值币种"));
  edtOpenDate = new TKVDatetimePicker;
  edtOpenDate->setObjectName(QStringLiteral("edtOpenDate"));
  BasicPage->AddRow(QStringLiteral("开户日期"), edtOpenDate);
  BasicPage->AddHint(QStringLiteral("家居物品的价值将计入资产，如果您认为某物品没有统计价值，"
                                    "可在物品资料中将物品估价设置为0。"));
  BasicPage->AddHint(QStringLiteral("家中的物品，可以从很多角度来管理，例如以物品存放的地点"
                                    "来建立账户，把每个地点所有的物品归放到一个账户下管理；"
                                    "再比如书籍以分类来建立账户，把所有的书分到相应的账户下"
                                    "进行管理。"));
  Notebook1 = AttachPages({BasicPage});
  resize(560, 400);
}

TNewPracAcct::~TNewPracAcct() = default;

void TNewPracAcct::PrepareGuide(int)
{
  SetNewID(0);
  FirstPage();
  // m_acct outlives a run, so it is cleared and given its type before Prepare receives it;
  // otherwise entries of an earlier run could come back.
  m_acct->Clear();
  m_acct->AcctType = akPrac;
  BasicPage->Prepare(*m_acct);
  edtOpenDate->setDate(Clock::Today());
  BasicPage->edtAcctName->setFocus();
}

bool TNewPracAcct::CheckGuideData()
{
  const QString why = AcctNameRefusal(*m_acct, BasicPage->edtAcctName->text(),
                                      {QStringLiteral("账户名称不能为空！"), QStringLiteral("已有相同名称账户！")});
  // An empty text means that the name is accepted.
  if (!why.isEmpty())
    return Refuse(why, 0, BasicPage->edtAcctName);
  if (BasicPage->edtCurrType->Key() <= 0)
    return Refuse(QStringLiteral("请选择估值币种！"), 0, BasicPage->edtCurrType);
  return true;
}

bool TNewPracAcct::SaveGuideData()
{
  // Must precede the save: until now m_acct holds the blank values from PrepareGuide, not the
  // user's entries.
  BasicPage->Store(*m_acct);
  // The goods come in through the register: nothing to book now.
  return SaveAccount(*m_acct, TOpeningBalance{});
}
