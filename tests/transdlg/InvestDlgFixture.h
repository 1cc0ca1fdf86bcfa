#pragma once
// What the transaction dialog tests share: the reading of the dialogs' fields, and the
// check that a type opens its dialog through the registry.

#include "DlgDriver.h"
#include "Prompt.h"
#include "ModelFixture.h"
#include "TransDlgRegistry.h"
#include "TransDlgFm.h"

#include <QLineEdit>
#include <QtTest>
#include <functional>

namespace InvestDlgTest {

using ModelTest::AddHolding;

inline void TypeAndLeave(QLineEdit *edit, const QString &text)
{
  TypeAmount(edit, text);
  Leave(edit);
}
// A field's figure as cents, separators dropped.
inline QString Shown(const QLineEdit *edit) { return Money::Parse(edit->text().remove(u',')).Format(2); }
inline QString Cents(const QString &text) { return Money::Parse(text).Format(2); }
inline int Trades() { return ModelTest::Count(QStringLiteral("TBTransaction")); }
// The refusals a dialog gives in turn with the figures named left empty: each save
// records the field that has the focus and the message, then the field gets the good
// value goodFor names it, until a save asks nothing or closes the dialog.
inline QStringList RefusalOrder(TransDlg::TTransDlgFm &dlg, const ScriptedPrompter &prompter,
                                const QStringList &emptied, const std::function<QString(const QString &)> &goodFor)
{
  for (const QString &name : emptied)
    if (auto *edit = dlg.findChild<QLineEdit *>(name))
      TypeAndLeave(edit, QString());
  QStringList seen;
  for (int i = 0; i < 8 && dlg.isVisible(); ++i) {
    const qsizetype asked = prompter.requests.size();
    QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
    auto *edit = qobject_cast<QLineEdit *>(dlg.focusWidget());
    if (prompter.requests.size() == asked || !edit)
      break;
    seen << edit->objectName() + u' ' + prompter.requests.last().text;
    TypeAndLeave(edit, goodFor(edit->objectName()));
  }
  return seen;
}

// RefusalOrder of the dialog of a new entry of type on acct and obj.
inline QStringList RefusalOrderOfNew(int type, int acct, int obj, const QStringList &emptied,
                                     const std::function<QString(const QString &)> &goodFor)
{
  using TransDlg::TTransDlgFm;
  ScriptedPrompter prompter;
  QStringList seen;
  WhenModal<TTransDlgFm>([&](TTransDlgFm &dlg) { seen = RefusalOrder(dlg, prompter, emptied, goodFor); },
                         CancelDialog<TTransDlgFm>);
  TTransDlgFm::NewTransaction(type, acct, obj, 0);
  return seen;
}

template <class D> D *Field(TransDlg::TTransDlgFm &dlg, const char *name)
{
  return dlg.findChild<D *>(QLatin1String(name));
}

// A drop-down of a dialog, by its object name, and the key it shows.
struct TShownKey {
  const char *field;
  int key;  // -1: the dialog has no such drop-down
};

// The columns of a factory table: a type, and the class and caption of its dialog.
inline void AddFactoryColumns()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("dialogClass");
  QTest::addColumn<QString>("caption");
}

// The row's type opens its dialog through the registry (as the shell's menus and the
// registers reach it) on the account and object given: of the row's class and caption,
// with the drop-downs showing their keys. look reads more of the dialog while it is up.
inline void CheckOpensDialog(int acct, int obj, const QList<TShownKey> &keys = {},
                             const std::function<void(TransDlg::TTransDlgFm &)> &look = {})
{
  using TDlg = TransDlg::TTransDlgFm;
  QFETCH(int, type);
  QFETCH(QString, dialogClass);
  QFETCH(QString, caption);
  QString shown, title;
  QList<int> wanted, found;
  for (const TShownKey &k : keys)
    wanted << k.key;
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        shown = QString::fromLatin1(dlg.metaObject()->className());
        title = dlg.windowTitle();
        for (const TShownKey &k : keys) {
          const auto *list = Field<TKVDropDownList>(dlg, k.field);
          found << (list ? list->Key() : -1);
        }
        if (look)
          look(dlg);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TransDlgs::NewTransaction(type, acct, obj, 0), 2);
  QCOMPARE(shown, dialogClass);
  QCOMPARE(title, caption);
  QCOMPARE(found, wanted);
}

// A securities, fund or bond type opens its dialog with the account and the security,
// fund or bond chosen.
inline void CheckOpensItsDialog(int acct, int obj)
{
  CheckOpensDialog(acct, obj, {{"selInvestAcct", acct}, {"selCode", obj}});
}

}  // namespace InvestDlgTest
