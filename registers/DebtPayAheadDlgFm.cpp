/*
 * Lets the user repay part or all of a loan early and turns the answer into a repayment record and
 * a new plan. LoadLoan has to succeed first, because the loan it fills decides the class of the
 * transaction, the upper limit and the proposed figures. A change of the principal or of the way
 * of repaying then runs Recalculate, which writes the disabled fields, and SaveModel reads the new
 * plan back from those same fields. A flag breaks the loop between the fields' change signals and
 * the recalculation.
 */
#include "DebtPayAheadDlgFm.h"

#include "BusinessUT.h"
#include "Calculator.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "LoanAcct.h"
#include "LoanTrans.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

using namespace TransDlg;
using namespace DialogFields;

namespace {
constexpr char Description[] = "按揭账户提前还贷";
// The values are the positions of the entries in cbAheadType, so the order in which the
// constructor adds them must match.
enum { KeepCount = 0, KeepInstalment = 1, PayAll = 2 };
}  // namespace

TDebtPayAheadDlgFm::TDebtPayAheadDlgFm(QWidget *parent)
  : TTransDlgFm(parent)
  , m_loan(std::make_unique<TDebtAcct>())
{
  setWindowTitle(QStringLiteral("提前还贷"));
  SelAcct = KeyDropDown(RzPanel1, "SelAcct");
  selPerson = KeyDropDown(RzPanel1, "selPerson");
  edCorpus = AmountEdit(RzPanel1, "edCorpus");
  edInterest = AmountEdit(RzPanel1, "edInterest");
  edRemainSum = AmountEdit(RzPanel1, "edRemainSum");
  // Disabled because it is a result, yet SaveModel reads it as the loan's new remaining principal.
  edRemainSum->setEnabled(false);
  lbPayMode = new QLabel(RzPanel1);
  lbPayMode->setObjectName(QStringLiteral("lbPayMode"));
  cbAheadType = new QComboBox(RzPanel1);
  cbAheadType->setObjectName(QStringLiteral("cbAheadType"));
  cbAheadType->addItems({QStringLiteral("按揭期数不变，每期还款金额减少"), QStringLiteral("每期还款金额不变，按揭期数减少"),
                         QStringLiteral("一次性还清")});
  edRemainTimes = AmountEdit(RzPanel1, "edRemainTimes", QStringLiteral("0"));
  edRemainTimes->SetIntegersOnly(true);
  edRemainTimes->setEnabled(false);
  lbPaySum = new QLabel(QStringLiteral("每期金额"), RzPanel1);
  edPaySum = AmountEdit(RzPanel1, "edPaySum");
  edPaySum->setEnabled(false);
  AddInputRow(QStringLiteral("资金账户"), SelAcct);
  AddInputRow(QStringLiteral("人员"), selPerson);
  AddInputRow(QStringLiteral("归还本金"), edCorpus);
  AddInputRow(QStringLiteral("归还利息"), edInterest);
  AddInputRow(QStringLiteral("剩余本金"), edRemainSum);
  AddInputRow(QStringLiteral("还款方式"), lbPayMode);
  AddInputRow(QStringLiteral("提前还款方式"), cbAheadType);
  AddInputRow(QStringLiteral("剩余期数"), edRemainTimes);
  AddInputRow(lbPaySum, edPaySum);
  AddDescriptionRow();
  btnSaveNew->hide();
  SelAcct->OnAddNew = NewAccountInto(SelAcct->Items(), CashAndBankGroup);
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), selPerson->Items());
  LoadAcctDropDown(IncExpAcctKinds, SelAcct->Items());
  LoadPersonDropDown(1, selPerson->Items());
  SelAcct->SetKey(0);
  selPerson->SetKey(0);
  edTransDate->setDate(Clock::Today());
  // Connected only after the entries are added: adding the first one changes the current index,
  // which would run Recalculate with no loan loaded and fields not yet created.
  connect(cbAheadType, &QComboBox::currentIndexChanged, this, [this] { Recalculate(); });
  connect(edCorpus, &QLineEdit::textChanged, this, [this] { Recalculate(); });
  setMinimumWidth(520);
}

