/*
 * Turns a list of declared options into live controls and carries values between them and a
 * report's settings. The small factories at the top fill the declarations; the panel's constructor
 * makes a widget per option, then wires the signals, then sets the enabled states, in that order,
 * so that nothing is reported while the controls get their first values. After that, ShowSettings
 * copies settings into the controls, and Store and StoreOne copy the controls back. Widget,
 * declaration and buttons stay together in m_controls, which the look-ups search by widget or by
 * name.
 */
#include "QuickOptionPanel.h"

#include "ReportPeriodFrame.h"
#include "ReportSet.h"
#include "StdAcct.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <algorithm>
#include <memory>
#include <vector>

// The other factories build on this one. Fields not set here keep the struct's defaults, so an
// option is unbound and on row 0 until a later call changes it.
TQuickOption TQuickOption::Of(TKind kind, const QString &name, const QStringList &captions)
{
  TQuickOption o;
  o.Kind = kind;
  o.Name = name;
  o.Captions = captions;
  return o;
}

TQuickOption TQuickOption::Period(const QString &name, int mode, const QStringList &labels)
{
  TQuickOption o = Of(TKind::Period, name, labels);
  o.PeriodMode = mode;
  return o;
}

TQuickOption TQuickOption::Check(const QString &name, const QString &caption, bool TReportSet::*flag)
{
  TQuickOption o = Of(TKind::Check, name, {caption});
  o.Flag = flag;
  return o;
}

TQuickOption TQuickOption::Choice(const QString &name, const QStringList &captions)
{
  return Of(TKind::Choice, name, captions);
}

TQuickOption TQuickOption::Label(const QString &name, const QString &caption)
{
  return Of(TKind::Label, name, {caption});
}

TReportScope TReportScope::IncomeExpense(int reportKind, int dateSect)
{
  TReportScope scope;
  scope.ReportKind = reportKind;
  scope.ObjectKind = 1;
  scope.AcctKinds = {akCash, akCurrent, akCreditCard, akCheck, akFixedDeposit, akSecurity, akNMarketDebt, akOpenFund};
  scope.AcctTypes = QStringLiteral("1,2,3,4,5");
  scope.DateSect = dateSect;
  return scope;
}

bool TReportDescriptor::HasSecondPeriod() const
{
  return std::any_of(QuickOptions.begin(), QuickOptions.end(), [](const TQuickOption &o) { return o.SecondPeriod; });
}

QVector<TBandColumn> ColumnsFor(const QVector<TColumnDecl> &decls, const TReportSet &set)
{
  QVector<TBandColumn> columns;
  for (const TColumnDecl &decl : decls) {
    columns << decl.Column;
    if (decl.Shown && !decl.Shown(set))
      columns.last().Width = 0;
  }
  return columns;
}

// Widths 100, 0 and 300 stretched to 800: used is 400, so they become 200, 0 and 600. A hidden
// column therefore stays hidden, and a list whose widths add up to 0 is left as it is, which also
// avoids a division by zero.
void StretchColumns(QVector<TBandColumn> &columns, double width)
{
  double used = 0;
  for (const TBandColumn &c : columns)
    used += c.Width;
  if (used > 0)
    for (TBandColumn &c : columns)
      c.Width = c.Width * width / used;
}

