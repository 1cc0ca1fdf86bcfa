// Every transaction type, saved through the model in each form it takes, opened for
// editing from the register of every account it touches (as the registers open it) and
// saved unchanged with "保存并退出": the book keeps every row as it was, the balance
// cache too, and the dialog shows what the journal shows. A few edits made from a
// register change only what the edited field means.
#include "EditCases.h"
#include "DlgDriver.h"
#include "KeyDropDown.h"
#include "Prompt.h"
#include "TransDlgFm.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

using namespace ModelTest;
using namespace EditCases;
using TDlg = TransDlg::TTransDlgFm;

namespace {
// ---- what is compared -------------------------------------------------------------------

// Every row of every table of the book, and the balance cache. Left out: the time of
// the last save, the keys of the rows every save writes afresh (statement rows, the
// price row of a household item) and the use count of a category, which every save
// through a dialog raises.
bool Ignored(const QString &table, const QString &column)
{
  if (column == QLatin1String("UpdateTime"))
    return true;
  if (table == QLatin1String("TBStatement") || table == QLatin1String("TBStdPrice"))
    return column == QLatin1String("ID");
  return table == QLatin1String("TBCategory") && column == QLatin1String("Freq");
}

QStringList BookRows()
{
  QStringList out;
  TKvQuery tables;
  tables.OpenSQL(QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite_%' "
                                "order by name"));
  QStringList names;
  for (tables.First(); !tables.Eof(); tables.Next())
    names << tables.FieldByName(QStringLiteral("name")).AsString();
  for (const QString &table : std::as_const(names)) {
    TKvQuery q;
    q.OpenSQL(QStringLiteral("select * from %1 order by rowid").arg(table));
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList row;
      for (int i = 0; i < q.FieldCount(); ++i) {
        const QString column = q.FieldNames().at(i);
        if (Ignored(table, column))
          continue;
        row << column + u'=' + q.Field(i).Value().toString();
      }
      out << table + QStringLiteral(": ") + row.join(u' ');
    }
  }
  const Sums cache = CacheSums();
  for (auto it = cache.begin(); it != cache.end(); ++it)
    out << QStringLiteral("cache %1: %2").arg(it.key(), it.value());
  return out;
}

// What a dialog shows: its fields, drop-downs and choices, by name.
QStringList Shown(TDlg &dlg)
{
  QStringList out;
  for (const QLineEdit *edit : dlg.findChildren<QLineEdit *>())
    if (!edit->objectName().isEmpty() && !edit->objectName().startsWith(QLatin1String("qt_")))
      out << edit->objectName() + u'=' + edit->text();
  for (const TKVDropDownList *list : dlg.findChildren<TKVDropDownList *>())
    out << list->objectName() + u'#' + QString::number(list->Key());
  for (const QAbstractButton *b : dlg.findChildren<QAbstractButton *>())
    if (b->isCheckable())
      out << b->objectName() + (b->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
  out.sort();
  return out;
}

// Opens the entry in its dialog (from the journal for acct 0, else from acct's register),
// reads what it shows, lets act change it, and saves with "保存并退出".
int OpenAndSave(int id, int type, int acct, QStringList &shown, QStringList &refusals,
                const std::function<void(TDlg &)> &act = {})
{
  ScriptedPrompter prompter;
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        shown = Shown(dlg);
        if (act)
          act(dlg);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  const int result = acct == 0 ? TDlg::EditTransaction(id) : TDlg::EditTransactionOfAcct(id, type, acct);
  refusals = prompter.Texts();
  return result;
}

QString Diff(const QStringList &before, const QStringList &after)
{
  QStringList d;
  for (const QString &r : before)
    if (!after.contains(r))
      d << QStringLiteral("- ") + r;
  for (const QString &r : after)
    if (!before.contains(r))
      d << QStringLiteral("+ ") + r;
  return d.join(u'\n');
}

}  // namespace

