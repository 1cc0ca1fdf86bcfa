#pragma once
// The list of securities ("股票列表"): all of them or those of one market type, the
// filter kept in Korvane.ini (section TSecurityListFm, key "SecuType"); add (the
// filter's type preselected, 深市股票 under 所有股票), edit (never an index), delete (a
// security in use is kept), price history and the code conversion of a subscribed share.

#include "RefListFm.h"

class QActionGroup;
class QLabel;
class QMenu;

class TSecurityListFm : public TRefListFm {
  Q_OBJECT
public:
  TSecurityListFm();
  QString GetTitle() override { return QStringLiteral("股票列表"); }
  void RefreshData() override;
  void AddClick() override;
  void EditClick() override;
  void DeleteClick() override;
  void HistoryClick();
  void ConvertClick();

  int Filter() const { return m_filter; }
  // Chooses a filter item by its type; the list reloads only when the choice changed.
  void SetFilter(int type);
  // The type a new security starts with.
  int PresetType() const { return m_filter == 0 ? 1 : m_filter; }

  QMenu *FilterMenu;
  QAction *actHistory;
  QAction *actConvert;
  QLabel *lbTitle;

protected:
  void UpdateActions() override;

private:
  int m_filter = -1;
};