TQuickOptionPanel::TQuickOptionPanel(const QVector<TQuickOption> &options, QWidget *parent) : QWidget(parent)
{
  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(2);
  QVector<QHBoxLayout *> rows;
  QSet<int> filled;
  QHash<QString, QWidget *> groups;
  for (const TQuickOption &option : options) {
    // Rows are made up to the asked index, so a first option on row 2 makes rows 0, 1 and 2. The
    // index must not be negative.
    while (rows.size() <= option.Row) {
      rows << new QHBoxLayout;
      grid->addLayout(rows.last(), int(rows.size()) - 1, 0);
    }
    TControl control{option, nullptr, {}};
    control.Widget = Make(option, control.Buttons);
    control.Widget->setObjectName(option.Name);
    // The test for a period matches the one in Make that puts its date fields in a row. The two
    // must stay alike, or spacing and stretch go to the wrong periods.
    const bool inRow = option.Kind == TQuickOption::TKind::Choice
                       || (option.Kind == TQuickOption::TKind::Period && option.Captions.size() == 2);
    // The controls of a choice or a period in a row stand as close as the row's own.
    if (inRow)
      control.Widget->layout()->setSpacing(std::max(rows[option.Row]->spacing(), 0));
    if (option.Group.isEmpty()) {
      rows[option.Row]->addWidget(control.Widget);
    } else {
      // The reference points into the hash, so a new group widget is stored for the next option of
      // that group. Later members stand in the row of the group's first one.
      QWidget *&group = groups[option.Group];
      if (!group) {
        group = new QWidget(this);
        group->setObjectName(option.Group);
        new QHBoxLayout(group);
        group->layout()->setContentsMargins(0, 0, 0, 0);
        rows[option.Row]->addWidget(group);
      }
      group->layout()->addWidget(control.Widget);
    }
    // A period in a row takes the rest of its row, its date fields and its own stretch.
    if (inRow && option.Kind == TQuickOption::TKind::Period)
      filled.insert(option.Row);
    m_controls << control;
  }
  for (int r = 0; r < rows.size(); ++r)
    if (!filled.contains(r))
      rows[r]->addStretch();
  // Wired only after every control has its first state, so the setChecked calls in Make reach
  // nobody. The enabled states come last because EnabledBy may name a box declared further down.
  for (const TControl &control : m_controls)
    Connect(control);
  UpdateEnabled();
}

QWidget *TQuickOptionPanel::Make(const TQuickOption &option, QList<QAbstractButton *> &buttons)
{
  switch (option.Kind) {
  case TQuickOption::TKind::Period: {
    auto *frame = new TReportPeriodFrame(this);
    frame->SetMode(option.PeriodMode);
    if (option.SecondPeriod)
      frame->OfferSamePeriodLastYear();
    if (!option.Presets.isEmpty())
      frame->UsePresets(option.Presets);
    if (option.Captions.size() == 2)
      frame->SetInRow(option.Captions[0], option.Captions[1]);
    return frame;
  }
  case TQuickOption::TKind::Check: {
    auto *box = new QCheckBox(option.Captions.value(0), this);
    box->setChecked(option.Checked != 0);
    return box;
  }
  case TQuickOption::TKind::Choice: {
    auto *group = new QWidget(this);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < option.Captions.size(); ++i) {
      auto *button = new QRadioButton(option.Captions[i], group);
      // Checked is an index here, and one past the last button leaves all unchecked. The buttons
      // are exclusive among themselves because they share the parent group.
      button->setChecked(i == option.Checked);
      row->addWidget(button);
      buttons << button;
    }
    return group;
  }
  case TQuickOption::TKind::Label: break;
  }
  return new QLabel(option.Captions.value(0), this);
}

