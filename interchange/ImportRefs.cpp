// The importer's reference data: persons and institutions, currencies, securities,
// funds, bonds, household items and their kinds, categories and budgets. What the book
// has already (by its key) is left alone, except budgets, which the file overwrites.

#include "Import.h"

#include "Budget.h"
#include "Category.h"
#include "PersonOrg.h"
#include "TransObject.h"

namespace {
// The children of the root's section name, none when it is absent.
QList<TXmlElement *> RecordsOf(TInOut &io, const char *section)
{
  const TXmlElement *s = io.FindSection(QString::fromLatin1(section), false);
  if (!s)
    return {};
  // The progress range is set here, so a loop over the result must call StepProgress for every
  // record, including those it passes over.
  io.SetProgressMax(s->ChildCount());
  return s->Children();
}

QString Trimmed(const TXmlElement &e, const char *name) { return TImport::AttrText(e, name).trimmed(); }
}

void TImport::ImportPersons()
{
  for (const TXmlElement *e : RecordsOf(*this, "PERSONS")) {
    StepProgress();
    if (!PersonIDOf(AttrText(*e, "NAME")))
      ImportPerson(*e);
  }
}

// Returns the ID of the new person, or 0 when the record is refused or not saved. Nothing is
// written until the name, type and length have passed.
int TImport::ImportPerson(const TXmlElement &e)
{
  const int type = AttrInt(e, "TYPE");
  const QString name = AttrText(e, "NAME");
  if (name.trimmed().isEmpty()) {
    Skip(e, QStringLiteral("人员机构的名称为空"));
    return 0;
  }
  // A missing TYPE is told apart from one out of range: the first goes to FailRecord, the second
  // to Skip.
  if (!Present(e, "TYPE")) {
    FailRecord(e, QStringLiteral("没有类型"));
    return 0;
  }
  // This range also protects the choice of class below, where the last branch takes any type that
  // is neither of the two named ones.
  if (type < 0 || type > 2) {
    Skip(e, QStringLiteral("人员机构的类型无效"));
    return 0;
  }
  if (!NameFits(e, "NAME", TPersonOrg::NameLimit))
    return 0;
  std::unique_ptr<TPersonOrg> person;
  if (type == TPersonOrg::Family)
    person = std::make_unique<TFamilies>();
  else if (type == TPersonOrg::OtherPerson)
    person = std::make_unique<TOtherPerson>();
  else
    person = std::make_unique<TInstitution>();
  // Birth and sex are read for family members alone. A SEX of 0 means male, any other number
  // female, and an absent attribute leaves the object's own value.
  if (type == TPersonOrg::Family) {
    if (Present(e, "BIRTH"))
      person->Birth = AttrDate(e, "BIRTH");
    if (Present(e, "SEX"))
      person->IsMale = AttrInt(e, "SEX") == 0;
  }
  person->Name = name;
  if (Present(e, "CONNECT"))
    person->Connect = AttrText(e, "CONNECT");
  if (Present(e, "ADDRESS"))
    person->Address = AttrText(e, "ADDRESS");
  if (Present(e, "THEICON"))
    person->Icon = AttrInt(e, "THEICON");
  if (!Saved(*person, e))
    return 0;
  // The name is listed after a successful save, so a refused person never appears there and the ID
  // is the stored one.
  AppendName(PersonList, name, person->ID);
  return person->ID;
}

// The key is the name together with CASHORBILL, so one currency name can be in the book once for
// each flag.
void TImport::ImportCurrencies()
{
  for (const TXmlElement *e : RecordsOf(*this, "CURRENCYS")) {
    StepProgress();
    if (!CurrencyIDOf(AttrText(*e, "CNNAME"), AttrInt(*e, "CASHORBILL")))
      ImportCurrency(*e);
  }
}

