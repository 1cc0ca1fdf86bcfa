/*
 * Edits one person or institution at a time, with EditID telling whether a save changes an
 * existing entry or adds one (0). NewPerson and EditPerson fill the dialog and run it; both save
 * buttons go through CheckInput and then SavePerson. LastSavedID and Saved outlive the blanking
 * between entries, so the caller learns of an earlier save even if the last entry is cancelled.
 * The module also draws the institution logos, which the person list uses too.
 */
#include "PersonDlg.h"

#include "DatetimePicker.h"
#include "DialogFields.h"
#include "PersonOrg.h"
#include "Clock.h"
#include "sdUtils.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace RefData {

using namespace DialogFields;

QPixmap InstitutionLogo(int index)
{
  // The two tables run in parallel: entry i of colours is the disc behind entry i of marks. A
  // larger LogoCount needs new entries in both, or the extra logos get an invalid colour and a
  // null character.
  static const QColor colours[LogoCount] = {QColor(196, 30, 58), QColor(0, 102, 179), QColor(0, 133, 80),
                                            QColor(232, 142, 0), QColor(112, 48, 160), QColor(0, 150, 170),
                                            QColor(150, 90, 40), QColor(90, 90, 90)};
  // Kinds of institution: bank, insurer, broker, fund, credit union, post office, tax office, hospital.
  static const char16_t marks[LogoCount] = {u'银', u'保', u'证', u'基', u'信', u'邮', u'税', u'医'};
  QPixmap pixmap(20, 20);
  // Filled before the index test, because a new pixmap has undefined content; an index out of
  // range thus gives a fully transparent 20x20 picture.
  pixmap.fill(Qt::transparent);
  if (index < 0 || index >= LogoCount)
    return pixmap;
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(colours[index]);
  p.setPen(Qt::NoPen);
  p.drawEllipse(1, 1, 18, 18);
  QFont font = p.font();
  font.setPixelSize(11);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QString(QChar(marks[index])));
  return pixmap;
}

