#pragma once
// A page of a dialog or wizard whose fields sit in one titled group: captions right-
// aligned beside their fields, hint rows under the group, the space left at the bottom.
// A page of a wizard derives from it and adds its rows in its constructor.

#include <QWidget>

class QFormLayout;
class QGroupBox;
class QLabel;
class QVBoxLayout;

class TGroupedPage : public QWidget {
  Q_OBJECT
public:
  // A page named name (the wizard bar shows pages by name) with its group titled title.
  TGroupedPage(const char *name, const QString &title, QWidget *parent = nullptr);

  // A field with its caption in the group.
  void AddRow(const QString &caption, QWidget *field);
  // A hint row under the group (and under the hints before it); answers its lamp label.
  QLabel *AddHint(const QString &text);

  QGroupBox *Group() const { return m_group; }
  QFormLayout *Form() const { return m_form; }

private:
  QVBoxLayout *m_outer;
  QGroupBox *m_group;
  QFormLayout *m_form;
};
