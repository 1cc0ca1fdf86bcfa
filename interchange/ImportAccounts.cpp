// The importer's account groups, accounts and reminder settings. A group or account
// the book has by name is not added again: a group is updated in place, an account is
// re-read only when asked (its details and state; never its name, currency or groups).

#include "Import.h"

#include "AcctKinds.h"
#include "BondCalc.h"
#include "DepositAcct.h"
#include "InvestAccts.h"
#include "LoanAcct.h"
#include "Refusal.h"
#include "Remind.h"

namespace {
// With the blanks cut off, a name made only of spaces counts as missing, and padding in the file
// does not stop a name from matching the book's.
QString TrimmedAttr(const TXmlElement &e, const char *name) { return TImport::AttrText(e, name).trimmed(); }
}

// Groups go first so that the accounts can join them by name. A new account is added through
// AccountByName, the same route a link from another record takes, while one the book has goes
// straight to ImportAccount with its ID.
void TImport::ImportAccounts()
{
  const TXmlElement *list = FindSection(QStringLiteral("ACCTLIST"), false);
  if (!list)
    return;
  // KeepAcctOnlineBala set means that groups and accounts already in the book stay untouched here;
  // UpdateAccounts overrides this for accounts, but not for groups.
  const bool reread = !KeepAcctOnlineBala;
  SetProgressMax(list->ChildCount());
  for (const TXmlElement *e : list->Children(QStringLiteral("ACCTGROUP"))) {
    StepProgress();
    const QString name = TrimmedAttr(*e, "NAME");
    if (name.isEmpty())
      continue;
    const int existing = AcctGroupIDOf(name);
    if (existing == 0 || reread)
      ImportAccountGroup(*e, existing);
  }
  SetProgressMax(list->ChildCount());
  for (const TXmlElement *e : list->Children(QStringLiteral("ACCOUNT"))) {
    StepProgress();
    // A record that fails the whole import sets the error text, and there is no point in reading
    // further accounts after that.
    if (!m_error.isEmpty())
      return;
    const QString name = TrimmedAttr(*e, "NAME");
    if (name.isEmpty())
      continue;
    // The ID is looked up at each step, not collected beforehand: an earlier account may have
    // brought this one in already as its linked account.
    const int id = AccountIDOf(name);
    if (id == 0)
      AccountByName(name);
    else if (reread || UpdateAccounts)
      ImportAccount(*e, id);
  }
}

// Returns the group's ID, or 0 when it was not stored. An existingID of 0 adds a group; otherwise
// the stored one is loaded first, so that whatever the file leaves out keeps its value through the
// save.
int TImport::ImportAccountGroup(const TXmlElement &e, int existingID)
{
  const QString name = TrimmedAttr(e, "NAME");
  if (name.isEmpty() || !NameFits(e, "NAME", TStdGroup::NameMaxLen))
    return 0;
  TStdGroup group;
  // a group the book has by this name is updated, never added a second time
  if (existingID > 0 && !group.Load(existingID))
    return 0;
  group.Name = name;
  ApplyDetail(e, group.Detail);
  if (!Saved(group, e))
    return 0;
  // The name lists are rebuilt only after the commit, so a new group is listed by hand for the
  // accounts that follow in this import.
  if (existingID == 0)
    AppendName(AcctGroupList, name, group.ID);
  return group.ID;
}