void TQuickOptionPanel::Connect(const TControl &control)
{
  QWidget *widget = control.Widget;
  const TQuickOption &o = control.Option;
  if (auto *frame = qobject_cast<TReportPeriodFrame *>(widget)) {
    // The second period is moved before Edited goes out, so a receiver finds both periods in step.
    // A second period just set to DateSectLastYear takes its dates from the first one.
    connect(frame, &TReportPeriodFrame::Edited, this, [this, frame, second = o.SecondPeriod] {
      if (!second)
        FollowFirstPeriod(frame);
      else if (frame->PresetIndex() == DateSectLastYear)
        FollowFirstPeriod(FirstPeriod());
      emit Edited(frame);
    });
  } else if (auto *box = qobject_cast<QCheckBox *>(widget)) {
    // Any box may be the one an EnabledBy names, so the states are renewed on each toggle. Edited
    // precedes RebuildAsked so that the value can be stored before the build.
    connect(box, &QCheckBox::toggled, this, [this, box, bound = o.Flag != nullptr, rebuilds = o.Rebuilds] {
      UpdateEnabled();
      if (bound)
        emit Edited(box);
      if (rebuilds)
        emit RebuildAsked();
    });
  }
  // clicked, unlike toggled, fires once per click and not for setChecked. The choice's own widget
  // is sent, not the button, because ControlOf looks controls up by widget.
  for (QAbstractButton *button : control.Buttons)
    connect(button, &QAbstractButton::clicked, this, [this, widget, bound = bool(o.SetIndex), rebuilds = o.Rebuilds] {
      if (bound)
        emit Edited(widget);
      if (rebuilds)
        emit RebuildAsked();
    });
}

void TQuickOptionPanel::ShowSettings(const TReportSet &set)
{
  // The blockers live until the method returns. Without them each value shown would count as an
  // edit. As toggled is held too, UpdateEnabled has to be called by hand at the end.
  std::vector<std::unique_ptr<QSignalBlocker>> held;
  for (const TControl &c : m_controls) {
    held.push_back(std::make_unique<QSignalBlocker>(c.Widget));
    for (QAbstractButton *button : c.Buttons)
      held.push_back(std::make_unique<QSignalBlocker>(button));
  }
  for (const TControl &c : m_controls) {
    const TQuickOption &o = c.Option;
    if (auto *frame = qobject_cast<TReportPeriodFrame *>(c.Widget)) {
      if (o.SecondPeriod) {
        // While the second period follows the first, its dates are worked out afresh from the
        // first one and the stored pair is not used.
        const TDateRange shown = set.DateSectIndex2 == DateSectLastYear
                                     ? SamePeriodLastYear({set.BeginDate(), set.EndDate()})
                                     : TDateRange{set.BeginDate2(), set.EndDate2()};
        frame->SetStartDate(shown.Begin);
        frame->SetEndDate(shown.End);
        frame->ApplyPreset(std::max(set.DateSectIndex2, 0));
      } else {
        frame->SetStartDate(set.BeginDate());
        frame->SetEndDate(set.EndDate());
        // A year shows the year of the settings; its preset served when they were read.
        if (frame->Mode() != TReportPeriodFrame::YearMode)
          frame->ApplyPreset(std::max(set.DateSectIndex, 0));
      }
    } else if (o.Flag) {
      static_cast<QCheckBox *>(c.Widget)->setChecked(set.*o.Flag);
    } else if (o.GetIndex) {
      if (QAbstractButton *button = c.Buttons.value(o.GetIndex(set)))
        button->setChecked(true);
    }
  }
  UpdateEnabled();
}

void TQuickOptionPanel::StoreOne(QObject *control, TReportSet &set) const
{
  const TControl *c = ControlOf(control);
  if (!c)
    return;
  const TQuickOption &o = c->Option;
  if (auto *frame = qobject_cast<TReportPeriodFrame *>(c->Widget)) {
    if (o.SecondPeriod) {
      set.DateSectIndex2 = frame->PresetIndex();
      if (frame->PeriodStart().isValid())
        set.SetBeginDate2(frame->PeriodStart());
      if (frame->PeriodEnd().isValid())
        set.SetEndDate2(frame->PeriodEnd());
      return;
    }
    // A year changes the dates only: the preset stays, and a window opened later starts
    // from it again. A list that does not hold the stored preset (a window's own list)
    // keeps it too.
    if (frame->Mode() != TReportPeriodFrame::YearMode && frame->PresetIndex() >= 0)
      set.DateSectIndex = frame->PresetIndex();
    if (frame->PeriodStart().isValid())
      set.SetBeginDate(frame->PeriodStart());
    if (frame->PeriodEnd().isValid())
      set.SetEndDate(frame->PeriodEnd());
    // Edited names only the first period, so the stored second period is moved along here when it
    // follows the first.
    if (set.DateSectIndex2 == DateSectLastYear) {
      const TDateRange second = SamePeriodLastYear({set.BeginDate(), set.EndDate()});
      set.SetBeginDate2(second.Begin);
      set.SetEndDate2(second.End);
    }
  } else if (o.Flag) {
    set.*o.Flag = static_cast<QCheckBox *>(c->Widget)->isChecked();
  } else if (o.SetIndex) {
    for (int i = 0; i < c->Buttons.size(); ++i)
      if (c->Buttons[i]->isChecked())
        o.SetIndex(set, i);
  }
}

