// Pictures of entries opened for editing from each register they appear in (not a
// test): a foreign-exchange trade, a bond purchase, a loan repayment and a deposit
// maturity, each opened as the registers open it, from every account it touches.
// editfromregister_look <folder> writes <type>-<account>.png there (the whole screen,
// so run it under a window manager).
#include "EditCases.h"
#include "LookShot.h"
#include "SettingUT.h"
#include "TransDlgFm.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

using namespace EditCases;

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
  TSettings settings;
  RegisterBookServices();
  TransDlg::RegisterTransDialogs();
  const QList<QPair<int, const char *>> shown = {{TTT_CurrExchange, "dollars sold"},
                                                 {TTT_NMarketBondBuy, "bank money"},
                                                 {TTT_DebtPay, "repaid"},
                                                 {TTT_FixedDepositMature, "to the bank"}};
  for (const auto &[type, form] : shown) {
    const TCase &c = Cases().at(FindCase(type, form));
    Fixture f;
    const int id = SaveCase(c, f);
    for (const int acct : c.accts) {
      const QString name = QStringLiteral("%1-%2.png").arg(type).arg(acct);
      QTimer::singleShot(0, [&folder, name] {
        KvLook::RunLoop(400);
        KvLook::SaveScreen(folder, name);
        if (QWidget *w = QApplication::activeModalWidget())
          w->close();
      });
      TransDlg::TTransDlgFm::EditTransactionOfAcct(id, type, acct);
    }
  }
  return 0;
}
