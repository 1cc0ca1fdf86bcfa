/*
 * Builds one table of commands at first use, finds rows in it by upper-cased name, and runs them
 * against a TCommandContext. A name goes through Find to a row, and Run then tests for an open
 * book, asks Available, and calls the row's own function. The row functions and their Built tests
 * ask the service registries at the moment they are called, so a dialog installed after the table
 * was built still counts. The rest fills the account menus, hands over to an upgrade and opens
 * addresses, using the same context and the same CommandServices object.
 */
#include "Commands.h"

#include "AcctServices.h"
#include "Browser.h"
#include "Book.h"
#include "BusinessUT.h"
#include "BookExchange.h"
#include "ChildForm.h"
#include "Clock.h"
#include "DicTableUT.h"
#include "KvMessages.h"
#include "MainCtrl.h"
#include "NewItems.h"
#include "PlanningServices.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"
#include "WindowClasses.h"
#include "sdObject.h"
#include "sdUtils.h"

#include "DicList.h"

#include <QMenu>
#include <QSet>
#include <QFileDialog>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>

namespace {

// ---- the shapes of a command ----

using TRun = std::function<void(TCommandContext &)>;

// The base of the other builders. OpensClass, TransType and Built keep their defaults, which
// Available reads as "no condition", so a row made by this alone is available at any time. The
// caption is read as UTF-8 because it holds Chinese text; the name must stay within Latin-1.
TCommand Do(const char *name, const char *caption, bool link, bool needsBook, TRun run)
{
  TCommand c;
  c.Name = QString::fromLatin1(name);
  c.Caption = QString::fromUtf8(caption);
  c.Link = link;
  c.NeedsBook = needsBook;
  c.Run = std::move(run);
  return c;
}

// A command that reaches a dialog of another layer: available while built() says that
// dialog is installed.
TCommand Needs(TCommand c, std::function<bool()> built)
{
  // The test is stored, not evaluated: Available calls it anew each time, so the answer follows
  // the registry as entries come and go.
  c.Built = std::move(built);
  return c;
}

// The entry of a registry, called when it is installed.
template <typename F, typename... A> void CallIf(const F &entry, A &&...args)
{
  // Calling an empty std::function throws, so an entry that is not installed is passed over here.
  if (entry)
    entry(std::forward<A>(args)...);
}

TCommand Open(const char *name, const char *caption, const char *className, int objectID = 0, int page = 0)
{
  // The lambda below keeps its own QString copy of the class name and so does not depend on the
  // caller's pointer.
  const QString cls = QString::fromLatin1(className);
  TCommand c = Do(name, caption, false, true, [cls, objectID, page](TCommandContext &ctx) {
    if (ctx.Ctrl)
      ctx.Ctrl->ShowChild(cls, objectID, false, page);
  });
  // Available checks this class against the class table before the row runs. As an example,
  // "FinanceTour" passes 5 and 0 and ends in ShowChild(cls, 5, false, 0).
  c.OpensClass = cls;
  return c;
}

TCommand Trans(const char *name, int transType)
{
  TCommand c = Do(name, "", true, true, [transType](TCommandContext &) {
    TransDlgs::NewTransaction(transType, 0, 0, 0);
  });
  // Recording the type lets Available ask TransDlgs::Has, so these rows need no Built test of
  // their own.
  c.TransType = transType;
  return c;
}

TCommand NewOfType(const char *name, int kind, int option = 0)
{
  // Two things must hold: the wizard entry is installed and an account of this kind can be made.
  // The option goes to the wizard but takes no part in the test, so the three "_NewDebt..." rows
  // of kind 6 (options 0, -1 and -2) become available together.
  return Needs(Do(name, "", true, true,
                  [kind, option](TCommandContext &) {
                    if (CommandServices().NewAccountOfType)
                      CommandServices().NewAccountOfType(kind, option, true);
                  }),
               [kind] { return bool(CommandServices().NewAccountOfType) && CanMakeAccountOfType(kind); });
}

TCommand NewOfKind(const char *name, const char *caption, bool link, int kindGroup)
{
  // The service receives the group number as it is, while the test first turns it into needs and
  // then into a mask of account types. Changing the group of a row therefore changes both what is
  // offered and when it is available.
  return Needs(Do(name, caption, link, true,
                  [kindGroup](TCommandContext &) {
                    if (CommandServices().NewAccountOfKind)
                      CommandServices().NewAccountOfKind(kindGroup, true);
                  }),
               [kindGroup] {
                 return bool(CommandServices().NewAccountOfKind) &&
                        CanMakeAccountOfMask(NeedsToAcctTypeMask(NeedsOfKindGroup(kindGroup)));
               });
}

TCommand Guide(const char *name, int kindMask)
{
  // The mask has one bit for each kind, 1 shifted left by the kind: "_GuideBankAcct" passes 44,
  // which is 4 + 8 + 32, the kinds 2, 3 and 5.
  return Do(name, "", true, true, [kindMask](TCommandContext &) {
    if (CommandServices().OpenFirstAccountOfMask)
      CommandServices().OpenFirstAccountOfMask(kindMask);
  });
}

// The new-account item of an account menu: a kind above 0 runs that kind's wizard, 0
// or less offers the kinds of that group.
TCommand MenuNewAccount(const char *name, int remembered)
{
  // The sign of remembered picks the service. 7 runs the wizard of kind 7 with option 1, and -2
  // offers the kinds of group 2.
  return Needs(Do(name, "新建账户(&N)", false, true,
                  [remembered](TCommandContext &) {
                    if (remembered > 0) {
                      if (CommandServices().NewAccountOfType)
                        CommandServices().NewAccountOfType(remembered, 1, true);
                    } else if (CommandServices().NewAccountOfKind) {
                      // The group is stored negated, so the sign is turned back before the call:
                      // -3 asks for group 3.
                      CommandServices().NewAccountOfKind(-remembered, true);
                    }
                  }),
               [remembered] {
                 // The same split on the sign as in the run function above. The two must stay
                 // alike, or the item would be enabled for one service and call the other.
                 if (remembered > 0)
                   return bool(CommandServices().NewAccountOfType) && CanMakeAccountOfType(remembered);
                 return bool(CommandServices().NewAccountOfKind) &&
                        CanMakeAccountOfMask(NeedsToAcctTypeMask(NeedsOfKindGroup(-remembered)));
               });
}

TCommand OnlineUpdate(const char *name, const char *caption, int page, bool hideOneStep)
{
  return Do(name, caption, true, true, [page, hideOneStep](TCommandContext &) {
    BookExchange().ShowOnlineUpdate(page, hideOneStep);
  });
}

TCommand State(const char *name, const char *caption, TRun run)
{
  TCommand c = Do(name, caption, false, true, std::move(run));
  // OwnState leaves enabling and disabling to the main window, since whether these buttons apply
  // changes with the current page. Their functions still check the controller themselves.
  c.OwnState = true;
  return c;
}

// MainWindow is a QPointer, so this gives null once the window has been destroyed.
QWidget *Owner(const TCommandContext &ctx) { return ctx.MainWindow.data(); }


void StartCalculator(TCommandContext &)
{
  // The message appears when the entry ran and found no calculator. An empty entry stays silent,
  // like a cancelled dialog.
  if (CommandServices().StartCalculator && !CommandServices().StartCalculator())
    ShowMsg(QStringLiteral("没有找到桌面计算器程序。请先安装一个计算器（例如 gnome-calculator、kcalc 或 galculator）。"),
            QString(), MB::ICONWARNING);
}

// Today's diary note; a financial calendar on show redraws its month when it changed.
void WriteDiary(TCommandContext &ctx)
{
  // The rest runs when the diary call returned true and a window is current; otherwise there is
  // nothing to redraw.
  if (!PlanningServices::EditDiaryOfDate(Clock::Today()) || !ctx.Ctrl || !ctx.Ctrl->Current)
    return;
  if (ctx.Ctrl->Current->ClassName.compare(QLatin1String(WindowClass::FinancialCalendar), Qt::CaseInsensitive) == 0)
    SendKvMessage(ctx.Ctrl->Current, KvMsg::RefreshData);
}

// The current window becomes the page the book opens with, when the user agrees.
void SetStartPage(TCommandContext &ctx)
{
  if (!ctx.Ctrl || !ctx.Ctrl->Current)
    return;
  TChildForm *window = ctx.Ctrl->Current;
  // Typographic quotation marks around the title; the question and the confirmation below both use
  // this text.
  const QString quoted = QStringLiteral("\u201C%1\u201D").arg(window->GetTitle());
  if (Prompt::Ask({QStringLiteral("您是否真的希望将当前页面%1设置为首页？").arg(quoted), QStringLiteral("操作确认"),
                   MB::YESNO | MB::ICONQUESTION}) != ID::YES)
    return;
  TBusiSetting local;
  // The page is kept as three parts: the window's class, its object and the page it remembers.
  // When saving returns false the user is told so and the confirmation is not shown.
  if (!BookSetting(local).SetHomePage(window->ClassName, window->ObjectID, window->RememberPage)) {
    ShowMsg(QStringLiteral("首页没有保存。"), QString(), MB::ICONWARNING);
    return;
  }
  ShowMsg(QStringLiteral("您已将 %1 设置为首页，下次进入软件时将直接进入该页面。").arg(quoted), QString(),
          MB::ICONWARNING);
}

void OfflineUpgrade(TCommandContext &ctx)
{
  const QString file = CommandServices().ChooseUpgradeFile ? CommandServices().ChooseUpgradeFile(Owner(ctx))
                                                           : QString();
  // An empty name must stop here, because CheckUpgrade takes an empty patch file as a request for
  // the online upgrade. Without this test, cancelling the file dialog would start that instead.
  if (!file.isEmpty())
    Commands::CheckUpgrade(ctx, false, file);
}

void HelpContents(TCommandContext &ctx)
{
  // With a current window the help opens for its class, otherwise at its general start.
  if (!ctx.Ctrl)
    return;
  if (ctx.Ctrl->Current)
    ctx.Ctrl->ShowHelp(ctx.Ctrl->Current->ClassName);
  else
    ctx.Ctrl->ShowHelp();
}

// Called once, by Table(). The position of a row is what IndexByName stores, and the order is the
// menu order, so a new row belongs beside its neighbours of the same menu. Nothing in here may
// call Table() or Find(), since the static list they return is still being built.
QList<TCommand> BuildTable()
{
  // The class table's rows come first; a class whose Command is null gets no row here.
  QList<TCommand> t;
  // ---- the windows of the class table that have a command of their own
  for (const TWindowClass &w : WindowClasses::All())
    if (w.Command)
      t << Open(w.Command, w.Caption, w.Name);
  // ---- book files
  t << Do("_OpenBook", "新建/打开账簿(&O)", true, false,
          [](TCommandContext &ctx) { PostKvMessage(Owner(ctx), KvMsg::OpenBook, 0, 0); })
    << Needs(Do("_CompactBook", "账薄整理(&C)", true, true, [](TCommandContext &) { CallIf(BookExchange().ShowCompactDialog); }),
             [] { return bool(BookExchange().ShowCompactDialog); })
    << Needs(Do("_CheckBook", "账薄结算(&S)", true, true, [](TCommandContext &) { CallIf(BookExchange().ShowCheckBookDialog); }),
             [] { return bool(BookExchange().ShowCheckBookDialog); })
    << Needs(Do("_BackupBook", "账薄备份(&B)", true, true, [](TCommandContext &) { CallIf(BookExchange().ShowBackupDialog); }),
             [] { return bool(BookExchange().ShowBackupDialog); })
    << Needs(Do("_RestoreBook", "账薄恢复(&R)", true, true, [](TCommandContext &) { CallIf(BookExchange().ShowRestoreDialog); }),
             [] { return bool(BookExchange().ShowRestoreDialog); })
    << Needs(Do("_SetBookPassword", "设置账薄密码(&P)", true, true,
                [](TCommandContext &) { CallIf(BookExchange().ShowPasswordDialog); }),
             [] { return bool(BookExchange().ShowPasswordDialog); })
    << Needs(Do("_ImportData", "数据导入(&I)", true, true,
                [](TCommandContext &ctx) { CallIf(BookExchange().ShowImportDataDialog, Owner(ctx)); }),
             [] { return bool(BookExchange().ShowImportDataDialog); })
    << Needs(Do("_ExportData", "数据导出(&E)", true, true,
                [](TCommandContext &ctx) { CallIf(BookExchange().ShowExportDataDialog, Owner(ctx)); }),
             [] { return bool(BookExchange().ShowExportDataDialog); })
    << Do("Exit", "退出(&X)", false, false, [](TCommandContext &ctx) {
         // The exit procedure belongs to the main window and is optional in the context.
         if (ctx.Exit)
           ctx.Exit();
       });
  // ---- keeping the books
  t << MenuNewAccount("NewCashFromMenu", 1)
    << MenuNewAccount("NewBankFromMenu", -2) << MenuNewAccount("NewInvestFromMenu", -3)
    << MenuNewAccount("NewAssetFromMenu", 7) << MenuNewAccount("NewPracFromMenu", 11)
    << MenuNewAccount("NewDebtFromMenu", 6) << MenuNewAccount("NewInsureFromMenu", 13);
  // ---- data and settings
  t << Needs(Do("_IncExpCapionEdit", "备选收支说明(&B)", true, true,
                [](TCommandContext &) { AcctService::ShowIncExpCaptionList(); }),
             [] { return bool(AcctServices().ShowIncExpCaptionList); })
    << Needs(Do("_FeeSet", "证券交易费率(&F)", true, true,
                [](TCommandContext &ctx) { AcctService::ShowFeeRatesDialog(Owner(ctx)); }),
             [] { return bool(AcctServices().ShowFeeRatesDialog); })
    << Needs(Do("_SavingRate", "存款利率(&R)", true, true, [](TCommandContext &) { AcctService::ShowSavingRates(); }),
             [] { return bool(AcctServices().ShowSavingRates); })
    << OnlineUpdate("_UpdateData", "获取相关利率/汇率/费率(&G)", 3, true)
    << Needs(Do("ThemeManager", "主题管理器", false, false,
                [](TCommandContext &) { CallIf(CommandServices().ShowThemeManager); }),
             [] { return bool(CommandServices().ShowThemeManager); })
    << Needs(Do("_SysSetting", "系统设置(&T)", true, false,
                [](TCommandContext &) { CallIf(CommandServices().ShowSettings, 1); }),
             [] { return bool(CommandServices().ShowSettings); });
  // ---- plans
  t << Needs(Do("_Goal", "理财目标(&G)", true, true, [](TCommandContext &) { PlanningServices::ShowGoalSetDialog(); }),
             [] { return bool(PlanningServices::Installed().ShowGoalSetDialog); });
  // ---- the tool box
  t << Do("_Calculator", "计算器(&C)", true, false, StartCalculator)
    << Needs(Do("_TaxCalc", "个人所得税计算器(&T)", true, false,
                [](TCommandContext &ctx) { PlanningServices::ShowTaxCalculator(Owner(ctx)); }),
             [] { return bool(PlanningServices::Installed().ShowTaxCalculator); })
    << Needs(Do("_SavingCalc", "整存整取计算器(&Z)", true, false,
                [](TCommandContext &ctx) { PlanningServices::ShowSavingCalculator(Owner(ctx)); }),
             [] { return bool(PlanningServices::Installed().ShowSavingCalculator); })
    << Needs(Do("_MonthSavingCalc", "零存整取计算器(&L)", true, false,
                [](TCommandContext &ctx) { PlanningServices::ShowMonthlySavingCalculator(Owner(ctx)); }),
             [] { return bool(PlanningServices::Installed().ShowMonthlySavingCalculator); })
    << Needs(Do("_LoanCalc", "贷款计算器(&P)", true, false,
                [](TCommandContext &ctx) { PlanningServices::ShowLoanCalculator(Owner(ctx)); }),
             [] { return bool(PlanningServices::Installed().ShowLoanCalculator); })
    << Needs(Do("_SecuPriceCalc", "证券目标收益和价格计算器(&J)", true, true,
                [](TCommandContext &) { PlanningServices::ShowSecuPriceCalc(); }),
             [] { return bool(PlanningServices::Installed().ShowSecuPriceCalc); })
    << Open("Handbook", "理财宝典(&B)", WindowClass::Navigate, 0, 1)
    << Open("FinanceTour", "快乐理财游", WindowClass::Navigate, 5, 0);
  // ---- help
  t << Do("HelpContents", "帮助目录(&H)", false, false, HelpContents)
    << Do("Survey", "用户调查(&Q)", false, false, [](TCommandContext &) {
         // The file name is appended directly, so HelpDir() has to end in a separator. Nothing
         // opens while there are no settings.
         if (const TSettings *s = Settings())
           Commands::OpenAddress(QUrl::fromLocalFile(s->HelpDir() + QStringLiteral("advice.htm")));
       })
    << Do("Feedback", "意见反馈(&F)", false, false, [](TCommandContext &) { Commands::OpenAddress(Commands::FeedbackUrl()); })
    << Needs(Do("_AutoUpgrade", "在线升级(&U)", true, false,
                [](TCommandContext &ctx) { Commands::CheckUpgrade(ctx, false, QString()); }),
             [] { return bool(BookExchange().CheckOnlineUpgrade); })
    << Needs(Do("OfflineUpgrade", "离线升级(&L)", false, false, OfflineUpgrade),
             [] { return bool(BookExchange().CheckPatchFile); })
    << Do("PluginUpdate", "联网更新插件(&P)", false, false, [](TCommandContext &ctx) {
         // The current page is reloaded when the dialog returned true; the controller may be null.
         if (BookExchange().ShowPluginUpdateDlg(false, 0) && ctx.Ctrl)
           ctx.Ctrl->RefreshCurrent();
       })
    << Needs(Do("About", "关于(&A)", false, false, [](TCommandContext &) { CallIf(CommandServices().ShowAbout); }),
             [] { return bool(CommandServices().ShowAbout); });
  // ---- the tool bar's own
  t << State("GoBack", "后退", [](TCommandContext &ctx) { if (ctx.Ctrl) ctx.Ctrl->GoBack(); })
    << State("GoForward", "前进", [](TCommandContext &ctx) { if (ctx.Ctrl) ctx.Ctrl->GoForward(); })
    << State("PrintView", "打印", [](TCommandContext &ctx) {
         if (ctx.Ctrl && ctx.Ctrl->Current)
           ctx.Ctrl->Current->PrintView();
       })
    << Needs(Do("CustomizeToolbar", "自定义", false, true,
                [](TCommandContext &ctx) { CallIf(CommandServices().CustomizeToolbar, ctx.ToolBar, Owner(ctx)); }),
             [] { return bool(CommandServices().CustomizeToolbar); })
    << NewOfKind("_NewAccount", "新建账户", true, 0)
    << Do("HomeSite", "澜衡网", false, false, [](TCommandContext &) { Commands::OpenAddress(Commands::HomePageUrl()); })
    << Do("StartPage", "设为默认页", false, true, SetStartPage)
    << Needs(Do("_RemindSet", "理财提醒", true, true, [](TCommandContext &) { PlanningServices::ShowRemindSetDialog(0); }),
             [] { return bool(PlanningServices::Installed().ShowRemindSetDialog); })
    << Needs(Do("_WriteNote", "写日记", true, true, WriteDiary),
             [] { return bool(PlanningServices::Installed().EditDiaryOfDate); })
    << Do("MoreButtons", "其他按钮", false, false, [](TCommandContext &ctx) {
         if (ctx.ShowMore)
           ctx.ShowMore();
       });
  // ---- the other link commands of the pages
  t << Needs(Do("_NewPlan", "", true, true, [](TCommandContext &) { PlanningServices::NewPlan(); }),
             [] { return bool(PlanningServices::Installed().NewPlan); })
    << Needs(Do("_NewOnlineBankAcct", "", true, true, [](TCommandContext &) { AcctService::ShowNewOnlineBankAcct(0); }),
             [] { return bool(AcctServices().ShowNewOnlineBankAcct); })
    << Do("_Help", "", true, false, [](TCommandContext &ctx) { if (ctx.Ctrl) ctx.Ctrl->ShowHelp(); })
    << NewOfKind("_NewInvestAccount", "", true, 3) << NewOfKind("_NewBankAccount", "", true, 2)
    << Needs(Do("_NewCreditDebtAcct", "", true, true,
                [](TCommandContext &) { CallIf(CommandServices().NewAccountForNeeds, 0x120, true); }),
             [] {
               // The test uses the same needs value, 0x120, that the run function passes to the
               // wizard. Change one and the other has to follow.
               return bool(CommandServices().NewAccountForNeeds) && CanMakeAccountOfMask(NeedsToAcctTypeMask(0x120));
             })
    << Needs(Do("_IncExpCapionAdd", "", true, true,
                [](TCommandContext &) {
                  // The call takes two variables, entered here as -1 and an empty text; nothing
                  // reads them afterwards, as the link has no use for the result.
                  int id = -1;
                  QString text;
                  AcctService::EditIncExpCaption(id, text);
                }),
             [] { return bool(AcctServices().EditIncExpCaption); })
    << Needs(Do("_AddCategory", "", true, true, [](TCommandContext &) { AcctService::ExecuteCategoryDlg(-1); }),
             [] { return bool(AcctServices().ExecuteCategoryDlg); })
    << Needs(Do("_AddPerson", "", true, true, [](TCommandContext &) { AcctService::NewPerson(0); }),
             [] { return bool(AcctServices().NewPerson); })
    << Needs(Do("_AddPrac", "", true, true, [](TCommandContext &) { AcctService::ShowNewPracDlg(); }),
             [] { return bool(AcctServices().ShowNewPracDlg); })
    << Trans("_IncExp", TTT_Inc)
    << Needs(Do("_NewAccountGroup", "", true, true, [](TCommandContext &) { AcctService::ExecuteAccountGroupDlg(-1); }),
             [] { return bool(AcctServices().ExecuteAccountGroupDlg); })
    << NewOfType("_NewDebtAcct", 6) << NewOfType("_NewDebtBorrowAcct", 6, -1) << NewOfType("_NewDebtLendAcct", 6, -2)
    << NewOfType("_NewAssetAcct", 7) << NewOfType("_NewPracAcct", 11) << NewOfType("_NewInsureAcct", 13)
    << NewOfType("_NewSecurityAcct", 8) << NewOfType("_NewOpenFundAcct", 10)
    << NewOfType("_NewNMarketBondAcct", 9) << NewOfType("_NewExchangeAcct", 12) << NewOfType("_NewCashAcct", 1)
    << NewOfType("_NewCurrentAcct", 2) << NewOfType("_NewCreditCardAcct", 3) << NewOfType("_NewFixedDepositAcct", 5)
    << OnlineUpdate("_UpdateSecuPrice", "", 1, false) << OnlineUpdate("_UpdateFundPrice", "", 2, false)
    << Guide("_GuideCashAcct", 2) << Guide("_GuideBankAcct", 44) << Guide("_GuidePracAcct", 2048)
    << Guide("_GuideDebtAcct", 64) << Guide("_GuideAssetAcct", 128)
    << Needs(Do("_FundConvertDlg", "", true, true,
                [](TCommandContext &) { CallIf(CommandServices().ShowFundConvertDlg, 0); }),
             [] { return bool(CommandServices().ShowFundConvertDlg); })
    << Trans("_LZCashDeposit", TTT_LZCashDeposit) << Trans("_Cashwithdraw", TTT_Cashwithdraw)
    << Trans("_StockBuy", TTT_StockBuy) << Trans("_FundBuy", TTT_FundBuy)
    << Trans("_NMarketBondBuy", TTT_NMarketBondBuy) << Trans("_CurrExchange", TTT_CurrExchange)
    << Trans("_AssetInvest", TTT_AssetInvest) << Trans("_AssetEncash", TTT_AssetEncash)
    << Trans("_PracAssetBuy", TTT_PracAssetBuy) << Trans("_PracAssetSell", TTT_PracAssetSell)
    << Trans("_Debtwithdrawal", TTT_Debtwithdrawal) << Trans("_DebtBorrow", TTT_DebtBorrow)
    << Trans("_DebtLend", TTT_DebtLend) << Trans("_InsurePayFee", TTT_InsurePayFee)
    << Trans("_DebtStagePay", TTT_DebtStagePay) << Trans("_DebtPay", TTT_DebtPay)
    << Trans("_CashXfer", TTT_CashXfer);
  return t;
}

// Maps the upper-cased name to the row's position in Table(). It is built at the first lookup,
// which also builds the table if that has not happened yet, and then stays as it is, which suits a
// table that does not change.
const QHash<QString, int> &IndexByName()
{
  static const QHash<QString, int> index = [] {
    QHash<QString, int> h;
    const QList<TCommand> &t = Commands::Table();
    // QHash::insert replaces an existing key, so of two rows whose names differ in letter case
    // alone, or not at all, the later one is found.
    for (int i = 0; i < t.size(); ++i)
      h.insert(t.at(i).Name.toUpper(), i);
    return h;
  }();
  return index;
}

// Tries the programs in this order and starts the first one on the search path. With kcalc and
// xcalc installed, kcalc is started. Its launch result is the answer: when that launch fails, the
// remaining names are not tried.
bool StartDesktopCalculator()
{
  for (const char *program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
    if (!path.isEmpty())
      return QProcess::startDetached(path, {});
  }
  return false;
}

} // namespace