int TImport::ImportCurrency(const TXmlElement &e)
{
  const QString name = AttrText(e, "CNNAME");
  const int cashOrBill = AttrInt(e, "CASHORBILL");
  // toInt reports whether the text is a whole number. Empty text or "x" therefore goes to
  // FailRecord, while a readable -1 gets past this test and is skipped by the next one.
  bool flagRead = false;
  AttrText(e, "CASHORBILL").trimmed().toInt(&flagRead);
  if (!flagRead) {
    FailRecord(e, QStringLiteral("没有可以识别的现钞现汇标志"));
    return 0;
  }
  if (name.isEmpty() || AttrText(e, "ENABBR").isEmpty() || cashOrBill < 0) {
    Skip(e, QStringLiteral("货币的名称、缩写或现汇标志无效"));
    return 0;
  }
  if (!NameFits(e, "CNNAME", TCurrencyObj::ChineseNameMaxLen))
    return 0;
  TCurrencyObj currency;
  currency.ChineseName = name;
  currency.EnglishAbbr = AttrText(e, "ENABBR");
  currency.RMBPrice = AttrMoney(e, "RMBPRICE");
  currency.CashOrBill = cashOrBill;
  if (!Saved(currency, e))
    return 0;
  // The list entry joins name and flag: a stored name X with flag 1 is entered as "X|1". The name
  // is the one StoredName returns, which need not be the file's text.
  AppendName(CurrencyList, TCurrencyObj::StoredName(name, cashOrBill) + u'|' + QString::number(cashOrBill),
             currency.ID);
  return currency.ID;
}

// Securities are matched by CODE, so a different NAME in the file does not change one the book
// has.
void TImport::ImportSecurities()
{
  for (const TXmlElement *e : RecordsOf(*this, "SECURITIES")) {
    StepProgress();
    if (!SecurityIDOf(AttrText(*e, "CODE")))
      ImportSecurity(*e);
  }
}

int TImport::ImportSecurity(const TXmlElement &e)
{
  if (!Present(e, "TYPE") || AttrText(e, "NAME").isEmpty() || AttrText(e, "CODE").isEmpty()) {
    Skip(e, QStringLiteral("证券的类型、名称或代码无效"));
    return 0;
  }
  // The length test is on the code, which is the key and the text added to SecurityList.
  if (!NameFits(e, "CODE", 8))
    return 0;
  TSecuritiesObj security;
  security.SecuType = AttrInt(e, "TYPE");
  security.SecuName = AttrText(e, "NAME");
  security.SecuCode = AttrText(e, "CODE");
  if (!Saved(security, e))
    return 0;
  // Set after a successful save, as for funds and bonds; a run that adds none of the three leaves
  // it untouched here.
  MarketObjectsAdded = true;
  AppendName(SecurityList, security.SecuCode, security.ID);
  return security.ID;
}

// SHORTNAME is the key, so the full name and the code play no part in finding a fund.
void TImport::ImportFunds()
{
  for (const TXmlElement *e : RecordsOf(*this, "OPENFUNDS")) {
    StepProgress();
    if (!FundIDOf(AttrText(*e, "SHORTNAME")))
      ImportFund(*e);
  }
}

int TImport::ImportFund(const TXmlElement &e)
{
  if (AttrText(e, "FULLNAME").isEmpty() || AttrText(e, "SHORTNAME").isEmpty()) {
    Skip(e, QStringLiteral("基金的名称无效"));
    return 0;
  }
  if (!NameFits(e, "SHORTNAME", 20))
    return 0;
  TOpenFundObj fund;
  fund.FullName = AttrText(e, "FULLNAME");
  fund.ShortName = AttrText(e, "SHORTNAME");
  fund.SGRate = AttrFloat(e, "SGRATE");
  fund.SHRate = AttrFloat(e, "SHRATE");
  // SHORTNAME has been checked as not empty, so the fund gets a code even when the file gives
  // none.
  fund.Code = AttrText(e, "CODE").isEmpty() ? fund.ShortName : AttrText(e, "CODE");
  fund.CurrType = CurrencyByName(AttrText(e, "CURRNAME"), AttrInt(e, "CURRTYPE"));
  if (!Saved(fund, e))
    return 0;
  MarketObjectsAdded = true;
  AppendName(FundList, fund.ShortName, fund.ID);
  return fund.ID;
}

void TImport::ImportBonds()
{
  for (const TXmlElement *e : RecordsOf(*this, "DEBTOBJECTS")) {
    StepProgress();
    if (!DebtObjectIDOf(AttrText(*e, "NAME")))
      ImportBond(*e);
  }
}

