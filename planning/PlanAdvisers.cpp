/*
 * Turns the fields of a submitted page form into a finished HTML report for one of four advisers.
 * A model's ReadPage looks up the form elements by name and keeps them as scores, numbers or
 * answer codes; numeric text it cannot read raises ERefusedValue. MakeReport then loads the
 * model's template, puts the strings of Values() in place of the "$" markers and writes the page
 * to the output folder. ReadPage has to come first, because Values() computes from the stored
 * fields. A string's position in Values() is its only tie to the template, so the two must change
 * together.
 */
#include "PlanAdvisers.h"

#include "CalcDialog.h"
#include "Gbk.h"
#include "Paths.h"
#include "Refusal.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

// ---------------------------------------------------------------- page values

namespace {
// What the user typed, safe inside a page: no markup, no link command.
QString UserText(const QString &text)
{
  // The HTML escaping runs first; done last, it would escape the "&" of the two entities added
  // here. "^" needs an entity as much as "$" does, because MakeReport turns each "^" left in the
  // filled page into "$".
  return text.toHtmlEscaped().replace(u'^', QLatin1String("&#94;")).replace(u'$', QLatin1String("&#36;"));
}

QString NotANumber(const QString &text)
{
  // Blank text gets a message of its own, as quoting it would show the user nothing. Other text is
  // quoted through UserText because it may hold markup.
  return text.trimmed().isEmpty() ? QStringLiteral("请在每一个数字项中填写一个数。")
                                  : QStringLiteral("“%1”不是一个数，请重新填写。").arg(UserText(text));
}

int IntOf(const TPageValues &page, const QString &name)
{
  const QString text = page.Text.value(name);
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // toInt refuses fractions, thousands separators and values beyond the int range, so "3.5" and
  // "1,000" both end here. An element absent from the page reads as empty text and is refused the
  // same way.
  if (!ok)
    throw ERefusedValue(NotANumber(text));
  return value;
}

double NumberOf(const TPageValues &page, const QString &name)
{
  const QString text = page.Text.value(name);
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  // "inf" and "nan" can convert without an error, so the finite test is needed to keep them out of
  // the later sums.
  if (!ok || !std::isfinite(value))
    throw ERefusedValue(NotANumber(text));
  // Held to four decimals: 88.123456 becomes 88.1235. PercentOf rounds once more after this, so a
  // typed 3.456 ends up as 0.0346.
  return std::round(value * 10000) / 10000;
}

// A percentage typed on the page as a fraction held to four decimals (3.5 gives 0.035).
double PercentOf(const TPageValues &page, const QString &name) { return std::round(NumberOf(page, name) * 100) / 1e4; }

// The score of the first ticked element of a group, else the last score.
int ScoreOf(const TPageValues &page, const QString &group, const QList<int> &scores)
{
  // The last element is not looked up, since its score is also the answer when nothing is ticked.
  // With scores 2, 4, 8, a tick on element 2 gives 4, while a tick on element 3 or no tick gives
  // 8.
  for (int k = 0; k < scores.size() - 1; ++k)
    if (page.Checked.contains(group + QString::number(k + 1)))
      return scores[k];
  return scores.last();
}

// A number rounded to a whole one as the format "0" writes it (halves away from zero).
QString Whole(double value) { return QString::number(std::llround(value)); }
// Rounded to the nearest whole number, halves to the even one.
QString Nearest(double value) { return QString::number(qint64(std::nearbyint(value))); }
// The way back from PercentOf, for showing a stored fraction as the user typed it: 0.035 is shown
// as 3.5.
QString PercentBack(double fraction) { return TCalcDialog::UpToFourDecimals(fraction * 100); }
}  // namespace

// Replaces the k-th marker by the k-th value: "a$b$c" with the values 1 and 2 becomes "a1b2c".
// Returns false when there are more markers than values; surplus values are ignored and still give
// true.
bool FillTemplateMarkers(QString &text, const QString &marker, const QStringList &values, bool ignoreCase)
{
  const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString out;
  qsizetype from = 0;
  // The search goes on in the source text and not in the output, so a marker character inside an
  // inserted value does not use up the next value.
  for (qsizetype at = text.indexOf(marker, 0, cs), k = 0; at >= 0; at = text.indexOf(marker, from, cs), ++k) {
    // The result is built in a separate string, so the caller's text is still unchanged on this
    // return.
    if (k >= values.size())
      return false;
    out += QStringView(text).mid(from, at - from);
    out += values[k];
    from = at + marker.size();
  }
  out += QStringView(text).mid(from);
  text = out;
  return true;
}

