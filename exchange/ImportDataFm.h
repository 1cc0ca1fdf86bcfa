#pragma once
// The import dialog ("导入数据"): the exchange file to read and the sections to take from
// it. The section choices are kept in "Korvane.ini" after an import that succeeded.
// While an import runs the dialog's controls are off and its progress bar, and the
// progress window, count the records.

#include "ExchangeDialogParts.h"
#include "OkCancelDialog.h"

#include <QDate>
#include <QString>

class QCheckBox;
class QGroupBox;
class QProgressBar;

class TImportDataFm : public TOkCancelDialogFm {
  Q_OBJECT
public:
  explicit TImportDataFm(QWidget *parent = nullptr);

  // The checks of the inputs; false after the message (the field focused).
  bool CheckInput();
  // "确定": the checks, then the import. True when the dialog closed.
  bool BtnOkClick();
  // The import of the inputs: 0 imported, -1 failed, -2 declined by the user.
  int DoImport();
  quint16 ReadSections() const;
  void ShowSections(quint16 sections);
  int ProgressDone() const { return m_progress.Done(); }
  // The export of date in folder, whatever the letter case of its extension; the name
  // written with ".XML" when there is none.
  static QString DayFile(const QString &folder, const QDate &date);

  QLineEdit *edName;
  QPushButton *edBrowser;
  QGroupBox *OPtionsGroup;
  QCheckBox *chkExchangePrice;
  QProgressBar *P;
  QCheckBox *SectionBox(int section) const { return m_sections.Box(section); }

protected:
  bool event(QEvent *event) override;

private:
  void InitControls();
  void EnableInputs(bool on);

  TSectionBoxes m_sections;
  TProgressParts m_progress;
  int m_skipped = 0;  // records the last import left out
  QString m_failure;  // why the last import failed
};

// Shows the import dialog modally over parent; after a good import the current window
// is refreshed and the account navigation rebuilt.
void ShowImportDataDialog(QWidget *parent);
// The whole-book import of the rebuild of an old book: 0 when imported.
int ImportBookFromFile(const struct TImportRequest &request);
