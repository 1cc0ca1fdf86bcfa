#pragma once
// The household-items window ("家居物品现价表"): the item kinds on the left (with
// "<所有物品>" first) and the items of the current kind on the right with their initial
// and current prices. Kinds and items are added, changed and deleted here; kind 1 and
// "<所有物品>" are never changed or deleted, nor is a kind or an item in use.

#include "ChildForm.h"

class QTabWidget;
class QToolButton;
class TKVBrowseGrid;
class TKVGridModel;

class TPracListFm : public TChildForm {
  Q_OBJECT
public:
  explicit TPracListFm(QWidget *parent = nullptr);
  ~TPracListFm() override;

  bool GetCanPrint() override;
  void RefreshData() override;
  void PrintView() override;
  QString GetTitle() override { return windowTitle(); }

  // The current kind (0 for "<所有物品>") and item (0 for none).
  int CurrentKind() const;
  int CurrentItem() const;
  void AddKindClick();
  void EditKindClick();
  void DeleteKindClick();
  void AddItemClick();
  void EditItemClick();
  void DeleteItemClick();

  QTabWidget *KindPages;
  TKVBrowseGrid *KindGrid;
  TKVBrowseGrid *ItemGrid;
  TKVGridModel *KindModel;
  TKVGridModel *ItemModel;
  QToolButton *btnAddKind;
  QToolButton *btnEditKind;
  QToolButton *btnDeleteKind;
  QToolButton *btnAddItem;
  QToolButton *btnEditItem;
  QToolButton *btnDeleteItem;
  QToolButton *btnHowTo;

private:
  void LoadKinds();
  void LoadItems();
  void UpdateActions();
  bool m_loadingKinds = false;
};