// Merges rather than replaces: without an ACCTDETAIL element nothing changes, and an empty or
// missing text leaves the field as it was. A file can therefore change a stored number or note but
// not blank it.
void TImport::ApplyDetail(const TXmlElement &owner, TAcctDetail &d)
{
  const TXmlElement *e = owner.Child(QStringLiteral("ACCTDETAIL"));
  if (!e)
    return;
  // When the file is silent, the loaded flag stands, and it decides which of the next two is read:
  // BANK for an online account, INSTITUTION for the others. A stored online account thus ignores
  // an INSTITUTION that comes without ISONLINE.
  if (!AttrText(*e, "ISONLINE").isEmpty())
    d.IsOnline = AttrBool(*e, "ISONLINE");
  if (d.IsOnline) {
    if (Present(*e, "BANK"))
      d.BankID = qMax(0, AttrInt(*e, "BANK"));
  } else if (!TrimmedAttr(*e, "INSTITUTION").isEmpty()) {
    d.InstitutionID = PersonByName(TrimmedAttr(*e, "INSTITUTION"));
  }
  // Takes the setter as a member pointer, so that the six texts share one rule: an empty value
  // does not reach the setter.
  const auto text = [e](const char *name, void (TAcctDetail::*set)(const QString &), TAcctDetail &detail) {
    const QString v = AttrText(*e, name);
    if (!v.isEmpty())
      (detail.*set)(v);
  };
  text("ACCTNO", &TAcctDetail::SetAcctNo, d);
  text("CARDNO", &TAcctDetail::SetCardNo, d);
  text("CLIENTNO", &TAcctDetail::SetClientNo, d);
  text("CONTACT", &TAcctDetail::SetContact, d);
  text("TELE", &TAcctDetail::SetTele, d);
  text("NOTE", &TAcctDetail::SetNote, d);
  // Zero stands for "not given" here, so a rate of 0 in the file leaves the stored one alone.
  if (const double rate = AttrFloat(*e, "RATE"); rate != 0)
    d.Rate = rate;
  // an online-banking password never comes from a file
}

// Gives the ID of the cash account that CACCT names, bringing it in when the book lacks it, or 0
// for no link. ImportAccount asks only for new accounts; a re-read keeps the link it has.
int TImport::LinkedCash(const TXmlElement &e)
{
  // the linked cash account belongs to a deposit, a loan and the investment accounts
  // only, and to a stock account only with its SECUACCT's TYPE
  switch (AttrInt(e, "TYPE")) {
  case akFixedDeposit:
    if (!e.Child(QStringLiteral("DEPOSITEACCT")))
      return 0;
    break;
  case akDebt:
    if (!e.Child(QStringLiteral("DEBTACCT")))
      return 0;
    break;
  case akSecurity:
    if (const TXmlElement *s = e.Child(QStringLiteral("SECUACCT")); !s || !Present(*s, "TYPE"))
      return 0;
    break;
  case akNMarketDebt:
  case akOpenFund: break;
  default: return 0;
  }
  const QString cash = TrimmedAttr(e, "CACCT");
  // An account that names itself, in whatever letter case, gets no link: it is not stored yet, so
  // looking it up would lead back into its own import.
  if (cash.isEmpty() || cash.compare(TrimmedAttr(e, "NAME"), Qt::CaseInsensitive) == 0)
    return 0;
  return AccountByName(cash);
}

// Adds the account when id is 0, otherwise re-reads the stored one; returns its ID, or 0 when it
// was left out. The checks come first, then what the first save must contain (ApplyKindBefore),
// the save, and last what needs a stored account (ApplyKindAfter).
int TImport::ImportAccount(const TXmlElement &e, int id)
{
  const QString name = TrimmedAttr(e, "NAME");
  const int kind = AttrInt(e, "TYPE");
  // A named account without TYPE fails the whole import, while a TYPE that is present but out of
  // range only costs this record, in the check below.
  if (!name.isEmpty() && !Present(e, "TYPE")) {
    FailRecord(e, QStringLiteral("没有类型"));
    return 0;
  }
  if (name.isEmpty() || AttrText(e, "CURRNAME").isEmpty() || AttrInt(e, "CURRTYPE") < 0 || kind < akCash ||
      kind > akInsure) {
    Skip(e, QStringLiteral("账户的名称、货币或类型无效"));
    return 0;
  }
  // The kind picks the class that loads the row, so a stored account must not be read as another
  // kind.
  if (id > 0 && KindChangeOf(name, e)) {
    Skip(e, QStringLiteral("账户的类型与账簿中的不同"));
    return 0;
  }
  if (!NameFits(e, "NAME", TStdAcct::NameMaxLen))
    return 0;
  const int currency = CurrencyByName(AttrText(e, "CURRNAME"), AttrInt(e, "CURRTYPE"));
  if (currency == 0) {
    Skip(e, QStringLiteral("账户的货币不存在"));
    return 0;
  }
  // ApplyKindBefore and ApplyKindAfter find their branch by the class of this object, so it has to
  // be made from the kind and not as a plain TStdAcct.
  std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByKind(kind);
  if (!acct || (id > 0 && !acct->Load(id)))
    return 0;
  const bool isNew = id == 0;
  if (isNew) {
    // The currency must be set before ApplyKindBefore, which looks up a deposit's missing rate by
    // it.
    acct->CurrType = currency;
    acct->CAcct = LinkedCash(e);
    // Bringing in the cash account can itself fail the import; stop before this account is stored.
    if (!m_error.isEmpty())
      return 0;
  }
  ApplyKindBefore(e, *acct, isNew);
  if (isNew) {
    acct->Name = name;
    acct->Description = AttrText(e, "DESCRIPTION");
    acct->HideFlag = AttrBool(e, "HIDEFLAG");
    acct->SetWriteOff(AttrBool(e, "WRITEOFF"));
    acct->CurrType = currency;
    if (!TrimmedAttr(e, "OWNER").isEmpty())
      acct->Owner = PersonByName(TrimmedAttr(e, "OWNER"));
    // Only the groups the file names count. One that can be neither found nor brought in is
    // dropped, and the account is still stored.
    acct->GroupIDs.clear();
    for (const TXmlElement *g : e.Children(QStringLiteral("ACCTGROUP")))
      if (const int group = GroupByName(AttrText(*g, "NAME")); group > 0)
        acct->GroupIDs << QString::number(group);
  }
  if (!Saved(*acct, e))
    return 0;
  // Listed before ApplyKindAfter because links can be mutual: a loan names its asset and the asset
  // names the loan. When the loan brings the asset in, the asset has to find the loan in the list.
  AppendName(AccountList, name, acct->ID);
  ApplyKindAfter(e, *acct);
  return acct->ID;
}