// Returns the path of the written page, or an empty string with the reason in error. The checks
// and the filling come before the first write, so a bad template leaves the output folder
// untouched.
QString TPlanModel::MakeReport(const QString &templateDir, const QString &outDir, QString *error)
{
  const auto fail = [error](const QString &why) {
    // The caller may pass null for error when it only needs to know whether there is a path.
    if (error)
      *error = why;
    return QString();
  };
  const QString templateFile = QDir(templateDir).filePath(TemplateName());
  if (RegularFile::KindOf(templateFile) != RegularFile::Kind::Regular)
    return fail(QStringLiteral("澜衡系统文件丢失，该功能不能用！"));
  // Tested ahead of the read so that an oversized file gets its own message; the shift by 20 turns
  // bytes into megabytes for it.
  if (QFileInfo(templateFile).size() > MaxTemplateBytes)
    return fail(QStringLiteral("模板文件“%1”超过 %2 MB，不是本程序的模板，该功能不能用！")
                    .arg(TemplateName())
                    .arg(MaxTemplateBytes >> 20));
  QByteArray bytes;
  // The limit is given again because the file can change between the size test and the read.
  if (!RegularFile::Read(templateFile, bytes, MaxTemplateBytes))
    return fail(QStringLiteral("澜衡系统文件丢失，该功能不能用！"));
  // Saved by an editor as UTF-8 or in GBK, the templates read the same.
  QString text = Gbk::DecodeFile(bytes);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // Here "$" is still purely a placeholder, which is why this step has to come before "^" is
  // turned into "$".
  if (!FillTemplateMarkers(text, QStringLiteral("$"), Values(), false))
    return fail(QStringLiteral("模板文件“%1”有误：标记比数值多。").arg(TemplateName()));
  // A template writes "^" where the finished page needs a real "$", as in link commands. Done
  // before the filling, this would turn those characters into markers and shift the values after
  // them.
  text.replace(u'^', u'$');
  if (!Paths::EnsureDir(outDir))
    return fail(QStringLiteral("结果页无法写入“%1”。").arg(outDir));
  // The model's extra output, such as a chart, is made before the page, so when it fails no page
  // is written that refers to it.
  if (!BeforeFill(outDir))
    return fail(QStringLiteral("图表无法写入“%1”。").arg(outDir));
  const QString path = QDir(outDir).filePath(ReportName());
  if (!Paths::WriteWholeFile(path, text))
    return fail(QStringLiteral("结果页无法写入“%1”。").arg(path));
  return path;
}

// ---------------------------------------------------------------- car insurance

void TCarInsurance::ReadPage(const TPageValues &page)
{
  // Everything is read into a fresh object and copied over at the end. If a number is refused
  // halfway, the exception leaves the previous values of this model whole.
  TCarInsurance read;
  read.Vehicle = page.Text.value(QStringLiteral("Vehicle_lstVehicle"));
  read.Driver = ScoreOf(page, QStringLiteral("Vehicle_rdoDriver"), {2, 4, 8});
  read.Parking = ScoreOf(page, QStringLiteral("Vehicle_rdoParking"), {2, 6, 10});
  read.Prevent = ScoreOf(page, QStringLiteral("Vehicle_rdoPrevent"), {6, 4, 2, 10});
  read.Abs = ScoreOf(page, QStringLiteral("Vehicle_rdoABS"), {2, 10});
  read.Capsule = ScoreOf(page, QStringLiteral("Vehicle_rdoCapsule"), {4, 10});
  read.Passenger = page.Checked.contains(QStringLiteral("Vehicle_rdoPassenger1"));
  read.Sex = ScoreOf(page, QStringLiteral("Vehicle_rdoSex"), {10, 5});
  read.Marriage = ScoreOf(page, QStringLiteral("Vehicle_rdoMarriage"), {10, 5});
  read.Age = ScoreOf(page, QStringLiteral("Vehicle_rdoAge"), {8, 4, 2, 6});
  read.Years = IntOf(page, QStringLiteral("Vehicle_txtYears"));
  read.Price = IntOf(page, QStringLiteral("Vehicle_txtPrice"));
  read.NewDevice = IntOf(page, QStringLiteral("Vehicle_txtNewDevice"));
  read.Glass = IntOf(page, QStringLiteral("Vehicle_txtGlass"));
  *this = read;
}