// Each step may be null: no controller, no book object, or a book object that is not open all
// count as no open book.
bool TCommandContext::BookOpen() const { return Ctrl && Ctrl->Book && Ctrl->Book->IsOpen(); }

namespace {
// Returns a new set on each call, with three entries filled and the others empty, which makes the
// commands that depend on those unavailable until they are installed.
TCommandServices DefaultCommandServices()
{
  TCommandServices s;
  s.OpenUrl = OpenInSystemBrowser;
  s.ChooseUpgradeFile = [](QWidget *owner) {
    // A cancelled file dialog returns an empty string, which OfflineUpgrade takes as the end of
    // the matter.
    return QFileDialog::getOpenFileName(owner, QStringLiteral("选择升级文件"), QString(),
                                        QStringLiteral("升级文件 (*.zip)"));
  };
  s.StartCalculator = StartDesktopCalculator;
  return s;
}
}

// One object for the whole program, made with its defaults at the first call. It is handed out by
// reference, so callers install an entry by assigning to it in place.
TCommandServices &CommandServices()
{
  static TCommandServices services = DefaultCommandServices();
  return services;
}

// Assigns over the same object, so references taken earlier stay valid, but entries installed by
// other layers are dropped and must be filled again.
void ResetCommandServices() { CommandServices() = DefaultCommandServices(); }