// Fills what the first save should already hold. A re-read gets no further than the details and
// the online state; the fields of each kind are set for new accounts only.
void TImport::ApplyKindBefore(const TXmlElement &e, TStdAcct &acct, bool isNew)
{
  const int kind = acct.AcctType;
  if (kind != akCash && kind != akPrac && kind != akDebt && kind != akAsset)
    ApplyDetail(e, acct.Detail);
  // Must follow ApplyDetail, which may just have changed IsOnline.
  if ((kind == akCurrent || kind == akCreditCard) && acct.Detail.IsOnline)
    ApplyState(e, acct.State);
  if (!isNew)
    return;
  if (auto *card = dynamic_cast<TCreditCardAcct *>(&acct)) {
    if (const TXmlElement *c = e.Child(QStringLiteral("CREDITCARDACCT")))
      card->Limited = AttrMoney(*c, "LIMITED");
  } else if (auto *d = dynamic_cast<TFixedDepositAcct *>(&acct)) {
    if (const TXmlElement *c = e.Child(QStringLiteral("DEPOSITEACCT"))) {
      // Negative numbers are raised to 0 before the narrowing cast, which would turn -1 into 255.
      d->DepositKind = quint8(qMax(0, AttrInt(*c, "TYPE")));
      d->Term = qMax(0, AttrInt(*c, "TERM"));
      d->InitSum = AttrMoney(*c, "INITSUM");
      d->InformDate = qMax(0, AttrInt(*c, "INFORMDATE"));
      d->TaxDeduct = AttrBool(*c, "TAXDEDUCT");
      d->BeginDate = AttrDate(*c, "BEGINDATE");
      d->Finished = AttrBool(*c, "ISMATURE");
      // what the file leaves out follows from the term, the rate table and the sum
      d->EndDate = Present(*c, "ENDDATE") && AttrDate(*c, "ENDDATE").isValid() ? AttrDate(*c, "ENDDATE")
                                                                               : d->BeginDate.addMonths(d->Term);
      // YRATE is a percentage and the rate table holds fractions, hence the factor: 0.0275 from
      // the table becomes 2.75. SetYearRate and CalcEndAmount both take the percentage.
      const double rate = Present(*c, "YRATE")
                              ? AttrFloat(*c, "YRATE")
                              : TFixedDepositAcct::GetDepositRate(d->Term, d->DepositKind, acct.CurrType) * 100;
      d->SetYearRate(rate);
      // The computed amount uses the kind, tax flag, begin date, sum and term set above, so this
      // has to stay after them.
      d->EndAmount = Present(*c, "ENDAMOUNT")
                         ? AttrMoney(*c, "ENDAMOUNT")
                         : TFixedDepositAcct::CalcEndAmount(d->DepositKind, d->TaxDeduct, d->BeginDate,
                                                            d->InitSum.ToDouble(), d->Term, rate);
    }
  } else if (auto *l = dynamic_cast<TDebtAcct *>(&acct)) {
    if (const TXmlElement *c = e.Child(QStringLiteral("DEBTACCT"))) {
      l->Creditor = PersonByName(AttrText(*c, "CREDITOR"));
      l->Cautionern = PersonByName(AttrText(*c, "CAUTIONERN"));
      l->BeginDate = AttrDate(*c, "BEGINDATE");
      l->EndDate = AttrDate(*c, "ENDDATE");
      l->CorpusSum = AttrMoney(*c, "CORPUSSUM");
      l->Times = qMax(0, AttrInt(*c, "TIMES"));
      // The rate is kept as a scaled whole number. Adding 0.5 rounds a positive product to the
      // nearest one: 48999.9999 is stored as 49000, where the bare cast would give 48999.
      l->AnnualRate = qint64(AttrFloat(*c, "ANNUALRATE") * TDebtAcct::RateScale + 0.5);
      l->PayFreq = qMax(0, AttrInt(*c, "PAYFREQ"));
      l->PaySum = AttrMoney(*c, "PAYSUM");
      l->PayMode = qMax(0, AttrInt(*c, "PAYMODE"));
      l->RemainSum = AttrMoney(*c, "REMAINSUM");
      l->RemainTimes = qMax(0, AttrInt(*c, "REMAINTIMES"));
    }
  } else if (auto *a = dynamic_cast<TAssetAcct *>(&acct)) {
    if (const TXmlElement *c = e.Child(QStringLiteral("ASSETACCT")); c && !TrimmedAttr(*c, "NAME").isEmpty()) {
      a->AssetName = TrimmedAttr(*c, "NAME");
      a->AssetValue = AttrMoney(*c, "VALUE");
    }
  } else if (auto *s = dynamic_cast<TSecurityAcct *>(&acct)) {
    // LinkedCash uses the same condition, so a stock account without this TYPE gets neither its
    // codes nor a cash account.
    if (const TXmlElement *c = e.Child(QStringLiteral("SECUACCT")); c && Present(*c, "TYPE")) {
      s->Code1 = AttrText(*c, "CODE1");
      s->Code2 = AttrText(*c, "CODE2");
      s->SetSecuAcctType(AttrInt(*c, "TYPE"));
    }
  } else if (auto *i = dynamic_cast<TInsureAcct *>(&acct)) {
    if (const TXmlElement *c = e.Child(QStringLiteral("INSUREACCT")); c && Present(*c, "TYPE"))
      ApplyInsurance(*c, *i);
  }
}