QString TCarInsurance::PriceLevel(int price)
{
  // The limits belong to the upper level: 150000 is already "中" and 300000 already "高".
  return price < 150000 ? QStringLiteral("低") : price < 300000 ? QStringLiteral("中") : QStringLiteral("高");
}

// The car loses a tenth of its remaining value each year: 200000 after 3 years is 200000 * 0.729 =
// 145800.
qint64 TCarInsurance::CurrentValue(int price, int years) { return std::llround(price * std::pow(0.9, years)); }

QStringList TCarInsurance::Values() const
{
  // With the scores ReadPage hands out, this sum runs from 12 to 48 and the one below from 12 to
  // 28. A test for 12 therefore means that each answer in the sum had its lowest score.
  const int a = Driver + Parking + Prevent + Abs + Capsule;
  const int b = Sex + Marriage + Age;
  const int p = Parking + Prevent;
  const int g = Abs + Capsule;
  const auto within = [](int v, int low, int high) { return v >= low && v <= high; };
  const QString low = QStringLiteral("低"), mid = QStringLiteral("中"), high = QStringLiteral("高");
  // Begins by closing the table cell the template has open around the marker. The end of riskBar
  // likewise closes a row, a table and a cell of the template, so the markup around that marker
  // has to match.
  const QString bar = QStringLiteral("</td><td><table border=1 width=180 bordercolor='#ff9900' height=14 "
                                     "cellspacing='1' cellpadding='0'>");
  // The bar is 180 pixels: a third, two thirds or all of it filled. Both parts carry
  // their widths, so that the page's browser does not shrink an empty part away.
  const auto riskBar = [&](const QString &level, int filled) {
    // At 180 nothing is left to draw, so the second cell is dropped instead of being given width
    // 0.
    const QString rest = filled < 180 ? QStringLiteral("<td width='%1'></td>").arg(180 - filled) : QString();
    return level + bar +
           QStringLiteral(" <tr><td bgcolor='#ff9900' width='%1'></td>%2</tr></table></td></tr></table></td>")
               .arg(filled)
               .arg(rest);
  };
  QString overall;
  // Example: a = 16 with b = 17 gives the middle level, and so does a = 30 with b = 12. With a =
  // 30 and b = 17 neither test holds and the risk is high.
  if (a == 12 && b == 12)
    overall = riskBar(low, 60);
  else if ((within(a, 12, 20) && within(b, 12, 20)) || (a > 20 && b == 12))
    overall = riskBar(mid, 120);
  else
    overall = riskBar(high, 180);

  const QString yes = QStringLiteral("√"), no = QStringLiteral("×");
  const QString theftLevel = within(p, 6, 8) ? low : within(p, 9, 12) ? mid : high;
  const QString vehicle = UserText(Vehicle);
  const QString value = QString::number(CurrentValue(Price, Years));
  // The strings stand in the order of the template's markers. Repeated entries are deliberate:
  // each marker uses up one value, so a figure shown four times is listed four times.
  return {vehicle,
          overall,
          yes,
          b == 12 && Abs == 2               ? low
          : (within(b, 12, 20) || Abs == 2) ? mid
                                            : high,
          yes,
          b == 12  ? low
          : b < 20 ? mid
                   : high,
          Parking == 2 && (Prevent == 2 || Prevent == 4) ? no : yes,
          theftLevel,
          NewDevice != 0 ? yes : no,
          theftLevel,
          Passenger ? yes : no,
          g == 6 && b == 12                         ? low
          : (within(g, 6, 14) || within(b, 12, 20)) ? mid
                                                    : high,
          Glass != 0 ? yes : no,
          PriceLevel(Price),
          vehicle,
          value,
          value,
          value,
          value,
          QString::number(NewDevice),
          QString::number(NewDevice),
          QString::number(Glass),
          QString::number(Glass)};
}

// ---------------------------------------------------------------- life insurance

