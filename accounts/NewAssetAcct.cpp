/*
 * Collects the data of a major asset, saves the account together with its opening value, and
 * afterwards may start the loan wizard. The constructor decides from m_linkedLoan whether a loan
 * page exists; without one, LoanPage and its controls stay null, and the later steps test for
 * that. A run goes through PrepareGuide, CheckGuideData, SaveGuideData and AfterClose. A new loan
 * is left to AfterClose because it needs the ID of the saved asset.
 */
#include "NewAssetAcct.h"

#include "AcctBasicPage.h"
#include "AcctName.h"
#include "AcctWizards.h"
#include "Clock.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "GoodsTrans.h"
#include "GroupedPage.h"
#include "InvestAccts.h"
#include "KeyDropDown.h"
#include "sdUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

namespace {
// These must match the order of the page list in the constructor. PageLoan is valid only when the
// loan page was built.
constexpr int PageAssetBasic = 0, PageAsset = 1, PageLoan = 2;
constexpr int LoanKind = 6;
constexpr int AssetNameMax = 20;
}  // namespace

TNewAssetAcct::TNewAssetAcct(int linkedLoan, QWidget *parent)
  : TAcctGuideForm(parent)
  , m_acct(std::make_unique<TAssetAcct>())
  , m_linkedLoan(qMax(0, linkedLoan))
{
  using namespace DialogFields;
  setObjectName(QStringLiteral("NewAssetAcct"));
  setWindowTitle(QStringLiteral("新建重大资产账户"));
  BasicPage = new TAcctBasicPage;
  BasicPage->AddHint(QStringLiteral("您的房地产投资、生意投资，均可建立重大资产账户管理其资产价值、投入产出。"));
  AssetPage = new TGroupedPage("P2", QStringLiteral(" 重大资产信息 "));
  edtAssetValue0 = AmountEdit(nullptr, "edtAssetValue0");
  edtAssetValue0->setMaxLength(12);
  edtAssetName0 = TextEdit(nullptr, "edtAssetName0", AssetNameMax);
  AssetPage->AddRow(QStringLiteral("估值金额"), edtAssetValue0);
  AssetPage->AddRow(QStringLiteral("资产名称"), edtAssetName0);
  AssetPage->AddHint(QStringLiteral("估值金额请填入该项资产的市值估计金额。"));
  QList<QWidget *> pages{BasicPage, AssetPage};
  // A negative linkedLoan was raised to 0 above, so it too gets the loan page.
  if (m_linkedLoan == 0) {
    BuildLoanPage();
    pages << LoanPage;
  }
  Notebook1 = AttachPages(pages);
  // These are shortcuts to the basic page's own widgets, not additional fields.
  edtAcctName0 = BasicPage->edtAcctName;
  edtDescription0 = BasicPage->edtDescription;
  edtCurrType0 = BasicPage->edtCurrType;
  edtOwner0 = BasicPage->edtOwner;
  resize(600, 400);
}

// The header only declares TAssetAcct, so the destructor is defined here, where the type is
// complete and unique_ptr can delete it.
TNewAssetAcct::~TNewAssetAcct() = default;

void TNewAssetAcct::BuildLoanPage()
{
  LoanPage = new TGroupedPage("P3", QStringLiteral(" 贷款信息 "));
  auto *question = new QLabel(QStringLiteral("本项重大资产是否通过按揭贷款购买？"), LoanPage);
  LoanPage->AddRow(QString(), question);
  rbNoLoan = new QRadioButton(QStringLiteral("没有贷款，或者贷款已经付清。"), LoanPage);
  rbNewLoan = new QRadioButton(QStringLiteral("有贷款，请立即生成一个关联的按揭贷款账户。"), LoanPage);
  rbExistingLoan = new QRadioButton(QStringLiteral("有贷款，且账簿中已经有对应的按揭贷款账户。"), LoanPage);
  rbNoLoan->setObjectName(QStringLiteral("rbNoLoan"));
  rbNewLoan->setObjectName(QStringLiteral("rbNewLoan"));
  rbExistingLoan->setObjectName(QStringLiteral("rbExistingLoan"));
  for (QRadioButton *choice : {rbNoLoan, rbNewLoan, rbExistingLoan})
    LoanPage->AddRow(QString(), choice);
  edtDebtAcct = DialogFields::KeyDropDown(nullptr, "edtDebtAcct");
  LoanPage->AddRow(QStringLiteral("对应按揭贷款账户"), edtDebtAcct);
  // Picking a loan says there is one in the book.
  edtDebtAcct->OnCloseUp = [this] {
    // Closing the list on the none entry, key 0, leaves the radio buttons as they were.
    if (edtDebtAcct->Key() > 0)
      rbExistingLoan->setChecked(true);
  };
}

