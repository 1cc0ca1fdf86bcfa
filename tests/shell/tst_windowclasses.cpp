// The window classes are one table: every factory a module registers, every command and
// report menu item that opens a window, and every account kind's register name a class
// of that table in the table's own spelling; a command or link to a class that cannot
// be opened is not available.

#include "CenterForms.h"
#include "ChildForm.h"
#include "Commands.h"
#include "Guide.h"
#include "KvTest.h"
#include "LinkCmd.h"
#include "MainCtrl.h"
#include "RegisterForms.h"
#include "TransDlgFm.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QSet>
#include <QtTest>

namespace {

// The modules that attach window factories at start-up, as the program calls them.
struct TModule {
  const char *name;
  void (*registerAll)();
};
const TModule Modules[] = {
    {"guide pages", RegisterGuidePages},
    {"registers", RegisterRegisterForms},
    {"centers", RegisterCenters},
    {"entry dialogs", TransDlg::RegisterTransDialogs},
};

// What is wrong with a class name named elsewhere: empty when the table has it in this
// very spelling.
QString Misnamed(const QString &name)
{
  const TWindowClass *w = WindowClasses::Find(name);
  if (!w)
    return QStringLiteral("%1 is not in the class table").arg(name);
  if (name != QLatin1String(w->Name))
    return QStringLiteral("%1 is spelled %2 in the class table").arg(name, QLatin1String(w->Name));
  return QString();
}

} // namespace

class TestWindowClasses : public QObject {
  Q_OBJECT
private slots:
  void cleanup() { ChildForms::Clear(); }

  void tableHasOneEntryPerNameAndIndex();
  void factoriesNameTableClasses_data();
  void factoriesNameTableClasses();
  void windowCommandsNameTableClasses();
  void accountRegistersNameTableClasses();
  void openableOnlyWhenListedWithAFactory_data();
  void openableOnlyWhenListedWithAFactory();
};

// Two spellings of one name, or two classes under one index, would make the controller
// open one for the other.
void TestWindowClasses::tableHasOneEntryPerNameAndIndex()
{
  QSet<QString> names;
  QSet<int> indexes;
  for (const TWindowClass &w : WindowClasses::All()) {
    const QString name = QLatin1String(w.Name);
    QVERIFY2(!names.contains(name.toUpper()), w.Name);
    QVERIFY2(!indexes.contains(w.Number % 1000), w.Name);
    names.insert(name.toUpper());
    indexes.insert(w.Number % 1000);
    const bool center = w.Number < 1000;
    QVERIFY2(center ? w.Number >= 1 && w.Number <= 8 : w.Number % 1000 >= 11, w.Name);
    QCOMPARE(WindowClasses::Find(name.toLower()), &w);
  }
  QVERIFY(!WindowClasses::Find(QStringLiteral("TNoSuchFm")));
}

void TestWindowClasses::factoriesNameTableClasses_data()
{
  QTest::addColumn<int>("module");
  for (int i = 0; i < int(std::size(Modules)); ++i)
    QTest::newRow(Modules[i].name) << i;
}

// A factory under a name the table lacks (or spells otherwise) leaves a window that the
// controller never opens.
void TestWindowClasses::factoriesNameTableClasses()
{
  QFETCH(int, module);
  ChildForms::Clear();
  Modules[module].registerAll();
  for (const QString &name : ChildForms::Names()) {
    const QString fault = Misnamed(name);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
  }
}

// Every command that opens a window names a class of the table as the table spells it,
// and every class with a command of its own, or a place in the report menus, gets it.
void TestWindowClasses::windowCommandsNameTableClasses()
{
  for (const TCommand &c : Commands::Table()) {
    if (c.OpensClass.isEmpty())
      continue;
    const QString fault = Misnamed(c.OpensClass);
    QVERIFY2(fault.isEmpty(), qPrintable(c.Name + QStringLiteral(": ") + fault));
  }
  for (const TWindowClass &w : WindowClasses::All()) {
    QVERIFY2(!w.ReportMenu || w.Command, w.Name);
    if (!w.Command)
      continue;
    const TCommand *c = Commands::Find(QString::fromLatin1(w.Command));
    QVERIFY2(c, w.Command);
    QCOMPARE(c->OpensClass, QLatin1String(w.Name));
    QCOMPARE(c->Caption, QString::fromUtf8(w.Caption));
  }
}

void TestWindowClasses::accountRegistersNameTableClasses()
{
  for (int kind = 1; kind <= 13; ++kind) {
    const QString fault = Misnamed(TMainCtrl::RegisterFormOfAcctType(kind));
    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("kind %1: %2").arg(kind).arg(fault)));
  }
}

void TestWindowClasses::openableOnlyWhenListedWithAFactory_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("factory");
  QTest::addColumn<bool>("openable");
  QTest::newRow("listed, with a factory") << "TPlanListFm" << true << true;
  QTest::newRow("listed, in another letter case") << "tplanlistfm" << true << true;
  QTest::newRow("listed, no factory") << "TPlanListFm" << false << false;
  QTest::newRow("a factory, not listed") << "TNoSuchFm" << true << false;
}

// The controller makes only listed classes: a menu command or a page link to a class
// that has a factory but is not listed would be enabled and open nothing.
void TestWindowClasses::openableOnlyWhenListedWithAFactory()
{
  QFETCH(QString, name);
  QFETCH(bool, factory);
  QFETCH(bool, openable);
  if (factory)
    ChildForms::Register(name, [] { return nullptr; });
  TCommand command;
  command.Name = QStringLiteral("OpenIt");
  command.OpensClass = name;
  QCOMPARE(WindowClasses::CanOpen(name), openable);
  QCOMPARE(Commands::Available(command), openable);
  QCOMPARE(LinkCmd::LinkAvailable(QStringLiteral("page$") + name), openable);
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestWindowClasses>(argc, argv);
}

#include "tst_windowclasses.moc"