// Unlike the details, the state is replaced as a whole once ACCTSTAT is there: a missing or
// unreadable date clears the last download time.
void TImport::ApplyState(const TXmlElement &account, TAcctState &state)
{
  const TXmlElement *e = account.Child(QStringLiteral("ACCTSTAT"));
  if (!e)
    return;
  const QDate day = AttrDate(*e, "LASTDOWNDATE");
  state.LastDownloadDate = day.isValid() ? day.startOfDay() : QDateTime();
  state.OnlineBalance = AttrMoney(*e, "ONLINEBALA");
}

// The people and institutions are brought in on demand from the document; a blank name gives 0,
// meaning none.
void TImport::ApplyInsurance(const TXmlElement &e, TInsureAcct &acct)
{
  const auto person = [&](const char *name) {
    const QString text = TrimmedAttr(e, name);
    return text.isEmpty() ? 0 : PersonByName(text);
  };
  acct.InsuredOwner = person("OWNER");
  acct.Beneficiary = person("BENEFICIARY");
  acct.Insurer = person("INSURER");
  acct.Institution = person("INSTITUTION");
  acct.Amount = AttrMoney(e, "AMOUNT");
  // a date the file leaves out keeps the reset value; one it gives unreadable is
  // refused by the save
  if (Present(e, "BEGINDATE"))
    acct.BeginDate = AttrDate(e, "BEGINDATE");
  if (Present(e, "ENDDATE"))
    acct.EndDate = AttrDate(e, "ENDDATE");
  acct.Years = qMax(0, AttrInt(e, "YEARS"));
  acct.IsForLife = AttrBool(e, "ISFORLIFE");
  acct.InsureType = qMax(0, AttrInt(e, "TYPE"));
  acct.AsSave = AttrBool(e, "ASSAVE");
  acct.Finished = AttrBool(e, "ISFINISHED");
}

