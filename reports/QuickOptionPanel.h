#pragma once
// The quick options of a report window, made from its declaration (ReportDescriptor.h):
// one row of controls per declared row, each row closed by a stretch. It shows the
// report settings in its controls with their change events held (ShowSettings), writes
// the controls back into the settings (Store), shows the controls of one page
// (ShowPage) and enables a control while the check box named in its EnabledBy is
// checked. A change of a control bound to a setting is reported by Edited, a change of
// a control declared to rebuild by RebuildAsked.

#include "ReportDescriptor.h"

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QRadioButton;
class TReportPeriodFrame;

class TQuickOptionPanel : public QWidget {
  Q_OBJECT
public:
  TQuickOptionPanel(const QVector<TQuickOption> &options, QWidget *parent);

  void ShowSettings(const TReportSet &set);
  // Writes every bound control into set; a period only while its dates are valid.
  void Store(TReportSet &set) const;
  // Writes the bound control that changed (sender) into set.
  void StoreOne(QObject *control, TReportSet &set) const;
  // Shows the controls of the report page (0) or of the chart page (1).
  void ShowPage(int page);

  QCheckBox *CheckBox(const QString &name) const;
  // Button i of a choice.
  QRadioButton *ChoiceButton(const QString &name, int i) const;
  TReportPeriodFrame *Period(const QString &name) const;

signals:
  void Edited(QObject *control);
  void RebuildAsked();

private:
  struct TControl {
    TQuickOption Option;
    QWidget *Widget;
    QList<QAbstractButton *> Buttons;  // a choice's buttons
  };
  QWidget *Make(const TQuickOption &option, QList<QAbstractButton *> &buttons);
  void Connect(const TControl &control);
  void UpdateEnabled();
  // The period bound to the first period of the settings; null without one.
  TReportPeriodFrame *FirstPeriod() const;
  // A second period showing "去年同期" takes first's dates a year back.
  void FollowFirstPeriod(TReportPeriodFrame *first);
  const TControl *ControlOf(QObject *control) const;
  const TControl *Named(const QString &name) const;
  QVector<TControl> m_controls;
};