void TPersonInsurance::ReadPage(const TPageValues &page)
{
  // The keys must match the element names of the form letter for letter, odd spellings included. A
  // mistyped key yields empty text, which refuses the whole form for a number but passes silently
  // as an empty name.
  const auto text = [&page](const char *name) { return page.Text.value(QLatin1String(name)); };
  const auto whole = [&page](const char *name) { return IntOf(page, QLatin1String(name)); };
  const auto percent = [&page](const char *name) { return PercentOf(page, QLatin1String(name)); };
  TPersonInsurance read;
  read.Client.Name = text("LifeInsur1_clientname");
  read.Mate.Name = text("LifeInsur1_matename");
  // Only the first button of each pair is looked up, so a pair with no tick counts as female.
  read.Client.Male = page.Checked.contains(QStringLiteral("LifeInsur1_clientSex_0"));
  read.Mate.Male = page.Checked.contains(QStringLiteral("LifeInsur1_MateSex_0"));
  read.Client.Age = whole("LifeInsur1_clientAge");
  read.Mate.Age = whole("LifeInsur1_mateAge");
  read.Inflate = percent("LifeInsur1_Inflate");
  read.Client.Income = whole("LifeInsur1_inComePerYear");
  read.Mate.Income = whole("LifeInsur1_MateinComePerYear");
  read.Client.Cash = whole("LifeInsur1_clientCash");
  read.Mate.Cash = whole("LifeInsur1_mateCash");
  read.Client.FlowAsset = whole("LifeInsur1_flowAsset");
  read.Mate.FlowAsset = whole("LifeInsur1_mateFlowAsset");
  read.Client.Convert = percent("LifeInsur1_convertPersent");
  read.Mate.Convert = percent("LifeInsur1_mateConvertPersent");
  read.HouseDebt = whole("LifeInsur1_houseDebt");
  read.CarDebt = whole("LifeInsur1_carDebt");
  read.CreditDebt = whole("LifeInsur1_criditDebt");
  read.OtherDebt = whole("LifeInsur1_otherDbet");
  read.Client.HaveInsure = whole("LifeInsur1_haveInsure");
  read.Mate.HaveInsure = whole("LifeInsur1_mateHaveInsure");
  read.LiveFee = whole("LifeInsur1_liveFee");
  read.LivePercent = percent("LifeInsur1_livePersent");
  read.LiveYear = whole("LifeInsur1_liveYear");
  read.BakMoney = whole("LifeInsur1_bakMoney");
  read.Children = whole("LifeInsur1_childrenNum");
  read.EducationYear = whole("LifeInsur1_educationYear");
  read.EducationFee = whole("LifeInsur1_educationFee");
  read.OldMan = whole("LifeInsur1_oldMan");
  read.OldManYear = whole("LifeInsur1_oldManYear");
  read.OldManFee = whole("LifeInsur1_oldManFee");
  read.Legacy = whole("LifeInsur1_legacy");
  *this = read;
}

namespace {
// What a yearly cost over years comes to with inflation i (years times the cost at 0).
double Inflated(double yearly, int years, double i)
{
  // Sums a cost that grows by i each year, the first year at today's price: 1000 over 3 years at
  // 0.03 is 1000 + 1030 + 1060.9 = 3090.9. The formula divides by i, hence the separate case for
  // 0.
  return i != 0 ? (std::pow(1 + i, years) - 1) / i * yearly : yearly * years;
}
}  // namespace

double TPersonInsurance::Need(int person) const
{
  const TPerson &p = person == 0 ? Client : Mate;
  // The first operand is made a double so that large int amounts cannot overflow when added. The
  // debts count in full for each of the two persons, as do the reserve, the education and old-age
  // costs and the legacy.
  const double debts = double(HouseDebt) + CarDebt + CreditDebt + OtherDebt;
  const double yearlyLiving = double(LiveFee) * 12 * LivePercent;
  const double incomes = double(Client.Income) + Mate.Income;
  double living = 0;
  if (incomes != 0)
    living = Inflate != 0 ? Inflated(yearlyLiving, LiveYear, Inflate) * (p.Income / incomes) : yearlyLiving * LiveYear;
  return debts + living + BakMoney + Inflated(double(Children) * EducationFee, EducationYear, Inflate) +
         Inflated(double(OldMan) * OldManFee, OldManYear, Inflate) + Legacy;
}

double TPersonInsurance::Available(int person) const
{
  const TPerson &p = person == 0 ? Client : Mate;
  // Cash counts in full, other assets only at the share that can be converted: 50000 cash and
  // 100000 at 0.6 make 110000.
  return p.Cash + p.FlowAsset * p.Convert;
}

double TPersonInsurance::Gap(int person) const
{
  const TPerson &p = person == 0 ? Client : Mate;
  // Existing cover and available money are taken off the need. A surplus shows as 0, not as a
  // negative gap.
  return std::max(0.0, Need(person) - p.HaveInsure - Available(person));
}

