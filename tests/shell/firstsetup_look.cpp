// Pictures of the personalisation wizard's pages (not a test): saves one PNG per page
// into the folder given (default: the current one).
#include "FirstSetupDlg.h"
#include "WizardBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPixmap>

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  TFirstSetupDlg dlg(true);
  dlg.show();
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(dlg.HouseholdButton(1), &enter);
  for (int page = 0; page < 3; ++page) {
    QApplication::processEvents();
    dlg.grab().save(QDir(folder).filePath(QStringLiteral("firstsetup-%1.png").arg(page + 1)));
    dlg.WizardCtrl->NextPage();
  }
  return 0;
}
