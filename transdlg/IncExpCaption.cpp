/*
 * Runs the description dialogs modally and hands their results back through reference arguments.
 * After a new description is saved, the caller's drop-down list is emptied and refilled from the
 * stored templates.
 */
#include "IncExpCaption.h"

#include "Category.h"
#include "DicFill.h"
#include "IncExpCapionDlgFm.h"
#include "IncExpCapionEditDlgFm.h"

namespace TransDlg {

namespace IncExpCaptions {

bool EditIncExpCaption(int &id, QString &text)
{
  TIncExpCapionDlgFm dlg;
  dlg.LoadCaption(id);
  if (dlg.exec() != QDialog::Accepted)
    return false;
  id = dlg.Caption().ID;
  text = dlg.Caption().Name;
  return true;
}

bool AddIncExpCaption(int &id, TKeyListModel &dropDown)
{
  id = -1;
  QString text;
  // A separate id keeps the caller's at -1 when the dialog is cancelled.
  int newID = -1;
  if (!EditIncExpCaption(newID, text))
    return false;
  id = newID;
  TKeyStrings names;
  LoadMemoTemplates(names);
  dropDown.Clear();
  for (const TKeyItem &item : names)
    dropDown.AddOrReplace(item.Text, item.Key);
  return true;
}

bool ShowIncExpCaptionList()
{
  TIncExpCapionEditDlgFm dlg;
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace IncExpCaptions

}  // namespace TransDlg
