#pragma once
// The list of open-end funds ("开放式基金列表"): code, name, currency and the two fee
// rates in percent; add, edit, delete (a fund in use is kept) and value history.

#include "RefListFm.h"

class TOpenFundsListFm : public TRefListFm {
  Q_OBJECT
public:
  TOpenFundsListFm();
  QString GetTitle() override { return QStringLiteral("开放式基金列表"); }
  void RefreshData() override;
  void AddClick() override;
  void EditClick() override;
  void DeleteClick() override;
  void HistoryClick();

  QAction *actHistory;

protected:
  void UpdateActions() override;
};