QString TPersonInsurance::Advice(int age, bool children)
{
  static const QString texts[4][2] = {
      {QStringLiteral("  "
                      "您的规划重点应以自身保障为主，如果限于经济能力不足，首先应考虑低保费、高保障的定期寿险，避免因意"
                      "外而影响家庭生活。适合您的人寿保险投保原则是：优先考虑定期寿险，其次终身寿险。"),
       QStringLiteral(
           "  "
           "您的规划重点应以自身保障为主，由于有未独立的子女需要考虑，我们建议除满足自身保障之外，还应考虑使用两全寿险"
           "的储蓄功能。适合您的人寿保险投保原则是：优先考虑两全寿险，其次定期寿险，以终身寿险作为补充。")},
      {QStringLiteral("  "
                      "此时的您大多属于事业刚起步，积极累积资产，慢慢确立人生方向的阶段，生活压力较大。适合您的人寿保险"
                      "投保原则是：优先考虑终身寿险，其次定期寿险，以两全寿险作补充。"),
       QStringLiteral(
           "  "
           "此时的您大多属于事业刚起步、积极累积资产、慢慢确立人生方向的阶段，生活压力较大。老人赡养和子女抚养更增加了"
           "您对家庭的责任。适合您的人寿保险投保原则是：优先考虑两全寿险，其次终身寿险，可用定期寿险作为补充。")},
      {QStringLiteral("  "
                      "通常现在的您积累了一定的事业基础，压力增加，外界风险程度提高。暂无抚养和教育子女责任。适合您的人"
                      "寿保险投保原则是：优先考虑终身寿险，可以定期寿险作为补充。"),
       QStringLiteral("  "
                      "现在的您积累了一定的事业基础，但同时对于家庭的责任也达到最高，目前您较多考虑子女教育基金的累积，"
                      "人寿保险可以帮助您确保这一累积过程不至因为风险而中断。适合您的人寿保险投保原则是：优先考虑终身寿"
                      "险，其次两全寿险，可用定期寿险作为补充。")},
      {QStringLiteral(
           "  "
           "此时的您，责任减少，家庭与财务重担也终于可以卸下，应避免购买新保单，依实际需求调整险种搭配。适合您的人寿保"
           "险投保原则是：考虑终身寿险。需要注意的是：如果您目前年龄超过60周岁，可选择的人寿保险险种将较为有限。"),
       QStringLiteral("  "
                      "此时的家庭中，子女多半已长大成人并有谋生能力，各种压力均减轻，因此负担相对较少。适合您的人寿保险"
                      "投保原则是：优先考虑终身寿险，以两全寿险和定期寿险作为补充。需要注意的是：如果您目前年龄超过60周"
                      "岁，可选择的人寿保险险种将较为有限。")}};
  // The upper age belongs to the band: 30 is in the first, 31 to 35 in the second, 36 to 50 in the
  // third and 51 upwards in the last. The second index picks the text for people with children.
  const int band = age <= 30 ? 0 : age <= 35 ? 1 : age <= 50 ? 2 : 3;
  return texts[band][children ? 1 : 0];
}

QStringList TPersonInsurance::Values() const
{
  // Names of equal width: the shorter gets a space for every byte it lacks.
  QString client = UserText(Client.Name), mate = UserText(Mate.Name);
  // Measured on the names as typed, since the escaped ones would count the letters of the
  // entities. In GBK a Chinese character takes two bytes, so a name of two characters beside one
  // of three gets two spaces.
  const int clientBytes = Gbk::ByteLength(Client.Name), mateBytes = Gbk::ByteLength(Mate.Name);
  (clientBytes < mateBytes ? client : mate) += QStringLiteral("&nbsp;").repeated(std::abs(clientBytes - mateBytes));
  const auto n = [](int v) { return QString::number(v); };
  const QString male = QStringLiteral("男"), female = QStringLiteral("女");
  // Marker order again, with the padded names reused wherever the template repeats them. The
  // advice text follows the client's age alone. The closing figures are a tenth and a fifth of
  // each income.
  return {client,
          Client.Male ? male : female,
          n(Client.Age),
          mate,
          Mate.Male ? male : female,
          n(Mate.Age),
          PercentBack(Inflate),
          client,
          n(Client.Income),
          mate,
          n(Mate.Income),
          client,
          n(Client.Cash),
          n(Client.FlowAsset),
          PercentBack(Client.Convert),
          mate,
          n(Mate.Cash),
          n(Mate.FlowAsset),
          PercentBack(Mate.Convert),
          n(HouseDebt),
          n(CarDebt),
          n(CreditDebt),
          n(OtherDebt),
          n(Client.HaveInsure),
          n(Mate.HaveInsure),
          n(LiveFee),
          PercentBack(LivePercent),
          n(LiveYear),
          n(BakMoney),
          n(Children),
          n(EducationYear),
          n(EducationFee),
          n(OldMan),
          n(OldManYear),
          n(OldManFee),
          n(Legacy),
          client,
          Whole(Need(0)),
          Whole(Available(0)),
          Whole(Gap(0)),
          mate,
          Whole(Need(1)),
          Whole(Available(1)),
          Whole(Gap(1)),
          Advice(Client.Age, Children >= 1),
          client,
          Nearest(Client.Income * 0.1),
          Nearest(Client.Income * 0.2),
          mate,
          Nearest(Mate.Income * 0.1),
          Nearest(Mate.Income * 0.2)};
}

