// The transaction clipboard of the registers: a copy pasted into other accounts, the
// records that may only go back into their own account, a transfer whose pasted side
// waits for the next account again after a failed or refused paste, and which accounts
// a held record may go into.
#include "Book.h"
#include "CashRegisterFm.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "KVIniFile.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "TransClipboard.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <memory>

using namespace ModelTest;

namespace {
// Category keys of the fixture book; they reappear as the second number in the expected headers,
// such as 1/3 and 2/4.
constexpr int IncomeCat = 3, ExpenseCat = 4;
// Accounts added to the fixture book: a second cash account, a credit card, a cheque
// account and a cash account in another currency.
constexpr int Pocket = 4, Card = 5, Cheque = 6, UsdCash = 7;

QDate D(int month, int day) { return QDate(2024, month, day); }

// Stops the program on a failed save, since a QVERIFY in a helper would only return from the
// helper. The ID is read after Save, when the record has its key.
int Saved(TStdTransaction &t)
{
  if (!t.Save())
    qFatal("fixture transaction not saved");
  return t.ID;
}

// A stored record of the kind named, on the cash account (a transfer with the bank).
int AddRecord(const QString &kind)
{
  // The branches are tried in turn and the last kind has no test of its own: a misspelt name ends
  // up as an investment fee, not as an error.
  if (kind == QLatin1String("income") || kind == QLatin1String("expense")) {
    TIncExp t;
    t.SetTransDate(D(3, 8));
    t.SetAccount(Cash);
    const bool income = kind == QLatin1String("income");
    t.SetCategory(income ? IncomeCat : ExpenseCat);
    // The expense is given as a positive 45.5; the category's side makes it -45.50 in the stored
    // header.
    t.SetAmount(M(income ? 120 : 45.5));
    t.Description = QStringLiteral("午饭");
    return Saved(t);
  }
  if (kind.startsWith(QLatin1String("transfer"))) {
    TCashXfer t;
    t.SetTransDate(D(3, 9));
    // Any other name starting with "transfer" counts as one into the cash account, from the bank.
    const bool out = kind == QLatin1String("transfer out");
    t.SetFromAcct(out ? Cash : Bank);
    t.SetToAcct(out ? Bank : Cash);
    t.SetCurrency(Rmb);
    t.SetAmount(M(200));
    t.Description = QStringLiteral("取现");
    return Saved(t);
  }
  if (kind == QLatin1String("split")) {
    TSplit t;
    t.SetTransDate(D(3, 10));
    t.SetAccount(Cash);
    // One income and one expense part, 50 and -20, so the record has parts of both signs.
    t.Items = {{IncomeCat, M(50), QString()}, {ExpenseCat, M(-20), QString()}};
    return Saved(t);
  }
  if (kind == QLatin1String("bad debt")) {
    TDebtAdjust t;
    t.SetTransDate(D(3, 11));
    t.SetAccount(Cash);
    t.TransObjectID = Rmb;
    t.SetAmount(M(10));
    return Saved(t);
  }
  TInvestFee t;  // "investment fee"
  t.SetTransDate(D(3, 12));
  t.SetAccount(Cash);
  t.SetFeeKind(true);
  t.SetAmount(M(5));
  return Saved(t);
}

// The newest record is taken to have the highest ID, so this must be read before anything else is
// saved. An empty table gives 0.
int LastTransID() { return KvTest::Count(QStringLiteral("select coalesce(max(ID), 0) from TBTransaction")); }
int TransCount() { return KvTest::Count(QStringLiteral("select count(*) from TBTransaction")); }
}  // namespace

// The tests copy in one register and paste in another. CopyIn opens a register, fills m_slot
// through the clipboard and closes the register again; a second register from Open then pastes
// from the same slot. The results are read from the book itself with LastTransID, TransCount,
// Header and Rows, and the messages from the scripted prompter.
class TestClipboard : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void pasteIntoOtherAccounts_data();
  void pasteIntoOtherAccounts();
  void recordsKeptOnTheirAccount_data();
  void recordsKeptOnTheirAccount();
  void transferSideWaitsAgain_data();
  void transferSideWaitsAgain();
  void canPaste_data();
  void canPaste();
  void pasteSettlesTypedRow_data();
  void pasteSettlesTypedRow();

private:
  std::unique_ptr<TCashRegisterFm> Open(int acct);
  // Copies the record in the register of acct ("复制记录" on its row).
  bool CopyIn(int acct, int transID);
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
  TClipBoardRecord m_slot;  // the open book's clipboard slot
};

