#pragma once
// "人员与机构列表": the persons and institutions of the book, all of them or one type
// per tab. Entries are added and edited in the person dialog; one still referred to
// (an account's owner, a transaction's person, an institution of bank details...) is
// not deleted, and the user is told so before any question.

#include "ChildForm.h"

class QTabBar;
class QTableWidget;
class QToolButton;

namespace RefData {

class TPersonListFm : public TChildForm {
  Q_OBJECT
public:
  explicit TPersonListFm(QWidget *parent = nullptr);

  QString GetTitle() override { return QStringLiteral("人员与机构列表"); }
  bool GetCanPrint() override;
  int GetPage() override;
  void SetPage(int page) override;
  void RefreshData() override;
  void PrintView() override;

  // Reads the entries of the current tab again, keeping the current entry.
  void LoadData(bool fromTop = false);
  int CurrentID() const;
  int CurrentType() const;
  void AddClick();
  void EditClick();
  void DeleteClick();

  QToolButton *btnAdd;
  QToolButton *btnDel;
  QToolButton *btnEdit;
  QToolButton *btnHowTo;
  QToolButton *btnOption;
  QToolButton *btnSearch;
  QTabBar *TabControl1;
  QTableWidget *DBGRID;

  enum Column { ColIcon, ColName, ColType, ColSex, ColBirth, ColConnect, ColAddress };

private:
  void UpdateButtons();
};

}  // namespace RefData