// ---------------------------------------------------------------- foreign exchange

void TExchange::ReadPage(const TPageValues &page)
{
  // Gives the number of the first ticked answer, from 1. The last answer also stands for no tick,
  // so the result stays between 1 and answers and this page is not refused.
  const auto answer = [&page](const QString &question, int answers) {
    for (int k = 1; k < answers; ++k)
      if (page.Checked.contains(question + u'_' + QString::number(k)))
        return k;
    return answers;
  };
  Risk = answer(QStringLiteral("que1"), 3);
  Amount = answer(QStringLiteral("que2"), 3);
  Term = answer(QStringLiteral("que3"), 2);
}

namespace {
// One row for each combination of the answers, 3 * 3 * 2 = 18 in all. The hundreds digit of Code
// is the risk, the tens digit the amount and the units digit the term, each counted from 1.
struct TExchangeAdvice {
  int Code;
  const char *Amount;  // how large the sum is
  const char *Text;    // what we suggest, after "因此我们建议您"
};
// clang-format off
const TExchangeAdvice ExchangeAdvice[] = {
  {111, "不大", "将您的外汇资产存作定期存款，享受固定的银行挂牌利率，这样您只需承担银行信用风险。同时，我们提醒您根据利率情况决定，如利率偏低，不宜做长期存款。"},
  {112, "不大", "将您的外汇资产存作短期的定期存款，享受固定的银行挂牌利率，只承担银行信用风险，到期后可以根据利率的变化灵活调整。"},
  {121, "中等", "选择定期存款或调期存款。调期存款在定期存款的基础上把一种外币换成另一种外币存入，到期再换回，可以赚取两种货币之间的利差。我们提醒您留意两种货币利率的变化。"},
  {122, "中等", "选择短期的定期存款或调期存款，到期后视利率和汇率的走势再作安排。"},
  {131, "较大", "组合使用定期存款、调期存款以及协议存款。大额资金可与银行商定利率做协议存款，收益高于挂牌利率。我们提醒您协议存款通常期限较长，提前支取会损失利息。"},
  {132, "较大", "组合使用短期的定期存款、调期存款以及协议存款，兼顾收益与资金的灵活。"},
  {211, "不大", "参加个人外汇集合存款，也可做调期存款。集合存款把多人的资金合在一起，争取较高的利率；调期存款可以赚取两种货币之间的利差。"},
  {212, "不大", "以调期存款为主，拿出少量资金做个人实盘外汇买卖，在保证本金的同时争取一些汇率收益。我们提醒您实盘买卖有汇率风险，投入不宜过多。"},
  {221, "中等", "以个人实盘外汇买卖为主，辅以少量调期存款。实盘买卖可以利用汇率的波动获利，调期存款保证一部分稳定的收益。"},
  {222, "中等", "选择个人外汇集合存款以及期权宝。期权宝在保证本金的前提下，以部分利息换取汇率变动带来的较高收益。"},
  {231, "较大", "选择利率挂钩结构性存款。这类存款的收益与国际市场利率挂钩，本金有保障，收益一般高于同期定期存款。我们提醒您这类存款期限较长，中途通常不能提前支取。"},
  {232, "较大", "选择汇率挂钩蛋糕型存款。这类存款期限短、本金有保障，收益与汇率在存期内的走势挂钩。"},
  {311, "不大", "做个人实盘外汇买卖并套利，利用不同货币之间汇率和利率的差别获取收益。我们提醒您汇率波动频繁，请设好止损点。"},
  {312, "不大", "做个人外汇实盘买卖，在短期内利用汇率的波动获利。我们提醒您汇率波动频繁，请设好止损点。"},
  {321, "中等", "选择两得宝。两得宝在存款的同时卖出一个货币期权，可以得到存款利息和期权费两份收益，但到期时本金可能被换成另一种货币。"},
  {322, "中等", "选择两得宝，在较短的期限内同时获得存款利息和期权费。我们提醒您到期时本金可能被换成另一种货币。"},
  {331, "较大", "选择信用挂钩结构性存款、利率挂钩结构性存款。它们的收益与信用事件或国际市场利率挂钩，收益较高，期限较长，中途一般不能提前支取。"},
  {332, "较大", "做期权买卖。买入期权只需付出期权费，就可能获得汇率大幅变动带来的高收益，但期权费可能全部损失。"},
};
// clang-format on
}  // namespace

