// Pictures of the cash wizard's two pages on a fixture book (not a test):
// acctwiz_look <folder> writes cash-p1.png and cash-p2.png there.

#include "AcctWizards.h"
#include "Calculator.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "NewCashAcct.h"
#include "WizardBar.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char **argv)
{
  QTemporaryDir home;
  // Set before the application and the book exist, so they start with the temporary folder. As
  // home is declared first, the folder is deleted only after both are destroyed.
  qputenv("KORVANE_HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  // Read after QApplication is built, because it takes Qt's own options, such as -platform, out of
  // argv.
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  ModelTest::Book book;
  RecreateDicTableList();
  {
    TNewCashAcct wizard;
    wizard.PrepareGuide();
    wizard.show();
    QTest::qWait(300);
    wizard.grab().save(folder + QStringLiteral("/cash-p1.png"));
    QTest::mouseClick(wizard.WizardCtrl->NextButton(), Qt::LeftButton);
    wizard.edtOpenBalance->setFocus();
    // Selects the present text so that the typed digits replace it instead of being added to it.
    wizard.edtOpenBalance->selectAll();
    QTest::keyClicks(wizard.edtOpenBalance, QStringLiteral("1234.5"));
    QTest::qWait(300);
    wizard.grab().save(folder + QStringLiteral("/cash-p2.png"));
  }
  FreeDicTableList();
  return 0;
}