class TestEditUnchanged : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { TransDlg::RegisterTransDialogs(); }
  void savedUnchangedFromEveryRegister_data();
  void savedUnchangedFromEveryRegister();
  void editFromRegisterChangesOnlyThatField_data();
  void editFromRegisterChangesOnlyThatField();
};

void TestEditUnchanged::savedUnchangedFromEveryRegister_data()
{
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("acct");
  for (int i = 0; i < Cases().size(); ++i) {
    const TCase &c = Cases().at(i);
    for (const int acct : c.accts)
      QTest::newRow(qPrintable(QStringLiteral("%1 %2 @%3").arg(c.type).arg(QLatin1String(c.form)).arg(acct))) << i << acct;
  }
}

void TestEditUnchanged::savedUnchangedFromEveryRegister()
{
  QFETCH(int, index);
  QFETCH(int, acct);
  const TCase &c = Cases().at(index);
  Fixture f;
  const int id = SaveCase(c, f);
  QVERIFY2(id > 0, qPrintable(KvTest::ReadLog()));
  QCOMPARE(KvTest::Count(QStringLiteral("select TransType from TBTransaction where ID=?"), {id}), c.type);
  const QStringList before = BookRows();
  QStringList journal, fromRegister, refusals;
  // What the journal shows (cancelled: nothing is written).
  WhenModal<TDlg>([&](TDlg &dlg) { journal = Shown(dlg); }, CancelDialog<TDlg>);
  QCOMPARE(TDlg::EditTransaction(id), 2);
  const int result = OpenAndSave(id, c.type, acct, fromRegister, refusals);
  QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join(u'|')));
  QCOMPARE(result, 1);
  QCOMPARE(fromRegister, journal);
  const QStringList after = BookRows();
  QVERIFY2(after == before, qPrintable(Diff(before, after)));
}

// ---- edits from a register ----------------------------------------------------------------

void TestEditUnchanged::editFromRegisterChangesOnlyThatField_data()
{
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("acct");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("rows");
  QTest::newRow("exchange: the dollars sold") << FindCase(TTT_CurrExchange, "dollars sold") << Forex << "edAmountOut"
                                              << "200" << "3,0,2,-200.00 | 3,0,1,720.00";
  QTest::newRow("repayment: the interest") << FindCase(TTT_DebtPay, "repaid") << Cash << "edInterest" << "80"
                                           << "14,50,1,1000.00 | 1,50,1,-1000.00 | 1,53,1,-80.00 | -1,53,1,80.00";
  QTest::newRow("bond purchase: the money paid") << FindCase(TTT_NMarketBondBuy, "own money") << BondA << "edCashSum"
                                                << "10200" << "7,20,601,10000.00,10200.00 | 7,20,1,-10200.00";
  QTest::newRow("maturity: the interest") << FindCase(TTT_FixedDepositMature, "to the bank") << Bank << "edInterest"
                                          << "200"
                                          << "13,0,1,-10000.00 | 2,0,1,10000.00 | 2,3,1,200.00 | -1,3,1,-200.00";
}

void TestEditUnchanged::editFromRegisterChangesOnlyThatField()
{
  QFETCH(int, index);
  QFETCH(int, acct);
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, rows);
  const TCase &c = Cases().at(index);
  Fixture f;
  const int id = SaveCase(c, f);
  QVERIFY(id > 0);
  QStringList shown, refusals;
  bool found = false;
  const int result = OpenAndSave(id, c.type, acct, shown, refusals, [&](TDlg &dlg) {
    auto *edit = dlg.findChild<QLineEdit *>(field);
    found = edit != nullptr;
    if (edit) {
      TypeAmount(edit, typed);
      Leave(edit);
    }
  });
  QVERIFY(found);
  QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join(u'|')));
  QCOMPARE(result, 1);
  QCOMPARE(Rows(id), rows);
  QCOMPARE(CacheSums(), DatabaseSums());
}

QTEST_MAIN(TestEditUnchanged)
#include "tst_editunchanged.moc"
