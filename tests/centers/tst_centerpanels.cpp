// The panels a center makes through its base: the caption, the menu led by
// "关闭本区域显示" (kept in front of the items a panel type brings), the buttons a
// panel without a menu or without a close button leaves out, and what closing runs.

#include "CenterTestState.h"
#include "CenterFm.h"
#include "KvTest.h"
#include "TableChartPanel.h"

#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace CenterTest;

namespace {
// A center with nothing but the base's panels; the test makes the others.
class TProbeCenter : public TCenterFm {
public:
  TProbeCenter()
  {
    ClassName = QStringLiteral("TProbeCenter");
    FormCreate();
  }
  ~TProbeCenter() override { FormDestroy(); }
  QString GetTitle() override { return QStringLiteral("试验"); }
  using TCenterFm::MakePanel;
  using TCenterFm::NoCloseButton;
  using TCenterFm::PanelMenu;
  using TCenterFm::MakeStrip;
  using TCenterFm::PanelBody;
  using TCenterFm::PanelColumn;
};
}

class TestCenterPanels : public QObject {
  Q_OBJECT
private slots:
  void init() { StartCenterTest(m_settings, m_hints); }
  void cleanup() { EndCenterTest(m_settings); }
  void madePanel_data();
  void madePanel();
  void tableChartPanelMenu();

private:
  std::unique_ptr<TSettings> m_settings;
  int m_hints = 0;
};

void TestCenterPanels::madePanel_data()
{
  QTest::addColumn<int>("options");
  QTest::addColumn<bool>("ownClose");
  QTest::newRow("menu, default close") << int(TProbeCenter::PanelMenu) << false;
  QTest::newRow("menu, own close") << int(TProbeCenter::PanelMenu) << true;
  QTest::newRow("menu, no close button") << int(TProbeCenter::PanelMenu | TProbeCenter::NoCloseButton) << false;
  QTest::newRow("no menu") << 0 << true;
  QTest::newRow("no menu, no close button") << int(TProbeCenter::NoCloseButton) << false;
}

void TestCenterPanels::madePanel()
{
  QFETCH(int, options);
  QFETCH(bool, ownClose);
  TProbeCenter fm;
  int closes = 0;
  std::function<void()> closed;
  if (ownClose)
    closed = [&closes] { ++closes; };
  THeaderPanel *panel = fm.MakePanel(QStringLiteral("mpProbe"), QStringLiteral("试验"), options, closed);
  fm.PanelColumn()->addWidget(panel);
  fm.PanelBody(panel)->addWidget(new QWidget(panel));
  fm.show();
  QCOMPARE(panel->objectName(), QStringLiteral("mpProbe"));
  QCOMPARE(panel->Title(), QStringLiteral("试验"));
  QVERIFY(panel->layout());
  const bool menu = options & TProbeCenter::PanelMenu;
  QCOMPARE(panel->OperateButton()->isHidden(), !menu);
  QCOMPARE(panel->CloseButton()->isHidden(), bool(options & TProbeCenter::NoCloseButton));
  QCOMPARE(panel->OperateMenu() != nullptr, menu);
  if (menu) {
    QCOMPARE(panel->OperateMenu()->actions().first()->text(), QStringLiteral("关闭本区域显示"));
    panel->OperateMenu()->actions().first()->trigger();
  } else {
    fm.ClosePanel(panel);
  }
  // The hint first, then the owner's close, or the panel hidden.
  QCOMPARE(m_hints, 1);
  QCOMPARE(closes, ownClose ? 1 : 0);
  QCOMPARE(panel->isHidden(), !ownClose);
}

// A panel type with a menu of its own keeps its items, after the close item.
void TestCenterPanels::tableChartPanelMenu()
{
  TProbeCenter fm;
  auto *panel = fm.MakePanel<TTableChartPanel>(QStringLiteral("mpFigures"), QStringLiteral("图表"));
  panel->SetTable(new QWidget);
  panel->SetChart(new QWidget);
  QCOMPARE(panel->OperateMenu(), panel->Menu());
  const QList<QAction *> items = panel->Menu()->actions();
  QCOMPARE(items.size(), 3);
  QCOMPARE(items[0]->text(), QStringLiteral("关闭本区域显示"));
  QCOMPARE(items[1], panel->ShowTableItem());
  QCOMPARE(items[2], panel->ShowChartItem());
}

int main(int argc, char *argv[])
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestCenterPanels>(argc, argv);
}
#include "tst_centerpanels.moc"
