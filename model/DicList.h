#pragma once
// TDicList: the book's pick-list queries. Each open operation runs one statement on
// the list's query and leaves it on its first row; the caller reads columns by name
// and steps. Lists of ids and kinds reach the statements as bound integers (a kind set
// as a bit mask, an id list as a JSON array of parsed integers), text typed by the
// user reaches LIKE escaped, and names sort by their GBK codes.

#include "BusinessUT.h"
#include "Schedule.h"
#include "TransBase.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <array>

// An item of a list control: display text and integer key.
struct TKeyItem {
  QString Text;
  int Key = 0;
  bool operator==(const TKeyItem &) const = default;
};
using TKeyStrings = QList<TKeyItem>;

// The integers of a comma-separated list; anything that is not a whole number is left
// out. As a JSON array for "in (select value from json_each(?))".
QList<int> ParseIdList(const QString &text);
QString IdListJson(const QList<int> &ids);
// Objects held in the accounts of one kind (written off ones left out), from the
// balance cache.
QList<int> HeldObjectsOfKind(int kind);
// "%" + text + "%" with "\", "%" and "_" escaped for "like ? escape '\'".
QString LikeContains(const QString &text);

// The rows of a category (income and expense) for the choice lists below; markup of
// the dictionaries in CCName.
#define KV_CATEGORY_CHOICE_ROWS(PFREQ)                                                                           \
  "select " PFREQ "3*a.ID as XID, b.ID as TransType, a.CName||b.Name as TransName, a.ID as CateID, "            \
  "a.ID1 as fatherID, a.CType, a.CName, "                                                                       \
  "case when a.ID1<>0 then '  '||a.CName else a.CName end||','||"                                                \
  "case when a.CType=1 then '收  入' when a.CType=2 then '支  出' else b.Name end||'`'||"                          \
  "case when a.CType=1 then '$003E7749' else '$00426CC4' end as CCName, "                                         \
  "a.Mandatory, a.Freq, a.HideFlag from TBCategory as a, TBTransType as b "                                      \
  "where length(a.CName)>0 and a.CType=b.ID and b.ID in (1,2)"
#define KV_CATEGORY_PFREQ "case when a.ID1>0 then (select Freq from TBCategory as c where a.ID1=c.ID) else a.Freq end as PFreq, "
#define KV_TYPE_CHOICE_ROWS                                                                                      \
  "select 3*ID+2 as XID, ID as TransType, Name as TransName, 0 as CateID, 0 as fatherID, 0 as CType, "          \
  "'' as CName, Name as CCName, 0 as Mandatory, 0 as Freq, 0 as HideFlag from TBTransType "
#define KV_CATEGORY_QUERY(CONDITION)                                                                             \
  "select * from (select case when a.ID1>0 then (select Freq from TBCategory as b where a.ID1=b.ID) else a.Freq " \
  "end as pFreq, a.Freq, a.ID, a.ID1, a.CName, a.Mandatory, a.Description, "                                     \
  "case when a.ID1>0 then '  - '||a.CName else a.CName end as CNameStr, a.CType, "                                \
  "case a.CType when 1 then '收入' when 2 then '支出' when 3 then '投资' when 4 then '其它' end as TypeName, "         \
  "a.HideFlag from TBCategory as a where a.CName<>'' and " CONDITION ") "                                        \
  "order by CType desc, pFreq desc, case when ID1>0 then ID1+0.1 else ID end, Freq desc, CName collate GBK"

// Which accounts an account list holds. Kinds: a set (bit n for kind n, 1..13; none:
// every kind); Groups: "" any, "-" accounts in no group, else a list of group ids;
// OnlyUsed: accounts with statement rows only.
struct TAcctFilter {
  quint16 Kinds = 0;
  QString Groups;
  bool Finished = false;
  bool OnlyUsed = false;
  bool Hidden = false;
  bool WrittenOff = false;
};

// An account of an account list.
struct TAcctRow {
  int ID = 0;
  QString Name;
  int Kind = 0;
  int CurrType = 0;
  QString TypeName;  // the kind's name
  QString CurrName;  // the currency's Chinese name
  bool Hidden = false;
  bool WrittenOff = false;
  bool Finished = false;
  bool operator==(const TAcctRow &) const = default;
};