// Code 212 gives "中等风险", "短期的" and the row's own "不大". A code without a row gives an empty string.
QString TExchange::Advice(int code)
{
  static const char *risks[] = {"低风险", "中等风险", "高风险"};
  static const char *terms[] = {"长期的", "短期的"};
  for (const TExchangeAdvice &a : ExchangeAdvice)
    if (a.Code == code)
      return QStringLiteral("根据我们的测试，您倾向于") + QString::fromUtf8(risks[code / 100 - 1]) + u'、' +
             QString::fromUtf8(terms[code % 10 - 1]) + QStringLiteral("外汇投资，投资金额") +
             QString::fromUtf8(a.Amount) + QStringLiteral("。因此我们建议您") + QString::fromUtf8(a.Text);
  return QString();
}

QStringList TExchange::Values() const
{
  static const char *risks[] = {"您不希望承担风险，收益仅限于存款利息。",
                                "您希望本金和最低收益必须保证，可以部分利息承受风险，以换取较高的收益。",
                                "您愿意承担利息全部损失、或部分本金损失、或货币转换的风险，以换取高收益。"};
  static const char *amounts[] = {"5万美元以下", "5万至100万美元", "100万美元以上"};
  static const char *terms[] = {"进行稳定长期的投资，至少一年以上。", "边做边看，进行一年以内的短期投资。"};
  // The answers count from 1 and the arrays from 0. An answer outside its range would read past an
  // array, so the fields must hold what ReadPage can produce.
  return {QStringLiteral("在收益和风险方面的考虑上，") + QString::fromUtf8(risks[Risk - 1]),
          QStringLiteral("您目前拥有的外汇资产数量为") + QString::fromUtf8(amounts[Amount - 1]),
          QStringLiteral("您打算在外汇理财中") + QString::fromUtf8(terms[Term - 1]), Advice(Code())};
}

// ---------------------------------------------------------------- real estate

std::function<bool(const THouseInvest &, const QString &)> THouseInvest::DrawChart;

void THouseInvest::ReadPage(const TPageValues &page)
{
  // Filled apart from the model, so a refused field leaves the earlier plan complete.
  THouseInvest read;
  read.Income = IntOf(page, QStringLiteral("txtIncome"));
  read.Price = IntOf(page, QStringLiteral("txtPrice"));
  read.AllPay = IntOf(page, QStringLiteral("txtAllPay"));
  read.Rent = IntOf(page, QStringLiteral("txtRent"));
  read.Borrow = IntOf(page, QStringLiteral("txtBrrow"));
  read.Years = IntOf(page, QStringLiteral("txtYears"));
  read.Rate = PercentOf(page, QStringLiteral("txtRate"));
  read.Area = NumberOf(page, QStringLiteral("txtArea"));
  *this = read;
}

// The level monthly payment that clears the loan with interest in Years * 12 instalments.
// Borrowing 120000 over 10 years costs 1000 a month at rate 0 and about 1332.25 at 0.06.
double THouseInvest::MonthlyPayment() const
{
  if (Borrow == 0 || Years == 0)
    return 0;
  // Without interest f would be 1 and the formula below would divide 0 by 0.
  if (Rate == 0)
    return double(Borrow) / (12.0 * Years);
  const double i = Rate / 12;
  const double f = std::pow(1 + i, 12.0 * Years);
  return Borrow * i * f / (f - 1);
}

