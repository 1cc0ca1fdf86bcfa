#pragma once
// The investment transaction details (股票交易明细表, 开放式基金交易明细, 国债交易明细):
// every transaction of the period on the investment accounts of one securities account
// type (or of one currency for funds and bonds), grouped by account or by security:
// date, type, the security or account, quantity, price, amount, commission, fees and
// the realised profit; per group and for the report the cash moved in and out, the
// dividend or interest income, the turnover, the commission, the fees and the realised
// profit. The report writes nothing.

#include "ReportForm.h"

class QComboBox;
class QLabel;
struct InvestTransRecord;

class TRptBondInvestDetailFm : public TReportFormFm {
  Q_OBJECT
public:
  TRptBondInvestDetailFm();
  ~TRptBondInvestDetailFm() override;
  static void Defaults(TReportSet &s);
  // The columns of the kind (3 securities, 4 funds, 5 treasury bonds).
  static QVector<TColumnDecl> Columns(int investKind);
  int InvestKind() const;
  void FillTypes();
  const TBandReport *LastReport() const { return m_last.get(); }
  void RefreshData() override;

  QComboBox *AcctTypeCM;
  QLabel *Label3;

protected:
  explicit TRptBondInvestDetailFm(const char *className);
  void BuildReport() override;

private:
  void WritePage(TBandReport &report, const QList<InvestTransRecord> &list) const;
  std::shared_ptr<TBandReport> m_last;
};

// 开放式基金交易明细.
class TRptOpenFundDetailFm : public TRptBondInvestDetailFm {
  Q_OBJECT
public:
  TRptOpenFundDetailFm();
};

// 国债交易明细.
class TRPTNMarketBondDetailFm : public TRptBondInvestDetailFm {
  Q_OBJECT
public:
  TRPTNMarketBondDetailFm();
};
