#pragma once
// The household-items window ("家居物品现价表"): the item kinds on the left (with
// "<所有物品>" first) and the items of the current kind on the right with their initial
// and current prices. Kinds and items are added, changed and deleted here; kind 1 and
// "<所有物品>" are never changed or deleted, nor is a kind or an item in use.

#include "ChildForm.h"
#include "SqlCatalog.h"

class QTabWidget;
class QToolButton;
class TKVBrowseGrid;
class TKVGridModel;

class TPracListFm : public TChildForm {
  Q_OBJECT
public:
  SQL_STATEMENT(SQL_Kinds,
                "select 0 as ID, '<所有物品>' as TypeName union all select ID, TypeName from TBPracType order by 1");
  SQL_STATEMENT(SQL_Items,
                "select a.TransObjID as ID, a.PracName||'|'||coalesce(c.TypeName,'') as Name, "
                "case when d.CashOrBill=1 then d.ChineseName||'(汇)' else d.ChineseName end as CurrName, "
                "a.InitValue, a.Value, a.Description from (TBPracObj as a left join TBPracType as c on c.ID=a.Type) "
                "left join TBCurrency as d on d.TransObjID=a.MessureObjID where (?1=0 or a.Type=?1) "
                "order by c.TypeName collate GBK, a.PracName collate GBK");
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
