#pragma once
// The income and expense dialog (types 1 and 2, the type follows the category chosen):
// one amount against one account, with a category, a person and a description that
// can be picked from the stored descriptions.

#include "TransDlgFm.h"

#include <memory>

class QToolButton;
class TCategory;
class TKVCalcuEdit;
class TKVDropDownList;
class TKVTreeCloumDropDownList;

namespace TransDlg {

class TIncExpDlgFm : public TTransDlgFm {
  Q_OBJECT
public:
  explicit TIncExpDlgFm(QWidget *parent = nullptr);
  ~TIncExpDlgFm() override;

  void ResetForNew() override;
  bool FillTransaction() override;
  bool ValidateInput() override;
  void AfterSave(bool saved) override;

  // Drops the stored descriptions under the description field.
  void DropDescriptions();
  // Takes a picked stored description (key 0 is the none entry: an empty text).
  void TakeDescription(int key);

  TKVDropDownList *SelCategory;
  TKVDropDownList *SelAcct;
  TKVDropDownList *SelPerson;
  TKVCalcuEdit *edAmount;
  QToolButton *btn1;
  TKVTreeCloumDropDownList *selDesp;

protected:
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;

private:
  void FillDescriptions();
  std::unique_ptr<TCategory> m_category;
};

}  // namespace TransDlg
