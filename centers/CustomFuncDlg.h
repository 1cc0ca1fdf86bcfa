#pragma once
// "定制快捷功能": a check list of a center's shortcut functions, with "全选" and
// "全部清除".

#include "DialogForm.h"

#include <QList>
#include <QStringList>
#include <functional>

class QListWidget;
class QPushButton;

class TCustomFuncDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TCustomFuncDlg(QWidget *parent = nullptr);
  void SetItems(const QStringList &captions);
  void SetChecks(const QList<bool> &flags);
  // Flag i := item i ticked, for every item.
  void GetChecks(QList<bool> &flags) const;
  QListWidget *ChkList;
  QPushButton *BitBtn3;
  QPushButton *BitBtn4;
  QPushButton *btnOk;
  QPushButton *btnCancel;
};

// Shows the dialog; on OK the flags take the ticks. Answers the dialog's result (1 OK).
// Tests replace the dialog's run through the hook.
int ExecuteCustomFuncDlg(QList<bool> &flags, const QStringList &captions);
std::function<int(TCustomFuncDlg &)> &CustomFuncDlgRunner();
