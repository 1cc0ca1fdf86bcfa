// Pictures of the online update window on a household book (not a test):
// onlineupdate_look <folder> writes online-update-onestep.png (the one-step page after a
// run against a local server, its log filled) and online-update-prices.png (the stock
// price page).

#include "CenterFixture.h"
#include "FakeHttpsServer.h"
#include "KVIniFile.h"
#include "LookShot.h"
#include "LookStart.h"
#include "OnlineUpdateFm.h"
#include "SettingUT.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>

using namespace CenterTest;

namespace {
// Builds a whole HTTP answer whose XML body holds one string element. The records travel inside it
// as escaped text, so their own elements appear once that text has been unescaped. pad appends
// that many blanks after the closing tag, which makes the body longer without changing its XML
// content.
QByteArray Reply(const QString &records, int pad)
{
  QString escaped = records;
  escaped.replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
  const QByteArray body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><string>" + escaped.toUtf8() + "</string>" + QByteArray(pad, ' ');
  // The length is taken from the UTF-8 bytes with the padding included; counting characters would
  // come out too small, since a Chinese character here takes three bytes.
  return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray Answer(const QByteArray &path)
{
  if (path.contains("LatestSecuritiesPrices"))
    return Reply(
        QStringLiteral("<PRICE><TBDATE><DATE>2024-06-13</DATE></TBDATE>"
                       "<SPJ><DM>000001</DM><JC>平安银行</JC><CS>1</CS><LB1>3</LB1><LB2>1</LB2><JG>10.52</JG></SPJ>"
                       "<SPJ><DM>600036</DM><JC>招商银行</JC><CS>0</CS><LB1>3</LB1><LB2>1</LB2><JG>33.18</JG></SPJ>"
                       "</PRICE>"),
        9000);
  if (path.contains("LatestOpenFundNetValue"))
    return Reply(
        QStringLiteral("<OPENFUNDNETVALUE><TBDATE><DATE>2024-06-13</DATE></TBDATE><TBOPENFUNDNETVALUE><CoDe>110011"
                       "</CoDe><SHORTNAME>易方达中小盘</SHORTNAME><MARKETPLACE>1</MARKETPLACE><FUNDPERNETVALUE>3.1825"
                       "</FUNDPERNETVALUE></TBOPENFUNDNETVALUE></OPENFUNDNETVALUE>"),
        3000);
  // Must be tested before SaveRate, which is also contained in this name: in the other order the
  // request would get the empty X record below.
  if (path.contains("RMBSaveRate"))
    return Reply(QStringLiteral("<INFORMBSAVERATE><TYPEID>1</TYPEID><SAVEENDTERM>12</SAVEENDTERM><RATE>1.45</RATE>"
                                "</INFORMBSAVERATE>"),
                 0);
  if (path.contains("SaveRate"))
    return Reply(QStringLiteral("<X/>"), 0);
  if (path.contains("ExchangeRate"))
    return Reply(QStringLiteral("<INFOQUOTEPRICE><CURRNAME>美元</CURRNAME><CURRSYMBOL>USD</CURRSYMBOL><SELLPRICE>7.1268"
                                "</SELLPRICE></INFOQUOTEPRICE>"),
                 0);
  // A path that matches nothing gets a 404 with a two-byte body, as its Content-Length says.
  return "HTTP/1.1 404 X\r\nContent-Length: 2\r\n\r\nno";
}
}

int main(int argc, char *argv[])
{
  KvLook::TStart<HouseholdBook> look(argc, argv);
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
  KvTest::FakeHttpsServer::Trust();
  KvTest::FakeHttpsServer server(Answer);
  TKVIniFile &ini = Settings()->IniFile();
  // Stored before the window is made and the update started, so that the run goes to the local
  // server.
  ini.WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL"), server.Root());
  TOnlineUpdateFm fm;
  fm.ShowPage(0, false);
  fm.show();
  fm.UpdateClick();
  KvLook::SaveScreen(out, QStringLiteral("online-update-onestep.png"));
  // Page 1 is the stock price page; the second picture comes from the same window after the update
  // has run.
  fm.PageControl->setCurrentIndex(1);
  KvLook::SaveScreen(out, QStringLiteral("online-update-prices.png"));
  return 0;
}
