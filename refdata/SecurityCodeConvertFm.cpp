/*
 * Gives a subscribed new share its listing code. If no other security holds the code, the share is
 * simply renamed; otherwise its references are moved to the holder and the share is deleted. The
 * dialog checks the typed code, calls the conversion, and stays open when it is refused.
 */
#include "SecurityCodeConvertFm.h"

#include "BusinessUT.h"
#include "DialogFields.h"
#include "TransObject.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TCodeConversion ConvertSecurityCode(int security, const QString &code)
{
  TSecuritiesObj s;
  if (!s.Load(security))
    return TCodeConversion::Refused;
  const int other = TSecuritiesObj::FindByCode(code);
  // No security has the code, or only this one does, so there is nothing to merge with.
  if (other <= 0 || other == security) {
    if (s.SecuCode == code)
      return TCodeConversion::Unchanged;
    s.SecuCode = code;
    return s.Save() ? TCodeConversion::Renamed : TCodeConversion::Refused;
  }
  TDbTransaction work(CurrentConnection());
  // The steps stop at the first failure, so the commit is reached only when the references were
  // replaced and the old security deleted. Replacing comes first, while the old security still
  // exists.
  if (!work.Begun() || !TStdTransObject::ReplaceObject(security, other) || !s.Delete() || !work.Commit())
    return TCodeConversion::Refused;
  return TCodeConversion::Merged;
}

TSecurityCodeConvertFm::TSecurityCodeConvertFm(int security, QWidget *parent)
  : TDialogForm(parent), m_security(security)
{
  setWindowTitle(QStringLiteral("申购股上市代码转换"));
  edOldCode = DialogFields::TextEdit(pnlDlgClient, "edOldCode", 8);
  edOldCode->setEnabled(false);
  edNewCode = DialogFields::TextEdit(pnlDlgClient, "edNewCode", 8);
  TSecuritiesObj s;
  if (s.Load(security))
    edOldCode->setText(s.SecuCode);
  btnOK = DialogFields::Button(QStringLiteral("确定"), "btnOK", pnlDlgClient);
  btnCancel = DialogFields::Button(QStringLiteral("取消"), "btnCancel", pnlDlgClient);
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("申购股代码"), edOldCode);
  form->addRow(QStringLiteral("上市后代码"), edNewCode);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(15, 15, 15, 15);
  layout->addLayout(form);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
  setMinimumWidth(300);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void TSecurityCodeConvertFm::showEvent(QShowEvent *event)
{
  // The focus is set at showing, after the base class has done its part, because the old code
  // above is disabled and only the new one is typed.
  TDialogForm::showEvent(event);
  edNewCode->setFocus();
}

void TSecurityCodeConvertFm::btnOKClick()
{
  const QString code = edNewCode->text().trimmed();
  // The trimmed code is written back, so the user sees exactly what is checked and stored.
  edNewCode->setText(code);
  if (code.isEmpty()) {
    Refuse(QStringLiteral("请输入上市后代码！"), edNewCode);
    return;
  }
  const bool singleByte = std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c.unicode() < 0x80; });
  if (code.size() < 4 || code.size() > 8 || !singleByte) {
    Refuse(QStringLiteral("请输入由4至8位字母和数字构成的合法代码！"), edNewCode);
    return;
  }
  switch (ConvertSecurityCode(m_security, code)) {
  case TCodeConversion::Refused:
    Refuse(QStringLiteral("代码没有转换：账本拒绝了这次修改。"), edNewCode);
    return;
  case TCodeConversion::Unchanged:
    // Nothing was written, so the dialog ends as if cancelled and SavedID is left alone.
    done(QDialog::Rejected);
    return;
  case TCodeConversion::Renamed:
  case TCodeConversion::Merged:
    // Serves as a mark of success, not as an id: after a merge the security the dialog was opened
    // on no longer exists.
    SavedID = 1;
    done(QDialog::Accepted);
    return;
  }
}

int ExecuteSecurityCodeConvertDlg(int security)
{
  TSecurityCodeConvertFm dlg(security);
  // Reduces the dialog's result to 1 for a converted code and 0 for none.
  return dlg.ExecuteForId() > 0 ? 1 : 0;
}
