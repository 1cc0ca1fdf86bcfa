// Pictures of the category tree, the person list and the split dialog on a book with a
// few months of household data (not a test): refdata_look <folder> writes
// categories.png, persons.png and split.png there. With a second argument it waits that
// many milliseconds on each window, for a picture of the whole screen.
#include "BookServices.h"
#include "CashTrans.h"
#include "CategoryListFm.h"
#include "DicTableUT.h"
#include "EditCategoryFm.h"
#include "FindDlgFM.h"
#include "LookShot.h"
#include "PersonDlg.h"
#include "sdObject.h"
#include "ModelFixture.h"
#include "PersonListFm.h"
#include "SettingUT.h"
#include "SplitIncExpDlgFm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QDir>
#include <QEventLoop>
#include <QTableWidget>
#include <QTimer>

using namespace ModelTest;

namespace {
// Inserts one category; parent 0 makes it a top-level one. Only top-level rows get a description,
// and only those of type 2 are mandatory: 201 is both described and mandatory, 210 (type 1) is
// just described, and 203, under 201, is neither.
void Category(int id, int parent, const char *name, int cType, int freq)
{
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) "
                      "values (?, ?, ?, ?, ?, ?, ?, 0)"),
       {id, parent, QString::fromUtf8(name), cType, freq, cType == 2 && parent == 0,
        parent == 0 ? QStringLiteral("家庭日常") : QString()});
}

