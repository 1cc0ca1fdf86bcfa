#pragma once
// The export dialog ("数据导出"): the file to write, how an import treats the
// transactions of the period, the account and the dates of the transactions, and on
// the page "数据选项" the sections to export. The section choices are kept in
// "Korvane.ini" after an export that succeeded. While an export runs the dialog's
// controls are off and its progress bar, and the progress window, count the records.

#include "ExchangeDialogParts.h"
#include "OkCancelDialog.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QTabWidget;
class TKVDatetimePicker;
class QObject;

class TExportDataFm : public TOkCancelDialogFm {
  Q_OBJECT
public:
  explicit TExportDataFm(QWidget *parent = nullptr);

  // The checks of the inputs; false after the message (page and field shown).
  bool CheckInput();
  // "确定": the checks, then the export. True when the dialog closed.
  bool BtnOkClick();
  // The export of the inputs: 0 when written, -1 when it did not run (the user was
  // told why, or declined), -2 when it failed.
  int DoExport();
  // The section choices of the fourteen check boxes.
  quint16 ReadSections() const;
  // The export's progress: parts done (counting on across sections) and the total.
  int ProgressDone() const { return m_progress.Done(); }
  int ProgressTotal() const { return m_progress.Total(); }

  QLineEdit *edName;
  QPushButton *btnBrowser;
  QComboBox *cbAddTransType;
  QComboBox *cbAccount;
  TKVDatetimePicker *dpkBeginDate;
  TKVDatetimePicker *dpkEndDate;
  QCheckBox *chkUpdateAcctBala;
  QCheckBox *chkExchangePrice;
  QTabWidget *RzPageControl1;
  QProgressBar *P;
  // The check boxes of the page "数据选项", by section.
  QCheckBox *SectionBox(int section) const { return m_sections.Box(section); }

protected:
  bool event(QEvent *event) override;

private:
  void InitControls();
  void FillAccounts();
  void SetWorking(bool on);

  TSectionBoxes m_sections;
  QWidget *m_options = nullptr;
  QString m_failure;  // why the last export failed
  TProgressParts m_progress;
};

// Shows the export dialog modally over parent.
void ShowExportDataDialog(QWidget *parent);
// The export of the whole book that the rebuild of an old book asks for: 0 when
// written, -2 when not (the reason logged).
int ExportBookToFile(const struct TExportRequest &request);