// An object of a list of transaction objects (currency, household item, security,
// fund, bond...). Name is the list's ObjName: code or kind joined to the name by
// character 4 where the list shows both.
struct TTransObjRow {
  int ID = 0;
  QString Name;
  int SecuType = 0;     // securities only
  QString ChineseName;  // currencies only: the name without its kind
  bool operator==(const TTransObjRow &) const = default;
};

// A category of a category list (or, in the lists of transfer targets and system
// types, a row standing for one: ParentID -1, no CType).
struct TCategoryRow {
  int ID = 0;
  int ParentID = 0;  // ID1: 0 for a top category
  int CType = 0;     // 1 income, 2 expense, 3 investment, 4 other
  int Freq = 0;
  QString CName;
  QString CNameStr;  // as listed: a sub-category indented
  QString TypeName;  // "收入", "支出"...
  QString Description;
  bool Mandatory = false;
  bool Hidden = false;
  bool operator==(const TCategoryRow &) const = default;
};

// A person of a person list.
struct TPersonRow {
  int ID = 0;
  QString Name;
  int Type = 0;      // 0 family member, 1 other contact, 2 institution
  QString TypeName;  // "家庭成员", "往来人员", "机构"
  QString SexName;   // "男" or "女"
  QDate Birth;       // invalid when none is stored
  QString Connect;
  QString Address;
  int Logo = -1;  // an institution's logo; -1 for the others
  bool operator==(const TPersonRow &) const = default;
};

// A fixed deposit of the deposit list.
struct TDepositRow {
  int ID = 0;
  QString Name;
  QString TypeName;  // the deposit's type: "整存整取"...
  QString TermText;  // the term in months: "12月"
  QDate BeginDate;
  QDate EndDate;
  Money EndAmount;
  int CurrType = 0;
  QString CurrName;
  bool Hidden = false;
  bool WrittenOff = false;
  bool Finished = false;
  bool operator==(const TDepositRow &) const = default;
};

// An online account of the online list, in the order of bank and login.
struct TOnlineAcctRow {
  int ID = 0;
  QString Name;
  int Kind = 0;
  int BankID = 0;
  QString ClientNo;
  QString AcctNo;
  QDateTime LastDownload;  // invalid when never downloaded
  bool operator==(const TOnlineAcctRow &) const = default;
};

// A category line of a budget: every income, expense, investment and other category,
// with the budget's twelve monthly amounts (0 where the budget has none).
struct TBudgetItemRow {
  int ID = 0;
  int ParentID = 0;  // ID1: 0 for a top category
  int CType = 0;
  QString CName;
  std::array<Money, 12> Sums{};
  bool operator==(const TBudgetItemRow &) const = default;
};

// An active account with the group it is listed under: its account group (-1 for none)
// or its kind class (1 cash ... 7 insurance).
struct TGroupedAcctRow {
  int ID = 0;
  QString Name;
  int GroupID = -1;
  QString GroupName;
  bool operator==(const TGroupedAcctRow &) const = default;
};

// An account in an account group.
struct TGroupMember {
  int GroupID = 0;
  int AcctID = 0;
  QString GroupName;
  QString AcctName;
  bool operator==(const TGroupMember &) const = default;
};

class TDicList : public TBaseListQ {
public:
  using TBaseListQ::TBaseListQ;

  // ---- accounts
  SQL_STATEMENT(SQL_Accts,
                "select a.*, b.Name as TypeName, c.ChineseName from TBStdAcct as a, TBAcctType as b, TBCurrency as c "
                "where a.AcctType=b.ID and a.CurrType=c.TransObjID and (?1=1 or a.HideFlag=0) "
                "and (?2=1 or a.WriteOff=0) and (?3=0 or ((?3>>a.AcctType)&1)=1) and (?4=1 or a.Finished=0) "
                "and (?5=0 or (?5=1 and a.ID not in (select AcctID from TBAcctRelation)) "
                "or (?5=2 and a.ID in (select AcctID from TBAcctRelation where GroupID in "
                "(select value from json_each(?6))))) "
                "and (?7=0 or a.ID in (select AcctID from TBStatement)) "
                "order by a.AcctType, a.CurrType, a.Name collate GBK");
  // The rows of SQL_Accts (columns of TBStdAcct with TypeName and ChineseName).
  bool OpenAccts(const TAcctFilter &filter);
  // The same rows read into a list, in the statement's order.
  static QList<TAcctRow> Accts(const TAcctFilter &filter);

