/*
 * Adds a market choice and two shareholder codes to the investment-account wizard. The chosen
 * market decides whether the trade currency is fixed or read from the currency box. PrepareOwn
 * loads the account into the fields, CheckOwn vets them, StoreOwn writes them back, and two
 * further methods supply lines of text. m_shownType remembers the market the page is laid out for.
 */
#include "NewSecurityAcct.h"

#include "AcctBasicPage.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "InvestAccts.h"
#include "KeyDropDown.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {
constexpr int PageStockBasic = 0;

// The order carries meaning: the position plus one is the market number written to the account, so
// a text inserted in the middle would change what the later numbers stand for.
const QStringList &MarketTexts()
{
  static const QStringList texts{QStringLiteral("A股"), QStringLiteral("沪B股"), QStringLiteral("深B股"),
                                 QStringLiteral("H股"), QStringLiteral("NASDAQ"), QStringLiteral("其它")};
  return texts;
}
}

TNewSecurityAcct::TNewSecurityAcct(QWidget *parent)
  : TInvestAcctGuide(std::make_unique<TSecurityAcct>(), {QStringLiteral("开户机构"), false}, QStringLiteral("股票账户信息"),
                     parent)
{
  setObjectName(QStringLiteral("NewSecurityAcct"));
  setWindowTitle(QStringLiteral("新建股票账户"));
  edtSecuType = new QComboBox;
  edtSecuType->setObjectName(QStringLiteral("edtSecuType"));
  edtSecuType->addItems(MarketTexts());
  BasicPage->AddRow(QStringLiteral("类型"), edtSecuType);
  // The market's currency is fixed; only "其它" chooses one, from the currencies there are.
  BasicPage->edtCurrType->OnAddNew = {};
  BasicPage->edtCurrType->OnCloseUp = [this] { FollowTradeCurrency(); };
  // Connected after addItems, because filling an empty box moves its index from -1 to 0 and would
  // call TypeChanged on a half-built wizard.
  connect(edtSecuType, &QComboBox::currentIndexChanged, this, [this] { TypeChanged(); });
  SourcePage->AddHint(QStringLiteral("您可选择其它账户作为您的资金来源账户。您在股票交易中的"
                                     "往来金额将发生在该资金来源账户。"));
  edtCodea = DialogFields::TextEdit(nullptr, "edtCodea", TSecurityAcct::CodeMaxLen);
  edtCodeb = DialogFields::TextEdit(nullptr, "edtCodeb", TSecurityAcct::CodeMaxLen);
  SourcePage->AddOwnRow(QStringLiteral("股东代码(深)"), edtCodea);
  SourcePage->AddOwnRow(QStringLiteral("股东代码(沪)"), edtCodeb);
  AttachInvestPages();
  resize(600, 460);
}

// A股 at index 0 gives 1 and 其它 at index 5 gives 6.
int TNewSecurityAcct::SecuAcctType() const { return edtSecuType->currentIndex() + 1; }

int TNewSecurityAcct::TradeCurrency() const
{
  // A result of 0 or less means that the market fixes no currency, so the box decides.
  const int currency = TSecurityAcct::MarketCurrency(SecuAcctType());
  return currency > 0 ? currency : BasicPage->edtCurrType->Key();
}

QString TNewSecurityAcct::TradeCurrencyName() const
{
  const int market = SecuAcctType();
  return TSecurityAcct::MarketCurrency(market) > 0 ? CurrencyName(TradeCurrency()) : BasicPage->edtCurrType->text();
}

void TNewSecurityAcct::TypeChanged()
{
  // Both the box's signal and PrepareOwn lead here; the second call for the same market does
  // nothing.
  if (SecuAcctType() == m_shownType)
    return;
  m_shownType = SecuAcctType();
  BasicPage->Form()->setRowVisible(BasicPage->edtCurrType, m_shownType == smOther);
  FollowTradeCurrency();
}

void TNewSecurityAcct::PrepareOwn()
{
  const auto &stock = static_cast<const TSecurityAcct &>(Acct());
  // No entry of the box has market number 0, so the layout and the funding list are refreshed even
  // when the index does not change and no signal comes.
  m_shownType = 0;
  // A type outside the list lands on its nearest end: 0 becomes 1 and then index 0, 9 becomes 6
  // and then index 5.
  edtSecuType->setCurrentIndex(qBound(1, int(stock.SecuAcctType), int(MarketTexts().size())) - 1);
  TypeChanged();
  edtCodea->setText(stock.Code1);
  edtCodeb->setText(stock.Code2);
}

bool TNewSecurityAcct::CheckOwn()
{
  // An account of the other market without a currency could value nothing it holds.
  if (SecuAcctType() == smOther && BasicPage->edtCurrType->Key() <= 0)
    return Refuse(QStringLiteral("请选择币种！"), PageStockBasic, BasicPage->edtCurrType);
  if (!SourcePage->SelfFunded() && SourcePage->edtCapitalAcct->Key() <= 0)
    return Refuse(QStringLiteral("请选择资金账户！"), 1, SourcePage->edtCapitalAcct);
  return true;
}

void TNewSecurityAcct::StoreOwn(TStdAcct &acct)
{
  auto &stock = static_cast<TSecurityAcct &>(acct);
  // Read from the box even when its row is hidden, so it need not be the market's own currency.
  // Keep it ahead of SetSecuAcctType, so that it cannot overwrite what that call sets.
  stock.CurrType = BasicPage->edtCurrType->Key();
  stock.SetSecuAcctType(SecuAcctType());
  stock.Code1 = edtCodea->text();
  stock.Code2 = edtCodeb->text();
}

QStringList TNewSecurityAcct::OwnSummaryLines() const
{
  return {QStringLiteral("类    型：") + edtSecuType->currentText()};
}

QStringList TNewSecurityAcct::OwnTailLines() const
{
  return {QStringLiteral("股东代码(深)：") + edtCodea->text(), QStringLiteral("股东代码(沪)：") + edtCodeb->text()};
}