// Finds the yearly rate, in percent, at which 50 years of rent less the loan payments are worth
// the buyer's own money today. There is no closed formula, so the interval from -100% to 500% is
// halved until the two agree within 0.01.
double THouseInvest::ReturnRate() const
{
  const double own = double(AllPay) - Borrow;
  const double yearlyPayment = 12 * MonthlyPayment();
  double low = -1, high = 5, x = 0;
  for (int round = 0; round < 1000; ++round) {
    x = (low + high) / 2;
    // At -1 the discount factor below would divide by zero. The limit on rounds ends the search if
    // the tolerance is never met.
    if (low == high || x == -1)
      break;
    double value = 0;
    for (int j = 1; j <= 50; ++j)
      value += (j <= Years ? Rent - yearlyPayment : Rent) * std::pow(1 / (1 + x), j);
    // Close to -1 the powers overflow; that is reported as a total loss, -100.
    if (!std::isfinite(value))
      return -100;
    const double diff = own - value;
    if (std::abs(diff) <= 0.01)
      break;
    (diff > 0 ? high : low) = x;
  }
  return x * 100;
}

// Counts the years until the rent, discounted at 8% a year, covers the own money plus the loan
// payments discounted alike. With a rent of 10800 and a cost of 19000, year 1 brings 10000 and
// year 2 another 9259, so the answer is 2.
int THouseInvest::PaybackYears() const
{
  double cost = double(AllPay) - Borrow;
  for (int k = 1; k <= Years; ++k)
    cost += 12 * MonthlyPayment() / std::pow(1.08, k);
  double recovered = 0;
  for (int y = 1; y <= 50; ++y) {
    recovered += Rent / std::pow(1.08, y);
    // The added 0.01 keeps a rounding error from pushing an exact match into the next year.
    if (recovered + 0.01 >= cost)
      return y;
  }
  // 0 means not recovered within 50 years; Values() shows it as "超过50".
  return 0;
}

// Pairs of inflow and outflow for 32 years, starting with the year of purchase.
QList<std::pair<double, double>> THouseInvest::CashFlows() const
{
  const double payments = double(std::llround(12 * MonthlyPayment()));
  // The first year carries the own money on top of a year of payments.
  QList<std::pair<double, double>> flows{{double(Rent), payments + AllPay - Borrow}};
  for (int year = 1; year <= 31; ++year)
    flows.append({double(Rent), year < Years && payments > 0 ? payments : -1});
  return flows;
}

bool THouseInvest::BeforeFill(const QString &outDir)
{
  // With no drawing function set, this succeeds and the report is made without a chart. Otherwise
  // a failed drawing makes MakeReport give up.
  return !DrawChart || DrawChart(*this, QDir(outDir).filePath(ChartName()));
}

QStringList THouseInvest::Values() const
{
  const double m = MonthlyPayment();
  const double own = double(AllPay) - Borrow;
  const QString loan = Borrow < 1 ? QStringLiteral("对于此项投资，您打算全部使用自有资金，一次性付款购买。")
                                  : QStringLiteral("对于此项投资，您打算申请%1元年利率为%2的银行贷款，分%3年偿还。")
                                        .arg(Borrow)
                                        .arg(QString::number(Rate * 100, 'f', 2) + u'%')
                                        .arg(Years);
  // Warns when six years of income do not cover all loan payments plus the own money: an income of
  // 100000 carries up to 600000. The empty string still has to be in the list, or the later values
  // would move up one marker.
  const QString incomeWarning =
      double(Income) * 6 >= m * 12 * Years + own
          ? QString()
          : QStringLiteral(
                "<LI "
                "class=\"r_1\">"
                "我们认为，相对您目前稳定的年收入来说，此项房地产投资计划过于庞大，资金投入过高，风险较大。</LI>");
  // Warns when a year of payments takes more than half of the income and rent together.
  const QString paymentWarning =
      (double(Income) + Rent) * 0.5 >= m * 12
          ? QString()
          : QStringLiteral(
                "<LI "
                "class=\"r_1\">我们认为，相对您目前的收入来说，您每月需要偿还的贷款过高，存在一定的还款风险。</LI>");
  const int payback = PaybackYears();
  return {QString::number(AllPay),
          TCalcDialog::UpToFourDecimals(Area),
          QString::number(Price),
          QString::number(Rent),
          loan,
          incomeWarning,
          paymentWarning,
          QString::number(ReturnRate(), 'f', 4) + u'%',
          payback > 0 ? QString::number(payback) : QStringLiteral("超过50")};
}