  // ---- category and transaction-type choices of a register
  SQL_STATEMENT(SQL_ChoicesPlain,
                "select * from (" KV_CATEGORY_CHOICE_ROWS(KV_CATEGORY_PFREQ) ") "
                "order by PFreq desc, case when fatherID>0 then fatherID+0.1 else CateID end, Freq desc, "
                "CName collate GBK");
  SQL_STATEMENT(SQL_ChoicesCategories,
                KV_CATEGORY_CHOICE_ROWS("") " order by TransType desc, CType desc, Freq desc, "
                "case when fatherID=0 then CateID else fatherID end, fatherID, CName collate GBK");
  // ?1 1 when transfers are offered, ?2 the account's currency, ?3 the account.
  SQL_STATEMENT(SQL_ChoicesOfAcct,
                "select * from (select 3*a.ID+1 as XID, 4 as TransType, a.Name||'转账' as TransName, a.ID as CateID, 0 as fatherID, "
                "0 as CType, a.Name as CName, a.Name||','||a.Name||'转账'||'`$00CA3C6A' as CCName, 0 as Mandatory, "
                "0 as Freq, 0 as HideFlag from TBStdAcct as a where ?1=1 and (a.CAcct=0 or a.CAcct is null) "
                "and a.CurrType=?2 and a.AcctType in (1,2,3,4,12,8,10,9) and a.ID<>?3 "
                "union " KV_CATEGORY_CHOICE_ROWS("") " union " KV_TYPE_CHOICE_ROWS
                "where ID not in (1,2,4,5,-1,15,11,12,20,21,27,28,41,-1,44,45,49,50)) "
                "order by TransType, CType desc, Freq desc, case when fatherID=0 then CateID else fatherID end, CateID");
  SQL_STATEMENT(SQL_ChoicesTypes,
                KV_TYPE_CHOICE_ROWS "where ID in (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18) "
                "order by ID");
  SQL_STATEMENT(SQL_AcctCurrencyAndLink, "select CurrType, CAcct from TBStdAcct where ID=?");
  // Register kind 0: every income and expense category (the category dictionary's
  // rows); 1-4 categories (and with an account its transfers and other types); other
  // kinds the transaction types of the kind. With targets every row adds
  // (CName, category and type).
  bool OpenCategoryChoices(int account, int registerKind, QList<QPair<QString, TTransCategory>> *targets = nullptr);
  static bool OpenPlainCategoryChoices(TBaseQuery &q);

  // ---- categories
  SQL_STATEMENT(SQL_Categories, KV_CATEGORY_QUERY("a.CType between 1 and 4 and ((?1>>a.CType)&1)=1"));
  SQL_STATEMENT(SQL_TransferCategories,
                "select -1 as ID1, 0 as Freq, ID, '转账' as TypeName, Name||'转账' as CNameStr, 0 as Mandatory, "
                "'' as Description from TBStdAcct where AcctType in (1,2,3,8,9,10,12) "
                "and (CAcct=0 or CAcct is null) order by ID");
  SQL_STATEMENT(SQL_SystemTypesExcept,
                "select -1 as ID1, 0 as Freq, ID, '系统收支' as TypeName, Name as CNameStr, 0 as Mandatory, "
                "'' as Description from TBTransType "
                "where ID not in (1,2,4,0,7,11,12,20,21,27,28,51,41,49,50,44,45) order by ID");
  SQL_STATEMENT(SQL_SystemTypesOnly,
                "select -1 as ID1, 0 as Freq, ID, '系统收支' as TypeName, Name as CNameStr, 0 as Mandatory, "
                "'' as Description from TBTransType "
                "where ID in (0,7,11,12,20,21,27,28,51,41,49,50,44,45) order by ID");
  // ctypes: bit n for category type n (1..4; none of them: all four). Mode 1 income
  // and expense, 2 transfer targets, 3 and 4 the system types, else the set.
  bool OpenCategories(quint8 ctypes, int mode);
  // The same rows read into a list, in the statement's order.
  static QList<TCategoryRow> Categories(quint8 ctypes, int mode);
  SQL_STATEMENT(SQL_ChildCategories, "select * from TBCategory where ID1=? and ID<>? and ID>=100 and CType>0");
  bool OpenChildCategories(int parent, int except);
  // (ID, CName) of the same rows.
  static QList<QPair<int, QString>> ChildCategories(int parent, int except);