TDebtPayAheadDlgFm::~TDebtPayAheadDlgFm() = default;

// Nothing to do, since the constructor has already filled both drop-downs.
void TDebtPayAheadDlgFm::LoadLists(const TStdTransaction *) {}
bool TDebtPayAheadDlgFm::ShowTransaction(TStdTransaction &) { return false; }

// TDebtPay derives from TDebtwithdrawal, which lets FillTransaction treat both alike. The choice
// reads the loan, so the loan has to be loaded before.
std::unique_ptr<TStdTransaction> TDebtPayAheadDlgFm::MakeTransaction()
{
  // Money lent is collected, money borrowed repaid.
  if (m_loan->GetRemainSum() > Money())
    return std::make_unique<TDebtwithdrawal>(Mode);
  return std::make_unique<TDebtPay>(Mode);
}

bool TDebtPayAheadDlgFm::LoadLoan(int acctID)
{
  if (!m_loan->Load(acctID))
    return false;
  AcctID = acctID;
  // Follows Load because the transaction's class depends on the sign of the loan's remaining
  // principal.
  AdoptTransaction(MakeTransaction());
  lbPaySum->setText(m_loan->PayMode == 2 ? QStringLiteral("每期本金") : QStringLiteral("每期金额"));
  static const char *const modes[] = {"不定", "等额本息", "等额本金"};
  // A mode outside the three names is moved to the nearest one, so 7 shows the last name.
  lbPayMode->setText(QString::fromUtf8(modes[qBound(0, m_loan->PayMode, 2)]));
  // Mutes Recalculate while the fields are filled one by one; otherwise a change of edCorpus or of
  // the combo box would compute from a half-filled dialog.
  m_recalculating = true;
  edCorpus->SetValue(0);
  edInterest->SetValue(0);
  edRemainTimes->SetValue(m_loan->RemainTimes);
  edPaySum->SetValue(m_loan->GetPaySum().ToDouble());
  edRemainSum->SetValue(m_loan->GetRemainSum().Abs().ToDouble());
  cbAheadType->setCurrentIndex(KeepCount);
  m_recalculating = false;
  return true;
}

void TDebtPayAheadDlgFm::Recalculate()
{
  // The full repayment below sets edCorpus, whose change signal calls this method again; the flag
  // ends that inner call at once.
  if (m_recalculating)
    return;
  m_recalculating = true;
  // All figures here are absolute, so money lent and borrowed take the same path; SaveModel puts
  // the sign back.
  const double remain = m_loan->GetRemainSum().Abs().ToDouble();
  const int mode = m_loan->PayMode;
  // The rate is the one in force on the date entered for the repayment, not today's.
  const double rate = m_loan->RateAt(edTransDate->date());
  switch (cbAheadType->currentIndex()) {
  case PayAll:
    // Everything is repaid: a changed amount is put back at once.
    edCorpus->SetValue(remain);
    edRemainSum->SetValue(0);
    edPaySum->SetValue(0);
    edRemainTimes->SetValue(0);
    break;
  case KeepInstalment: {
    const double left = remain - AmountOf(*edCorpus).ToDouble();
    edRemainSum->SetValue(left);
    edPaySum->SetValue(m_loan->GetPaySum().ToDouble());
    // The instalment stays and the count follows: with 100,000 left and 20,000 repaid, CalcTimes
    // gets 80,000 with the old instalment and answers how many payments that takes.
    edRemainTimes->SetValue(TDebtAcct::CalcTimes(mode, left, rate, m_loan->GetPaySum().ToDouble()));
    break;
  }
  // Takes KeepCount, and also a combo box with no current entry.
  default: {
    const double left = remain - AmountOf(*edCorpus).ToDouble();
    edRemainSum->SetValue(left);
    edRemainTimes->SetValue(m_loan->RemainTimes);
    TScheduleList schedule;
    double instalment = 0;
    try {
      if (m_loan->RemainTimes > 0 && left > 0) {
        // The first row of a plan built over the unchanged number of payments supplies the new
        // instalment. For 900 of principal and 300 of interest, mode 1 proposes 1,200 and any
        // other mode 900, since there only the principal part is quoted.
        TDebtAcct::BuildSchedule(mode, m_loan->RemainTimes, m_loan->PayFreq, rate, left, &schedule);
        if (!schedule.isEmpty())
          instalment = schedule.first().Principal + (mode == 1 ? schedule.first().Interest : 0);
      }
    } catch (...) {
      instalment = 0;  // figures no schedule can be built from: nothing proposed
    }
    // Rounds to two decimals, so 1234.567 becomes 1234.57.
    edPaySum->SetValue(std::round(instalment * 100) / 100);
    break;
  }
  }
  m_recalculating = false;
}

