/*
 * Loads a bank-detail record into form fields and, on OK, copies the fields back into the same
 * record through a pointer that Bind keeps. The hidden check box holds the online state: it
 * decides which of two bank lists is visible, which id Bind loads and which id WriteBack stores.
 * The plug-in list helpers are free functions, and they use 0 as the id for no selection. Bind has
 * to come before WriteBack, which returns false while there is no record.
 */
#include "AcctDetailDlg.h"

#include "BookExchange.h"
#include "BusinessUT.h"
#include "Calculator.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "Gbk.h"
#include "KeyDropDown.h"
#include "PersonTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void FillOnlineBankList(QComboBox *list, const TPluginList &plugins)
{
  list->clear();
  for (int i = 0; i < plugins.Count(); ++i)
    if (const TPlugin *p = plugins.GetItem(i))
      list->addItem(p->Name, p->ID);
  // A combo box selects its first item by itself when it is filled, so without this line the first
  // plug-in would look chosen.
  list->setCurrentIndex(-1);
}

void SelectOnlineBank(QComboBox *list, int id)
{
  // findData gives -1 for an unknown id, and index -1 clears the selection.
  list->setCurrentIndex(list->findData(id));
}

int SelectedOnlineBank(const QComboBox *list)
{
  return list->currentIndex() < 0 ? 0 : list->currentData().toInt();
}

