/*
 * Writes the records that exported data refers to, and adds to each account its period, groups,
 * bank details and the child element of its kind. The base class TRefWriter supplies the plain
 * records and the text references; AccountDetails adds the rest for an account. References can
 * lead further: the details of one account name persons and other accounts, which the base then
 * writes as well. The filter and dates given at construction stay fixed and decide which accounts
 * get a TRANS period.
 */
#include "ExportRefs.h"

#include "AcctKinds.h"
#include "DepositAcct.h"
#include "InOutValue.h"
#include "InvestAccts.h"
#include "LoanAcct.h"

using namespace InOutValue;

namespace {
QString Number(Money value) { return NumberText(value.ToDouble()); }

// Searches the name list backwards, from id to name. The first entry with the id wins, and an
// unknown id gives an empty text.
QString NameOfID(const TInOut::TNames &names, int id)
{
  for (const auto &entry : names)
    if (entry.second == id)
      return entry.first;
  return QString();
}

// Decides which kinds get an ACCTDETAIL child. A kind not listed falls to the default and goes out
// without bank details, so a new kind that has them must be added here.
bool HasDetail(int kind)
{
  switch (kind) {
  case akCurrent: case akCreditCard: case akCheck: case akFixedDeposit: case akSecurity: case akNMarketDebt:
  case akOpenFund: case akExchange: case akInsure:
    return true;
  default:
    return false;
  }
}
}

TExportRefs::TExportRefs(TInOut &io, int accountFilter, const QDate &begin, const QDate &end)
    : TRefWriter(io), m_accountFilter(accountFilter), m_begin(begin), m_end(end)
{
}

// The record is written first and its element then looked up by name, so a repeated call finds the
// same element and adds nothing. An empty name means the account did not load.
TXmlElement *TExportRefs::AccountElement(int id)
{
  WriteAccount(id);
  const QString name = AccountRef(id, 0, false);
  return name.isEmpty() ? nullptr : m_io.FindAccountNode(name, false);
}

// Works like AccountElement, with the security's code as the key.
TXmlElement *TExportRefs::SecurityElement(int id)
{
  WriteSecurity(id);
  const QString code = SecurityRef(id);
  return code.isEmpty() ? nullptr : m_io.FindSecurityNode(code, false);
}

// Works like AccountElement, with the fund's short name as the key.
TXmlElement *TExportRefs::FundElement(int id)
{
  WriteFund(id);
  const QString shortName = FundRef(id);
  return shortName.isEmpty() ? nullptr : m_io.FindOpenFundNode(shortName, false);
}

TXmlElement *TExportRefs::WriteGroup(int id)
{
  TStdGroup group;
  if (id <= 0 || !group.Load(id))
    return nullptr;
  // A group already in the document is returned as it is. Without this check each member account
  // would add another ACCTDETAIL to it.
  if (TXmlElement *existing = m_io.FindAcctGroupNode(group.Name, false))
    return existing;
  TXmlElement *e = m_io.FindAcctGroupNode(group.Name, true);
  WriteDetail(group.Detail, *e);
  return e;
}

void TExportRefs::WriteDetail(const TAcctDetail &d, TXmlElement &owner)
{
  TXmlElement *e = owner.Append(QStringLiteral("ACCTDETAIL"));
  // BANK and INSTITUTION exclude each other, and being online decides: an online account with
  // InstitutionID 9 gets only BANK, and an offline one without an institution gets neither.
  if (d.IsOnline)
    e->Set(QStringLiteral("BANK"), IntText(d.BankID));
  else if (d.InstitutionID > 0)
    e->Set(QStringLiteral("INSTITUTION"), PersonRef(d.InstitutionID));
  e->Set(QStringLiteral("CARDNO"), d.CardNo())
      .Set(QStringLiteral("ACCTNO"), d.AcctNo())
      .Set(QStringLiteral("CLIENTNO"), d.ClientNo())
      .Set(QStringLiteral("RATE"), NumberText(d.Rate))
      .Set(QStringLiteral("CONTACT"), d.Contact())
      .Set(QStringLiteral("TELE"), d.Tele())
      .Set(QStringLiteral("NOTE"), d.Note())
      .Set(QStringLiteral("ISONLINE"), BoolText(d.IsOnline));
}