  // ---- schedules and diary
  SQL_STATEMENT(SQL_Schedules,
                "select ID, Type from TBSchedule where Type>1 "
                "and (?1=1 or (RepeatTimes>ExcutedTimes and EndFlag=0)) and (?2=1 or AcctID<=0)");
  bool OpenSchedules(bool includeFinished, bool includeWithAcct);
  // Open schedules (account-owned ones included), whole rows.
  SQL_STATEMENT(SQL_OpenScheduleRows,
                "select * from TBSchedule where Type>1 and RepeatTimes>ExcutedTimes and EndFlag=0 order by ID");
  // Fills list with the open schedules (account-owned ones included) that are due: the
  // next date is not after today + the schedule's lead days (AheadDays). The caller owns
  // them. The reminders' due plans are this list.
  bool CollectDueSchedules(TPlanList &list, const QDate &today);
  // Whole schedule rows, and the diary notes as rows of Type 1 (ScheduleDiary) with the
  // content as Describe and the note's time as BeginDate.
  SQL_STATEMENT(SQL_ScheduleDiary,
                "select * from (select ID, AcctID, Type, Describe, BeginDate, Cyc, Frequency, RepeatTimes, "
                "AheadDays, PlanTransId, AutoExecute, ExcutedTimes, EndFlag, LastDate from TBSchedule "
                "where Type>1 and (?1='' or Describe like ?1 escape '\\') "
                "and (?2=1 or (RepeatTimes>ExcutedTimes and EndFlag=0)) and (?3=1 or AcctID<=0) "
                "union select ID, 0, 1, cast(Content as text), TheDate, 0, 0, 0, 0, 0, 0, 0, 0, null from TBDiary "
                "where ?4=1 and (?1='' or Content like ?1 escape '\\')) order by BeginDate");
  // search is the text typed by the user: it matches as it stands ("%" and "_" too).
  bool OpenScheduleDiary(bool withDiary, bool includeFinished, bool includeWithAcct, const QString &search);
  // The same rows read into list as schedules, a note as one of Type ScheduleDiary. False
  // when they could not be read.
  static bool ReadScheduleDiary(TPlanList &list, bool withDiary, bool includeFinished, bool includeWithAcct,
                                const QString &search);
  SQL_STATEMENT(SQL_Diary, "select ID, Content, TheDate as Begindate from TBDiary");
  bool OpenDiary();

