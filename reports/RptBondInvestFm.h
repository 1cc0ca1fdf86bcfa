#pragma once
// The investment summaries (股票投资一览表, 开放式基金一览表, 国债投资一览): for the
// chosen period, per holding of the investment accounts of one securities account type
// (or of one currency for funds and bonds) what was bought and sold, what it realised,
// what is held at the end date, its average cost, end price, market value and floating
// gain; grouped by account (with the cash moved into and out of the account and its
// balance) or by security type; a subtotal per group in the group's own currency and a
// total converted into the book's base currency. A holding without a price is valued
// at nothing and named under the total, and so is a currency without a rate. The chart
// page shows the holdings' market values as a pie. The report writes nothing.

#include "ReportForm.h"

class QComboBox;
class QChartView;
class QLabel;
struct BondInvestRecord;

// The cells of a holding the investment reports share.
namespace InvestCells {
// A quantity with at most two decimals and thousands separators, "0" for zero.
QString Quantity(double value);
// A number's text without the zeros that end its decimals, nor a point left bare:
// "1,200.50" gives "1,200.5", "16,500.00" gives "16,500"; a text without a point as it is.
QString WithoutTrailingZeros(QString text);
// A price with four decimals.
QString Price(double value);
QString Price(Money value);
// The price change against the average cost in percent, cut toward zero to two
// decimals; empty without an average cost or a price.
QString Change(const BondInvestRecord &r);
// "A股", "沪B股", "深B股", "H股", "NASDAQ" for the types 1 to 5, else "其它".
QString SecuAcctTypeName(int type);
// Adds the securities account types to box: all six, or those of the book's accounts.
void FillSecuAcctTypes(QComboBox *box, bool all);
// Fills the type box again: for securities (3) the account types (all six or those in
// use) under "证券类型", for funds (4) and bonds (5) the currencies of the book's funds
// (bonds) under "币种"; the chosen entry stays when it is still there. An empty list
// hides the box and its label.
void FillTypeBox(QComboBox *box, QLabel *label, int investKind, bool allSecuTypes);
// The account's name from the account dictionary.
QString AccountName(int acct);
// The name of a security (kind 3), open-end fund (4) or treasury bond (5) as the lists
// show it: its name without its code; the id itself without a book.
QString ObjectName(int kind, int id);
// The default options of the investment reports: grouped by object (and by account
// when byAcct), the object page shown, ordered by date and sum.
void Defaults(TReportSet &s, bool byAcct);
// A new type box and its label.
QComboBox *NewTypeBox(QWidget *parent, QLabel *&label);
// Lays the report on landscape pages, its columns stretched to the width.
void Landscape(TBandReport &report);
// The chosen entry's value as text, "0" when none.
QString ChosenType(const QComboBox *box);
}  // namespace InvestCells

class TRptBondInvestFM : public TReportFormFm {
  Q_OBJECT
public:
  // The pie shows this many holdings besides "其它".
  static constexpr int PieSlices = 7;

  TRptBondInvestFM();
  ~TRptBondInvestFM() override;
  static void Defaults(TReportSet &s);
  static QVector<TColumnDecl> Columns();      // securities
  static QVector<TColumnDecl> FundColumns();  // open-end funds
  static QVector<TColumnDecl> BondColumns();  // treasury bonds

  // 3 securities, 4 open-end funds, 5 treasury bonds.
  int InvestKind() const;
  // Fills the type box again: the six securities account types, or the currencies of
  // the book's funds (bonds); the chosen entry stays when it is still there. An empty
  // list hides the box and its label.
  void FillTypes();
  // The rows of the last page built.
  const TBandReport *LastReport() const { return m_last.get(); }

  void RefreshData() override;
  QPieSeries *GetPieSeries() override { return m_pie; }

  QComboBox *AcctTypeCM;
  QLabel *Label3;
  QChartView *ChartProperty;

protected:
  explicit TRptBondInvestFM(const char *className);
  void BuildReport() override;
  void BuildChart() override;

private:
  // The holdings of the settings with the chosen type, per account (byAcct) or per
  // object, in the order of their groups; false when they could not be read.
  bool ReadSurvey(QList<BondInvestRecord> &list, bool byAcct);
  void WritePage(TBandReport &report, const QList<BondInvestRecord> &list);
  std::shared_ptr<TBandReport> m_last;
  QPieSeries *m_pie = nullptr;
};

// 开放式基金一览表: the funds of the fund accounts of one currency.
class TRptOpenFundFM : public TRptBondInvestFM {
  Q_OBJECT
public:
  TRptOpenFundFM();
};

// 国债投资一览: the treasury bonds of the bond accounts of one currency.
class TRPTNMarketBondFM : public TRptBondInvestFM {
  Q_OBJECT
public:
  TRPTNMarketBondFM();
};
