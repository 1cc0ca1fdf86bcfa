#pragma once
// The register of insurance accounts: the premiums paid, the benefits received and the
// policy's end, with the policy's value running beside them. Premiums, benefits and
// surrenders may be typed into the grid when grid entry is on: a row's activity
// decides which amount column takes its money, and choosing another activity moves
// the amount typed to the other column. The overview shows the policy's attributes;
// a commercial policy also its dates, years, sum insured and the premium plan
// ("保险缴费计划"), which a social-insurance account has none of. Changing the
// policy's start or its years re-dates an existing plan in the same save.
#include "DealFm.h"

class QMenu;
class TInsureAcct;

class TInsureRegisterFm : public TDealFm {
  Q_OBJECT
public:
  explicit TInsureRegisterFm(QWidget *parent = nullptr);

  // Kind codes 10-15 are the social-insurance types.
  static bool IsSocialKind(int insureType) { return insureType >= 10 && insureType <= 15; }
  TInsureAcct *Policy() const;
  // "保险缴费计划": the plan dialog on this policy; true when a plan was saved.
  bool ShowPlanDlg();
  // Gives the current grid row the activity (46 premium, 47 surrender, 48 benefit),
  // moving its amount to the column of that activity.
  void ChangeRowType(int type);

  QMenu *OtherMenu = nullptr;
  QAction *actBalaIn = nullptr, *actBalaOut = nullptr;
  QAction *actPlanSep = nullptr, *actPlan = nullptr;

protected:
  QVector<TRegCol> GridColumns() const override;
  TRegColumnTable ColumnTable() const override;
  QString TotalCaption(TRegTotal total) const override;
  void OpenGridQuery() override;
  void LoadTransactionsPage() override;
  void UpdateFooterTotals() override;
  int FillSameKindAccounts(QList<QPair<QString, int>> &list) override;
  // Premiums, surrenders and benefits, and a row whose activity is being changed (-1).
  bool CanEditRow(int transType) const override { return transType == -1 || (transType >= 46 && transType <= 48); }
  bool CanEditCell(int transType, TRegCol column) const override;
  bool ValidateGridRow(const TGridRowEdit &edit, QString &reason) override;
  qint64 SaveGridRow(TGridRowEdit &edit, Money &amount, QString &reason) override;
  QVector<TRegCol> InitGridColumnInfo() const override { return {TRegCol::Inc, TRegCol::Decr, TRegCol::CAcct, TRegCol::XX}; }
  void PrepareCAcctList(int currentAcct, TKeyListModel &list) override;
  void CellActionClick(QAction *item) override;
  void AddByDialog() override;
  void LoadAttributesPage() override;
  void LayoutDetailPanel() override;
  bool ValidateAttrRow(int row) override;
  bool SaveAttrRow(int row, QString &reason) override;
};
