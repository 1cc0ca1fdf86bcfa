// A libFuzzer target: every reader of outside documents run on mutated input, on a book
// made as the program makes one. The first byte of an input picks the reader, the rest
// is the document:
//
//   0  an exchange file (数据导入, all sections, read from a file)
//   1  a bank plug-in's reply, imported for the account 工资卡 of the bank it ran for
//   2  a security price reply          3  a fund value reply
//   4  a deposit rate reply            5  an exchange rate reply
//   6  a trading fee reply             7  the news page
//   8  the upgrade service's reply     9  an offline patch (its trailer)
//   10 the plug-in offer list
//
// Besides the sanitizers' checks it aborts when a document that was refused changed
// the book: after a refused import the book's rows are compared with those before it;
// a reply that could not be read must not have run a single write.
//
// Built only in a tree configured with -DKORVANE_FUZZ=ON (bash tools/dev.sh fuzz).

#include "AcctKinds.h"
#include "BookContext.h"
#include "BusinessUT.h"
#include "DBAccess.h"
#include "Import.h"
#include "InOut.h"
#include "KvTest.h"
#include "NewsList.h"
#include "OnlineApply.h"
#include "OnlineReply.h"
#include "PluginOffers.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "StdAcct.h"
#include "Upgrade.h"
#include "XmlDocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {
constexpr qint64 kMaxReplyBytes = qint64(8) << 20;

// Answers every question with its "no" button, without a word.
class TSilentPrompter : public IPrompter {
public:
  int Ask(const PromptRequest &request) override { return Prompt::DefaultAnswer(request.flags); }
  int AskPassword(const QString &, QString &) override { return 2; }
};

struct TFuzzBook {
  QTemporaryDir home;
  std::unique_ptr<QCoreApplication> app;
  std::unique_ptr<TSettings> settings;
  std::unique_ptr<KvTest::TemplateBook> book;
  TSilentPrompter prompter;
  QString documentPath;
  QString content;  // the book's rows after the last document
  int runs = 0;
};

TFuzzBook *Fuzz = nullptr;

void Quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::abort();
  }
}

void Fail(const char *what, int reader)
{
  std::fprintf(stderr, "korvane-fuzz: reader %d: %s\n", reader, what);
  std::abort();
}

void AddOnlineAccount(const QString &name, const QString &clientNo)
{
  auto acct = TStdAcct::CreateByKind(akCurrent);
  acct->Name = name;
  acct->CurrType = 1;
  acct->Detail.IsOnline = true;
  acct->Detail.BankID = 3;
  acct->Detail.SetClientNo(clientNo);
  if (!acct->Save())
    Fail("the fixture's account was not saved", -1);
}

// A fresh book with two online accounts of the bank 3 and a cash account.
void NewBook()
{
  Fuzz->book.reset();
  BookContext::FreeAll();
  Fuzz->book = std::make_unique<KvTest::TemplateBook>();
  AddOnlineAccount(QStringLiteral("工资卡"), QStringLiteral("C01"));
  AddOnlineAccount(QStringLiteral("房贷卡"), QStringLiteral("C02"));
  auto cash = TStdAcct::CreateByKind(akCash);
  cash->Name = QStringLiteral("钱包");
  cash->CurrType = 1;
  if (!cash->Save())
    Fail("the fixture's cash account was not saved", -1);
  Fuzz->content = KvTest::BookContent();
}

int TotalChanges() { return sqlite3_total_changes(CurrentConnection()->Handle()); }

QString FromGbk(const QByteArray &bytes)
{
  QStringDecoder gbk("GB18030");
  return gbk.decode(bytes);
}

// An import: its result, and when it was refused, the book as it was.
void CheckImport(int result, int reader)
{
  const QString now = KvTest::BookContent();
  if (result != TImport::Imported && now != Fuzz->content)
    Fail("a refused document changed the book", reader);
  Fuzz->content = now;
}

void ImportFile(const QByteArray &document)
{
  QFile file(Fuzz->documentPath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(document) != document.size())
    Fail("the document could not be written", 0);
  file.close();
  TImport importer;
  importer.SelectAllSections();
  CheckImport(importer.ImportFromFile(Fuzz->documentPath, nullptr), 0);
}