void TQuickOptionPanel::Store(TReportSet &set) const
{
  for (const TControl &c : m_controls)
    StoreOne(c.Widget, set);
}

void TQuickOptionPanel::ShowPage(int page)
{
  for (const TControl &c : m_controls) {
    const TQuickOption::TPage p = c.Option.Page;
    // For page 0 the right side is true, so a Report option matches and a Chart option does not;
    // for page 1 it is false and the outcome turns round.
    c.Widget->setVisible(p == TQuickOption::TPage::Both || (p == TQuickOption::TPage::Report) == (page == 0));
  }
}

TReportPeriodFrame *TQuickOptionPanel::FirstPeriod() const
{
  for (const TControl &c : m_controls)
    if (c.Option.Kind == TQuickOption::TKind::Period && !c.Option.SecondPeriod)
      return qobject_cast<TReportPeriodFrame *>(c.Widget);
  return nullptr;
}

void TQuickOptionPanel::FollowFirstPeriod(TReportPeriodFrame *first)
{
  // Null comes from Connect when the panel has a second period but no first.
  if (!first)
    return;
  const TDateRange shown = SamePeriodLastYear({first->PeriodStart(), first->PeriodEnd()});
  for (const TControl &c : m_controls)
    if (c.Option.SecondPeriod)
      if (auto *second = qobject_cast<TReportPeriodFrame *>(c.Widget);
          second && second->PresetIndex() == DateSectLastYear) {
        second->SetStartDate(shown.Begin);
        second->SetEndDate(shown.End);
      }
}

void TQuickOptionPanel::UpdateEnabled()
{
  // Only the named box's checked state counts, not whether that box is itself enabled. A name that
  // belongs to no check box leaves the control as it is.
  for (const TControl &c : m_controls)
    if (!c.Option.EnabledBy.isEmpty())
      if (QCheckBox *box = CheckBox(c.Option.EnabledBy))
        c.Widget->setEnabled(box->isChecked());
}

const TQuickOptionPanel::TControl *TQuickOptionPanel::ControlOf(QObject *control) const
{
  for (const TControl &c : m_controls)
    if (c.Widget == control)
      return &c;
  return nullptr;
}

// The first match wins, so option names have to be unique in a panel. The pointer stays valid
// because m_controls is filled in the constructor alone.
const TQuickOptionPanel::TControl *TQuickOptionPanel::Named(const QString &name) const
{
  for (const TControl &c : m_controls)
    if (c.Option.Name == name)
      return &c;
  return nullptr;
}

QCheckBox *TQuickOptionPanel::CheckBox(const QString &name) const
{
  const TControl *c = Named(name);
  return c ? qobject_cast<QCheckBox *>(c->Widget) : nullptr;
}

QRadioButton *TQuickOptionPanel::ChoiceButton(const QString &name, int i) const
{
  const TControl *c = Named(name);
  return c ? qobject_cast<QRadioButton *>(c->Buttons.value(i)) : nullptr;
}

TReportPeriodFrame *TQuickOptionPanel::Period(const QString &name) const
{
  const TControl *c = Named(name);
  return c ? qobject_cast<TReportPeriodFrame *>(c->Widget) : nullptr;
}