bool TDebtPayAheadDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (SelAcct->Key() <= 0)
    return Refuse(QStringLiteral("请选择一个资金账户"), SelAcct);
  Money corpus, interest;
  if (!CheckAmount(edCorpus, corpus) || !CheckAmount(edInterest, interest))
    return false;
  if (corpus < Money() || interest < Money())
    return Refuse(QStringLiteral("归还本金和利息不能为负数"), corpus < Money() ? edCorpus : edInterest);
  // Either amount alone is enough, so a payment of interest with no principal passes.
  if (corpus.IsZero() && interest.IsZero())
    return Refuse(QStringLiteral("请输入归还本金"), edCorpus);
  // The remaining principal is negative for money borrowed, hence the absolute value: with -5,000
  // left, 5,000 passes and 6,000 is refused.
  if (corpus > m_loan->GetRemainSum().Abs())
    return Refuse(QStringLiteral("归还本金不能大于剩余本金"), edCorpus);
  return true;
}

bool TDebtPayAheadDlgFm::FillTransaction()
{
  // A cast to a reference throws when the type does not fit; both classes MakeTransaction can
  // return do fit.
  auto &pay = dynamic_cast<TDebtwithdrawal &>(*Transaction);
  pay.LoanAcct = m_loan->ID;
  pay.CashAcct = qMax(0, SelAcct->Key());
  pay.SetPrincipal(AmountOf(*edCorpus).Rounded(4));
  pay.SetInterest(AmountOf(*edInterest).Rounded(4));
  pay.PersonID = qMax(0, selPerson->Key());
  pay.Description = QString::fromUtf8(Description);
  return true;
}

bool TDebtPayAheadDlgFm::SaveModel(TStdTransaction &trans)
{
  // The loan is rescheduled only once its repayment is in the book, and both are
  // written together or not at all.
  TKvQuery q;
  return WriteInTransaction(q, false, [&] {
    // The loan is loaded again after the save so that it is rescheduled from its figures with the
    // repayment in the book.
    if (!trans.Save() || !m_loan->Load(m_loan->ID))
      return false;
    // The field holds no sign, so the reloaded loan supplies it: 80,000 left on a debt is passed
    // on as -80,000.
    const Money left = AmountOf(*edRemainSum).Abs();
    return m_loan->Reschedule(int(std::lround(edRemainTimes->Value())),
                              m_loan->GetRemainSum() > Money() ? left : -left, AmountOf(*edPaySum));
  });
}

int TDebtPayAheadDlgFm::ShowPayAhead(int acctID)
{
  TDebtPayAheadDlgFm dlg;
  if (!dlg.LoadLoan(acctID))
    return 0;
  // Any answer but 1 gives 0, the same as a loan that could not be loaded.
  return dlg.ShowModal() == 1 ? dlg.TransID : 0;
}
