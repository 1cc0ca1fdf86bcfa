#pragma once
// The base of every account register: a docked child window showing one account's
// transactions on its first page, its overview on the second and, for registers with
// holdings, a third page. It holds the tool bar with its per-page buttons, the date
// filter kept in "DealOption.ini", the grid over the account's list with the running
// balance and the footer totals, the row commands (add, modify, delete) and the
// refresh cycle. Registers fill the columns, the queries and the in-grid entry.
//
// A register is one class: it lists its columns from the column catalogue
// (GridColumns), says in a table how it shows some of them otherwise (ColumnTable: a
// caption for its account kind, its activity column), may caption the totals for its
// account kind (TotalCaption), adds its tool-bar commands by id with the pages they show
// on (AddCommand) and opens its list (OpenGridQuery).
//
// With grid entry on, the key cells (person, type, counter account and the registers'
// own) open their lists from the keyboard; the type column's digits choose its action.
// The online panel of an online bank account names its institution and last download
// and checks a download before it runs; the transactions page prints its grid.
//
// Writing happens only through model objects: a row saved in the grid is not read back
// from the book, the register keeps its running balance and footer in step instead;
// a row whose save fails stays in edit with its input and the user is told why, and a
// delete the model refuses leaves the row and the totals as they were.
#include "ChildForm.h"
#include "DateFilter.h"
#include "GridView.h"
#include "IterBalance.h"
#include "OverviewPage.h"
#include "PluginList.h"
#include "RegisterCommands.h"
#include "RegisterModel.h"
#include "StdAcct.h"
#include "TranslList.h"

#include <QHash>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class TStdTransaction;
class QFontMetrics;
class QKeyEvent;
class QLabel;
class TKVTreeCloumDropDownList;
class TKeyListModel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class QTableView;
class QToolButton;
class TKVIniFile;
class TMainCtrl;

// Opens a stored transaction in its entry dialog (installed by the dialog layer): the
// dialog's modal result, -1 when none could be opened.
using TEditTransactionDlg = std::function<int(int transID, int transType, int acctID)>;

// The footer totals of a register.
enum class TRegTotal { In, Out, Difference, Balance };

class TDealFm : public TChildForm, private TRegisterRows {
  Q_OBJECT
public:
  explicit TDealFm(QWidget *parent = nullptr);
  ~TDealFm() override;

  static void SetEditTransactionDlg(TEditTransactionDlg dialog);
  // Opens the register of class name for an account (the main controller's ShowChild,
  // installed with the main window); the account menu goes through it.
  static std::function<void(const QString &className, int acctID)> &OpenRegisterHook();
  // "DealOption.ini", the register option file of the run (tests may point it elsewhere).
  static TKVIniFile &OptionFile();
  // The main controller of the run (none in tests): renames the window after its
  // account was renamed and opens the windows of the overview's menus.
  static TMainCtrl *&Controller();

  // TChildForm
  bool GetCanPrint() override;
  int GetPage() override;
  void SetPage(int page) override;
  void RefreshData() override;
  QString GetTitle() override;
  // Prints the transactions page's grid, titled with the account's name and dated today.
  void PrintView() override;
  void ApplyTheme(int kind) override;

  // The commands
  int NewTransactionOfType(int transType, int extra = 0);
  // After an entry dialog: the rows again when the book changed, and the main window's
  // "打印" with them.
  void RefreshAfterDialog();
  void EditCurrentTransaction();
  // Opens a stored transaction in the dialog of the type (its own type, or the one it is
  // to become) and finds its row again; the dialog's answer, -1 when none opened.
  int EditTransactionAs(int id, int type);
  void DeleteCurrentTransaction();
  // "复制记录" and "粘贴记录": the current row into the book's transaction clipboard, and
  // a copy of the held one into this account; a failure is shown and answers false.
  bool CopyCurrentTransaction();
  bool PasteCopiedTransaction();
  bool CanPasteRecord() const;
  bool CheckPendingEdits();
  // "下载交易信息": the online download after its checks; false when it did not run.
  bool DownloadTransactions();
  // "导出记录": asks where to write (proposing the account's name made fit for a file
  // name, "_" and today) and writes the grid into a workbook; a failure is told
  // ("导出失败！"). False when nothing was written.
  bool ExportGridToExcel(QTableView *grid, const QString &fileName = QString());
  // The save dialog of the export: the chosen file, empty when cancelled (tests answer it).
  static std::function<QString(QWidget *owner, const QString &proposed)> &ExportFileChooser();
  // The account's name cut to whole characters that fit space pixels (the width of "人"
  // a character of two bytes), with "..." when it was cut.
  static QString CutTextToWidth(const QString &name, int space, const QFontMetrics &metrics);
  // The value of a row's column as the register reads it: the row's own, except that an
  // amount column the user has not changed since the row was saved through the grid
  // reads the amounts then saved (its snapshot).
  QVariant GetColumnValue(int row, TRegCol column) const;
  // The snapshot of a saved transaction's amount columns (empty when none).
  QVector<QVariant> RowSnapshot(qint64 id) const { return m_snapshots.value(id); }
  // The cell-action menu of the type column; digits choose its items in order.
  QMenu *CellActionMenu = nullptr;
  void ChooseDateSect(TDateFilter::Sect sect);
  void ChooseCustomBegin(const QDate &date);
  void ChooseCustomEnd(const QDate &date);

