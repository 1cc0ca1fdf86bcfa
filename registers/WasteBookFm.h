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

#include <QHash>
#include <utility>

class QAbstractItemView;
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


class TWasteBookFm : public TChildForm {
  Q_OBJECT
public:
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
  // The search panel and its fields, made when the panel is first shown.
  QWidget *pnlSearch = nullptr;
  QLineEdit *edtKeyword = nullptr;
  QPushButton *btnSearch = nullptr;
  TKVDropDownList *SelAcct = nullptr;
  TKVDropDownList *SelPerson = nullptr;
  TKVDropDownList *SelCategory = nullptr;
  TKVCalcuEdit *edAmount2 = nullptr;  // at least
  TKVCalcuEdit *edAmount1 = nullptr;  // at most
  QToolButton *btnCloseSearch = nullptr;
  TKVBrowseGrid *Grid;
  TKVGridModel *Journal;
  QLineEdit *EditInc;
  QLineEdit *EditEXp;
  QLineEdit *editsum;
  QLabel *lbSumCurr;
  // The group panel and its boxes, made when the panel is first shown or the rows first
  // grouped.
  QWidget *pnlGroup = nullptr;
  QComboBox *cbGroup1 = nullptr;
  QComboBox *cbGroup2 = nullptr;
  QTreeView *GroupTree = nullptr;  // the grouped rows, made when the rows are first grouped
  TJournalGroupModel *Groups;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *MakeSearchPanel();
  QWidget *MakeFooter();
  // Makes the group panel (once), hidden.
  QWidget *MakeGroupPanel();
  void ThemeGroupPanel();
  // Makes the grouped view (once), in the list's place.
  QTreeView *MakeGroupTree();
  // The row menu and the double click of the list and of the groups.
  void GiveRowMenu(QAbstractItemView *view);
  void LoadGroups(const QVariantList &params);
  // The transaction of the row the user is on, in the list or in the groups.
  int CurrentTransId() const;
  // Deletes a transaction; false when there is none or the book refused (the user is told).
  bool DeleteTransaction(int id);
  // Reads the rows' keys and the totals in one pass (a search's rows, or a journal its
  // days cannot place); the rows' values are read as shown.
  void OpenSteps(const QVariantList &params);
  // The unfiltered journal placed by its days; false when it is to be read by its rows.
  bool OpenDays(const QVariantList &params);
  // The totals of the money in and out per account currency.
  void SetTotals(const QHash<int, std::pair<Money, Money>> &flows);
  void ResetSearchPanel();
  void ShowTotals();
  void NewOfType(int transType);
  void PickCustomDate(bool begin);
  QVariantList Params(const TJournalFilter *filter) const;
  TDateFilter m_range;
  Money m_inc, m_exp;
  bool m_filtered = false;
  bool m_themed = false;   // ApplyTheme has styled the window
  int m_dragSection = -1;  // the header section pressed, while it may be dragged to the group panel
};