namespace Commands {

// The list is constant and lives until the program ends, so the pointers that Find and FindLink
// return into it can be kept.
const QList<TCommand> &Table()
{
  static const QList<TCommand> table = BuildTable();
  return table;
}

const TCommand *Find(const QString &name)
{
  // The name is upper-cased just as the keys were; -1 marks a name that is not in the table.
  const int i = IndexByName().value(name.toUpper(), -1);
  return i < 0 ? nullptr : &Table().at(i);
}

// Keeps page links to the rows marked for them: "_SysSetting" is found, while "About" is in the
// table without the link mark and gives null.
const TCommand *FindLink(const QString &name)
{
  const TCommand *c = Find(name);
  return c && c->Link ? c : nullptr;
}

// Three separate conditions, each skipped when the row does not set it. "Exit" sets none of them
// and is always available; a Trans row is judged by its transaction type, an Open row by its
// class.
bool Available(const TCommand &command)
{
  if (!command.OpensClass.isEmpty() && !WindowClasses::CanOpen(command.OpensClass))
    return false;
  // Types start at 0 and -1 means none, hence the comparison with 0 rather than a test for
  // non-zero.
  if (command.TransType >= 0 && !TransDlgs::Has(command.TransType))
    return false;
  return !command.Built || command.Built();
}

QString NotAvailableText() { return QStringLiteral("本版本还没有提供这项功能。"); }

// True means that the row's function was called, not that the user completed the dialog it opened.
bool Run(const TCommand &command, TCommandContext &context)
{
  // The book test comes first and is silent. With no book open, a command that is also unavailable
  // gives no message.
  if (command.NeedsBook && !context.BookOpen())
    return false;
  if (!Available(command)) {
    ShowMsg(NotAvailableText(), QString(), MB::ICONINFORMATION);
    return false;
  }
  command.Run(context);
  return true;
}

bool Run(const QString &name, TCommandContext &context)
{
  // An unknown name returns false without a message, so a caller that wants to report it should
  // use Find first.
  const TCommand *c = Find(name);
  return c && Run(*c, context);
}

bool OpenAccountRegister(TCommandContext &context, int acctID)
{
  TDicTableList *dics = DicTableList();
  if (acctID <= 0 || !dics || !context.Ctrl)
    return false;
  // The dictionary entry is null for an unknown id; ok then stays false and the test below ends
  // the call.
  const ADicRec *entry = dics->AcctTable().FindID(acctID);
  bool ok = false;
  // The account's kind is kept as text in the index. Text that is not a number leaves ok false,
  // and no register is opened.
  const int kind = entry ? entry->Index.Text2.toInt(&ok) : 0;
  if (!ok || kind <= 0)
    return false;
  // The kind decides which register window is used, so callers need nothing but the account id.
  // The result is that of ShowChild.
  return context.Ctrl->ShowChild(TMainCtrl::RegisterFormOfAcctType(kind), acctID, false, 0);
}

// An empty patchFile selects the online upgrade, any other value the file. The silent flag is
// passed on in the online case alone.
bool CheckUpgrade(TCommandContext &context, bool silent, const QString &patchFile)
{
  const TBookExchangeServices &services = BookExchange();
  // Handed to the upgrade service as the step before the hand-over. A context without CloseBook
  // counts as agreement; a CloseBook that returns false refuses. It refers to the caller's
  // context, which must outlive its use by the service.
  const auto prepare = [&context] { return !context.CloseBook || context.CloseBook(); };
  // A service entry that is not installed makes its side false, so nothing is handed over and no
  // flag is set.
  const bool handedOver = patchFile.isEmpty()
                              ? services.CheckOnlineUpgrade && services.CheckOnlineUpgrade(silent, prepare)
                              : services.CheckPatchFile && services.CheckPatchFile(patchFile, prepare);
  // Set after a successful hand-over, never for a refused or failed one, so that the user can go
  // on working with the book in those cases.
  if (handedOver && context.Ctrl)
    context.Ctrl->UpgradePending = true;
  return handedOver;
}

namespace {
// One block of a menu: accounts whose kind has its bit in mask open in the register_ window at the
// given page.
struct TAcctSection {
  int mask;
  const char *register_;
  int page;
};
struct TAcctMenuLayout {
  const char *kinds;
  std::initializer_list<TAcctSection> sections;
};
// The row number is the menu number that FillAccountMenu receives. The text chooses the kinds
// whose group members are listed, the masks choose the single accounts, so both must name the same
// kinds: "2,3,5" goes with 4, 8 and 32, which are 1 << 2, 1 << 3 and 1 << 5. A kind missing from
// the masks has no single items.
const TAcctMenuLayout kAcctMenus[] = {
    {"1,-1", {{2, WindowClass::CashRegister, 0}}},
    {"2,3,5,-1",
     {{4, WindowClass::CashRegister, 0}, {8, WindowClass::CashRegister, 0}, {32, WindowClass::FixedAcctRegister, 0}}},
    {"8,9,10,12,-1",
     {{256, WindowClass::SecurityRegister, 0},
      {512, WindowClass::NMarketDebtRegister, 0},
      {1024, WindowClass::OpenFundsRegister, 0},
      {4096, WindowClass::ExchangeRegister, 0}}},
    {"7,-1", {{128, WindowClass::AssetRegister, 0}}},
    {"11,-1", {{2048, WindowClass::PracRegister, 1}}},
    {"6,-1", {{64, WindowClass::DebtRegister, 0}}},
    {"13,-1", {{8192, WindowClass::InsureRegister, 0}}},
};
// The mark by which the next filling recognises its own items. The menu's fixed items lack it and
// stay.
const char kAutoMenu[] = "_automenu_";

// An empty caption makes a separator, which gets the mark as well and so goes with the rest at the
// next filling. Separators and group headings carry 0 as account id.
QAction *AddAutoItem(QMenu *menu, const QString &caption, int acctID)
{
  QAction *a = caption.isEmpty() ? menu->addSeparator() : menu->addAction(caption);
  a->setProperty("hint", QString::fromLatin1(kAutoMenu));
  a->setData(acctID);
  return a;
}
} // namespace

// The connections made here refer to the context itself, not to a copy, so it has to live as long
// as the menu's items can be triggered.
void FillAccountMenu(QMenu *menu, int which, TCommandContext &context)
{
  // actions() returns a copy of the list, so items can be taken out of the menu during the loop.
  for (QAction *a : menu->actions())
    if (a->property("hint").toString() == QLatin1String(kAutoMenu)) {
      // The item leaves the menu at once, but its deletion waits for the event loop, in case it is
      // still being handled.
      menu->removeAction(a);
      a->deleteLater();
    }
  TDicTableList *dics = DicTableList();
  // Tested after the old items are gone, so a menu opened with no book shows none of the accounts
  // of the book before.
  if (which < 0 || which >= int(std::size(kAcctMenus)) || !dics || !context.BookOpen())
    return;
  const TAcctMenuLayout &layout = kAcctMenus[which];
  const QList<TGroupMember> members = TDicList::GroupMembers(QString::fromLatin1(layout.kinds));
  // Accounts that belong to a group are noted first, so the single items below leave them out and
  // no account appears in both parts.
  QSet<int> grouped;
  for (const TGroupMember &m : members)
    grouped.insert(m.AcctID);
  const TAcctDicTable &accts = dics->AcctTable();
  for (const TAcctSection &section : layout.sections) {
    // The separator is added with the first account that passes, so a section with no accounts
    // leaves no empty line behind.
    bool first = true;
    const QString reg = QString::fromLatin1(section.register_);
    for (int i = 0; i < accts.Count(); ++i) {
      const ADicRec &rec = accts.Items(i);
      // Text that is not a number gives 0, which the next test drops.
      const int kind = rec.Index.Text2.toInt();
      // The range 1 to 15 is checked before the shift, which keeps the shift within an int. Kind 3
      // gives 1 << 3 = 8, which matches the second section of the bank menu. Hidden accounts,
      // those with a non-zero Int2 and those in a group are skipped.
      if (kind <= 0 || kind > 15 || !(section.mask & (1 << kind)) || rec.Index.Hidden || rec.Index.Int2 != 0 ||
          grouped.contains(rec.ID))
        continue;
      if (first)
        AddAutoItem(menu, QString(), 0);
      first = false;
      // Copied for the lambda, because rec refers into the dictionary, which may have changed by
      // the time the item is clicked.
      const int id = rec.ID, page = section.page;
      QObject::connect(AddAutoItem(menu, CleanDicName(rec.Text), id), &QAction::triggered, menu,
                       [&context, reg, id, page] {
                         if (context.Ctrl)
                           context.Ctrl->ShowChild(reg, id, false, page);
                       });
    }
  }
  // Starts at 0 so that the first member with a real group id opens a group.
  int group = 0;
  for (const TGroupMember &m : members) {
    // A heading is added whenever the id differs from the one before, so members of a group must
    // follow one another: ids 4, 4, 9 give two headings. The heading has no connection, and
    // clicking it opens nothing.
    if (m.GroupID != group) {
      group = m.GroupID;
      AddAutoItem(menu, QString(), 0);
      AddAutoItem(menu, m.GroupName, 0);
    }
    // A group can mix kinds, so the register is not fixed here; OpenAccountRegister looks up the
    // kind at the time of the click.
    const int id = m.AcctID;
    QObject::connect(AddAutoItem(menu, QStringLiteral("    ") + m.AcctName, id), &QAction::triggered, menu,
                     [&context, id] { OpenAccountRegister(context, id); });
  }
}

void OpenAddress(const QUrl &url)
{
  // An invalid address or an empty OpenUrl entry ends the call quietly; the message below is kept
  // for an opener that was called and failed.
  if (!url.isValid() || !CommandServices().OpenUrl)
    return;
  if (!CommandServices().OpenUrl(url))
    ShowMsg(QStringLiteral("无法启动浏览器打开“%1”。请先安装一个网页浏览器，并把它设为默认浏览器。")
                .arg(url.isLocalFile() ? url.toLocalFile() : url.toString()),
            QString(), MB::ICONWARNING);
}

QUrl HomePageUrl() { return QUrl(QString::fromLatin1(KorvaneServiceHost) + QLatin1Char('/')); }

// The address is put together from fixed texts and ends in "?PROID=1&VER=5.15"; nothing from the
// book or the settings goes into it.
QUrl FeedbackUrl()
{
  QUrl url(QString::fromLatin1(KorvaneServiceHost) + QStringLiteral("/infoweb/activity/FeedBack.aspx"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("PROID"), QStringLiteral("1"));
  query.addQueryItem(QStringLiteral("VER"), QStringLiteral("5.15"));
  url.setQuery(query);
  return url;
}

} // namespace Commands
