#pragma once
// The income and expense journal ("收支流水账"): the transactions of every visible
// account over the chosen dates, with money in, money out and their difference in the
// book's base currency. A transfer between two accounts is listed once and counts in
// neither total. The search panel ("筛选统计") narrows the rows and the totals by a
// keyword, an account, a person, a category and an amount range; "分组统计" groups the
// rows so narrowed by one or two columns, each group with its money in and out. The
// rows are read as they are shown, so a long journal opens at once.

#include "ChildForm.h"
#include "DateFilter.h"
#include "Money.h"
#include "SqlCatalog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTreeView;
class TJournalGroupModel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TKVBrowseGrid;
class TKVCalcuEdit;
class TKVDropDownList;
class TKVGridModel;

// What the search panel asks for; empty fields ask nothing.
struct TJournalFilter {
  QString Keyword;
  int AcctID = 0;       // 0: every account
  int PersonID = 0;     // 0: everybody
  QString Category;     // the chosen entry's text; empty: every category
  bool HasMin = false, HasMax = false;
  Money Min, Max;       // compared with the signed amount (expenses negative)
};

// Every transaction of a visible account (its first account when set, else its second)
// dated within ?1..?2, with its flow class Cacct (1 only the first account, 2 only the
// second, 0 a transfer), its signed amount and its money in and out; with ?3 set, only
// the rows the search panel's values ?4..?13 let through; in no order.
#define KV_JOURNAL_ROWS \
  "select e.*, case when e.Cacct in (1,2) and e.SumAmount>0 then e.SumAmount else 0 end as Inc, " \
  "case when e.Cacct in (1,2) and e.SumAmount<0 then -e.SumAmount else 0 end as Exp from (" \
  "select d.*, case when d.TransType=9 then coalesce(d.Sum1,0)+coalesce(d.Sum2,0) " \
  "when d.Cacct=2 then coalesce(d.Sum2,0) else coalesce(d.Sum1,0) end as SumAmount from (" \
  "select a.ID as TransId, substr(a.TDate,1,10) as TransDate, a.TransType, a.PersonID, a.Description, " \
  "a.Sum1, a.Sum2, f.ID as XX, f.Name as AcctName, f.CurrType, c.ChineseName as CurrName, " \
  "p.Name as Person, case when a.TransType in (1,2) then g.CName else b.Name end as CategoryName, " \
  "case when a.TransType<11 or a.TransType=52 then (case when coalesce(a.AcctNo2,0)=0 then 1 " \
  "when coalesce(a.AcctNo1,0)=0 then 2 else 0 end) else (case when coalesce(a.Sum2,0)=0 then 0 " \
  "else 2 end) end as Cacct " \
  "from TBTransaction as a join TBTransType as b on b.ID=a.TransType " \
  "join TBStdAcct as f on f.ID=(case when coalesce(a.AcctNo1,0)<>0 then a.AcctNo1 else a.AcctNo2 end) " \
  "left join TBCategory as g on g.ID=a.CategoryID left join TBPerson as p on p.ID=a.PersonID " \
  "left join TBCurrency as c on c.TransObjID=f.CurrType " \
  "where a.TDate>=?1 and a.TDate" KV_UP_TO_DAY("?2") " and f.HideFlag=0 and f.WriteOff=0) as d) as e " \
  "where (?3=0 or ((?4='' or e.TransDate like ?4 escape '\\' or e.AcctName like ?4 escape '\\' " \
  "or e.CategoryName like ?4 escape '\\' or e.CurrName like ?4 escape '\\' " \
  "or e.Person like ?4 escape '\\' or e.Description like ?4 escape '\\' " \
  "or (?5=1 and abs(e.SumAmount)=?6)) " \
  "and (?7=0 or e.XX=?7) and (?8=0 or e.PersonID=?8) " \
  "and (?9='' or instr(lower(?9), lower(e.CategoryName))>0) " \
  "and (?10=0 or e.SumAmount>=?11) and (?12=0 or e.SumAmount<=?13)))"