// Waits in a local event loop instead of sleeping, so windows go on painting and timers go on
// firing.
void Wait(int ms)
{
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
}  // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  // Without a second argument each wait is 200 ms; text that is not a number gives 0.
  const int hold = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;
  TSettings settings;
  RegisterBookServices();
  TransDlg::RegisterTransDialogs();
  Book book;
  // The Freq of a parent is the sum of its children's: 12 + 20 + 8 = 40 here, and 10 + 5 = 15 for
  // 205.
  Category(201, 0, "餐饮", 2, 40);
  Category(202, 201, "早餐", 2, 12);
  Category(203, 201, "午餐", 2, 20);
  Category(204, 201, "买菜", 2, 8);
  Category(205, 0, "交通", 2, 15);
  Category(206, 205, "公交地铁", 2, 10);
  Category(207, 205, "打车", 2, 5);
  Category(208, 0, "居住", 2, 6);
  Category(209, 208, "水电燃气", 2, 6);
  Category(210, 0, "工资", 1, 3);
  Category(211, 0, "奖金", 1, 1);
  // Category() writes HideFlag 0, so the flag is set afterwards. This is also the category whose
  // name the find dialog is given below.
  Exec(QStringLiteral("update TBCategory set HideFlag=1 where ID=207"));
  const char *persons[][2] = {{"张伟", "0"}, {"李娜", "0"}, {"张小明", "0"}, {"王房东", "1"}, {"刘师傅", "1"},
                              {"工商银行", "2"}, {"招商银行", "2"}, {"平安保险", "2"}};
  int icon = 0;
  // Only persons of type 2 advance the icon counter, so the three of them get icons 0, 5 and 2 (10
  // % 8); the others get -1.
  for (const auto &p : persons)
    Exec(QStringLiteral("insert into TBPerson (Name, Type, Address, Connect, Birth, Sex, Icon) "
                        "values (?, ?, '北京市海淀区', '010-62345678', '1980-03-12', ?, ?)"),
         {QString::fromUtf8(p[0]), QString::fromLatin1(p[1]).toInt(), QString::fromUtf8(p[0]) == QStringLiteral("李娜"),
          QString::fromLatin1(p[1]) == QLatin1String("2") ? icon++ * 5 % 8 : -1});
  // The rows above went in by plain SQL, so the lists are rebuilt before any window reads them.
  RecreateDicTableList();
  BuildAcctObjBalance();
  // Three months of meals, fares and salaries.
  for (int m = 3; m <= 5; ++m)
    for (const auto &[cat, amount] : QList<QPair<int, int>>{{203, -2350}, {206, -480}, {209, -312}, {210, 12500}}) {
      // Spending is negative and income positive. In March, category 203 gives -2350 + 3.75 =
      // -2346.25 on day 5 (203 % 7 is 0), and 206 falls on day 8.
      TIncExp t;
      t.SetTransDate(QDate(2024, m, 5 + cat % 7));
      t.SetAccount(Cash);
      t.SetCategory(cat);
      t.SetAmount(Money::FromDouble(amount + m * 1.25));
      t.Save();
    }

  // Pictures one window by itself, after a wait that lets it lay out and paint, and hides it again
  // so that it does not stand in later screen pictures.
  auto show = [&](QWidget &w, const QString &name) {
    w.resize(900, 520);
    w.show();
    Wait(hold);
    w.grab().save(folder + u'/' + name);
    w.hide();
  };
  RefData::TCategoryListFm categories;
  categories.SelectID(203);
  show(categories, QStringLiteral("categories.png"));
  // The find dialog over the tree, standing on a sub-category it found.
  categories.show();
  categories.btnFind->click();
  if (TFindDlgFM *find = TFindDlgFM::Instance()) {
    find->ComboBox1->setCurrentIndex(1);
    find->ColumnChosen();
    find->Edit1->setText(QStringLiteral("打车"));
    find->FindNext();
    Wait(hold);
    KvLook::SaveScreen(QDir(folder), QStringLiteral("categories-find.png"));
  }
  CloseFindDialog();
  categories.hide();
  RefData::TPersonListFm people;
  show(people, QStringLiteral("persons.png"));

  TransDlg::TSplitIncExpDlgFm split;
  split.Mode = 0;
  // Fills the dialog from inside its own event loop: ExecuteDialog() below blocks, so the timer
  // has to be queued first. AcctID is set further down but still before this runs. The captures by
  // reference hold because split and folder outlive the call.
  QTimer::singleShot(0, [&] {
    const QList<std::tuple<int, int, QString, QString>> lines{{203, TransDlg::TSplitIncExpDlgFm::ColExp, "86.5", "周末聚餐"},
                                                              {204, TransDlg::TSplitIncExpDlgFm::ColExp, "1234.56", "超市"},
                                                              {206, TransDlg::TSplitIncExpDlgFm::ColExp, "-20", "退票"},
                                                              {211, TransDlg::TSplitIncExpDlgFm::ColInc, "3000", "季度奖"}};
    for (int r = 0; r < lines.size(); ++r) {
      const auto &[cat, column, amount, desc] = lines[r];
      split.SetRowCategory(r, cat);
      split.SetAmountText(r, column, amount);
      split.dxTreeList->item(r, TransDlg::TSplitIncExpDlgFm::ColDesp)->setText(desc);
    }
    Wait(hold);
    split.grab().save(folder + QStringLiteral("/split.png"));
    // Lets the blocked ExecuteDialog() return.
    split.reject();
  });
  split.AcctID = Cash;
  split.ExecuteDialog(nullptr);

  // The dialogs, each as it opens.
  auto shoot = [&](const QString &name) {
    // Must be armed before the call that opens the dialog, since that call blocks until close()
    // here ends it. The time counts from the arming, not from when the dialog appears. The name is
    // copied because the parameter is gone by the time the timer fires.
    QTimer::singleShot(hold, [name, folder] {
      if (QWidget *w = QApplication::activeModalWidget()) {
        w->grab().save(folder + u'/' + name);
        w->close();
      }
    });
  };
  shoot(QStringLiteral("category.png"));
  RefData::ExecuteCategoryDlg(203);
  shoot(QStringLiteral("person.png"));
  RefData::TPersonDlg::NewPerson(2);
  shoot(QStringLiteral("reconcile.png"));
  TransDlg::TTransDlgFm::NewTransaction(TTT_Reconcile, Cash);
  shoot(QStringLiteral("adjust.png"));
  TransDlg::TTransDlgFm::NewTransaction(TTT_CashAdjust, Cash);
  // Added only now, so the earlier pictures are taken without this account; the lists are rebuilt
  // before the debt dialog opens on it.
  AddAcct(10, 6, Rmb, QStringLiteral("借给朋友"));
  RecreateDicTableList();
  shoot(QStringLiteral("baddebt.png"));
  TransDlg::TTransDlgFm::NewTransaction(TTT_DebtAdjust, 10);
  return 0;
}