void TExportRefs::AccountDetails(int id, int kind, TXmlElement &account)
{
  // When the account does not load, its element stays without any of these details.
  std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(id);
  if (!acct)
    return;
  // only the accounts whose transactions the file carries whole have a period: the
  // other sides of an export of one account carry only what they share with it, and a
  // book that reads the file must not replace their periods
  const bool whole = m_accountFilter == 0 || m_accountFilter == id;
  // With filter 5, account 5 is whole and account 8 is not; with filter 0 all are. Even a whole
  // account gets its period only if the file replaces transactions (AddTransType 2) or
  // KeepAcctOnlineBala is off.
  if (whole && (m_io.AddTransType == 2 || !m_io.KeepAcctOnlineBala))
    WritePeriod(account);
  // Group ids are kept as texts. One that is no number becomes 0, which WriteGroup turns away. The
  // reference takes its name from the group's element, so the two agree.
  for (const QString &group : acct->GroupIDs)
    if (TXmlElement *g = WriteGroup(group.toInt()))
      account.Append(QStringLiteral("ACCTGROUP"))->Set(QStringLiteral("NAME"), g->Get(QStringLiteral("NAME")));
  if (HasDetail(kind))
    WriteDetail(acct->Detail, account);
  WriteKindChild(*acct, account);
}

void TExportRefs::PlaceholderPeriod(TXmlElement &account)
{
  // Stricter than AccountDetails: KeepAcctOnlineBala plays no part, and an export of one account
  // gives the placeholder no period.
  if (m_io.AddTransType == 2 && m_accountFilter == 0)
    WritePeriod(account);
}

// Appends a new TRANS at each call, so it must run at most once for an account.
void TExportRefs::WritePeriod(TXmlElement &account)
{
  account.Append(QStringLiteral("TRANS"))
      ->Set(QStringLiteral("BEGINDATE"), DateText(m_begin))
      .Set(QStringLiteral("ENDDATE"), DateText(m_end));
}