  int AcctID() const { return ObjectID; }
  TStdAcct *Account() const { return m_acct.get(); }
  const TDateFilter &DateFilter() const { return m_filter; }
  TIterBalance &RunningBalance() { return m_iter; }
  TRegisterGridModel *GridDBQuery = nullptr;
  TKVEditGrid *DBGrid = nullptr;
  QTabBar *TabBar = nullptr;
  QStackedWidget *PageControl = nullptr;
  QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr;
  QWidget *pnlFooter = nullptr;
  QLabel *EditInc = nullptr, *EditEXp = nullptr, *editsum = nullptr, *editBaba = nullptr;
  QLabel *lblAcctName = nullptr;
  QWidget *pnlOnline = nullptr;
  QLabel *lblOnlineBank = nullptr, *lblLastDownload = nullptr;
  QToolButton *btnDownload = nullptr;
  TOverviewPage *Overview = nullptr;
  TPluginList Plugins;
  QDate EntryDate;
  // The tool-bar button of a command (nullptr when the register has none).
  QToolButton *CommandButton(TRegCmd id) const { return m_commands[size_t(id)].Button; }
  QMenu *OptionsMenu = nullptr;
  QMenu *GridMenu = nullptr;

protected:
  // The tool-bar button of a command, captioned from the command catalogue and shown on
  // the pages given (none: never). A register's own buttons go first: position counts
  // from the left, -1 appends.
  QToolButton *AddCommand(TRegCmd id, TRegPages pages, std::function<void()> action = {}, int position = -1);
  void SetCommandPages(TRegCmd id, TRegPages pages);
  // A drop-down menu of transaction types on a tool-bar button (caption and type, an
  // empty caption with a negative type a separator); the item chosen runs pick with its
  // type, by default a new transaction of the type. Each item holds its type (TypeItem).
  QMenu *AddTypeMenu(QToolButton *button, const QList<QPair<QString, int>> &items, std::function<void(int)> pick = {});
  // The item of a type menu that holds the type (nullptr when none does).
  static QAction *TypeItem(const QMenu *menu, int type);
  // Fills the cell-action menu: the types with their names, numbered from 0 for the
  // digit keys, each item holding its type.
  void SetCellActions(const QList<QPair<int, QString>> &actions);
  bool eventFilter(QObject *watched, QEvent *event) override;
  void KvMessage(TKvMessage &msg) override;
  // A register put away (closed into the window cache, or another window shown in its
  // place) takes its find dialog with it.
  void hideEvent(QHideEvent *event) override;

