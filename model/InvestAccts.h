#pragma once
// The account kinds that keep a row of their own for what they hold: the stock
// account (its trading account numbers and market, TBSecurityAcct), the major-asset
// account (one house, car or the like with its value and the loan that financed it,
// TBAssetAcct) and the insurance account (one policy with its parties, TBInsure, and
// its premium plan, the account's first schedule). Their rows are written and
// removed in the account's own database transaction; the base delete also takes the
// account's schedules, planned transactions and fee rows.

#include "StdAcct.h"
#include "TransBase.h"

#include <functional>

// Markets of a stock account (and of a security).
enum TSecuMarket : int {
  smAShares = 1,
  smShanghaiB = 2,
  smShenzhenB = 3,
  smHShares = 4,
  smNasdaq = 5,
  smOther = 6
};

class TSecurityAcct : public TStdAcct {
public:
  static constexpr int CodeMaxLen = 20;  // GBK bytes

  SQL_STATEMENT(SQL_Select, "select * from TBSecurityAcct where AcctID=?");
  SQL_STATEMENT(SQL_Update, "update TBSecurityAcct set code1=?,code2=?,SecuAcctType=? where AcctID=?");
  SQL_STATEMENT(SQL_Insert, "insert into TBSecurityAcct (AcctID,code1,code2,SecuAcctType) values(?,?,?,?)");
  SQL_STATEMENT(SQL_Delete, "delete from TBSecurityAcct where AcctID=?");
  // Gains and losses of sales (cost plus proceeds of the rows that brought money in)
  // and dividends and interest (types 18, 26, 31, 32).
  SQL_STATEMENT(SQL_RealizedIncome,
                "select sum(case when c.TransType not in (18,26,31,32) and a.ESum>0 then a.Cost+a.ESum else 0 end) "
                "as Income,sum(case when c.TransType in (18,26,31,32) then a.Cost+a.ESum else 0 end) as Interest "
                "from TBStatement as a left join TBTransaction as c on c.ID=a.TransID where a.AcctID=?");

  TSecurityAcct() : TStdAcct(akSecurity) { TSecurityAcct::Clear(); }
  void Clear() override;

  // The account currency of a market (1 A shares, 2 Shanghai B, 3 Shenzhen B and H
  // shares, 2 NASDAQ); 0 for a market that leaves the currency as it is.
  static int MarketCurrency(int market);
  // Sets the market and the currency that goes with it.
  void SetSecuAcctType(int market);
  // Realised gains and losses of sales plus dividends and interest; 0 without rows.
  Money RealizedIncome();

  QString Code1;
  QString Code2;
  quint8 SecuAcctType = smAShares;

protected:
  bool LoadOwnRow() override;
  bool SaveOwnRow() override;
  bool DeleteOwnRow() override;
};

class TAssetAcct : public TStdAcct {
public:
  static constexpr int AssetNameMaxLen = 20;  // GBK bytes

