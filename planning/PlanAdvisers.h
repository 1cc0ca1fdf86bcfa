#pragma once
// The planning advisers' models: car insurance, life insurance for a couple, foreign
// exchange investment and real-estate investment. Each reads the answers of its page,
// turns them into advice and writes a result page from its template ("Car.dat",
// "Man.dat", "Exchange.dat", "House.dat"), whose markers "$" take the values in order.
//
// What the user typed is HTML-escaped before it goes into a page, so a value never
// becomes markup or a link command: only the template's own "^" turns into "$". A page
// and the house chart are written through temporary files, into the output folder
// given (the program's generated-pages folder), never beside the templates.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// The fields of a submitted page: the texts of its inputs by name and the names of the
// ticked boxes and radio buttons.
struct TPageValues {
  QHash<QString, QString> Text;
  QSet<QString> Checked;
};

// Replaces the markers of text by values in order; the text after the last marker stays.
// False, with text unchanged, when the text has more markers than there are values.
bool FillTemplateMarkers(QString &text, const QString &marker, const QStringList &values, bool ignoreCase);

class TPlanModel {
public:
  virtual ~TPlanModel() = default;
  // Takes the page's values; raises ERefusedValue, keeping the values held before, for
  // a value that is not a number where one is asked for.
  virtual void ReadPage(const TPageValues &page) = 0;
  // The values of the template's markers, in order.
  virtual QStringList Values() const = 0;
  virtual QString TemplateName() const = 0;
  virtual QString ReportName() const = 0;
  // Writes the result page into outDir from the template of templateDir: the page's
  // path, or empty when the template is missing, has more markers than values, or the
  // page cannot be written (error tells which).
  QString MakeReport(const QString &templateDir, const QString &outDir, QString *error = nullptr);
  // A template is a small page: a larger file is refused with a message rather than
  // read while the window waits.
  static constexpr qint64 MaxTemplateBytes = qint64(4) << 20;

protected:
  // Runs before the page is filled (the house model draws its chart).
  virtual bool BeforeFill(const QString &) { return true; }
};

class TCarInsurance : public TPlanModel {
public:
  void ReadPage(const TPageValues &page) override;
  QStringList Values() const override;
  QString TemplateName() const override { return QStringLiteral("Car.dat"); }
  QString ReportName() const override { return QStringLiteral("CarReport.htm"); }
  // "低", "中", "高" of the glass row by the price.
  static QString PriceLevel(int price);
  // The value after years of a 10 % loss a year, rounded.
  static qint64 CurrentValue(int price, int years);

  QString Vehicle;
  int Driver = 8, Parking = 10, Prevent = 10, Abs = 10, Capsule = 10;
  bool Passenger = false;
  int Sex = 5, Marriage = 5, Age = 6;
  int Years = 0, Price = 0, NewDevice = 0, Glass = 0;
};

class TPersonInsurance : public TPlanModel {
public:
  void ReadPage(const TPageValues &page) override;
  QStringList Values() const override;
  QString TemplateName() const override { return QStringLiteral("Man.dat"); }
  QString ReportName() const override { return QStringLiteral("ManReport.htm"); }

  struct TPerson {
    QString Name;
    bool Male = true;
    int Age = 0, Income = 0, Cash = 0, FlowAsset = 0, HaveInsure = 0;
    double Convert = 0;  // fraction
  };
  // Need, available money and gap of the client (0) or the spouse (1).
  double Need(int person) const;
  double Available(int person) const;
  double Gap(int person) const;
  static QString Advice(int age, bool children);

  TPerson Client, Mate;
  double Inflate = 0, LivePercent = 0;
  int HouseDebt = 0, CarDebt = 0, CreditDebt = 0, OtherDebt = 0;
  int LiveFee = 0, LiveYear = 0, BakMoney = 0;
  int Children = 0, EducationYear = 0, EducationFee = 0;
  int OldMan = 0, OldManYear = 0, OldManFee = 0, Legacy = 0;
};

class TExchange : public TPlanModel {
public:
  void ReadPage(const TPageValues &page) override;
  QStringList Values() const override;
  QString TemplateName() const override { return QStringLiteral("Exchange.dat"); }
  QString ReportName() const override { return QStringLiteral("ExchangeReport.htm"); }
  int Code() const { return Risk * 100 + Amount * 10 + Term; }
  // The advice of a code, empty for a code the table lacks.
  static QString Advice(int code);

  int Risk = 3, Amount = 3, Term = 2;
};

class THouseInvest : public TPlanModel {
public:
  void ReadPage(const TPageValues &page) override;
  QStringList Values() const override;
  QString TemplateName() const override { return QStringLiteral("House.dat"); }
  QString ReportName() const override { return QStringLiteral("HouseReport.htm"); }
  static QString ChartName() { return QStringLiteral("RealtyChart.bmp"); }

  double MonthlyPayment() const;
  // The yearly rate of return in percent; -100 when the search fails.
  double ReturnRate() const;
  // Years until the rent recovers the cost, 0 when 50 years do not.
  int PaybackYears() const;
  // The chart's bars: inflow and outflow of this year and the next 31 (an outflow of
  // -1 draws no bar).
  QList<std::pair<double, double>> CashFlows() const;

  // Draws the cash-flow chart into a picture file; set by the program (a chart needs
  // the widgets), none in a test that does not look at it.
  static std::function<bool(const THouseInvest &, const QString &path)> DrawChart;

  int Income = 0, Price = 0, AllPay = 0, Rent = 0, Borrow = 0, Years = 0;
  double Rate = 0;  // fraction
  double Area = 0;

protected:
  bool BeforeFill(const QString &outDir) override;
};