// NAME is the one attribute a bond cannot do without; the dates, rates and amounts are taken as
// they are read.
int TImport::ImportBond(const TXmlElement &e)
{
  if (AttrText(e, "NAME").isEmpty()) {
    Skip(e, QStringLiteral("债券的名称为空"));
    return 0;
  }
  if (!NameFits(e, "NAME", 50))
    return 0;
  TNMarketBondObject bond;
  bond.PubDate = AttrDate(e, "PUBDATE");
  bond.EndDate = AttrDate(e, "ENDDATE");
  bond.Rate = AttrFloat(e, "RATE");
  bond.PayDate1 = AttrDate(e, "PAYDATE1");
  bond.PayDate2 = AttrDate(e, "PAYDATE2");
  bond.PayCost1 = AttrMoney(e, "PAYCOST1");
  bond.PayCost2 = AttrMoney(e, "PAYCOST2");
  // A negative result becomes 0: -1 gives 0, while 2 stays 2.
  bond.PayType = qMax(0, AttrInt(e, "PAYTYPE"));
  bond.ParValue = AttrMoney(e, "PARVALUE");
  bond.TaxFlag = AttrBool(e, "TAXFLAG");
  bond.DebtName = AttrText(e, "NAME");
  bond.CurrType = CurrencyByName(AttrText(e, "CURRNAME"), AttrInt(e, "CURRTYPE"));
  if (!Saved(bond, e))
    return 0;
  MarketObjectsAdded = true;
  AppendName(DebtObjectList, bond.DebtName, bond.ID);
  return bond.ID;
}

void TImport::ImportItems()
{
  for (const TXmlElement *e : RecordsOf(*this, "PRACS")) {
    StepProgress();
    if (!PracObjIDOf(AttrText(*e, "NAME")))
      ImportItem(*e);
  }
}

// Creates a kind from its name alone when an item refers to one the book lacks. Returns 0 if it
// could not be saved, which makes ImportItem give up the item.
int TImport::AddItemKind(const QString &name)
{
  TPracType kind;
  kind.TypeName = name;
  if (!Saved(kind) || kind.ID <= 0)
    return 0;
  AppendName(PracTypeList, name, kind.ID);
  return kind.ID;
}

int TImport::ImportItem(const TXmlElement &e)
{
  const QString kindName = AttrText(e, "TYPE");
  if (kindName.isEmpty() || AttrText(e, "CURRNAME").isEmpty() || AttrText(e, "NAME").isEmpty() ||
      !Present(e, "CURRTYPE")) {
    Skip(e, QStringLiteral("物品的类别、货币或名称无效"));
    return 0;
  }
  // Both lengths are tested before AddItemKind can run, so an item refused for a long name does
  // not leave a new kind behind.
  if (!NameFits(e, "NAME", 50) || !NameFits(e, "TYPE", TPracType::NameMaxLen))
    return 0;
  int kind = PracTypeIDOf(kindName);
  // An existing kind is used as it is; the second half of the condition runs, and assigns kind,
  // when the lookup gave 0.
  if (kind == 0 && (kind = AddItemKind(kindName)) == 0)
    return 0;
  const int currency = CurrencyByName(AttrText(e, "CURRNAME"), AttrInt(e, "CURRTYPE"));
  if (currency == 0) {
    Skip(e, QStringLiteral("物品的货币不存在"));
    return 0;
  }
  TPracObject item;
  item.Description = AttrText(e, "DESCRIPTION");
  item.PracName = AttrText(e, "NAME");
  item.Value = AttrMoney(e, "PRICE");
  // Without INITPRICE the item starts at its present price: a PRICE of 300 alone gives 300 for
  // both values.
  item.InitValue = Present(e, "INITPRICE") ? AttrMoney(e, "INITPRICE") : item.Value;
  item.MessureObjID = currency;
  item.Type = kind;
  if (!Saved(item, e))
    return 0;
  AppendName(PracObjList, item.PracName, item.ID);
  return item.ID;
}

// Works by name through CategoryByName, the call ImportCategory also makes for a parent. A parent
// can therefore be created ahead of its own turn, and the CategoryIDOf test then passes over its
// record.
void TImport::ImportCategories()
{
  for (const TXmlElement *e : RecordsOf(*this, "CATEGORYLIST")) {
    StepProgress();
    // Tested before each record, so an error raised by the previous one ends the loop before
    // anything more is added.
    if (!m_error.isEmpty())
      return;
    const QString name = Trimmed(*e, "NAME");
    if (!CategoryIDOf(name))
      CategoryByName(name);
  }
}

