#pragma once
// The base of the wizards: a dialog with the wizard button bar at the bottom of its
// client panel. A wizard builds its pages in a QStackedWidget inside PageArea() and
// hands it to WizardCtrl->SetNoteBook; Cancel closes the dialog. A refusal (Refuse)
// moves the bar to the page of the refused field.

#include "DialogForm.h"

class QStackedWidget;
class TWizardCtrl;

class TGuideDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TGuideDlg(QWidget *parent = nullptr);

  TWizardCtrl *WizardCtrl;
  // Where the wizard's pages go, above the bar.
  QWidget *PageArea() const { return m_pageArea; }
  // Puts the page book into the page area and has the bar drive it from its first page.
  void AttachNoteBook(QStackedWidget *noteBook);

protected:
  void ShowPageOf(QWidget *field) override;

private:
  QWidget *m_pageArea;
};