// Tries the account classes in turn and stops at the first that fits. A class derived from another
// one tested here would have to come before it. An account that fits none gets no child element.
void TExportRefs::WriteKindChild(TStdAcct &acct, TXmlElement &account)
{
  if (auto *card = dynamic_cast<TCreditCardAcct *>(&acct)) {
    account.Append(QStringLiteral("CREDITCARDACCT"))->Set(QStringLiteral("LIMITED"), Number(card->Limited));
  } else if (auto *d = dynamic_cast<TFixedDepositAcct *>(&acct)) {
    account.Append(QStringLiteral("DEPOSITEACCT"))
        ->Set(QStringLiteral("TYPE"), IntText(d->DepositKind))
        .Set(QStringLiteral("TERM"), IntText(d->Term))
        .Set(QStringLiteral("INITSUM"), Number(d->InitSum))
        .Set(QStringLiteral("INFORMDATE"), IntText(d->InformDate))
        .Set(QStringLiteral("TAXDEDUCT"), BoolText(d->TaxDeduct))
        .Set(QStringLiteral("ENDAMOUNT"), Number(d->EndAmount))
        .Set(QStringLiteral("BEGINDATE"), DateText(d->BeginDate))
        .Set(QStringLiteral("ENDDATE"), DateText(d->EndDate))
        .Set(QStringLiteral("YRATE"), NumberText(d->GetYearRate()))
        .Set(QStringLiteral("ISMATURE"), BoolText(d->Finished));
  } else if (auto *l = dynamic_cast<TDebtAcct *>(&acct)) {
    // The loaded end date is only the fallback: a valid date in the loan's row replaces it.
    QDate end = l->EndDate;
    if (TKvQuery q; q.OpenSQL(Sql(SQL_LoanEndDate), {l->ID}) && q.RecordCount() > 0)
      if (const QDate stored = q.FieldByName(QStringLiteral("EndDate")).AsDate(); stored.isValid())
        end = stored;
    TXmlElement *e = account.Append(QStringLiteral("DEBTACCT"));
    // ANNUALRATE is stored in millionths, so 49000 goes out as 0.049. ASSETACCTNAME and the
    // asset's DEBTACCTNAME point at each other, which relies on the base writing each account
    // once.
    e->Set(QStringLiteral("CREDITOR"), PersonRef(l->Creditor))
        .Set(QStringLiteral("REMAINTIMES"), IntText(l->RemainTimes))
        .Set(QStringLiteral("CAUTIONERN"), PersonRef(l->Cautionern))
        .Set(QStringLiteral("BEGINDATE"), DateText(l->BeginDate))
        .Set(QStringLiteral("ENDDATE"), DateText(end))
        .Set(QStringLiteral("CORPUSSUM"), Number(l->CorpusSum))
        .Set(QStringLiteral("TIMES"), IntText(l->Times))
        .Set(QStringLiteral("ANNUALRATE"), NumberText(l->AnnualRate / 1e6))
        .Set(QStringLiteral("PAYFREQ"), IntText(l->PayFreq))
        .Set(QStringLiteral("PAYSUM"), Number(l->PaySum))
        .Set(QStringLiteral("PAYMODE"), IntText(l->PayMode))
        .Set(QStringLiteral("REMAINSUM"), Number(l->RemainSum))
        .Set(QStringLiteral("ISFINISHED"), BoolText(l->Finished))
        .Set(QStringLiteral("ASSETACCTNAME"), AccountRef(l->AssetAcctID, 0));
    // These rates go out as GetRates returns them, without the division by 1e6 used for
    // ANNUALRATE.
    for (const TLoanRate &rate : l->GetRates())
      e->Append(QStringLiteral("DEBTRATE"))
          ->Set(QStringLiteral("RATEDATE"), DayText(rate.TDate))
          .Set(QStringLiteral("RATE"), NumberText(rate.Rate));
  } else if (auto *a = dynamic_cast<TAssetAcct *>(&acct)) {
    // TYPE is the name of the asset's type and not its id; an id missing from the type list gives
    // an empty text.
    account.Append(QStringLiteral("ASSETACCT"))
        ->Set(QStringLiteral("NAME"), a->AssetName)
        .Set(QStringLiteral("TYPE"), NameOfID(m_io.Names(TInOut::PracTypeList), a->AssetType))
        .Set(QStringLiteral("DEBTACCTNAME"), AccountRef(a->DebtAcctID, 0))
        .Set(QStringLiteral("VALUE"), Number(a->AssetValue));
  } else if (auto *s = dynamic_cast<TSecurityAcct *>(&acct)) {
    account.Append(QStringLiteral("SECUACCT"))
        ->Set(QStringLiteral("CODE1"), s->Code1)
        .Set(QStringLiteral("CODE2"), s->Code2)
        .Set(QStringLiteral("TYPE"), IntText(s->SecuAcctType));
  } else if (auto *i = dynamic_cast<TInsureAcct *>(&acct)) {
    TXmlElement *e = account.Append(QStringLiteral("INSUREACCT"));
    e->Set(QStringLiteral("OWNER"), PersonRef(i->InsuredOwner))
        .Set(QStringLiteral("BENEFICIARY"), PersonRef(i->Beneficiary))
        .Set(QStringLiteral("INSURER"), PersonRef(i->Insurer))
        .Set(QStringLiteral("AMOUNT"), Number(i->Amount))
        .Set(QStringLiteral("BEGINDATE"), DateText(i->BeginDate))
        .Set(QStringLiteral("ENDDATE"), DateText(i->EndDate))
        .Set(QStringLiteral("YEARS"), IntText(i->Years))
        .Set(QStringLiteral("ISFORLIFE"), BoolText(i->IsForLife))
        .Set(QStringLiteral("INSTITUTION"), PersonRef(i->Institution))
        .Set(QStringLiteral("TYPE"), IntText(i->InsureType))
        .Set(QStringLiteral("ASSAVE"), BoolText(i->AsSave))
        .Set(QStringLiteral("ISFINISHED"), BoolText(i->Finished));
    // The premium plan is asked from the account separately, and INSUREREMIND is appended for each
    // insurance account whatever the plan holds.
    TPremiumPlan plan;
    i->GetPremiumPlan(plan);
    e->Append(QStringLiteral("INSUREREMIND"))
        ->Set(QStringLiteral("REMINDTYPE"), IntText(plan.Kind))
        .Set(QStringLiteral("PLANFREQ"), IntText(plan.Frequency))
        .Set(QStringLiteral("PLANACCT"), AccountRef(plan.CashAcct, 0))
        .Set(QStringLiteral("PLANAMOUNT"), Number(plan.Amount));
  }
}
