/*
 * Stacks a page area over a wizard button bar and ties both to one page book. A derived wizard
 * builds its book first and hands it to AttachNoteBook; after that, pages are turned through the
 * bar.
 */
#include "GuideDlg.h"

#include "WizardBar.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TGuideDlg::TGuideDlg(QWidget *parent) : TDialogForm(parent)
{
  ClientLayout()->setContentsMargins(0, 0, 0, 0);
  ClientLayout()->setSpacing(0);
  m_pageArea = new QWidget(pnlDlgClient);
  m_pageArea->setObjectName(QStringLiteral("pnlPages"));
  auto *pages = new QVBoxLayout(m_pageArea);
  pages->setContentsMargins(10, 10, 10, 4);
  WizardCtrl = new TWizardCtrl(pnlDlgClient);
  WizardCtrl->setObjectName(QStringLiteral("WizardCtrl"));
  WizardCtrl->setMinimumWidth(536);
  WizardCtrl->SetHelpLeftAlign(true);
  WizardCtrl->SetFinished(true);
  WizardCtrl->SetHelpVisible(false);
  WizardCtrl->OnCancelClick = [this] { close(); };
  ClientLayout()->addWidget(m_pageArea, 1);
  ClientLayout()->addWidget(WizardCtrl);
}

void TGuideDlg::AttachNoteBook(QStackedWidget *noteBook)
{
  m_pageArea->layout()->addWidget(noteBook);
  noteBook->setCurrentIndex(0);
  WizardCtrl->SetNoteBook(noteBook);
}

void TGuideDlg::ShowPageOf(QWidget *field)
{
  // The bar turns the wizard's pages, so that its buttons follow.
  QStackedWidget *book = WizardCtrl->NoteBook();
  // Climbs from the field to the ancestor that is a direct child of the book, since only such a
  // widget has an index in it. A field outside the book, or no book yet, turns no page.
  for (QWidget *w = field; book && w && w != this; w = w->parentWidget())
    if (w->parentWidget() == book) {
      const int page = book->indexOf(w);
      if (page != WizardCtrl->PageIndex())
        WizardCtrl->SetPageIndex(page);
      break;
    }
  // Page books inside the page turn as in any dialog.
  TDialogForm::ShowPageOf(field);
}