// Runs before each test function and each data row. The extra accounts go in before the balances
// and dictionary tables are built, so that both are made with them present.
void TestClipboard::init()
{
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<Book>();
  AddAcct(Pocket, 1, Rmb, QStringLiteral("零用钱"));
  AddAcct(Card, 3, Rmb, QStringLiteral("信用卡"));
  AddAcct(Cheque, 4, Rmb, QStringLiteral("支票"));
  AddAcct(UsdCash, 1, Usd, QStringLiteral("美元现金"));
  BuildAcctObjBalance();
  RecreateDicTableList();
  m_prompter = std::make_unique<ScriptedPrompter>();
  QFile::remove(TDealFm::OptionFile().FileName);
  // Points the clipboard at this object's slot. The lambda holds this, so cleanup has to take the
  // hook away again.
  TTransClipboard::SlotHook() = [this] { return &m_slot; };
}

void TestClipboard::cleanup()
{
  // A check that fails midway leaves its test at once, possibly with the trigger still in place,
  // so it is dropped here as well.
  DropTrigger();
  // The hook goes before the slot is cleared and before the book is closed, so nothing reaches the
  // slot through it during the teardown.
  TTransClipboard::SlotHook() = nullptr;
  m_slot.Clear();
  m_prompter.reset();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

std::unique_ptr<TCashRegisterFm> TestClipboard::Open(int acct)
{
  // Without grid editing there is no empty row for entry, so the last row is a stored record. This
  // also resets the setting for any test that turned it on before.
  m_settings->SetAllowGridEdit(false);
  auto form = std::make_unique<TCashRegisterFm>();
  form->ObjectID = acct;
  form->RefreshData();
  return form;
}

// The register used for copying is destroyed on return, so whatever is pasted later has to come
// from the slot and not from an open form. False means that the record is not listed in the
// account's register or that the copy was refused.
bool TestClipboard::CopyIn(int acct, int transID)
{
  auto form = Open(acct);
  const int row = form->GridDBQuery->LocateKey(transID);
  if (row < 0)
    return false;
  // The copy works on the grid's current row, so the row is selected first.
  form->DBGrid->setCurrentIndex(form->GridDBQuery->index(row, 0));
  return form->CopyCurrentTransaction();
}

void TestClipboard::pasteIntoOtherAccounts_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("first");   // header of the copy pasted into the second cash account
  QTest::addColumn<QString>("second");  // header of the copy then pasted into the credit card
  // The second pair holds the accounts: 4 is Pocket and 5 is Card. Only this pair changes between
  // the two copies; the category and the amounts stay.
  QTest::newRow("income") << "income" << "1/3 4/0 1/0 120.00/0.00" << "1/3 5/0 1/0 120.00/0.00";
  QTest::newRow("expense") << "expense" << "2/4 4/0 1/0 -45.50/0.00" << "2/4 5/0 1/0 -45.50/0.00";
  // Only the side of the copying account is replaced. Cash to bank becomes 4/2 in Pocket and 5/2
  // in Card; in the opposite direction the bank stays first, giving 2/4 and 2/5.
  QTest::newRow("transfer out of the copying account") << "transfer out" << "4/0 4/2 1/1 -200.00/200.00"
                                                       << "4/0 5/2 1/1 -200.00/200.00";
  QTest::newRow("transfer into the copying account") << "transfer in" << "4/0 2/4 1/1 -200.00/200.00"
                                                     << "4/0 2/5 1/1 -200.00/200.00";
}

void TestClipboard::pasteIntoOtherAccounts()
{
  QFETCH(QString, kind);
  const int original = AddRecord(kind);
  // Kept to show at the end that neither paste changed the copied record.
  const QString before = Header(original);
  QVERIFY(CopyIn(Cash, original));

  auto pocket = Open(Pocket);
  QVERIFY(pocket->PasteCopiedTransaction());
  // Read before the second paste, which adds a newer record.
  const int first = LastTransID();
  QVERIFY(first > original);
  QTEST(Header(first), "first");
  // The register shows the copy on its last row; date and text are the original's.
  TRegisterGridModel *m = pocket->GridDBQuery;
  // The pasted record must also be the selected one, not merely present in the grid.
  QCOMPARE(m->KeyOf(pocket->DBGrid->currentIndex().row()).toInt(), first);
  QCOMPARE(m->ValueAt(m->LocateKey(first), m->DateColumn).toDate(),
           TStdTransaction::LoadTransaction(original, StoreBook)->TransDate());
  QCOMPARE(m->ValueAt(m->LocateKey(first), m->ColumnOf(QStringLiteral("Description"))).toString(),
           kind.startsWith(QLatin1String("transfer")) ? QStringLiteral("取现") : QStringLiteral("午饭"));

  // The same copy goes into the next account, not into the previous one again.
  auto card = Open(Card);
  // No new copy is made in between: one copy serves several pastes, each moved to the account it
  // is pasted into.
  QVERIFY(card->PasteCopiedTransaction());
  QTEST(Header(LastTransID()), "second");
  QTEST(Header(first), "first");
  QCOMPARE(Header(original), before);
  QVERIFY(m_prompter->requests.isEmpty());
}

