// Pictures of the export dialog over a book of a few months of household data (not a
// test): run under a display with a window manager. The dialog's two pages are saved as
// <folder>/export-basic.png and export-options.png; then an export of the whole book
// runs and the screen is saved while it runs (export-running-*.png: the dialog's bar and
// the progress window moving).
//
//   KORVANE_HOME=$(mktemp -d) exportdialog_look <folder> [<days of data>]
#include "AcctObjBalance.h"
#include "Book.h"
#include "BookDialogHost.h"
#include "CashTrans.h"
#include "DatetimePicker.h"
#include "ExportDataFm.h"
#include "KvTest.h"
#include "Prompt.h"
#include "SettingUT.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {
// One day of a household: lunch from the wallet, the month's salary and rent through
// the bank card, cash drawn every week.
void AddDays(int days)
{
  TKvQuery q;
  q.ExecSQL(QStringLiteral("insert into TBPerson (ID, Name, Type, Icon) values (50, '王芳', 0, -1)"));
  q.ExecSQL(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType, Owner) values "
                           "(1, '钱包', 1, 0, 1, 50), (2, '工资卡', 2, 0, 1, 50)"));
  BuildAcctObjBalance();
  const QDate first = QDate(2024, 1, 1);
  for (int day = 0; day < days; ++day) {
    const QDate date = first.addDays(day);
    auto save = [&date](TStdTransaction &t, const QString &text) {
      t.SetTransDate(date);
      t.Description = text;
      t.Save();
    };
    TIncExp lunch;
    lunch.SetAccount(1);
    lunch.SetCategory(4);
    lunch.SetAmount(Money::FromDouble(18 + day % 7));
    save(lunch, QStringLiteral("午饭"));
    if (date.day() == 10) {
      TIncExp salary;
      salary.SetAccount(2);
      salary.SetCategory(3);
      salary.SetAmount(Money::FromDouble(9500));
      save(salary, QStringLiteral("%1月工资").arg(date.month()));
    }
    if (date.dayOfWeek() == 6) {
      std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(TTT_CashXfer);
      auto *x = dynamic_cast<TXfer *>(t.get());
      x->SetFromAcct(2);
      x->SetToAcct(1);
      x->SetCurrency(1);
      x->SetAmount(Money::FromDouble(300));
      save(*t, QStringLiteral("取现"));
    }
  }
}

void SaveScreen(const QString &file) { QGuiApplication::primaryScreen()->grabWindow(0).save(file); }
} // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  TSettings settings;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  QDir().mkpath(folder);
  KvTest::TemplateBook file(QStringLiteral("我的家.kv4"));
  TBook book(&file.Connection());
  book.FileName = file.Path();
  AddDays(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 180);
  BookDialogHost().Book = &book;
  ScriptedPrompter answers;
  {
    TExportDataFm f;
    f.show();
    QTest::qWait(900);
    SaveScreen(folder + QStringLiteral("/export-basic.png"));
    f.RzPageControl1->setCurrentIndex(1);
    QTest::qWait(500);
    SaveScreen(folder + QStringLiteral("/export-options.png"));
    f.RzPageControl1->setCurrentIndex(0);
    f.edName->setText(folder + QStringLiteral("/全部.xml"));
    f.dpkBeginDate->setDate(QDate(2024, 1, 1));
    QTest::qWait(300);
    for (int i = 0; i < 3; ++i)
      QTimer::singleShot(60 + 90 * i, [=] { SaveScreen(folder + QStringLiteral("/export-running-%1.png").arg(i + 1)); });
    f.BtnOkClick();
  }
  for (const QString &text : answers.Texts())
    qInfo("%s", qPrintable(text));
  ResetBookDialogHost();
  return 0;
}