  // ---- transaction objects
  SQL_STATEMENT(SQL_SecuritiesOfType,
                "select b.TransObjID, b.SecuCode, b.SecuName, cast(b.SecuType as text) as SecuTypeName, a.ObjName "
                "from TBStdTransObject as a, TBSecurities as b where a.TransObjID=b.TransObjID "
                "and a.ObjectTypeID=3 and b.SecuType=?");
  SQL_STATEMENT(SQL_AllSecurities,
                "select b.TransObjID, b.SecuCode, b.SecuName, b.SecuType, cast(b.SecuType as text) as SecuTypeName, "
                "a.ObjName from TBStdTransObject as a, TBSecurities as b where a.TransObjID=b.TransObjID");
  SQL_STATEMENT(SQL_FundTable,
                "select a.*, b.ChineseName from TBOpenFund as a left join TBCurrency as b on a.CurrType=b.TransObjID");
  SQL_STATEMENT(SQL_BondTable,
                "select a.*, cast(a.PayType as text) as PayTypeStr, b.ChineseName from TBDebtObject as a "
                "left join TBCurrency as b on a.CurrType=b.TransObjID");
  // The currency window's lists: the currencies, the local one (the first value) with "√", of one
  // kind (CashOrBill; -1 for all); the exchange rate of each currency pair: its newest quote.
  SQL_STATEMENT(SQL_CurrencyList,
                "select TransObjID as ID, case when TransObjID=? then '√' else '' end as Local, ChineseName, "
                "EnglishAbbr, RMBPrice from TBCurrency where (?=-1 or CashOrBill=?) order by TransObjID");
  SQL_STATEMENT(SQL_CurrencyRateList,
                "select p.ID, p.ObjectID, p.MessureObjectID, a.ChineseName as Name1, ' / ' as Bi, "
                "b.ChineseName as Name2, trim(a.EnglishAbbr)||'/'||trim(b.EnglishAbbr) as Quote, p.MessureQuant "
                "from TBStdPrice as p join TBCurrency as a on a.TransObjID=p.ObjectID "
                "join TBCurrency as b on b.TransObjID=p.MessureObjectID "
                "where not exists (select 1 from TBStdPrice as n where n.ObjectID=p.ObjectID "
                "and n.MessureObjectID=p.MessureObjectID and n.PriceDate>p.PriceDate) "
                "order by p.MessureObjectID, p.ObjectID");
  // The stored prices of one currency, newest first.
  SQL_STATEMENT(SQL_CurrencyPrices,
                "select ID, PriceDate, MessureQuant from TBStdPrice where ObjectID=? order by PriceDate desc, ID desc");
  // The household-goods window's lists: the kinds, "<所有物品>" first; the items of one
  // kind (0: of all).
  SQL_STATEMENT(SQL_PracKinds,
                "select 0 as ID, '<所有物品>' as TypeName union all select ID, TypeName from TBPracType order by 1");
  SQL_STATEMENT(SQL_PracItems,
                "select a.TransObjID as ID, a.PracName||'|'||coalesce(c.TypeName,'') as Name, "
                "case when d.CashOrBill=1 then d.ChineseName||'(汇)' else d.ChineseName end as CurrName, "
                "a.InitValue, a.Value, a.Description from (TBPracObj as a left join TBPracType as c on c.ID=a.Type) "
                "left join TBCurrency as d on d.TransObjID=a.MessureObjID where (?1=0 or a.Type=?1) "
                "order by c.TypeName collate GBK, a.PracName collate GBK");
  // Kind 3 securities (of one type when secuType is not 0), 4 funds, 5 bonds; other
  // kinds open nothing (false).
  bool OpenObjectTable(int objectKind, int secuType = 0);
  // The currencies (id, Chinese name) of the funds (kind 4) or bonds (kind 5), each once,
  // in the order of the table; empty for other kinds.
  static QList<QPair<int, QString>> ObjectCurrencies(int objectKind);

#define KV_ONLY_USED(COLUMN) "(?1=0 or " COLUMN " in (select TransObjectID from TBStatement))"
  SQL_STATEMENT(SQL_Currencies,
                "select ID, TransObjID, case when CashOrBill=0 then ChineseName||char(4)||EnglishAbbr "
                "else ChineseName||'(汇)'||char(4)||EnglishAbbr end as ObjName, ChineseName, EnglishAbbr, "
                "RMBPrice as RmbPrice, CashOrBill from TBCurrency where " KV_ONLY_USED("TransObjID")
                " order by TransObjID");
  SQL_STATEMENT(SQL_PracObjs,
                "select a.TransObjID, a.PracName||char(4)||c.TypeName as ObjName, a.Type, a.MessureObjID, "
                "a.Description, a.Value, a.InitValue, case when d.CashOrBill=0 then d.ChineseName "
                "else d.ChineseName||'(汇)' end as CurrName from (TBPracObj as a left join TBCurrency as d "
                "on d.TransObjID=a.MessureObjID) left join TBPracType as c on a.Type=c.ID where "
                KV_ONLY_USED("a.TransObjID") " order by c.TypeName collate GBK, a.PracName collate GBK");
  SQL_STATEMENT(SQL_SecurityObjects,
                "select a.ObjectTypeID, b.TransObjID, b.SecuCode||char(4)||b.SecuName as ObjName, b.SecuType "
                "from TBStdTransObject as a, TBSecurities as b where a.TransObjID=b.TransObjID and "
                KV_ONLY_USED("b.TransObjID"));
  SQL_STATEMENT(SQL_FundObjects,
                "select TransObjID, Code||char(4)||ShortName as ObjName, Code, ShortName from TBOpenFund where "
                KV_ONLY_USED("TransObjID"));
  SQL_STATEMENT(SQL_BondObjects,
                "select TransObjID, DebtName as ObjName from TBDebtObject where " KV_ONLY_USED("TransObjID")
                " order by DebtName collate GBK");
  SQL_STATEMENT(SQL_OtherObjects,
                "select a.TransObjID, a.ObjectTypeID, a.ObjName from TBStdTransObject as a where "
                KV_ONLY_USED("a.TransObjID"));
#undef KV_ONLY_USED
  bool OpenTransObjects(int objectKind, bool onlyUsed = false);
  // The same rows read into a list, in the statement's order.
  static QList<TTransObjRow> TransObjects(int objectKind, bool onlyUsed = false);
  SQL_STATEMENT(SQL_SecuritiesByMarket,
                "select b.SecuType as Bondtype, a.TransObjID, b.SecuCode as BondId, "
                "b.SecuCode||char(4)||b.SecuName as ObjName, b.CurrType from TBStdTransObject as a, TBSecurities as b "
                "where a.TransObjID=b.TransObjID and a.ObjectTypeID=3 and b.SecuType between ? and ?");
  bool OpenSecuritiesByMarket(int marketGroup);
  SQL_STATEMENT(SQL_HeldSecurities,
                "select TransObjID, SecuCode, SecuName, SecuType from TBSecurities "
                "where TransObjID in (select value from json_each(?))");
  // Securities held in any stocks account (finished and hidden ones too, written
  // off ones not), by the balance cache.
  bool OpenHeldSecurities();
  SQL_STATEMENT(SQL_SecuQuotes,
                "select a.SecuName, a.SecuCode, a.TransObjID, b.ID, a.TransObjID as ObjectID, b.PriceDate as Pricedate, "
                "b.Price as MessureQuant, b.ObjectQuant, b.CurrType as messureobjectID "
                "from TBSecurities as a, TBSecuPrice as b where a.TransObjID=? and a.SecuCode=b.SecuCode "
                "and b.ObjType=3 order by b.PriceDate");
  SQL_STATEMENT(SQL_FundQuotes,
                "select a.ShortName, a.Code, a.TransObjID, b.ID, a.TransObjID as ObjectID, b.PriceDate as Pricedate, "
                "b.Price as MessureQuant, b.ObjectQuant, b.CurrType as messureobjectID "
                "from TBOpenFund as a, TBSecuPrice as b where a.TransObjID=? and a.Code=b.SecuCode "
                "and b.ObjType=4 order by b.PriceDate");
  bool OpenSecuQuotes(int security);
  bool OpenFundQuotes(int fund);
  SQL_STATEMENT(SQL_CurrencyRates,
                "select a.ID, a.ObjectID, a.MessureObjectID, "
                "(select ChineseName from TBCurrency where TransObjID=a.ObjectID) as Curr1name, "
                "(select ChineseName from TBCurrency where TransObjID=a.MessureObjectID) as Curr2name, "
                "(select EnglishAbbr from TBCurrency where TransObjID=a.ObjectID)||'/'||"
                "(select EnglishAbbr from TBCurrency where TransObjID=a.MessureObjectID) as Abbr, a.MessureQuant "
                "from TBStdPrice as a where a.ObjectID in (select TransObjID from TBStdTransObject where ObjectTypeID=1) "
                "and a.MessureObjectID in (select TransObjID from TBStdTransObject where ObjectTypeID=1) "
                "and not exists (select 1 from TBStdPrice as n where n.ObjectID=a.ObjectID "
                "and n.MessureObjectID=a.MessureObjectID and n.PriceDate>a.PriceDate) "
                "order by a.MessureObjectID");
  bool OpenCurrencyRates();
  SQL_STATEMENT(SQL_FundPricesOnDate,
                "select a.*, b.Price as MessureQuant, b.PriceDate from TBOpenFund as a, TBSecuPrice as b "
                "where a.Code=b.SecuCode and b.ObjType=4 and b.PriceDate=?1 "
                "and (?2=1 or a.TransObjID in (select value from json_each(?3))) order by a.Code");
  SQL_STATEMENT(SQL_SecuPricesOnDate,
                "select a.*, b.Price as MessureQuant, b.PriceDate from TBSecurities as a left join TBSecuPrice as b "
                "on a.SecuCode=b.SecuCode where b.PriceDate=?1 and b.ObjType=3 "
                "and (?2=1 or a.TransObjID in (select value from json_each(?3))) order by a.SecuCode");
  // Unless all are asked for, only those held in accounts of kind 10 (funds) or 8.
  bool OpenFundPricesOnDate(bool allFunds, const QDate &date);
  bool OpenSecuPricesOnDate(bool allSecurities, const QDate &date);
  SQL_STATEMENT(SQL_PracTypes,
                "select ID, TypeName as Name from TBPracType union select 0 as ID, '<所有物品>' as Name from TBPracType");
  bool OpenPracTypes();