  SQL_STATEMENT(SQL_Select, "select * from TBAssetAcct where AcctID=?");
  SQL_STATEMENT(SQL_Update,
                "update TBAssetAcct set AssetName=?,AssetValue=?,AssetCalueCurrency=?,AssetType=?,DebtAcctID=? "
                "where AcctID=?");
  SQL_STATEMENT(SQL_Insert,
                "insert into TBAssetAcct (AcctID,AssetName,AssetValue,AssetCalueCurrency,AssetType,DebtAcctID) "
                "values(?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_Delete, "delete from TBAssetAcct where AcctID=?");

  TAssetAcct() : TStdAcct(akAsset) { TAssetAcct::Clear(); }
  void Clear() override;
  // Why an asset cannot be valued so (a negative value); empty when it can.
  static QString AssetValueRefusal(Money value);
  QString RefusalOfOwnFields() const override { return AssetValueRefusal(AssetValue); }

  QString AssetName;
  Money AssetValue;  // the value when acquired
  int AssetType = 0;  // household item kind
  int DebtAcctID = 0; // the loan that financed it, 0 none

protected:
  bool LoadOwnRow() override;
  bool SaveOwnRow() override;
  bool DeleteOwnRow() override;
};

// What a premium plan is: a planned payment, a reminder only, or nothing.
enum TPremiumPlanKind : int { ppPlanned = 0, ppRemind = 1, ppNone = 2 };
// How often the premium is paid.
enum TPremiumFrequency : int { pfYearly = 0, pfMonthly = 1, pfQuarterly = 2, pfOnce = 3 };

struct TPremiumPlan {
  int Kind = ppNone;
  int Frequency = pfYearly;
  int CashAcct = 0;
  Money Amount;
  bool operator==(const TPremiumPlan &) const = default;
};

// The premium payment transaction puts the policy, the paying cash account and the
// amount into a planned transaction and reads them back. Its class connects these;
// until then a planned premium cannot be saved (a reminder can).
struct TPremiumTransAccess {
  std::function<bool(TStdTransaction &trans, int insureAcct, int cashAcct, Money amount)> Fill;
  std::function<bool(const TStdTransaction &trans, int &cashAcct, Money &amount)> Read;
};
void SetPremiumTransAccess(TPremiumTransAccess access);

class TInsureAcct : public TStdAcct {
public:
  SQL_STATEMENT(SQL_Select, "select * from TBInsure where AcctID=?");
  SQL_STATEMENT(SQL_Update,
                "update TBInsure set Owner=?,Beneficiary=?,Insurer=?,Amount=?,BeginDate=?,EndDate=?,Years=?,"
                "Institution=?,IsForLife=?,InsureType=?,AsSave=? where AcctID=?");
  SQL_STATEMENT(SQL_Insert,
                "insert into TBInsure (AcctID,Owner,Beneficiary,Insurer,Amount,BeginDate,EndDate,Years,Institution,"
                "IsForLife,InsureType,AsSave) values(?,?,?,?,?,?,?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_Delete, "delete from TBInsure where AcctID=?");
  // The policy's schedules end when the account is finished or written off. A save
  // never reopens them: one the user ended or the write-off ended stays ended.
  SQL_STATEMENT(SQL_EndSchedules,
                "update TBSchedule set EndFlag=1 where AcctID=? and exists (select 1 from TBStdAcct where ID=? "
                "and (Finished<>0 or WriteOff=1))");
  SQL_STATEMENT(SQL_FirstSchedule, "select ID,Type,Cyc,Frequency from TBSchedule where AcctID=? order by ID limit 1");
  SQL_STATEMENT(SQL_AcctSums,
                "select TransObjectID,TransDate,sum(Amount) as Amount,sum(Cost) as Cost from TBStatement "
                "where AcctID=? group by TransObjectID,TransDate");

  TInsureAcct() : TStdAcct(akInsure) { TInsureAcct::Clear(); }
  void Clear() override;

  // The balance cache's entries of the policy, counted only when it has a savings part.
  void RefreshBalanceEntry() override;
  // The premium plan: kind none when the account has no schedule. False when it
  // cannot be read.
  bool GetPremiumPlan(TPremiumPlan &plan);
  // Writes the premium plan of a stored account in one database transaction (a kind
  // none plan removes it); the plan runs unless the policy is finished or written
  // off. With datesOnly the existing plan only follows the policy's begin date and
  // years. False when nothing was written.
  bool SavePremiumPlan(const TPremiumPlan &plan, bool datesOnly = false);
  // "保险账户[" + name + "]缴费计划"
  QString PremiumPlanName() const;

  int InsuredOwner = 0;  // the policy holder, "投保人" (the row's Owner)
  int Beneficiary = 0;
  int Insurer = 0;       // the insured person, "被保险人"
  int Institution = 0;   // the insurance company
  Money Amount;          // the sum insured
  QDate BeginDate;
  QDate EndDate;
  int Years = 0;         // years of premium payment
  bool IsForLife = false;
  int InsureType = 0;
  bool AsSave = false;   // has a savings part: its statements count as its balance

protected:
  bool LoadOwnRow() override;
  bool SaveOwnRow() override;
  bool DeleteOwnRow() override;

private:
  bool WritePremiumPlan(const TPremiumPlan &plan, bool datesOnly);
};
