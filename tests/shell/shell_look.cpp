// Shows the main controller's docking with two stand-in child windows, for a look at
// the frame: run it under a display (or xvfb-run) and take a picture of the screen.
//   shell_look [seconds] [theme]   stays that long (default 5), then ends; in that theme.

#include "BusinessUT.h"
#include "ShellFakes.h"
#include "Themes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTimer>

namespace {
// The navigation bar drawn as a list.
class TListViewBar : public TFakeViewBar {
public:
  explicit TListViewBar(QListWidget *list) : m_list(list) {}
  void AddBar(int group, int number, int after, const QString &caption, int objectID, const QString &className) override
  {
    TFakeViewBar::AddBar(group, number, after, caption, objectID, className);
    Draw();
  }
  void RemoveBars(int number, int objectID, bool anyObject) override
  {
    TFakeViewBar::RemoveBars(number, objectID, anyObject);
    Draw();
  }
  void SelectBar(const QString &className, int objectID) override
  {
    TFakeViewBar::SelectBar(className, objectID);
    Draw();
  }

private:
  void Draw()
  {
    m_list->clear();
    for (const TBarLine &line : Lines) {
      auto *item = new QListWidgetItem((line.group > 0 ? QStringLiteral("  ") : QString()) + line.caption, m_list);
      if (Selected.compare(line.className + QLatin1Char('/') + QString::number(line.objectID), Qt::CaseInsensitive) == 0)
        m_list->setCurrentItem(item);
    }
  }
  QListWidget *m_list;
};
}

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;

  if (argc > 2)
    Themes::SwitchTheme(QString::fromLocal8Bit(argv[2]));
  SetDataVersion(1);  // as after a book opened: every first show refreshes
  TFakeClasses classes;
  classes.Add(QStringLiteral("TFinanceCenterFm")).title = QStringLiteral("财务首页");
  classes.Add(QStringLiteral("TCashRegisterFm")).title = QStringLiteral("现金账户%1");
  classes.Add(QStringLiteral("TAccountManagerFm")).title = QStringLiteral("账户管理");

  TFakeMainWindow main;
  main.setWindowTitle(QStringLiteral("澜衡dare"));
  auto *list = new QListWidget(&main);
  list->setFixedWidth(180);
  auto *row = new QHBoxLayout(&main);
  row->addWidget(list);
  row->addWidget(main.Panel, 1);
  TListViewBar bar(list);
  TMainCtrl ctrl(&main, &bar, main.Panel, &main);
  main.Ctrl = &ctrl;
  bar.AddBar(-1, 1, 0, QStringLiteral("财务首页"), 0, QStringLiteral("TFinanceCenterFm"));

  ctrl.ShowChild(QStringLiteral("TCashRegisterFm"), 1);
  ctrl.ShowChild(QStringLiteral("TAccountManagerFm"), 0);
  ctrl.ShowChild(QStringLiteral("TCashRegisterFm"), 2);
  main.setWindowTitle(main.Title);
  main.resize(900, 560);
  main.move(20, 20);
  main.show();
  QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
  return app.exec();
}
