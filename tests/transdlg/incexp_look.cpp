// Pictures of the income and expense dialog on a book with a few months of data (not a
// test): incexp_look <folder> writes incexp.png and fee.png there.
#include "BookServices.h"
#include "CashTrans.h"
#include "Clock.h"
#include "DicTableUT.h"
#include "IncExpDlgFm.h"
#include "ModelFixture.h"
#include "SettingUT.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

using namespace TransDlg;

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  TSettings settings;
  RegisterBookServices();
  RegisterTransDialogs();
  ModelTest::Book book;
  for (int id : {201, 202, 203})
    ModelTest::Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, "
                                   "HideFlag) values (?, 0, ?, ?, 0, 0, '', 0)"),
                    {id, id == 201 ? QStringLiteral("餐饮") : id == 202 ? QStringLiteral("工资收入") : QStringLiteral("交通"),
                     id == 202 ? 1 : 2});
  ModelTest::Exec(QStringLiteral("insert into TBPerson (Name, Type) values ('张三', 0)"));
  RecreateDicTableList();
  BuildAcctObjBalance();
  TIncExp stored;
  stored.SetTransDate(QDate(2024, 5, 3));
  stored.Description = QStringLiteral("五月工资");
  stored.SetAccount(ModelTest::Bank);
  stored.SetCategory(202);
  stored.SetAmount(Money::Parse(QStringLiteral("12345.6")));
  stored.Save();
  auto shoot = [&](const QString &name) {
    QTimer::singleShot(300, [name, folder] {
      QWidget *w = QApplication::activeModalWidget();
      if (!w)
        return;
      w->grab().save(folder + u'/' + name);
      w->close();
    });
  };
  shoot(QStringLiteral("incexp.png"));
  TTransDlgFm::EditTransaction(stored.ID);
  shoot(QStringLiteral("fee.png"));
  TTransDlgFm::NewTransaction(TTT_InvestFee, ModelTest::Cash);
  return 0;
}
