#pragma once
// What the securities, fund and bond dialog tests share: the reading of the dialogs'
// fields, and the check that a type opens its dialog.

#include "DlgDriver.h"
#include "ModelFixture.h"
#include "TransDlgRegistry.h"
#include "TransDlgFm.h"

#include <QLineEdit>
#include <QtTest>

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
template <class D> D *Field(TransDlg::TTransDlgFm &dlg, const char *name)
{
  return dlg.findChild<D *>(QLatin1String(name));
}

// The type opens its dialog through the registry (as the shell's menus and the
// registers reach it), of the class and caption given, with the account and the
// security, fund or bond chosen.
inline void CheckOpensItsDialog(int type, int acct, int obj, const QString &dialogClass, const QString &caption)
{
  using TDlg = TransDlg::TTransDlgFm;
  QString shown, title;
  int account = 0, object = 0;
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        shown = QString::fromLatin1(dlg.metaObject()->className());
        title = dlg.windowTitle();
        account = Field<TKVDropDownList>(dlg, "selInvestAcct")->Key();
        object = Field<TKVDropDownList>(dlg, "selCode")->Key();
      },
      CancelDialog<TDlg>);
  QCOMPARE(TransDlgs::NewTransaction(type, acct, obj, 0), 2);
  QCOMPARE(shown, dialogClass);
  QCOMPARE(title, caption);
  QCOMPARE(account, acct);
  QCOMPARE(object, obj);
}

}  // namespace InvestDlgTest
