#pragma once
// Fixed deposit accounts: a principal (or a monthly instalment) put in on a begin
// date for a term of months at a yearly rate, with the amount due at maturity. The
// account keeps its row of TBDepositAcct and, at every save, its two schedules: the
// monthly deposit or withdrawal plan of the instalment kinds ("定期[name]存取款计划")
// and the maturity reminder ("定期[name]到期提醒"), which may carry a planned
// maturity that renews the deposit automatically.

#include "StdAcct.h"

#include <QDate>
#include <optional>
#include <utility>

// Deposit kinds (column type of TBDepositAcct).
enum TDepositKind : int {
  dkLumpSum = 0,       // 整存整取
  dkInstalmentIn = 1,  // 零存整取: monthly instalments in, lump sum out
  dkNoTerm = 2,        // 定活两便
  dkInterestOut = 3,   // 存本取息
  dkInstalmentOut = 4, // 整存零取: lump sum in, monthly instalments out
  dkEducation = 5      // 教育储蓄
};

class TFixedDepositAcct : public TStdAcct {
public:
  static constexpr double RateScale = 1000000.0;  // Yrate: percent x 1,000,000

  SQL_STATEMENT(SQL_Select, "select * from TBDepositAcct where AcctID=?");
  SQL_STATEMENT(SQL_Update,
                "update TBDepositAcct set Type=?,term=?,InitSum=?,taxDeduct=?,EndAmount=?,BeginDate=?,EndDate=?,"
                "Yrate=?,InformDate=?,RemindFlag=? where AcctID=?");
  SQL_STATEMENT(SQL_Insert,
                "insert into TBDepositAcct (AcctID,type,term,InitSum,TaxDeduct,EndAmount,BeginDate,EndDate,Yrate,"
                "InformDate,RemindFlag) values(?,?,?,?,?,?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_Delete, "delete from TBDepositAcct where AcctID=?");
  // The pattern (the end of the reminder's or the plan's name) is bound as the second value.
  SQL_STATEMENT(SQL_ScheduleLike, "select * from TBSchedule where AcctID=? and Describe like ? order by ID");
  SQL_STATEMENT(SQL_DepositRate,
                "select ARate from HBRate where CurrType=? and DepoType=? and DepoTime<=? order by DepoTime Desc");

  TFixedDepositAcct() : TStdAcct(akFixedDeposit) { TFixedDepositAcct::Clear(); }
  void Clear() override;

  // The yearly rate as a fraction for a term, from the longest rate period not above
  // it of the kind's rate table in the currency; 0 when there is none.
  static double GetDepositRate(int termMonths, int kind, int currency);
  // The rate of that rate period as the rate table stores it (ARate); none when the
  // table has none.
  static std::optional<double> StoredRate(int termMonths, int kind, int currency);
  // The kind's rate table (DepoType of HBRate).
  static int DepoTypeOf(int kind);
  // The amount due at maturity, rounded to the cent. principal is the monthly
  // instalment of the kinds 1 and 5 and the lump sum of the others; kind 4 answers
  // the interest its monthly payments (principal / term) earn. Never fails: a
  // calculation that cannot be done answers the principal.
  static Money CalcEndAmount(int kind, bool taxDeduct, const QDate &beginDate, double principal, int termMonths,
                             double ratePercent);
  // (principal part, interest part) of the maturity.
  std::pair<Money, Money> CalcMaturity() const;
  // (schedule ID, automatic) of the maturity reminder; ID 0 when there is none.
  std::pair<int, bool> GetMaturityReminder();
  // The plan schedule's ID; -1 when there is none.
  int GetPlanScheduleID();
  // The months of the plan still to run from PlanStart, at least 0.
  int RemainingPlanMonths() const;

  void SetYearRate(double percent) { YearRate = percent * RateScale; }
  double GetYearRate() const { return YearRate / RateScale; }
  void SetAutoMature(bool on) { AutoMature = on; }
  void SetRemind(bool on) { RemindFlag = on ? 1 : 0; }
  bool IsRemindOn() const { return RemindFlag == 1; }
  // Why a yearly rate in percent cannot be kept (empty when it can): not a number or
  // outside 0 to TSavingCalc::MaxRatePercent.
  static QString YearRateRefusal(double percent);
  static bool HasPlanSchedule(int kind);
  static bool HasMaturityReminder(int kind);

  quint8 DepositKind = 0;
  int Term = 1;
  Money InitSum;
  Money EndAmount;
  QDate BeginDate;
  QDate EndDate;
  double YearRate = 0;  // percent x 1,000,000
  bool TaxDeduct = true;
  int InformDate = 3;
  int RemindFlag = 1;
  bool AutoMature = false;
  QDate PlanStart;

  // A deposit is refused when its kind is not 0-5, its begin date cannot be recorded,
  // its term is not 0 to 1,200 months, its amount (InitSum) is not 0 to a million
  // million, its yearly rate not 0 to 100 % or its days of notice not 0 to
  // TSchedule::MaxAheadDays, and when a term of 0 months is to renew automatically
  // (its maturity reminder, with a step of 0 months, stays allowed).
  QString RefusalOfOwnFields() const override;

protected:
  bool LoadOwnRow() override;
  bool SaveOwnRow() override;
  bool DeleteOwnRow() override;

private:
  int FirstScheduleLike(const QString &pattern, bool *automatic = nullptr);
  bool SavePlanSchedule(bool rowExisted);
  bool SaveMaturityReminder();
  bool SchedulesEnded();
};