// Runs after the account is saved, for new and re-read accounts alike, and adds what hangs on a
// stored account: loan rates, the link between loan and asset, and the premium plan.
void TImport::ApplyKindAfter(const TXmlElement &e, TStdAcct &acct)
{
  if (auto *l = dynamic_cast<TDebtAcct *>(&acct)) {
    const TXmlElement *c = e.Child(QStringLiteral("DEBTACCT"));
    if (!c)
      return;
    for (const TXmlElement *r : c->Children(QStringLiteral("DEBTRATE"))) {
      // Cleared before each rate, so that the reason logged below belongs to this rate and not to
      // an earlier refusal. Each rate has its own scope, and a refused one does not take the
      // others with it.
      Refusal::Clear();
      if (!Contained([&] { return l->SetRateAt(AttrFloat(*r, "RATE"), AttrDate(*r, "RATEDATE")); }))
        Skip(*r, Refusal::Last());
    }
    LinkAccount(*c, "ASSETACCTNAME", acct, l->AssetAcctID);
  } else if (auto *a = dynamic_cast<TAssetAcct *>(&acct)) {
    if (const TXmlElement *c = e.Child(QStringLiteral("ASSETACCT")))
      LinkAccount(*c, "DEBTACCTNAME", acct, a->DebtAcctID);
  } else if (auto *i = dynamic_cast<TInsureAcct *>(&acct)) {
    const TXmlElement *c = e.Child(QStringLiteral("INSUREACCT"));
    if (const TXmlElement *r = c ? c->Child(QStringLiteral("INSUREREMIND")) : nullptr) {
      TPremiumPlan plan;
      plan.Kind = AttrInt(*r, "REMINDTYPE");
      plan.Frequency = AttrInt(*r, "PLANFREQ");
      plan.Amount = AttrMoney(*r, "PLANAMOUNT");
      const QString payer = TrimmedAttr(*r, "PLANACCT");
      // The paying account is resolved outside Contained, so an account brought in for it stays
      // even if the plan is refused.
      plan.CashAcct = payer.isEmpty() ? 0 : AccountByName(payer);
      Refusal::Clear();
      if (!Contained([&] { return i->SavePremiumPlan(plan); }))
        Skip(*r, Refusal::Last());
    }
  }
}

void TImport::LinkAccount(const TXmlElement &e, const char *attr, TStdAcct &acct, int &link)
{
  const QString name = TrimmedAttr(e, attr);
  if (name.isEmpty())
    return;
  const int linked = AccountByName(name);
  // An unknown name leaves the present link alone, and an unchanged link spares a second save.
  if (linked == 0 || linked == link)
    return;
  // link refers to a field inside acct, so the save below writes it. If a link of 7 is to become 9
  // and the save is refused, the field goes back to 7 and the object matches its stored row again.
  const int before = link;
  link = linked;
  // the account is saved again with its link; a refused save keeps it as it was
  if (!Saved(acct)) {
    link = before;
    Skip(e, QStringLiteral("账户的关联账户未能保存"));
  }
}

