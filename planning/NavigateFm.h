#pragma once
// The planning pages window "TNavigateFm": one page of the run that shows the program's
// own pages of six sets, chosen by its object id (the kind): 0 the finance handbook
// "理财宝典" (pages 0 to 2), 1 to 4 the planning advisers (car insurance, life insurance,
// foreign exchange, real estate) and 5 the tour "快乐理财游". A page of another set is
// not followed. An adviser page carries its form as <input>, <select> and <form>
// elements: the window builds the fields from them under the page (pages run no
// scripts), and the form's submit address carries the adviser's marker ("^car^",
// "^man^", "^exchange^", "^house^"): submitting hands the fields to the adviser's model
// and shows the result page it wrote in the generated-pages folder.
//
// Links: "$" links of the program's own pages run as link commands; https addresses
// open in the system browser; other web addresses are refused.

#include "ChildForm.h"
#include "PlanAdvisers.h"

#include <QStringList>
#include <array>
#include <memory>

class QLabel;
class QScrollArea;
class QToolButton;
class TWebBrowserEx;
struct TCommandContext;

class TNavigateFm : public TChildForm {
  Q_OBJECT
public:
  TNavigateFm();
  ~TNavigateFm() override;
  // The one window of the run, made on the first call.
  static TNavigateFm *Instance();

  QString GetTitle() override;
  bool GetCanPrint() override { return true; }
  void RefreshData() override;
  int GetPage() override { return ObjectID == 0 ? m_page : 0; }
  void SetPage(int page) override;
  void PrintView() override;

  // What the window does with an address followed from its page (relative to the page
  // shown): true when the page is shown.
  bool BeforeNavigate(const QString &address);
  // The file of the page shown; empty for none.
  QString CurrentAddress() const { return m_index >= 0 ? m_history[m_index] : QString(); }
  // The start page of a kind (kind 0: of the handbook page); empty for another kind.
  static QString StartPage(int kind, int page = 1);
  // Where the result pages are written.
  static QString ResultDir();
  // The fields of the page's form, as the adviser models read them.
  TPageValues PageValues() const;
  // The form's submit button (none on a page without a form).
  QWidget *SubmitButton() const { return m_submit; }
  // Shows html in a text browser under title, as a page of no file.
  static void LoadHtmlIntoBrowser(QWidget *browser, const QString &html, const QString &title);
  // The link commands run with this context (the main window's).
  static void SetCommandContext(TCommandContext *context);

  QLabel *lblName;
  QToolButton *tbBack;
  QToolButton *tbForward;
  QToolButton *tbStop;
  QToolButton *tbRefresh;
  QToolButton *tbHome;
  TWebBrowserEx *WebBrowserEx;
  QScrollArea *FormArea;

private:
  // Shows a page file and records it in the history; false when it cannot be read.
  bool Show(const QString &path, bool record = true);
  // The fields of the page's form, under the page.
  void BuildForm(const QString &html);
  // Runs the adviser of marker k (0 car ... 3 house) on the form shown.
  void Submit(int k);
  TPlanModel &Model(int k);
  void UpdateButtons();
  QString m_action;
  QWidget *m_submit = nullptr;
  int m_page = 1;
  QStringList m_history;
  int m_index = -1;
  std::array<std::unique_ptr<TPlanModel>, 4> m_models;
};

// Draws the cash-flow chart of a real-estate plan (640 x 240, inflow red and outflow
// green bars by calendar year from this one) into a picture file, whole or not at all.
bool DrawHouseCashFlowChart(const THouseInvest &house, const QString &path);