TPersonDlg::TPersonDlg(QWidget *parent) : TDialogForm(parent)
{
  setWindowTitle(QStringLiteral("人员与机构"));
  edName = GbkTextEdit(pnlDlgClient, "edName", TPersonOrg::NameLimit);
  cbType = new QComboBox(pnlDlgClient);
  cbType->setObjectName(QStringLiteral("cbType"));
  // The position of an entry is the type code saved with the person, so the order must match
  // TPersonOrg's constants.
  cbType->addItems({QStringLiteral("家庭成员"), QStringLiteral("往来人员"), QStringLiteral("机构")});
  edConnect = GbkTextEdit(pnlDlgClient, "edConnect", TPersonOrg::ConnectLimit);
  edAddress = GbkTextEdit(pnlDlgClient, "edAddress", TPersonOrg::AddressLimit);
  lblDate = new QLabel(QStringLiteral("出生日期"), pnlDlgClient);
  dpkDate = new TKVDatetimePicker(pnlDlgClient);
  dpkDate->setObjectName(QStringLiteral("dpkDate"));
  lblSex = new QLabel(QStringLiteral("性别"), pnlDlgClient);
  // The common parent makes the two radio buttons exclusive, and lets ApplyTypeLayout hide both
  // through RdMale->parentWidget().
  auto *sexRow = new QWidget(pnlDlgClient);
  RdMale = new QRadioButton(QStringLiteral("男"), sexRow);
  RdMale->setObjectName(QStringLiteral("RdMale"));
  RdFeMale = new QRadioButton(QStringLiteral("女"), sexRow);
  RdFeMale->setObjectName(QStringLiteral("RdFeMale"));
  RdMale->setChecked(true);
  auto *sexLayout = new QHBoxLayout(sexRow);
  sexLayout->setContentsMargins(0, 0, 0, 0);
  sexLayout->addWidget(RdMale);
  sexLayout->addWidget(RdFeMale);
  sexLayout->addStretch(1);
  RzLabelIcon = new QLabel(QStringLiteral("机构标识"), pnlDlgClient);
  RzICBIcon = new QComboBox(pnlDlgClient);
  RzICBIcon->setObjectName(QStringLiteral("RzICBIcon"));
  for (int i = 0; i < LogoCount; ++i)
    RzICBIcon->addItem(QIcon(InstitutionLogo(i)), QString());
  RzICBIcon->setCurrentIndex(0);
  sexRow->setObjectName(QStringLiteral("sexRow"));

  auto *grid = new QGridLayout;
  int row = 0;
  // Captures row by reference; the increment after the field is placed moves the next pair one row
  // down.
  auto add = [&](QWidget *label, QWidget *field) {
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row++, 1);
  };
  add(new QLabel(QStringLiteral("名称"), pnlDlgClient), edName);
  add(new QLabel(QStringLiteral("类型"), pnlDlgClient), cbType);
  add(new QLabel(QStringLiteral("联系方式"), pnlDlgClient), edConnect);
  add(new QLabel(QStringLiteral("地址"), pnlDlgClient), edAddress);
  add(lblDate, dpkDate);
  add(lblSex, sexRow);
  add(RzLabelIcon, RzICBIcon);
  grid->setColumnStretch(1, 1);

  btnSaveNew = Button(QStringLiteral("保存并新添"), "btnSaveNew", pnlDlgClient);
  btnSaveExit = Button(QStringLiteral("保存并退出"), "btnSaveExit", pnlDlgClient);
  btnCancel = Button(QStringLiteral("取消并退出"), "btnCancel", pnlDlgClient);
  btnHelp = Button(QStringLiteral("帮助"), "btnHelp", pnlDlgClient);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton *b : {btnSaveNew, btnSaveExit, btnCancel, btnHelp})
    buttons->addWidget(b);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(15, 12, 15, 12);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
  setMinimumWidth(420);

  // activated fires on a choice by the user, not on setCurrentIndex, so code that sets the type
  // must call ApplyTypeLayout itself.
  connect(cbType, &QComboBox::activated, this, [this] { ApplyTypeLayout(); });
  connect(btnSaveNew, &QPushButton::clicked, this, [this] { SaveNewClick(); });
  connect(btnSaveExit, &QPushButton::clicked, this, [this] { SaveExitClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void TPersonDlg::ApplyTypeLayout()
{
  const int type = cbType->currentIndex();
  for (QWidget *w : {static_cast<QWidget *>(lblDate), static_cast<QWidget *>(dpkDate), static_cast<QWidget *>(lblSex),
                     RdMale->parentWidget()})
    w->setVisible(type == TPersonOrg::Family);
  RzLabelIcon->setVisible(type == TPersonOrg::Institution);
  RzICBIcon->setVisible(type == TPersonOrg::Institution);
}

bool TPersonDlg::LoadPerson(int id)
{
  TPersonOrg person;
  // Loaded into a local object first: on failure neither EditID nor the fields have changed.
  if (!person.Load(id)) {
    ShowMsg(QStringLiteral("读取失败！"), QString(), MB::OK | MB::ICONWARNING);
    return false;
  }
  EditID = id;
  edName->setText(person.Name);
  edAddress->setText(person.Address);
  edConnect->setText(person.Connect);
  // Clamped to the entries of the boxes: a stored icon of -1 selects logo 0, one of 9 selects logo
  // 7.
  cbType->setCurrentIndex(qBound(0, person.Type, 2));
  RzICBIcon->setCurrentIndex(qBound(0, person.Icon, LogoCount - 1));
  if (person.Type == TPersonOrg::Family) {
    (person.IsMale ? RdMale : RdFeMale)->setChecked(true);
    // Without a valid birth date the picker keeps the date it had.
    if (person.Birth.isValid())
      dpkDate->setDate(person.Birth);
  }
  ApplyTypeLayout();
  return true;
}

void TPersonDlg::Blank()
{
  // With 0 the next save adds an entry instead of overwriting the one just edited. Type and logo
  // are left as they are, so several entries of one type can be typed in a row.
  EditID = 0;
  edName->clear();
  edConnect->clear();
  edAddress->clear();
  dpkDate->setDate(Clock::Today());
  RdMale->setChecked(true);
  edName->setFocus();
}

bool TPersonDlg::CheckInput()
{
  const QString name = edName->text().trimmed();
  if (name.isEmpty())
    return Refuse(QStringLiteral("请输入名称！"), edName);
  TPersonOrg probe;
  // The probe carries EditID so that NameExists can tell the entry being edited from the others;
  // otherwise saving under an unchanged name could be refused.
  probe.ID = EditID;
  if (probe.NameExists(name))
    return Refuse(QStringLiteral("该名称已经存在，请重新输入!"), edName);
  // For the other types the picker is hidden, so its date is not checked.
  if (cbType->currentIndex() == TPersonOrg::Family && !IsValidDate(dpkDate->date()))
    return Refuse(QStringLiteral("请输入正确的日期格式！"), dpkDate);
  return true;
}

int TPersonDlg::SavePerson()
{
  const int type = cbType->currentIndex();
  std::unique_ptr<TPersonOrg> person =
      type == TPersonOrg::Family ? std::make_unique<TFamilies>() : std::make_unique<TPersonOrg>();
  person->ID = EditID;
  person->Type = type;
  // Birth is passed on for a family member alone; sex and logo are taken from their controls
  // whatever the type, even while hidden.
  if (type == TPersonOrg::Family)
    person->Birth = dpkDate->date();
  person->Name = edName->text().trimmed();
  person->Address = edAddress->text().trimmed();
  person->Connect = edConnect->text().trimmed();
  person->Icon = RzICBIcon->currentIndex();
  person->IsMale = RdMale->isChecked();
  // The id is read after Save. A new entry starts with 0 and the callers take an id of 0 or less
  // as failure, so Save has to put the new id into the object.
  return person->Save() ? person->ID : -1;
}

void TPersonDlg::SaveNewClick()
{
  if (!CheckInput())
    return;
  const int id = SavePerson();
  if (id <= 0) {
    Refuse(QStringLiteral("保存失败！"), edName);
    return;
  }
  // The dialog stays open for the next entry, so the list behind it is refreshed now rather than
  // when the dialog returns.
  RefreshCurrentChild();
  LastSavedID = id;
  Saved = true;
  Blank();
}

void TPersonDlg::SaveExitClick()
{
  if (!CheckInput())
    return;
  const int id = SavePerson();
  if (id <= 0) {
    Refuse(QStringLiteral("保存失败！"), edName);
    return;
  }
  LastSavedID = id;
  Saved = true;
  accept();
}

// Editing entry 12, then "保存并新添" and cancel, ends accepted, and EditPerson returns 12. Cancelling
// without a save gives -1.
void TPersonDlg::CancelClick() { Saved ? accept() : reject(); }

int TPersonDlg::NewPerson(int personType)
{
  TPersonDlg dlg;
  // The type is set before ApplyTypeLayout reads it; Blank does not touch it.
  dlg.cbType->setCurrentIndex(personType >= 0 && personType <= 2 ? personType : 0);
  dlg.Blank();
  dlg.ApplyTypeLayout();
  dlg.exec();
  // The result of exec is ignored, so ids saved earlier in the run count however the dialog was
  // closed.
  return dlg.LastSavedID;
}

int TPersonDlg::EditPerson(int id)
{
  TPersonDlg dlg;
  if (!dlg.LoadPerson(id))
    dlg.Blank();
  return dlg.exec() == QDialog::Accepted ? dlg.LastSavedID : -1;
}

}  // namespace RefData
