// The keyboard of the transaction dialogs: Tab goes through the fields as each dialog
// shows them (date, accounts, amounts, ..., description), then the buttons, the same
// for every dialog of the family; Enter in the description saves.
#include "BookServices.h"
#include "Calculator.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "IncExpDlgFm.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "TransDlgFm.h"
#include "TransDlgRegistry.h"
#include "sdObject.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

using namespace TransDlg;
using namespace ModelTest;
using TDlg = TransDlg::TTransDlgFm;

namespace {
struct Fixture {
  Fixture()
  {
    RecreateDicTableList();
    BuildAcctObjBalance();
  }
  Book book;
};

// The name of the field that has the focus (a combo box's for its edit line).
QString FocusName()
{
  QWidget *w = QApplication::focusWidget();
  if (w && w->objectName().isEmpty() && w->parentWidget())
    w = w->parentWidget();
  return w ? w->objectName() : QStringLiteral("<none>");
}
}  // namespace

class TestDlgKeys : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    BookContext::FreeAll();
    m_settings.reset();
  }
  void init()
  {
    RegisterBookServices();
    RegisterTransDialogs();
  }
  void tabFollowsTheFields_data();
  void tabFollowsTheFields();
  void enterInDescriptionSaves();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestDlgKeys::tabFollowsTheFields_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("order");  // from the date field, one Tab each
  const QString buttons = QStringLiteral(" btnSaveNew btnSaveExit btnCancel");
  // The transfer's currency follows its accounts: without them it takes no focus.
  QTest::newRow("资金转账") << int(TTT_CashXfer)
                            << "edTransDate selAcctOut selAcctIn edAmount selPerson edDescription" + buttons;
  QTest::newRow("普通收支") << int(TTT_Exp)
                            << "edTransDate SelCategory SelAcct SelPerson edAmount edDescription" + buttons;
  QTest::newRow("买入证券") << int(TTT_StockBuy)
                            << "edTransDate selInvestAcct selFundAcct selCode edPrice edQuantity edComm edFee edCashSum "
                               "selPerson edDescription"
                                   + buttons;
  QTest::newRow("外汇交易") << int(TTT_CurrExchange)
                            << "edTransDate selAcct selCurrOut selCurrIn edAmountOut edAmountIn edRate selPerson "
                               "edDescription"
                                   + buttons;
  QTest::newRow("基金赎回") << int(TTT_FundSell)
                            << "edTransDate selInvestAcct selFundAcct selCode edPrice edFee edQuantity edAmount selPerson "
                               "edDescription"
                                   + buttons;
  // The purchase shows the item first and the date in the second block; Tab goes round
  // to the item.
  QTest::newRow("家居物品购买") << int(TTT_PracAssetBuy)
                                << "edTransDate edAmount SelPracAcct SelAcct edDescription" + buttons
                                       + " SelObjectClass SelObject edQuantity EdPrice edTransDate";
}

void TestDlgKeys::tabFollowsTheFields()
{
  QFETCH(int, type);
  QFETCH(QString, order);
  Fixture f;
  const QStringList expected = order.split(u' ');
  QStringList visited;
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.edTransDate->setFocus();
        visited << FocusName();
        while (visited.size() < expected.size()) {
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
          visited << FocusName();
        }
      },
      CancelDialog<TDlg>);
  TDlg::NewTransaction(type, 0, 0, 0);
  QCOMPARE(visited, expected);
}

// Enter in the description presses "保存并退出": the entry is saved and the dialog
// closes, where Enter in any other field goes on to the next.
void TestDlgKeys::enterInDescriptionSaves()
{
  Fixture f;
  ScriptedPrompter prompter;
  QString afterDate;
  WhenModal<TIncExpDlgFm>(
      [&](TIncExpDlgFm &dlg) {
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.SelCategory->SetKey(4);
        dlg.SelAcct->SetKey(Cash);
        TypeAmount(dlg.edAmount, QStringLiteral("25"));
        dlg.edTransDate->setFocus();
        QTest::keyClick(dlg.edTransDate, Qt::Key_Return);
        afterDate = FocusName();
        TypeText(dlg.edDescription, QStringLiteral("午饭"));
        QTest::keyClick(dlg.edDescription, Qt::Key_Return);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(TTT_Exp, Cash, 0, 0), 1);
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  QCOMPARE(afterDate, QStringLiteral("SelCategory"));
  TKvQuery q;
  QCOMPARE(q.GetValue(QStringLiteral("select Description from TBTransaction where ID=?"), QStringLiteral("Description"),
                      {LastTransID()}),
           QStringLiteral("午饭"));
}

QTEST_MAIN(TestDlgKeys)
#include "tst_dlgkeys.moc"