  // ---- account groups, kinds and lists
  SQL_STATEMENT(SQL_AcctGroups,
                "select a.ID as ID, a.Name as Name, c.Icon as Icon from (TBAcctGroup as a left join TBAcctDetail as b on a.ID=b.GroupID) "
                "left join TBPerson as c on b.InstitutionID=c.ID "
                "union select -1, '<所有账户>', -1 from TBCategory union select 0, '<无账户组>', -1 from TBCategory "
                "order by ID");
  bool OpenAcctGroups();
  // (ID, Name) of the same rows (a group may come more than once).
  static QList<QPair<int, QString>> AcctGroups();
  SQL_STATEMENT(SQL_AcctTypes,
                "select ID, Name from TBAcctType union select -1, '<所有账户>' from TBAcctType order by ID");
  // The kinds (ID, Name), "<所有账户>" (-1) first.
  static QList<QPair<int, QString>> AcctTypes();
  SQL_STATEMENT(SQL_DepositAccts,
                "select a.*, b.HideFlag, b.WriteOff, b.Name, b.AcctType, b.Finished, b.CurrType, c.ChineseName, "
                "case a.Type when 0 then '整存整取' when 1 then '零存整取' when 2 then '定活两便' when 3 then '存本取息' "
                "when 4 then '整存零取' when 5 then '教育储蓄' end as TypeName, cast(a.Term as text)||'月' as TermStr "
                "from TBDepositAcct as a, TBStdAcct as b, TBCurrency as c "
                "where a.AcctID=b.ID and b.CurrType=c.TransObjID and (?1=1 or b.HideFlag=0) "
                "and (?2=0 or (?2=1 and a.AcctID not in (select AcctID from TBAcctRelation)) "
                "or (?2=2 and a.AcctID in (select AcctID from TBAcctRelation where GroupID in "
                "(select value from json_each(?3))))) and (?4=1 or b.Finished=0) and (?5=1 or b.WriteOff=0)");
  bool OpenDepositAccts(const QString &groups, bool includeFinished, bool includeHidden, bool includeWrittenOff);
  // The same rows read into a list.
  static QList<TDepositRow> DepositAccts(const QString &groups, bool includeFinished, bool includeHidden,
                                         bool includeWrittenOff);
  SQL_STATEMENT(SQL_OnlineAccts,
                "select a.BankID, a.ClientNo, a.AcctNo, b.*, "
                "(select LastDownloadDate from TBAcctState as c where c.AcctID=a.AcctID) as LastDownDate "
                "from TBAcctDetail as a, TBStdAcct as b where b.WriteOff=0 and a.IsOnline<>0 and a.AcctID=b.ID "
                "order by a.BankID, a.ClientNo, b.AcctType, b.Name collate GBK");
  bool OpenOnlineAccts();
  // The same rows read into a list, in the statement's order.
  static QList<TOnlineAcctRow> OnlineAccts();
  SQL_STATEMENT(SQL_AcctsByGroup,
                "select e.*, coalesce(f.GroupID,-1) as Groupid, h.Name as groupname from "
                "(select a.*, b.Name as TypeName, c.ChineseName from TBStdAcct as a, TBAcctType as b, TBCurrency as c "
                "where a.AcctType=b.ID and a.CurrType=c.TransObjID and a.WriteOff=0 and a.HideFlag=0 "
                "and a.Finished=0) as e left join TBAcctRelation as f on e.ID=f.AcctID "
                "left join TBAcctGroup as h on f.GroupID=h.ID order by Groupid, e.Name collate GBK");
  bool OpenAcctsByGroup();
  SQL_STATEMENT(SQL_AcctsByClass,
                "select x.*, case x.groupid when 1 then '现金' when 2 then '银行存款' when 3 then '投资' "
                "when 4 then '重大资产' when 5 then '家居物品' when 6 then '借款与贷款' when 7 then '保险' end as groupname "
                "from (select a.*, a.Name as acctname, case when a.AcctType=1 then 1 when a.AcctType in (2,3,4,5) then 2 "
                "when a.AcctType in (8,9,10,12) then 3 when a.AcctType=7 then 4 when a.AcctType=11 then 5 "
                "when a.AcctType=6 then 6 when a.AcctType=13 then 7 end as groupid, b.Name as TypeName, c.ChineseName "
                "from TBStdAcct as a, TBAcctType as b, TBCurrency as c where a.AcctType=b.ID "
                "and a.CurrType=c.TransObjID and a.WriteOff=0 and a.HideFlag=0 and a.Finished=0) as x");
  bool OpenAcctsByClass();
  // The rows of OpenAcctsByGroup (byGroup) or of OpenAcctsByClass, in the statement's order.
  static QList<TGroupedAcctRow> GroupedAccts(bool byGroup);
  SQL_STATEMENT(SQL_GroupMembers,
                "select a.GroupID, a.AcctID, b.Name as groupname, c.Name as acctname "
                "from TBAcctRelation as a, TBAcctGroup as b, TBStdAcct as c where a.GroupID=b.ID and a.AcctID=c.ID "
                "and c.WriteOff=0 and c.HideFlag=0 and c.AcctType in (select value from json_each(?)) "
                "order by a.GroupID, a.AcctID");
  // kinds: a comma-separated list of account kinds.
  bool OpenGroupMembers(const QString &kinds);
  // The same rows read into a list, by group and account.
  static QList<TGroupMember> GroupMembers(const QString &kinds);
  SQL_STATEMENT(SQL_HiddenAccts, "select ID, Name from TBStdAcct where HideFlag>0");
  bool OpenHiddenAccts();
  SQL_STATEMENT(SQL_GoalAccts, "select * from TBGoalAcctRelation where ?1=-1 or GoalID=?1");
  bool OpenGoalAccts(int goal);