  // What registers fill
  // The grid's columns, in their order, from the column catalogue.
  virtual QVector<TRegCol> GridColumns() const = 0;
  // How the register shows its columns otherwise than the catalogue, one row a change:
  // captions for the account's kind, widths, columns kept in the list but not shown,
  // its activity column.
  virtual TRegColumnTable ColumnTable() const { return {}; }
  // A footer total's caption for the account's kind.
  virtual QString TotalCaption(TRegTotal total) const;
  virtual void OpenGridQuery() = 0;
  virtual void LoadTransactionsPage();
  // Reloads the account from the book and the balance detail; registers then fill
  // their attribute and state rows.
  virtual void LoadAttributesPage();
  virtual void LoadThirdPage() {}
  // "查找" and "导出记录" on the page shown: the transactions grid's by default.
  virtual void FindOnPage();
  virtual void ExportPage();
  virtual void UpdateFooterTotals();
  virtual int FillSameKindAccounts(QList<QPair<QString, int>> &list) { Q_UNUSED(list); return 0; }
  bool CanEditRow(int transType) const override { Q_UNUSED(transType); return false; }
  // Whether rows may be typed into the grid when the setting allows it; a register
  // whose transactions go only through dialogs answers false.
  virtual bool AllowsGridEntry() const { return true; }
  // Checks the row (false: reason says why); saves it through the model, answering the
  // new id (> 0) and the signed amount the account changed by, or -1 with a reason.
  virtual bool ValidateGridRow(const TGridRowEdit &edit, QString &reason) { Q_UNUSED(edit); reason.clear(); return false; }
  // The register may also set the row's other fields as saved (its type, its texts).
  virtual qint64 SaveGridRow(TGridRowEdit &edit, Money &amount, QString &reason)
  {
    Q_UNUSED(edit); Q_UNUSED(amount); reason.clear(); return -1;
  }
  // What checking and saving a typed row share, whatever its type:
  // the refusal of a row with an amount beyond what one entry may hold (empty when all fit);
  static QString TooLargeAmountReason(std::initializer_list<Money> amounts);
  // the reason a row whose transaction is no longer in the book is not saved;
  static QString RowGoneReason();
  // an edited row's stored transaction read back into trans (a new row's stays empty):
  // false, with RowGoneReason, when the book no longer has it;
  bool LoadEditedRow(const TGridRowEdit &edit, TStdTransaction &trans, QString &reason) const;
  // the day the row is saved on: its own, else the day new rows start with;
  QDate RowDate(const TGridRowEdit &edit) const;
  // the row's day, person and description given to its transaction;
  void FillRowCommon(const TGridRowEdit &edit, TStdTransaction &trans) const;
  // trans written to the book: false with the book's own reason for refusing it, or with
  // notWritten when the write failed without one;
  static bool SaveRowTransaction(TStdTransaction &trans, QString &reason, const QString &notWritten);
  // for a register whose rows are of one transaction class: the read-back, the fill and
  // the register's account.
  template <class TTrans> bool BeginRowSave(const TGridRowEdit &edit, TTrans &trans, QString &reason) const
  {
    if (!LoadEditedRow(edit, trans, reason))
      return false;
    FillRowCommon(edit, trans);
    trans.SetAccount(AcctID());
    return true;
  }
  virtual void AddByDialog() {}
  // The persons the person column offers (bits: 1 family, 2 other contacts, 4 institutions).
  int GridPersonTypes = 7;
  // The amount columns of the grid (the snapshots keep them).
  virtual QVector<TRegCol> InitGridColumnInfo() const { return {}; }
  // The button of a key cell (the person, type and counter-account columns here;
  // registers add theirs): opens the cell's list; false when the column has none.
  virtual bool CellButtonClick(const QModelIndex &cell, QChar search);
  // The counter-account list before it drops down (0 for a new row).
  virtual void PrepareCAcctList(int currentAcct, TKeyListModel &list) { Q_UNUSED(currentAcct); Q_UNUSED(list); }
  // An item of the cell-action menu was chosen (by mouse or digit key).
  virtual void CellActionClick(QAction *item) { Q_UNUSED(item); }
  // The column whose button opens the cell-action menu: the column table's activity
  // column that chooses the type, else the type column.
  TRegCol ActionColumn() const { return m_actionColumn; }
  // Sets a footer total's caption (one that depends on the figure shown).
  void SetTotalCaption(TRegTotal total, const QString &caption);
  // Where Tab from a cell goes (-1: the next column).
  virtual int TabColumn(const QModelIndex &cell) { Q_UNUSED(cell); return -1; }
  // Drops a key list under a cell; a different pick goes into the row's field (and the
  // extra fields the caller sets). True when the key changed.
  bool PickIntoCell(const QModelIndex &cell, TKVTreeCloumDropDownList &list, QChar search);
  // An edited attribute row: its check (showing why it refuses) and its save (false
  // with the reason when the book refused it).
  virtual bool ValidateAttrRow(int row) { Q_UNUSED(row); return true; }
  virtual bool SaveAttrRow(int row, QString &reason) { Q_UNUSED(row); reason.clear(); return true; }
  // Sizes the panels of the overview page to their rows and places them.
  virtual void LayoutDetailPanel();