// The account is cleared first, as the basic page and the value field take their defaults from it.
void TNewAssetAcct::PrepareGuide(int)
{
  SetNewID(0);
  FirstPage();
  m_acct->Clear();
  BasicPage->Prepare(*m_acct);
  edtAssetValue0->SetValue(m_acct->AssetValue.ToDouble());
  edtAssetName0->clear();
  if (LoanPage) {
    rbNoLoan->setChecked(true);
    // The list is reloaded for each run, then gets its none entry, and only then is key 0
    // selected, so that the key has an entry to match.
    LoadAcctDropDown(AcctKindBit(LoanKind), edtDebtAcct->Items(), 3, {});
    edtDebtAcct->InsertNoneEntry();
    edtDebtAcct->SetKey(0);
  }
  edtAcctName0->setFocus();
}

void TNewAssetAcct::AfterClose()
{
  // Goes on only if an account was saved, the wizard was not itself run for a loan, and the user
  // asked for a new loan. rbNewLoan is null without a loan page, so it is tested before use.
  if (NewID() <= 0 || m_linkedLoan > 0 || !rbNewLoan || !rbNewLoan->isChecked())
    return;
  const int loan = AcctWizards::RunLinked(LoanKind, NewID(), 0);
  if (loan <= 0)
    return;
  // The saved asset is read back by its ID, and only its loan is changed before it is saved again.
  TAssetAcct asset;
  if (!asset.Load(NewID()))
    return;
  asset.DebtAcctID = loan;
  // Both accounts already exist at this point, so a failure loses only the link, and the message
  // tells the user where to set it by hand.
  if (!asset.Save())
    ShowMsg(QStringLiteral("贷款账户已建立，但没有能关联到资产账户[") + asset.Name + QStringLiteral("]，请在账户属性中选择债务账户。"),
            QString(), MB::OK | MB::ICONWARNING);
}

// Checks run in page order, and each refusal names the page and field concerned. Choosing a new
// loan needs no check here, since that loan does not exist yet.
bool TNewAssetAcct::CheckGuideData()
{
  const QString why = AcctNameRefusal(*m_acct, edtAcctName0->text(),
                                      {QStringLiteral("账户名称不能为空！"), QStringLiteral("已有相同名称账户！")});
  if (!why.isEmpty())
    return Refuse(why, PageAssetBasic, edtAcctName0);
  if (edtCurrType0->Key() <= 0)
    return Refuse(QStringLiteral("请选择本币币种！"), PageAssetBasic, edtCurrType0);
  if (edtAssetName0->text().trimmed().isEmpty())
    return Refuse(QStringLiteral("资产名称不能为空！"), PageAsset, edtAssetName0);
  if (const QString value = TAssetAcct::AssetValueRefusal(AmountShown(*edtAssetValue0)); !value.isEmpty())
    return Refuse(value, PageAsset, edtAssetValue0);
  if (LoanPage && rbExistingLoan->isChecked() && edtDebtAcct->Key() <= 0)
    return Refuse(QStringLiteral("请选择对应按揭贷款账户！"), PageLoan, edtDebtAcct);
  return true;
}

bool TNewAssetAcct::SaveGuideData()
{
  BasicPage->Store(*m_acct);
  m_acct->AssetName = edtAssetName0->text();
  // Rounded once and used for both the account and the opening increment, so the two cannot
  // differ.
  const Money value = AmountShown(*edtAssetValue0).Rounded(4);
  m_acct->AssetValue = value;
  // A linked loan 12 gives 12; otherwise an existing loan chosen with key 7 gives 7. In the
  // remaining cases 0 is stored, and for a new loan AfterClose fills in the ID later.
  m_acct->DebtAcctID = m_linkedLoan > 0 ? m_linkedLoan
                       : (LoanPage && rbExistingLoan->isChecked() ? qMax(0, edtDebtAcct->Key()) : 0);
  // The opening value goes with the account, in its database transaction.
  return SaveAccount(*m_acct, TOpeningBalance{}, [value](const TStdAcct &acct) {
    // Nothing needs booking for a zero value, so the step reports success.
    if (value.IsZero())
      return true;
    // Built inside the callback because it needs the ID of the account being saved; the result of
    // its own save is passed back to SaveAccount.
    TAssetIncrement opening;
    opening.SetAccount(acct.ID);
    opening.SetAmount(value);
    opening.Description = QStringLiteral("资产账户开户");
    opening.SetTransDate(Clock::Today());
    return opening.Save();
  });
}