TAcctDetailDlg::TAcctDetailDlg(QWidget *parent) : TDialogForm(parent), m_plugins(std::make_unique<TPluginList>())
{
  setObjectName(QStringLiteral("AcctDetailDlg"));
  using namespace DialogFields;
  lbAcctName = new QLabel;
  lbAcctName->setObjectName(QStringLiteral("lbAcctName"));
  ckbIsOnline = new QCheckBox(QStringLiteral("联网账户组"));
  ckbIsOnline->setObjectName(QStringLiteral("ckbIsOnline"));
  // The box stays out of sight but still carries the record's IsOnline from Bind to WriteBack.
  ckbIsOnline->hide();
  edtBank = KeyDropDown(nullptr, "edtBank");
  edtBank->OnAddNew = AddNewOfKind(QStringLiteral("Institution"), edtBank->Items());
  edtOnlineBank = new QComboBox;
  edtOnlineBank->setObjectName(QStringLiteral("edtOnlineBank"));
  edtAcctNo = TextEdit(nullptr, "edtAcctNo", 50);
  edtCardNo = TextEdit(nullptr, "edtCardNo", 50);
  edtClientNo = TextEdit(nullptr, "edtClientNo", 50);
  edtRate = AmountEdit(nullptr, "edtRate", QStringLiteral(",0.00;(,0.00)"));
  edtTele = TextEdit(nullptr, "edtTele", 20);
  edtContact = TextEdit(nullptr, "edtContact", 50);
  // Longer than kept so that a longer password is refused rather than cut.
  edtPassword = TextEdit(nullptr, "edtPassword", 64);
  edtPassword->setEchoMode(QLineEdit::Password);
  edtNote = TextEdit(nullptr, "edtNote", 200);

  auto *group = new QGroupBox;
  auto *form = new QFormLayout(group);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->addRow(lbAcctName);
  lbBank = new QLabel(QStringLiteral("银行"));
  lbOnlineBank = new QLabel(QStringLiteral("联网银行"));
  form->addRow(lbBank, edtBank);
  form->addRow(lbOnlineBank, edtOnlineBank);
  form->addRow(QStringLiteral("银行账号"), edtAcctNo);
  form->addRow(QStringLiteral("卡号"), edtCardNo);
  form->addRow(QStringLiteral("客户号"), edtClientNo);
  form->addRow(QStringLiteral("利率(%)"), edtRate);
  form->addRow(QStringLiteral("联系电话"), edtTele);
  form->addRow(QStringLiteral("联系方式"), edtContact);
  form->addRow(QStringLiteral("密码"), edtPassword);
  form->addRow(QStringLiteral("备注"), edtNote);
  ClientLayout()->addWidget(group);
  ClientLayout()->addWidget(ckbIsOnline);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  auto *ok = Button(QStringLiteral("确定"), "btnOK", this);
  auto *cancel = Button(QStringLiteral("取消"), "btnCancel", this);
  SetButtonKind(ok, TDlgButton::Ok);
  SetButtonKind(cancel, TDlgButton::Cancel);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  ClientLayout()->addLayout(buttons);
  // A refused field keeps the dialog open with what was typed.
  connect(ok, &QPushButton::clicked, this, [this] {
    if (WriteBack())
      accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ckbIsOnline, &QCheckBox::toggled, this, [this] { ShowBankControl(); });
  resize(420, 420);
}

TAcctDetailDlg::~TAcctDetailDlg() = default;

void TAcctDetailDlg::ShowBankControl()
{
  const bool online = ckbIsOnline->isChecked();
  lbOnlineBank->setVisible(online);
  edtOnlineBank->setVisible(online);
  lbBank->setVisible(!online);
  edtBank->setVisible(!online);
}

void TAcctDetailDlg::Bind(const QString &name, TAcctDetail &detail, const QString &prefix)
{
  // The record is not copied, so it must outlive the last call of WriteBack.
  m_detail = &detail;
  setWindowTitle(prefix + QStringLiteral("详细资料"));
  lbAcctName->setText(prefix + QStringLiteral("名称：") + (name.isEmpty() ? QStringLiteral("未命名") : name));
  FillOnlineBankList(edtOnlineBank, *m_plugins);
  LoadPersonDropDown(PersonTypes::Institutions, edtBank->Items());
  edtBank->InsertNoneEntry();
  ckbIsOnline->setChecked(detail.IsOnline);
  // toggled fires just on a change, so for an offline record on a fresh dialog setChecked alone
  // would leave both bank rows visible.
  ShowBankControl();
  if (detail.IsOnline)
    SelectOnlineBank(edtOnlineBank, detail.BankID);
  else
    edtBank->SetKey(detail.InstitutionID);
  edtClientNo->setText(detail.ClientNo());
  edtAcctNo->setText(detail.AcctNo());
  edtCardNo->setText(detail.CardNo());
  edtRate->SetValue(detail.Rate);
  edtContact->setText(detail.Contact());
  edtTele->setText(detail.Tele());
  edtPassword->setText(detail.Password());
  edtNote->setText(detail.Note());
}

bool TAcctDetailDlg::WriteBack()
{
  if (!m_detail)
    return false;
  // Checked before the first write, so a refusal leaves the record untouched. The limit is in GBK
  // bytes: ten Chinese characters make 20 and pass, eleven make 22 and are refused.
  if (Gbk::ByteLength(edtPassword->text()) > PasswordMaxBytes)
    return Refuse(QStringLiteral("密码不能超过20个字符（汉字按两个字符计），请重新输入！"), edtPassword);
  TAcctDetail &d = *m_detail;
  d.IsOnline = ckbIsOnline->isChecked();
  d.SetAcctNo(edtAcctNo->text());
  d.SetCardNo(edtCardNo->text());
  d.SetClientNo(edtClientNo->text());
  d.SetContact(edtContact->text());
  d.SetTele(edtTele->text());
  edtRate->SetValue(edtRate->Value());
  d.Rate = edtRate->Value();
  // One id is written, the one whose list is visible; the other keeps the value it had in the
  // record.
  if (d.IsOnline)
    d.BankID = SelectedOnlineBank(edtOnlineBank);
  else
    d.InstitutionID = edtBank->Key();
  d.SetPassword(edtPassword->text());
  d.SetNote(edtNote->text());
  return true;
}

bool ShowAcctDetailDlg(const QString &name, TAcctDetail &detail, const QString &prefix)
{
  // The dialog lives for this call, so the pointer to detail does not outlast it.
  TAcctDetailDlg dlg;
  dlg.Bind(name, detail, prefix);
  return dlg.exec() == QDialog::Accepted;
}
