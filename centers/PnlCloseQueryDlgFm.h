#pragma once
// "提示": a panel of a center page is closed and can be shown again through the
// right-click menu; "以后不再提示" turns the hint off ([Korvane] PnlCloseQuery).

#include "DialogForm.h"

class QCheckBox;

class TPnlCloseQueryDlgFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TPnlCloseQueryDlgFm(QWidget *parent = nullptr);
  QCheckBox *RzCheckBox1;
};
void ShowPanelCloseHint();