void ImportPluginReply(const QByteArray &document)
{
  TImport importer;
  importer.Sections = quint16((1u << TInOut::AcctInfo) | (1u << TInOut::TransInfo));
  importer.Scope =
      TImport::TAccountScope{TStdAcct::OnlineAccounts(3, QStringLiteral("C01"), QStringLiteral("工资卡")), false};
  importer.UpdateAccounts = true;
  CheckImport(importer.ImportXmlText(FromGbk(document), nullptr), 1);
}

// A reply of the calculator service, read and, when it could be read, written.
void ServiceReply(int reader, const QByteArray &document)
{
  const int before = TotalChanges();
  TXmlDocument doc;
  QString why;
  if (!OnlineReply::Read(document, kMaxReplyBytes, doc, why)) {
    if (TotalChanges() != before)
      Fail("a reply that could not be read wrote to the book", reader);
    return;
  }
  TOnlineContext ctx;
  const TXmlElement &root = *doc.Root();
  switch (reader) {
  case 2:
  case 3: {
    const bool funds = reader == 3;
    OnlineReply::QuoteRecordCount(funds, root);
    OnlineApply::Quotes(funds, OnlineReply::QuoteLines(funds, root, QDate(2024, 6, 14)), QDate(), false, ctx);
    break;
  }
  case 4:
    OnlineReply::RateRecordCount(OnlineReply::DepositRates, root);
    OnlineApply::DepositRates(OnlineReply::RateLines(OnlineReply::DepositRates, root), ctx);
    break;
  case 5: OnlineApply::ExchangeRates(OnlineReply::RateLines(OnlineReply::ExchangeRates, root), ctx); break;
  default:
    OnlineApply::TradingFees(OnlineReply::RateLines(OnlineReply::TradingFees, root), ctx);
    OnlineReply::ServerDate(root);
    break;
  }
  Fuzz->content = KvTest::BookContent();
}

void OtherReply(int reader, const QByteArray &document)
{
  const int before = TotalChanges();
  switch (reader) {
  case 7: {
    TNewsList news;
    int minutes = 0;
    TAdPicture picture;
    news.ReadReply(document, kMaxReplyBytes, minutes, picture);
    while (news.NextNews())
      news.RemoveCurrentNews();
    break;
  }
  case 8: {
    Upgrade::TReply reply;
    QString why;
    Upgrade::ReadReply(document, kMaxReplyBytes, reply, why);
    break;
  }
  case 9:
    Upgrade::PatchProblem(Upgrade::ReadPatchInfo(document), 1, QStringLiteral("0003"), QStringLiteral("5.15.20240101"));
    break;
  default:
    if (PluginOffers::LooksLikeList(document))
      PluginOffers::Listed(PluginOffers::Read(document, QDate(2024, 6, 14)), {}, 0, Fuzz->home.path());
    break;
  }
  if (TotalChanges() != before)
    Fail("a reader that never writes wrote to the book", reader);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
  Fuzz = new TFuzzBook;
  qputenv("KORVANE_HOME", Fuzz->home.path().toUtf8());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(Quiet);
  Fuzz->app = std::make_unique<QCoreApplication>(*argc, *argv);
  Fuzz->settings = std::make_unique<TSettings>();
  Prompt::Install(&Fuzz->prompter);
  Fuzz->documentPath = Fuzz->home.filePath(QStringLiteral("document.xml"));
  NewBook();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size == 0)
    return 0;
  const int reader = data[0] % 11;
  const QByteArray document(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
  // what documents add is dropped now and then, so that the book stays small
  if (++Fuzz->runs % 2000 == 0)
    NewBook();
  switch (reader) {
  case 0: ImportFile(document); break;
  case 1: ImportPluginReply(document); break;
  case 2:
  case 3:
  case 4:
  case 5:
  case 6: ServiceReply(reader, document); break;
  default: OtherReply(reader, document); break;
  }
  if (TInOut::InOutRunning())
    Fail("the exchange flag stayed set", reader);
  return 0;
}
