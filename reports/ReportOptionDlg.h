#pragma once
// The options dialog of a report ("报表定制"): the period, title, grouping, ordering and
// listing of one report's settings, the accounts, categories, currencies and
// securities, persons and amount limits it covers, and the text styles shared by all
// reports. Which parts it offers comes from the flags the report set in its default
// options. OK stores the settings and the styles; Cancel stores nothing.

#include "DialogForm.h"
#include "ReportSet.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TKVDatetimePicker;
class TReportPeriodFrame;
class TScopeTree;

class TReportOptionDlgFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TReportOptionDlgFm(TReportSet &set, QWidget *parent = nullptr);
  ~TReportOptionDlgFm() override;

  // Fills the controls from the settings and the stored styles (run when shown).
  void ShowOptions();
  // Fills the tree of a page the first time it is shown.
  void PageShown(int index);
  // Stores the controls into the settings and the styles, and saves both (OK).
  void StoreOptions();

  QTabWidget *PageControl;
  QWidget *TabDisplay, *TabSheet1, *TabAcct, *TabCategory, *TabOther, *PreTab, *TabSum;
  QLineEdit *EdTitle;
  QComboBox *CbDateSect;
  QLabel *lblBegin, *lblEnd;
  TKVDatetimePicker *edBeginDate, *edEndDate;
  QWidget *Datep;
  QSpinBox *SpinEdit1;
  TReportPeriodFrame *MonthSel;
  QGroupBox *GroupBox;
  QGroupBox *rgDateGroup;
  QRadioButton *rbMonth, *rbQuarter, *rbYear;
  QCheckBox *cbAcct, *cbCategory, *cbPerson, *cbObj;
  QCheckBox *cbOrderDate, *cbOrderSum;
  QRadioButton *rbDateAsc, *rbDateDesc, *rbSumAsc, *rbSumDesc;
  QCheckBox *cbListChild, *cbListDetail;
  TScopeTree *AcctTree, *CategoryTree, *ObjTree, *PersonTree;
  QCheckBox *cbTransSum, *cbAcctSum;
  QLineEdit *edTransmin, *edTransmax, *edAcctMin, *edAcctmax;
  QPushButton *btnDefaultStyles;
  QPushButton *btnOK, *btnCancel;

  // The styles as the dialog shows them (stored on OK only).
  TReportTypeSet Styles;
  // Reloads the style rows and the sample from Styles.
  void ShowStyles();
  // The style row of a tag ("1" to "6"): its background and font colour buttons, bold box.
  struct TStyleRow {
    QString Tag;
    QPushButton *Back;
    QPushButton *Font;
    QCheckBox *Bold;
  };
  QList<TStyleRow> StyleRows;
  QLabel *SampleOf(const QString &tag) const;

protected:
  void showEvent(QShowEvent *event) override;

private:
  QWidget *BuildDisplayPage();
  QWidget *BuildStylePage();
  QWidget *BuildTreePage(TScopeTree *&tree, int depth);
  QWidget *BuildSumPage();
  void FillAcctTree();
  void FillCategoryTree();
  void FillObjTree();
  void FillPersonTree();
  void SetPickers(int preset);
  void PickerChanged();
  void YearChanged(int year);
  void UpdateSample();
  void StyleEdited();
  TReportSet &m_set;
  int m_pickerHold = 0;
  bool m_shown = false;
  QList<QPair<QString, QLabel *>> m_sample;
};

// Shows the options dialog on a report's settings; the modal result (1 on OK).
int ExecuteReportOptionDlg(TReportSet &set, QWidget *parent = nullptr);
