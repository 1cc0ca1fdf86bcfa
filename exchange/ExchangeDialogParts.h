#pragma once
// What the export and import dialogs share: the check boxes of the fourteen sections
// (the exchange-rate one hidden, and not counted as a choice) and the count of an
// exchange's progress, which goes on across the sections of one run.

#include "InOut.h"

class QCheckBox;
class QEvent;
class QProgressBar;
class QWidget;

class TSectionBoxes {
public:
  // The thirteen visible boxes, three a row, on parent; the hidden exchange-rate box on
  // hiddenParent. Answers the hidden box.
  QCheckBox *Build(QWidget *parent, QWidget *hiddenParent);
  QCheckBox *Box(int section) const { return m_boxes[section]; }
  quint16 Read() const;
  void Show(quint16 sections);
  // Whether a box that counts is ticked.
  bool AnyChosen() const { return (Read() & ~quint16(1u << TInOut::ExchangePrice)) != 0; }

private:
  QCheckBox *m_boxes[TInOut::SectionCount] = {};
};

class TProgressParts {
public:
  void Reset(QProgressBar *bar);
  // A progress message of the run: counted, shown on bar (when there is one) and handed
  // to the progress window (brought up with text when none is shown). False for any
  // other event.
  bool Handle(QEvent *event, QProgressBar *bar, const QString &text);
  int Done() const { return m_done; }
  int Total() const { return m_total; }

private:
  void Show(QProgressBar *bar) const;
  int m_done = 0;
  int m_total = 0;
};
