// What a register takes from the register base: its columns listed from the column
// catalogue and changed by the rows of its column table, its footer captions, and its
// tool-bar commands shown on the pages they name.
#include "CashRegisterFm.h"
#include "ModelFixture.h"
#include "RegisterFixture.h"
#include "TranslList.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace ModelTest;
using namespace RegisterTest;

Q_DECLARE_METATYPE(TRegCmd)

namespace {
// A register written as a new one is: its columns, two captions of its own, one command
// of its own on the overview and holdings pages, and its list.
class TDepositRegister : public TDealFm {
public:
  TDepositRegister()
  {
    AddCommand(TRegCmd::OtherActs, TRegPage::Overview | TRegPage::Holdings, [this] { ++Clicked; }, 0);
    pnlFooter->show();
  }
  int Clicked = 0;

protected:
  QVector<TRegCol> GridColumns() const override
  {
    return {TRegCol::TransDate, TRegCol::Inc, TRegCol::Exp, TRegCol::ID, TRegCol::Bala, TRegCol::TransType};
  }
  TRegColumnTable ColumnTable() const override { return {{.Id = TRegCol::Inc, .Caption = QStringLiteral("存 入")}}; }
  QString TotalCaption(TRegTotal total) const override
  {
    return total == TRegTotal::Out ? QStringLiteral("支取合计") : TDealFm::TotalCaption(total);
  }
  void OpenGridQuery() override
  {
    const int currency = Account() ? Account()->CurrType : 0;
    LoadRunningBalance(TRegisterList::Cash, currency);
    OpenList(TTranslList::SQL_CashList, {AcctID(), DateFilter().Begin, DateFilter().End, currency});
  }
};

QStringList HeaderCaptions(const TDealFm &form)
{
  QStringList out;
  const TRegisterGridModel *m = form.GridDBQuery;
  for (int column = 0; column < m->columnCount(); ++column)
    if (m->Columns()[column].Visible)
      out << m->headerData(column, Qt::Horizontal).toString();
  return out;
}

// The footer's captions in their order (each is followed by its amount).
QStringList FooterCaptions(const TDealFm &form)
{
  QStringList out;
  for (const QLabel *label : form.pnlFooter->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
    if (!(label->alignment() & Qt::AlignRight) && label->objectName().isEmpty())
      out << label->text();
  return out;
}
}  // namespace

class TestRegisterBase : public RegisterCase {
  Q_OBJECT
private slots:
  void init() { InitBook(); }
  void cleanup() { DropBook(); }
  void captionsOfTheKind_data();
  void captionsOfTheKind();
  void commandPages_data();
  void commandPages();
  void newRegisterReadsItsColumns();
  void columnTableRows_data();
  void columnTableRows();

private:
  template <class F> std::unique_ptr<F> Open()
  {
    m_settings->SetAllowGridEdit(false);
    auto form = std::make_unique<F>();
    form->ObjectID = Cash;
    form->RefreshData();
    return form;
  }
};

void TestRegisterBase::captionsOfTheKind_data()
{
  QTest::addColumn<bool>("cash");
  QTest::addColumn<QStringList>("header");
  QTest::addColumn<QStringList>("footer");
  QTest::newRow("cash register") << true
                                 << QStringList{"交易日期", "收支项目", "收 入", "支 出", "说 明", "余 额"}
                                 << QStringList{"流入合计", "流出合计", "收支差额", "账户余额"};
  QTest::newRow("register with captions of its own")
      << false << QStringList{"交易日期", "存 入", "支 出", "余 额"}
      << QStringList{"收入合计", "支取合计", "收支差额", "账户余额"};
}

void TestRegisterBase::captionsOfTheKind()
{
  QFETCH(bool, cash);
  QFETCH(QStringList, header);
  QFETCH(QStringList, footer);
  std::unique_ptr<TDealFm> form;
  if (cash)
    form = Open<TCashRegisterFm>();
  else
    form = Open<TDepositRegister>();
  QCOMPARE(HeaderCaptions(*form), header);
  QCOMPARE(FooterCaptions(*form), footer);
}

void TestRegisterBase::commandPages_data()
{
  QTest::addColumn<TRegCmd>("command");
  QTest::addColumn<QList<bool>>("shown");  // on the transactions, overview and holdings pages
  QTest::newRow("新添收支") << TRegCmd::AddIncExp << QList<bool>{true, true, false};
  QTest::newRow("其它活动") << TRegCmd::OtherActs << QList<bool>{true, true, false};
  QTest::newRow("新添 (the money registers' is 新添收支)") << TRegCmd::Add << QList<bool>{false, false, false};
  QTest::newRow("删除") << TRegCmd::Delete << QList<bool>{true, false, false};
  QTest::newRow("查找") << TRegCmd::Find << QList<bool>{true, false, true};
  QTest::newRow("导出记录") << TRegCmd::Export << QList<bool>{true, false, true};
  QTest::newRow("选项") << TRegCmd::Options << QList<bool>{true, false, false};
  QTest::newRow("如何做") << TRegCmd::Help << QList<bool>{true, true, true};
}

void TestRegisterBase::commandPages()
{
  QFETCH(TRegCmd, command);
  QFETCH(QList<bool>, shown);
  auto form = Open<TCashRegisterFm>();
  form->show();
  QToolButton *button = form->CommandButton(command);
  QVERIFY(button);
  QCOMPARE(button->text(), QString::fromUtf8(QTest::currentDataTag()).section(u' ', 0, 0));
  for (int page : {0, 1, 2, 0}) {
    form->SetPage(page);
    QVERIFY2(button->isVisible() == shown[page], qPrintable(QStringLiteral("page %1").arg(page)));
  }
}

void TestRegisterBase::newRegisterReadsItsColumns()
{
  auto form = Open<TDepositRegister>();
  form->show();
  TRegisterGridModel *m = form->GridDBQuery;
  // The catalogue's columns are found where this register lists them.
  QCOMPARE(m->Col(TRegCol::Inc), 1);
  QCOMPARE(m->Col(TRegCol::Bala), 4);
  QCOMPARE(m->Col(TRegCol::CategoryID), -1);
  QVERIFY(m->IdOf(5) == TRegCol::TransType);
  // The fixture's income and two expenses, each with its running balance.
  QStringList rows;
  for (int row = 0; row < m->rowCount(); ++row)
    rows << m->data(m->index(row, m->IncColumn)).toString() + u'|' + m->data(m->index(row, m->ExpColumn)).toString()
                + u'|' + m->data(m->index(row, m->BalaColumn)).toString();
  QCOMPARE(rows, (QStringList{"100.00||100.00", "|30.00|70.00", "|20.00|50.00"}));
  // Its own command: first in the tool bar, shown on the overview only, and it runs.
  QToolButton *own = form->CommandButton(TRegCmd::OtherActs);
  QCOMPARE(own->text(), QStringLiteral("其它活动"));
  QCOMPARE(form->ToolBarRow()->indexOf(own), 1);
  QVERIFY(!own->isVisible());
  form->SetPage(1);
  QVERIFY(own->isVisible());
  own->click();
  QCOMPARE(form->Clicked, 1);
  QVERIFY(!form->CommandButton(TRegCmd::AddIncExp));
}

Q_DECLARE_METATYPE(TRegColumnRow)

void TestRegisterBase::columnTableRows_data()
{
  // How the column shows: caption, shown, listed in the column chooser (-1 never, 100
  // always shown), width, cell button, read only.
  QTest::addColumn<TRegColumnRow>("row");
  QTest::addColumn<QString>("shows");
  using C = TRegCol;
  using S = TRegColShow;
  QTest::newRow("catalogue") << TRegColumnRow{.Id = C::Description} << "说 明/1/0/220/1/0";
  QTest::newRow("caption of the kind") << TRegColumnRow{.Id = C::Inc, .Caption = "存 入"} << "存 入/1/0/130/0/0";
  QTest::newRow("kept in the list") << TRegColumnRow{.Id = C::PersonID, .Show = S::ListOnly} << "人 员/0/0/80/0/0";
  QTest::newRow("the register's own")
      << TRegColumnRow{.Id = C::Description, .Show = S::Internal, .CellButton = false} << "说 明/0/-1/220/0/0";
  // Whatever field it shows, even one the catalogue keeps to the register, and whatever
  // caption the row gives.
  QTest::newRow("activity of the type")
      << TRegColumnRow{.Id = C::TransType, .Caption = "类 型", .Show = S::Activity, .Width = 100, .CellButton = true}
      << "活 动/1/100/100/1/0";
  QTest::newRow("activity of the list's text")
      << TRegColumnRow{.Id = C::CategoryName, .Show = S::Activity, .Width = 150, .ReadOnly = true}
      << "活 动/1/100/150/0/1";
}

void TestRegisterBase::columnTableRows()
{
  QFETCH(TRegColumnRow, row);
  QFETCH(QString, shows);
  const QVector<TGridColumn> columns = RegColumns::Build({TRegCol::TransDate, row.Id}, {row});
  QCOMPARE(columns.size(), 2);
  // A row changes only the column it names.
  QCOMPARE(columns[0].Caption, QStringLiteral("交易日期"));
  QCOMPARE(columns[0].Tag, 100);
  const TGridColumn &c = columns[1];
  QCOMPARE(c.FieldName, RegColumns::Field(row.Id));
  QCOMPARE(QStringLiteral("%1/%2/%3/%4/%5/%6")
               .arg(c.Caption)
               .arg(int(c.Visible))
               .arg(c.Tag)
               .arg(c.Width)
               .arg(int(c.Button))
               .arg(int(c.ReadOnly)),
           shows);
  QVERIFY(RegColumns::TypeChoiceColumn({row}, TRegCol::TransType) == TRegCol::TransType);
  row.ChoosesType = true;
  QVERIFY(RegColumns::TypeChoiceColumn({row}, TRegCol::TransType) == row.Id);
}

QTEST_MAIN(TestRegisterBase)
#include "tst_registerbase.moc"