// Without a REMINDSET section the book's settings stay. With one, all five switches are set first,
// then the single items.
void TImport::ImportReminders()
{
  const TXmlElement *s = FindSection(QStringLiteral("REMINDSET"), false);
  if (!s)
    return;
  // The index is the reminder kind, which starts at 1; the null in front only fills place 0 and
  // must not be passed to AttrBool.
  static const char *const kinds[] = {nullptr, "ACCTBALA", "CREDIT", "BONDPRICE", "FUNDPRICE", "BUDGET"};
  TReminder reminders;
  for (int kind = 1; kind <= 5; ++kind)
    // a kind the file leaves out is off
    Contained([&] { return reminders.SetKindEnabled(kind, AttrBool(*s, kinds[kind])); });
  SetProgressMax(s->ChildCount());
  for (const TXmlElement *item : s->Children(QStringLiteral("REMINDITEM"))) {
    StepProgress();
    const int kind = AttrInt(*item, "REMINDTYPE");
    // A card reminder uses only MAXVALUE, as its point, and the budget reminder only MINVALUE, as
    // its threshold with no object. The remaining kinds take both ends of a range.
    if (kind == 2) {
      if (const int card = AccountByName(AttrText(*item, "ITEMNAME")); card > 0)
        Contained(
            [&] { return reminders.SetCardReminderPoint(card, Money::FromDouble(AttrFloat(*item, "MAXVALUE"))); });
    } else if (kind == 5) {
      Contained([&] { return reminders.SetBudgetThreshold(AttrFloat(*item, "MINVALUE")); });
    } else if (kind == rcBalance || kind == rcSecurity || kind == rcFund) {
      ImportReminderRange(*item, reminders);
    }
  }
}

void TImport::ImportReminderRange(const TXmlElement &item, TReminder &reminders)
{
  const int kind = AttrInt(item, "REMINDTYPE");
  const QString name = AttrText(item, "ITEMNAME");
  TRemindSetting row;
  row.Kind = kind;
  // What ITEMNAME holds depends on the kind: an account name, a security's code or a fund's short
  // name. Each lookup may bring the record in.
  row.ObjectID = kind == rcBalance ? AccountByName(name) : kind == rcSecurity ? SecurityByCode(name) : FundByName(name);
  if (row.ObjectID == 0) {
    Skip(item, QStringLiteral("提醒的对象不存在"));
    return;
  }
  // Caught here so that one number too large for Money costs only this reminder and does not leave
  // the function as an exception.
  try {
    row.MinValue = Money::FromDouble(AttrFloat(item, "MINVALUE"));
    row.MaxValue = Money::FromDouble(AttrFloat(item, "MAXVALUE"));
  } catch (const EMoneyOverflow &) {
    Skip(item, QStringLiteral("提醒的范围超出金额所能表示的值"));
    return;
  }
  Refusal::Clear();
  if (!Contained([&] { return reminders.SetObjectRange(row); }))
    Skip(item, Refusal::Last());
}

// Loads the rates in force, overwrites the rows the file gives and saves the set, so rows the file
// does not mention keep their values.
void TImport::ImportFees()
{
  const TXmlElement *s = FindSection(QStringLiteral("TRANSFEES"), false);
  if (!s)
    return;
  SetProgressMax(s->ChildCount());
  for (const TXmlElement *acct : s->Children(QStringLiteral("ACCT"))) {
    StepProgress();
    // an account's own rates, or without a name the book's defaults
    const QString name = TrimmedAttr(*acct, "NAME");
    const int account = name.isEmpty() ? 0 : AccountByName(name);
    TBondCalc fees;
    // A named account that cannot be resolved also gives 0, the ID of the defaults. Without the
    // check on the name, its rates would overwrite the defaults of the book.
    if ((!name.isEmpty() && account == 0) || !fees.LoadFees(account))
      continue;
    for (const TXmlElement *e : acct->Children()) {
      TFeeRow row;
      row.Type = AttrInt(*e, "TYPE");
      // Rows are told apart by TYPE alone, whatever the element is called; one outside 1 to
      // RowCount has no place in the table.
      if (row.Type < 1 || row.Type > TBondCalc::RowCount)
        continue;
      // A row is replaced as a whole: a rate missing from the element is stored as 0, not kept
      // from the loaded row.
      row.YJFL = AttrFloat(*e, "YJFL");
      row.YHSL = AttrFloat(*e, "YHSL");
      row.JSFL = AttrFloat(*e, "JSFL");
      row.JYGF = AttrFloat(*e, "JYGF");
      row.ZDYJ = AttrFloat(*e, "ZDYJ");
      row.GHF = AttrFloat(*e, "GHF");
      row.FJF = AttrFloat(*e, "FJF");
      row.JSFSX = AttrFloat(*e, "JSFSX");
      fees.SetFeeRow(row);
    }
    Contained([&] { return fees.SaveFees(account); });
  }
}