// The same rows in the journal's order.
#define KV_JOURNAL_SQL KV_JOURNAL_ROWS " order by e.TransDate, e.TransId"

class TWasteBookFm : public TChildForm {
  Q_OBJECT
public:
  SQL_STATEMENT(SQL_Journal, KV_JOURNAL_SQL);
  // The journal's rows in order, with only what finds a row again and what the totals add.
  SQL_STATEMENT(SQL_Steps,
                "select TransId, TransDate, CurrType, Inc, Exp from (" KV_JOURNAL_ROWS ") order by TransDate, TransId");
  // The rows in no order, for the groups.
  SQL_STATEMENT(SQL_Rows, KV_JOURNAL_ROWS);

  explicit TWasteBookFm(QWidget *parent = nullptr);
  ~TWasteBookFm() override;

  bool GetCanPrint() override;
  void RefreshData() override;
  void PrintView() override;
  QString GetTitle() override { return windowTitle(); }
  void ApplyTheme(int kind) override;

  // Reads the journal of the date range, filtered by the search panel when filtered.
  void LoadJournal(bool filtered);
  // The search panel's fields as a filter.
  TJournalFilter SearchFilter() const;
  // Shows or hides the search panel; hiding drops the filter.
  void ShowSearchPanel(bool on);
  // Shows or hides the group panel; hiding drops the grouping.
  void ShowGroupPanel(bool on);
  // Groups the journal by the columns of fields (grid field names, the outermost first;
  // at most two); none shows the plain list.
  void SetGrouping(const QStringList &fields);
  QStringList Grouping() const;
  bool Grouped() const;
  // Deletes the current row's transaction; the totals lose its amount.
  void DeleteCurrent();
  void EditCurrent();
  // The totals in the base currency.
  Money IncTotal() const { return m_inc; }
  Money ExpTotal() const { return m_exp; }
  const TDateFilter &DateRange() const { return m_range; }
  void SetDateRange(const QDate &begin, const QDate &end);

  QCheckBox *chkGroup;
  QToolButton *btnNewIncExp;
  QToolButton *btnCurrChg;
  QToolButton *btnFind;
  QToolButton *btnXfer;
  QToolButton *btnHowTo;
  QToolButton *btnOptions;
  QCheckBox *chkFilter;
  QMenu *OptionsMenu;
  QMenu *PopupMenu;
  QWidget *pnlSearch;
  QLineEdit *edtKeyword;
  QPushButton *btnSearch;
  TKVDropDownList *SelAcct;
  TKVDropDownList *SelPerson;
  TKVDropDownList *SelCategory;
  TKVCalcuEdit *edAmount2;  // at least
  TKVCalcuEdit *edAmount1;  // at most
  QToolButton *btnCloseSearch;
  TKVBrowseGrid *Grid;
  TKVGridModel *Journal;
  QLineEdit *EditInc;
  QLineEdit *EditEXp;
  QLineEdit *editsum;
  QLabel *lbSumCurr;
  QWidget *pnlGroup;
  QComboBox *cbGroup1;
  QComboBox *cbGroup2;
  QTreeView *GroupTree;
  TJournalGroupModel *Groups;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *MakeSearchPanel();
  QWidget *MakeFooter();
  QWidget *MakeGroupPanel();
  QTreeView *MakeGroupTree();
  void LoadGroups(const QVariantList &params);
  // The transaction of the row the user is on, in the list or in the groups.
  int CurrentTransId() const;
  // Deletes a transaction; false when there is none or the book refused (the user is told).
  bool DeleteTransaction(int id);
  // Reads the rows' keys and the totals in one pass; the rows' values are read as shown.
  void OpenSteps(const QVariantList &params);
  void ResetSearchPanel();
  void ShowTotals();
  void NewOfType(int transType);
  void PickCustomDate(bool begin);
  QVariantList Params(const TJournalFilter *filter) const;
  TDateFilter m_range;
  Money m_inc, m_exp;
  bool m_filtered = false;
  int m_dragSection = -1;  // the header section pressed, while it may be dragged to the group panel
};