int TImport::ImportCategory(const TXmlElement &e)
{
  const QString name = Trimmed(e, "NAME");
  const int type = AttrInt(e, "CTYPE");
  if (name.isEmpty() || type < 0) {
    Skip(e, QStringLiteral("收支项目的名称或类型无效"));
    return 0;
  }
  if (!NameFits(e, "NAME", TCategory().NameLimit))
    return 0;
  const QString parentName = Trimmed(e, "FNAME");
  // The parent is resolved before the category is built because ParentID needs its ID. No FNAME
  // gives 0, a category without a parent.
  const int parent = parentName.isEmpty() ? 0 : CategoryByName(parentName);
  // The error text decides here, not the ID: a parent that comes back as 0 without an error still
  // lets the category be saved, with ParentID 0.
  if (!m_error.isEmpty())
    return 0;
  TCategory category;
  category.Name = name;
  category.ParentID = parent;
  category.CType = type;
  category.Mandatory = AttrBool(e, "MANDATORY");
  category.Hidden = AttrBool(e, "HIDE");
  // Attributes that are absent here and below leave the new category's own defaults in place.
  if (Present(e, "DESCRIPITON"))
    category.Description = AttrText(e, "DESCRIPITON");
  if (Present(e, "FREQ"))
    category.Freq = AttrInt(e, "FREQ");
  if (!Saved(category, e))
    return 0;
  AppendName(CategoryList, name, category.ID);
  return category.ID;
}

void TImport::ImportBudgets()
{
  for (const TXmlElement *e : RecordsOf(*this, "BUDGETS")) {
    StepProgress();
    ImportBudget(*e);
  }
}

// Writes the budget first and its lines after it. Name, currency and way are checked before an
// existing budget is loaded, so a refused record leaves the book's budget as it was.
void TImport::ImportBudget(const TXmlElement &e)
{
  const QString name = AttrText(e, "NAME");
  const int way = AttrInt(e, "WAY");
  if (name.isEmpty() || AttrText(e, "CURRNAME").isEmpty() || AttrInt(e, "CURRTYPE") < 0 || way < 0) {
    Skip(e, QStringLiteral("预算的名称、货币或方式无效"));
    return;
  }
  if (!NameFits(e, "NAME", TBudget::NameLimit))
    return;
  const int currency = CurrencyByName(AttrText(e, "CURRNAME"), AttrInt(e, "CURRTYPE"));
  if (currency == 0) {
    Skip(e, QStringLiteral("预算的货币不存在"));
    return;
  }
  TBudget budget;
  // Loading the existing budget keeps its identity, so its fields are overwritten under the same
  // ID. If it cannot be loaded the record is dropped.
  const int existing = BudgetIDOf(name);
  if (existing > 0 && !budget.Load(existing))
    return;
  budget.Name = name;
  budget.Description = AttrText(e, "DESCRIPTION");
  budget.BeginDate = AttrDate(e, "BEGINDATE");
  budget.EndDate = AttrDate(e, "ENDDATE");
  budget.CurrTypeID = currency;
  // A negative way was refused above; in a quint8, -1 would turn into 255.
  budget.SetBudgetWay(quint8(way));
  if (!Saved(budget, e))
    return;
  // A budget found by name is in the list already and must not be entered twice.
  if (existing == 0)
    AppendName(BudgetList, name, budget.ID);
  // The lines come after the save because BudgetID needs the budget's ID. A line whose category
  // gives 0 is left out and the others go on.
  for (const TXmlElement *line : e.Children()) {
    const int category = CategoryByName(AttrText(*line, "CATEGORYNAME"));
    if (category == 0)
      continue;
    TBudgetItem item;
    item.BudgetID = budget.ID;
    item.categoryID = category;
    // Months count from 1, matching the attributes SUM1 to SUM12.
    for (int month = 1; month <= 12; ++month)
      item.Sum(month) = AttrMoney(*line, QStringLiteral("SUM%1").arg(month).toLatin1().constData());
    Saved(item, *line);
  }
}
