#pragma once
// "提醒设置": which financial reminders the book raises and with which limits. Kinds 1
// to 5 (账户余额, 信用卡透支限额, 证券市价, 开放式基金价格, 预算限额) are ticked on or off
// in the list on the left; kinds 1 to 4 watch objects in a grid each, kind 5 the
// current budget with a threshold in percent. Grid rows, the current budget and the
// threshold are stored as soon as they are entered; the ticks only by "保存".

#include "DialogForm.h"
#include "Money.h"
#include "Remind.h"

#include <QTableWidget>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TKVCalcuEdit;

// The grid of one kind's watched objects: the object chosen from a list, its limits
// typed; the rows in edit are written when a row is added, the kind changes or the
// dialog saves.
class TRemindSetGrid : public QTableWidget {
public:
  TRemindSetGrid(int kind, QWidget *parent);
  int Kind() const { return m_kind; }
  // Reads the kind's rows and the objects that can be chosen.
  void Load();
  // Writes the rows in edit; false (the row kept in edit, why set) when one is refused
  // or cannot be written. A new row nobody typed in is dropped.
  bool Post(QString &why);
  void AppendBlank();
  // Removes the current row from the book at once.
  bool DeleteCurrent();
  // The row's choice and limits as typed (for the dialog and its tests).
  void SetObject(int row, int objectID);
  void SetLimits(int row, const QString &minimum, const QString &maximum);
  const std::vector<TRemindSetting> &Settings() const { return m_rows; }
  bool InEdit() const;

private:
  struct Choice {
    int ID = 0;
    QString Name, Currency, Limit;
  };
  int MinColumn() const;
  int MaxColumn() const;
  void AddRow(const TRemindSetting &setting);
  void ShowChoice(int row);
  void MarkEdited(int row);
  TRemindSetting Typed(int row, bool &numbers) const;
  int m_kind;
  bool m_filling = false;
  std::vector<Choice> m_choices;
  std::vector<TRemindSetting> m_rows;
  std::vector<bool> m_edited;
};

class TRemindSetDlgFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TRemindSetDlgFm(QWidget *parent = nullptr);
  ~TRemindSetDlgFm() override;

  // The dialog at item 1 to 4 of the list (1 "信用卡透支限额" ... 4 "预算限额"), any
  // other value at the first; true when it was closed with "保存".
  static bool ShowRemindSetDialog(int item);

  // Shows kind 1 to 5 after writing the rows in edit of the kind shown; false when one
  // was refused (the kind shown stays).
  bool SelectKind(int kind);
  int CurrentKind() const { return m_kind; }
  TRemindSetGrid *Grid(int kind) const;
  // "添加", "删除", "保存".
  bool AddRow();
  bool DeleteRow();
  bool Save();
  // Leaving the percent field: a negative value turns positive; the threshold is
  // stored at once.
  bool PercentLeft();

  QListWidget *RemindSetList;
  QStackedWidget *pcPages;
  QComboBox *RzComBudget;
  TKVCalcuEdit *edtPercent;
  QPushButton *btnAdd;
  QPushButton *btndel;
  QPushButton *btnSave;
  QPushButton *btnCancel;
  QPushButton *btnHelp;

private:
  QWidget *BuildBudgetPage();
  void LoadBudgets();
  bool PostGrid(TRemindSetGrid *grid);
  int m_kind = 1;
  TRemindSetGrid *m_grids[4] = {};
};
