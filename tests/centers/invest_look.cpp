// A picture of the investing center on an investment book (not a test):
// invest_look <folder> writes invest-center.png.

#include "InvestingCenterFm.h"
#include "InvestFixture.h"
#include "LookShot.h"
#include "SettingUT.h"
#include "LookStart.h"

#include <QApplication>

using namespace InvestTest;

int main(int argc, char *argv[])
{
  KvLook::TStart<InvestBook> look(argc, argv);
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
  TInvestingCenterFm fm;
  fm.resize(1000, 800);
  fm.show();
  fm.RefreshData();
  fm.ApplyTheme(1);
  QApplication::processEvents();
  // The whole column, not only the part the scroll box shows.
  QWidget *content = fm.ScrollContent;
  content->resize(980, content->sizeHint().height());
  return KvLook::Save(content, out, QStringLiteral("invest-center.png")) ? 0 : 1;
}