  // ---- persons
  SQL_STATEMENT(SQL_Persons,
                "select case when Sex=0 then '男' else '女' end as sexname, "
                "case Type when 0 then '家庭成员' when 1 then '往来人员' when 2 then '机构' end as typename, "
                "case when Type<>2 then -1 else Icon end as TheIcon, * from TBPerson "
                "where ?1=0 or ((?1>>Type)&1)=1 order by Type, Name collate GBK");
  // types: bit n for person type n (0 family, 1 other contact, 2 institution); none:
  // every person.
  bool OpenPersons(quint8 types);
  // The same rows read into a list, in the statement's order.
  static QList<TPersonRow> Persons(quint8 types);

  // ---- budgets
  SQL_STATEMENT(SQL_BudgetItems,
                "select * from (select a.Freq, a.CType, a.ID, a.ID1, a.CName, b.ID as BID, b.Sum1, b.Sum2, b.Sum3, "
                "b.Sum4, b.Sum5, b.Sum6, b.Sum7, b.Sum8, b.Sum9, b.Sum10, b.Sum11, b.Sum12 from TBCategory as a "
                "left join TBBudgetItem as b on a.ID=b.CategoryID where b.BudgetID=?1 "
                "union select a.Freq, a.CType, a.ID, a.ID1, a.CName, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 "
                "from TBCategory as a where a.ID not in (select CategoryID from TBBudgetItem where BudgetID=?1) "
                "and a.CName<>'' and a.CType in (1,2,3,4)) "
                "order by CType desc, Freq desc, case when ID1>0 then ID1 else ID end, ID1, CName collate GBK");
  bool OpenBudgetItems(int budget);
  // The same rows read into a list, in the statement's order.
  static QList<TBudgetItemRow> BudgetItems(int budget);
  SQL_STATEMENT(SQL_Budgets, "select ID, Name, Description, CurrTypeID, BeginDate, EndDate, BudgetWay from TBBudget");
  bool OpenBudgets();
  // The book's budgets (id, name without surrounding blanks), in the book's order.
  static QList<QPair<int, QString>> Budgets();

  // ---- dates of the book
  SQL_STATEMENT(SQL_FirstTransDate, "select min(TDate) as MDate from TBTransaction");
  SQL_STATEMENT(SQL_LastTransDate, "select max(TDate) as MDate from TBTransaction");
  // 1900-01-01 (first) or today (last) for a book without transactions.
  static QDate FirstTransDate();
  static QDate LastTransDate();

  // ---- lists without a query
  // (name, kind) of the insurance kinds of a group (0 all, 1 life, 2 property, 3
  // investment, 4 social insurance).
  static void GetInsureKinds(TKeyStrings &strings, int group);
  static QString SecuTypeName(int secuType);

private:
  bool Open(const char *sql, const QVariantList &params = {});
};
