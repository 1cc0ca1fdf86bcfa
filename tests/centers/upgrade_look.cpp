// Pictures of the main window on a household book of a few months with two items of
// the maker's news in its news strip, and of the upgrade question with the service's
// hint (not a test). Both come from a local https service, through the program's own
// fetch and upgrade client. The question is answered "否" first, then "是": the package,
// signed with a key made for the run, checks out and is handed to an upgrade program
// that is not there (upgrade-handover.png says so), so the program keeps running.
//   upgrade_look <folder>   writes news-1.png, news-2.png, upgrade-question.png and
//                           upgrade-handover.png

#include "Book.h"
#include "BookExchange.h"
#include "BookFixture.h"
#include "BookServices.h"
#include "CenterForms.h"
#include "Clock.h"
#include "Commands.h"
#include "DBAccess.h"
#include "FakeHttpsServer.h"
#include "HouseholdDays.h"
#include "KVIniFile.h"
#include "LookShot.h"
#include "LookStart.h"
#include "MainForm.h"
#include "MessageBoxPrompter.h"
#include "News.h"
#include "NewsService.h"
#include "ProgramUpgrade.h"
#include "QtChinese.h"
#include "SettingUT.h"
#include "SigningKey.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QDir>
#include <QTest>
#include <QTimer>

namespace {
const QByteArray kNewsReply =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><COMMENDLIST INTERVAL=\"60\">"
    "<COMMEND ID=\"n1\" URL=\"{root}/news/1.htm\" NavStyle=\"0\" Title=\"新版本预告\" PubDate=\"2024-06-20\">"
    "下个月的版本将加入家庭账单的月度对比图。</COMMEND>"
    "<COMMEND ID=\"n2\" URL=\"{root}/news/2.htm\" NavStyle=\"0\" Title=\"理财小知识\" PubDate=\"2024-06-25\">"
    "每月先存后花：工资到账后先转出三成到定期账户。</COMMEND>"
    "<PICTURE ID=\"p1\" HREF=\"{root}/ad/summer.htm\">{root}/ad/summer.gif</PICTURE>"
    "</COMMENDLIST>";
const QByteArray kUpgradeReply =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><ROOT><LATESTVERSION>5.16.20240701</LATESTVERSION>"
    "<HINT>发现新版本 5.16，修正了报表打印时金额列被截断的问题，并加快了大账簿的打开速度。\\r\\n"
    "是否现在升级？升级前将保存并关闭当前账簿。</HINT><FORCEUPGRADE>FALSE</FORCEUPGRADE>"
    "<PACKAGEURL><PACKAGEURLDETAIL VER=\"5.16.20240701\">{root}/pkg/korvane-5.16.pkg</PACKAGEURLDETAIL>"
    "</PACKAGEURL></ROOT>";

const QByteArray kPackage = "korvane 5.16 package";

// The key pair made for this run; the program takes its public key as its own.
const KvTest::SigningKey &Keys()
{
  static const KvTest::SigningKey keys;
  return keys;
}

// The news picture: a small banner drawn here.
QByteArray Banner()
{
  QImage image(170, 90, QImage::Format_RGB32);
  image.fill(QColor(0x2e, 0x8b, 0x2e));
  QPainter painter(&image);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(20);
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("夏季理财讲座"));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}
}  // namespace

int main(int argc, char **argv)
{
  KvLook::THome home;
  QApplication app(argc, argv);
  QtChinese::Install();
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
  Clock::SetFixed(QDateTime(QDate(2024, 6, 30), QTime(10, 0)));
  KvTest::FakeHttpsServer::Trust();
  std::unique_ptr<KvTest::FakeHttpsServer> server;
  server = std::make_unique<KvTest::FakeHttpsServer>([&server](const QByteArray &path) {
    const QByteArray root = server->Root().toUtf8();
    if (path.startsWith("/getNews.aspx"))
      return KvTest::HttpReply(200, QByteArray(kNewsReply).replace("{root}", root));
    if (path == "/ad/summer.gif")
      return KvTest::HttpReply(200, Banner());
    if (path.startsWith("/webservice/caculator/SDSoftwareUpgrade.aspx"))
      return KvTest::HttpReply(200, QByteArray(kUpgradeReply).replace("{root}", root));
    if (path == "/pkg/korvane-5.16.pkg")
      return KvTest::HttpReply(200, kPackage);
    if (path == "/pkg/korvane-5.16.pkg.sig")
      return KvTest::HttpReply(200, Keys().Sign(kPackage).toBase64());
    return KvTest::HttpReply(404, "");
  });
  TSettings settings;
  settings.SetShowNews(true);
  settings.IniFile().WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL"), server->Root());
  MessageBoxPrompter prompter;
  Prompt::Install(&prompter);
  RegisterBookServices();
  RegisterCenters();
  InstallNewsService();
  InstallProgramUpgrade();
  TDBConnect connect;
  TBook book(&connect);
  {
    TMainForm form(book);
    form.resize(1100, 720);
    if (!form.OpenBook(KvTest::NewBook(QStringLiteral("我的家.kv4"))))
      return 1;
    AddHouseholdDays(180);
    form.Ctrl().RefreshCurrent();
    form.show();
    KvLook::RunLoop(500);

    // The news page's two items, one after the other in the strip.
    BookExchange().StartNewsFetch(&form);
    KvLook::RunLoop(500);
    KvLook::SaveScreen(out, QStringLiteral("news-1.png"));
    form.News()->ShowNextItem();
    KvLook::RunLoop(300);
    KvLook::SaveScreen(out, QStringLiteral("news-2.png"));

    // The menu's online upgrade: the hint as a question, answered "否".
    QTimer::singleShot(1500, [&out] {
      KvLook::SaveScreen(out, QStringLiteral("upgrade-question.png"));
      if (QWidget *box = QApplication::activeModalWidget())
        QTest::keyClick(box, Qt::Key_Escape);
    });
    Commands::CheckUpgrade(form.CommandContext(), false, QString());

    // "是": the signed package checks out; the hand-over finds no upgrade program.
    const KvTest::ProgramKeyScope programKey(Keys().pk);
    QTimer::singleShot(1500, [] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        if (QAbstractButton *yes = box->button(QMessageBox::Yes))
          yes->click();
    });
    QTimer::singleShot(4000, [&out] {
      KvLook::SaveScreen(out, QStringLiteral("upgrade-handover.png"));
      if (QWidget *box = QApplication::activeModalWidget())
        QTest::keyClick(box, Qt::Key_Escape);
    });
    Commands::CheckUpgrade(form.CommandContext(), false, QString());
    form.CloseBook();
  }
  return 0;
}