// The first three kinds are refused outside their own account, each with its own reason; the last
// row shows that a split is accepted where it came from.
void TestClipboard::recordsKeptOnTheirAccount_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("target");
  QTest::addColumn<bool>("saved");
  QTest::addColumn<QString>("reason");  // part of the message shown
  QTest::newRow("split into another account") << "split" << Pocket << false << "拆分收支记录只能粘贴到它原来的账户";
  QTest::newRow("bad debt into another account") << "bad debt" << Pocket << false << "坏账核销记录只能粘贴到它原来的账户";
  QTest::newRow("investment fee into another account") << "investment fee" << Card << false
                                                       << "投资费用和利息记录只能粘贴到它原来的账户";
  QTest::newRow("split into its own account") << "split" << int(Cash) << true << "";
}

void TestClipboard::recordsKeptOnTheirAccount()
{
  QFETCH(QString, kind);
  QFETCH(int, target);
  QFETCH(bool, saved);
  QFETCH(QString, reason);
  const int original = AddRecord(kind);
  QVERIFY(CopyIn(Cash, original));
  // Counted after the original is saved, so the difference is what the paste alone added.
  const int count = TransCount();
  auto form = Open(target);
  QCOMPARE(form->PasteCopiedTransaction(), saved);
  QCOMPARE(TransCount(), count + (saved ? 1 : 0));
  if (saved) {
    QVERIFY(m_prompter->requests.isEmpty());
    // In its own account the copy has to carry the same rows as the original, both split parts
    // included.
    QCOMPARE(Rows(LastTransID()), Rows(original));
  } else {
    // A refusal shows a single message that holds both the general heading and the specific
    // reason.
    QCOMPARE(m_prompter->requests.size(), 1);
    QVERIFY(m_prompter->requests.first().text.contains(QStringLiteral("粘贴数据出错！")));
    QVERIFY2(m_prompter->requests.first().text.contains(reason), qPrintable(m_prompter->requests.first().text));
  }
}

// Two ways to fail: a write stopped by the database, and a paste into the bank, which would put
// the same account on both sides of a cash to bank transfer.
void TestClipboard::transferSideWaitsAgain_data()
{
  QTest::addColumn<QString>("failure");
  QTest::newRow("the book refuses the write") << "write";
  QTest::newRow("pasted into its own other side") << "other side";
}

void TestClipboard::transferSideWaitsAgain()
{
  QFETCH(QString, failure);
  const int original = AddRecord(QStringLiteral("transfer out"));  // cash -> bank
  QVERIFY(CopyIn(Cash, original));
  const int count = TransCount();
  {
    // Pocket would accept the transfer, so in the write case the trigger alone causes the failure.
    auto form = Open(failure == QLatin1String("write") ? Pocket : Bank);
    if (failure == QLatin1String("write"))
      Trigger(QStringLiteral("TBStatement"));
    QVERIFY(!form->PasteCopiedTransaction());
    // Removed before the next paste, which has to be able to write.
    DropTrigger();
    QCOMPARE(TransCount(), count);
    // No statement row may be left without its transaction, so a write that fails halfway must be
    // undone as a whole.
    QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBStatement where TransID not in "
                                          "(select ID from TBTransaction)")),
             0);
    QCOMPARE(m_prompter->requests.size(), 1);
    QVERIFY(m_prompter->requests.first().text.contains(QStringLiteral("粘贴数据出错！")));
  }
  // The next paste writes to its own account only.
  auto card = Open(Card);
  QVERIFY(card->PasteCopiedTransaction());
  // The open side takes Card, 5. Had the failed paste already settled it, the header would still
  // name Pocket or the bank there.
  QCOMPARE(Header(LastTransID()), QStringLiteral("4/0 5/2 1/1 -200.00/200.00"));
  QCOMPARE(TransCount(), count + 1);
}