  // Pieces the registers of single kinds share.
  // The footer's account-kind label, made on first use at the footer's end.
  QLabel *AcctTypeLabel();
  // Writes "账户类型：(" + the account's currency + ")" + kindName into it.
  void ShowAcctType(const QString &kindName);
  // The open accounts of the kinds (bit n for kind n) and this one, for the account menu.
  int FillAccountsOfKinds(quint16 kinds, QList<QPair<QString, int>> &list);
  // Makes the overview's attribute menu offer only "创建新账户" of the kind, opening the
  // new account's register.
  void OfferNewAccountOfKind(int kind);
  // The overview's attribute rows checked and saved through the page's table.
  bool ValidateAttrTable();
  bool SaveAttrTable(QString &reason);

  // The running balance of the grid's range, rebuilt from the steps of the account's list
  // (TTranslList::OpenSteps); false when it could not be read.
  bool LoadRunningBalance(TRegisterList kind, int currency);
  // The balance before the grid's first day that the running balance starts from (the
  // account's cash in its currency).
  virtual Money OpeningBalance(const QDate &begin);
  // A footer figure: the amount, red when negative.
  static void ShowAmount(QLabel *label, Money value);
  // Opens the grid on a list statement with its values.
  void OpenList(const char *sql, const QVariantList &params);
  // Opens the grid on a list statement of the account over the filter's days (its values:
  // the account, the first and the last day, then more) with the running balance of the
  // list kind, or without one when that cannot be read; whether the balance was read.
  bool OpenListWithBalance(TRegisterList kind, int currency, const char *sql, const QVariantList &more = {});
  // Opens the grid as OpenListWithBalance does, with the running balance kept by day
  // (TDayBalance) where the list kind is read by day: the rows are read as they are
  // shown; without the days, as OpenListWithBalance opens it.
  void OpenListByDays(TRegisterList kind, int currency, const char *sql, const QVariantList &more = {});
  void EnableRowButtons();
  // Captions the footer totals again (TotalCaption), for registers whose captions follow
  // the totals.
  void ShowCaptions();
  QString OptionSection() const { return ClassName.isEmpty() ? QString::fromLatin1(metaObject()->className()) : ClassName; }

private:
  // The builders of the constructor, one a panel, in the order the window is made.
  void BuildHeader();
  void BuildPages();
  void BuildOnlinePanel(QVBoxLayout &page);
  void BuildGrid(QVBoxLayout &page);
  void BuildFooter(QVBoxLayout &page);
  void BuildOverviewPage();
  void BuildToolBar();
  void BuildGridMenu();
  void ConnectTabs();
  void AddRecord();
  void CancelRecord();
  // Gives the grid its columns: GridColumns changed by the column table.
  void SetupColumns();
  bool CommitGridRow(TGridRowEdit &edit, QString &reason);
  void RowCommitFailed(int row, const QString &reason);
  void SelectTab(int tab, bool load);
  void ShowButtonsOfTab(int tab);
  void RebuildAccountMenu();
  void AddRecordMenuItems();
  void ShowOptionsMenu();
  void PickCustomDate(bool begin);
  void GoToLastRow();
  void FillOnlinePanel();
  void ShowAcctName();
  void SortText(QString &order, int &sortType);

  std::unique_ptr<TStdAcct> m_acct;
  QHash<qint64, QVector<QVariant>> m_snapshots;
  QLabel *m_acctTypeLabel = nullptr;
  TDateFilter m_filter;
  TIterBalance m_iter;
  TDayBalance m_days;     // the running balance of a grid opened by days
  bool m_byDays = false;  // whether m_days (not m_iter) keeps the grid's balance
  struct TCommand {
    QToolButton *Button = nullptr;
    TRegPages Pages;
  };
  std::array<TCommand, size_t(TRegCmd::Count)> m_commands{};
  std::array<QLabel *, 4> m_totalCaptions{};
  QMenu *m_acctMenu = nullptr;
  int m_editID = 0;
  bool m_editRelocate = false;
  bool m_declined = false;
  bool m_gridLoaded = false;
  bool m_firstRefresh = true;
  TRegCol m_actionColumn = TRegCol::TransType;
};