// Kinds are the account type numbers also given to AddAcct. The rows let 1 go into 3 and 3 into 2,
// but 4 accepts only 4 here. A different currency blocks cash, while kind 12 takes a record across
// currencies and yet not into cash.
void TestClipboard::canPaste_data()
{
  QTest::addColumn<int>("heldKind");
  QTest::addColumn<int>("heldCurrency");
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("currency");
  QTest::addColumn<bool>("can");
  QTest::newRow("cash into a credit card") << 1 << 1 << 3 << 1 << true;
  QTest::newRow("credit card into a current account") << 3 << 1 << 2 << 1 << true;
  QTest::newRow("cash into a cheque account") << 1 << 1 << 4 << 1 << false;
  QTest::newRow("cheque into a cheque account") << 4 << 1 << 4 << 1 << true;
  QTest::newRow("cash into cash of another currency") << 1 << 1 << 1 << 2 << false;
  QTest::newRow("foreign exchange of another currency") << 12 << 2 << 12 << 3 << true;
  QTest::newRow("foreign exchange into cash") << 12 << 1 << 1 << 1 << false;
  QTest::newRow("investment into investment") << 6 << 1 << 6 << 1 << true;
  QTest::newRow("the book was closed") << 1 << 1 << 1 << 1 << false;
}

void TestClipboard::canPaste()
{
  QFETCH(int, heldKind);
  QFETCH(int, heldCurrency);
  QFETCH(int, kind);
  QFETCH(int, currency);
  TTransClipboard &clip = TTransClipboard::Of(m_slot);
  // An empty slot offers nothing, even for the plainest kind and currency.
  QVERIFY(!clip.CanPaste(1, 1));
  // The same income record stands behind each row; only the kind and currency handed over with it
  // vary.
  QVERIFY(clip.CopyTransaction(heldKind, Cash, AddRecord(QStringLiteral("income")), heldCurrency, 1));
  if (QByteArray(QTest::currentDataTag()) == "the book was closed")
    m_slot.Clear();  // what the book does when it closes
  // Asked for again through the hook, because the slot may have been cleared since clip was
  // obtained. Even then a clipboard is returned, and it answers false.
  TTransClipboard *current = TTransClipboard::Current();
  QVERIFY(current);
  QTEST(current->CanPaste(kind, currency), "can");
  // The register offers "粘贴记录" by the same answer.
  if (kind > 4)
    return;  // the money registers exist so far
  // Picks an account that matches the row. Currency is tested first, so a row in Usd goes to
  // UsdCash whatever its kind.
  const int acct = currency == Usd ? UsdCash : kind == 2 ? Bank : kind == 3 ? Card : kind == 4 ? Cheque : Pocket;
  auto form = Open(acct);
  // The item's state is brought up to date when the menu is about to show; the signal does this
  // without opening the menu.
  emit form->GridMenu->aboutToShow();
  QAction *paste = nullptr;
  for (QAction *item : form->GridMenu->actions())
    if (item->text() == QStringLiteral("粘贴记录"))
      paste = item;
  QVERIFY(paste);
  QTEST(paste->isEnabled(), "can");
}

// Yes saves the typed row and then the copy, two records; no drops the typed row and leaves just
// the copy.
void TestClipboard::pasteSettlesTypedRow_data()
{
  QTest::addColumn<int>("answer");  // to "此记录已经改变，保存吗？"
  QTest::addColumn<int>("added");   // transactions the paste leaves in the book
  QTest::newRow("the typed row is saved first") << int(ID::YES) << 2;
  QTest::newRow("the typed row is dropped") << int(ID::NO) << 1;
}

void TestClipboard::pasteSettlesTypedRow()
{
  QFETCH(int, answer);
  // Must come before grid editing is turned on, because CopyIn calls Open and Open turns it off.
  QVERIFY(CopyIn(Cash, AddRecord(QStringLiteral("income"))));
  const int count = TransCount();
  m_settings->SetAllowGridEdit(true);
  // Built by hand for the same reason: Open would take away the row for entry that this test types
  // into.
  auto form = std::make_unique<TCashRegisterFm>();
  form->ObjectID = Pocket;
  form->RefreshData();
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = m->EditRow();
  // A category and an amount make the entry row a changed one, complete enough to be saved when
  // the answer is yes.
  QVERIFY(m->setData(m->index(row, m->CategoryColumn), ExpenseCat));
  QVERIFY(m->setData(m->index(row, m->ExpColumn), QStringLiteral("9.9")));
  // The answer has to be waiting before the paste, which asks the question while it runs.
  m_prompter->Queue(answer);
  QVERIFY(form->PasteCopiedTransaction());
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, QStringLiteral("此记录已经改变，保存吗？"));
  // Counted against the state before typing, so the typed row is included when it was saved.
  QTEST(TransCount() - count, "added");
  // The register is read again with the copy and a fresh row for entry.
  QVERIFY(m->LocateKey(LastTransID()) >= 0);
  QVERIFY(m->IsNewRow(m->EditRow()));
}

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
