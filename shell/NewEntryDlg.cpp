/*
 * Builds a small entry dialog from a description of its fields, choice, check and save, and
 * supplies such descriptions for the kinds of dictionary entry. The constructor makes one edit per
 * field; OK takes the trimmed and cut texts, refuses blanks, runs the check and then the save, and
 * closes only when an id above 0 comes back. Check and save receive the same texts, in the order
 * of the fields, so what was checked is what is stored. Install puts the dialogs into the shared
 * service table for callers elsewhere.
 */
#include "NewEntryDlg.h"

#include "AcctServices.h"
#include "Category.h"
#include "BusinessUT.h"
#include "DicFill.h"
#include "DicList.h"
#include "Money.h"
#include "PersonOrg.h"
#include "TransObject.h"
#include "sdUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewEntryDlg::TNewEntryDlg(TNewEntrySpec spec, QWidget *parent) : TDialogForm(parent), m_spec(std::move(spec))
{
  setWindowTitle(m_spec.Caption);
  auto *form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The edits are appended in field order, so one index serves m_edits, m_spec.Fields, the texts
  // and a refusal's Field. Keep them in step when adding a row.
  for (const TEntryField &field : m_spec.Fields) {
    auto *edit = new QLineEdit(pnlDlgClient);
    edit->setMinimumWidth(220);
    if (field.ByteLimit > 0)
      edit->setMaxLength(field.ByteLimit);  // a first bound; the save cuts GBK bytes
    form->addRow(field.Label + QStringLiteral("："), edit);
    m_edits.append(edit);
  }
  if (!m_spec.ChoiceLabel.isEmpty()) {
    m_choice = new QComboBox(pnlDlgClient);
    for (const auto &[text, value] : m_spec.Choices)
      m_choice->addItem(text, value);
    form->addRow(m_spec.ChoiceLabel + QStringLiteral("："), m_choice);
  }
  btnOK = new QPushButton(QStringLiteral("确定"), pnlDlgClient);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = new QPushButton(QStringLiteral("取消"), pnlDlgClient);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  ClientLayout()->addLayout(form);
  ClientLayout()->addSpacing(8);
  ClientLayout()->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &TNewEntryDlg::OkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  FinishCreate();
}

// Trims first, so that leading blanks don't use up the limit, then cuts by GBK bytes. With a limit
// of 20, twelve Chinese characters (24 bytes) pass the edit's character limit but are cut here to
// the first ten. A limit of 0 keeps the whole text.
QStringList TNewEntryDlg::SavedTexts() const
{
  QStringList texts;
  for (int i = 0; i < m_edits.size(); ++i) {
    const int limit = m_spec.Fields[i].ByteLimit;
    const QString text = m_edits[i]->text().trimmed();
    texts << (limit > 0 ? MBCopy(text, 1, limit) : text);
  }
  return texts;
}

// Each refusal returns before accept, so the dialog stays open with its input. The steps run from
// cheap to lasting: blanks, then the check, then the save.
void TNewEntryDlg::OkClick()
{
  const QStringList texts = SavedTexts();
  // A dialog without a choice passes 0, as does one whose list is empty.
  const int choice = m_choice ? m_choice->currentData().toInt() : 0;
  auto refuse = [this](const QString &message, int field) {
    ShowMsg(message, windowTitle(), MB::ICONWARNING);
    if (field >= 0)
      m_edits[field]->setFocus();
  };
  // All fields are mandatory and the first blank one is reported. A Check can therefore count on
  // texts that are not empty.
  for (int i = 0; i < texts.size(); ++i) {
    const TEntryField &field = m_spec.Fields[i];
    if (texts[i].isEmpty())
      return refuse(field.BlankMessage.isEmpty() ? field.Label + QStringLiteral("不能为空！") : field.BlankMessage, i);
  }
  if (m_spec.Check) {
    const TEntryRefusal refusal = m_spec.Check(texts, choice);
    if (!refusal.Message.isEmpty())
      return refuse(refusal.Message, refusal.Field);
  }
  // A spec without a Save ends like a failed one. The message then names no field (-1), so the
  // focus isn't moved by the refusal.
  const int id = m_spec.Save ? m_spec.Save(texts, choice) : 0;
  if (id <= 0)
    return refuse(QStringLiteral("保存失败，请检查账本文件和磁盘空间后再试。"), -1);
  SavedID = id;
  accept();
}

int ShowNewEntryDlg(const TNewEntrySpec &spec)
{
  TNewEntryDlg dlg(spec);
  return dlg.ExecuteForId();
}

namespace NewEntrySpecs {
namespace {
// The id of a model object after its save, 0 when the save failed.
template <class T> int Saved(T &object)
{
  // The id is read only after a successful save, so a failed one can't pass on an id left in the
  // object.
  return object.Save() ? object.ID : 0;
}

// An empty message means nothing is refused, so the field number matters only when exists is true.
TEntryRefusal Duplicate(bool exists, const QString &what, int field = 0)
{
  return {exists ? QStringLiteral("已有相同%1，请换一个。").arg(what) : QString(), field};
}
}

TNewEntrySpec Person(int personType)
{
  static const char *const captions[] = {"新建家庭成员", "新建联系人", "新建机构"};
  TNewEntrySpec spec;
  // Only the caption's index is held to 0-2; the save below stores personType as given.
  spec.Caption = QString::fromUtf8(captions[qBound(0, personType, 2)]);
  spec.Fields = {{QStringLiteral("名称"), TPersonOrg::NameLimit}};
  spec.Check = [](const QStringList &t, int) {
    TPersonOrg p;
    return Duplicate(p.NameExists(t[0]), QStringLiteral("名称的人员或机构"));
  };
  spec.Save = [personType](const QStringList &t, int) {
    TPersonOrg p;
    p.Type = personType;
    p.Name = t[0];
    return Saved(p);
  };
  return spec;
}

TNewEntrySpec Category()
{
  TNewEntrySpec spec;
  spec.Caption = QStringLiteral("新建收支类别");
  spec.Fields = {{QStringLiteral("类别名称"), 20}};
  spec.ChoiceLabel = QStringLiteral("类型");
  // The first entry is the one preselected, so a new category is an expense (2) unless the user
  // changes it.
  spec.Choices = {{QStringLiteral("支出"), 2}, {QStringLiteral("收入"), 1}};
  spec.Check = [](const QStringList &t, int) {
    TCategory c;
    return Duplicate(c.NameExists(t[0]), QStringLiteral("名称的类别"));
  };
  spec.Save = [](const QStringList &t, int type) {
    TCategory c;
    c.Name = t[0];
    c.CType = type;
    return Saved(c);
  };
  return spec;
}

TNewEntrySpec Currency()
{
  TNewEntrySpec spec;
  spec.Caption = QStringLiteral("新建币种");
  spec.Fields = {{QStringLiteral("中文名称"), TCurrencyObj::ChineseNameMaxLen},
                 {QStringLiteral("英文缩写"), TCurrencyObj::EnglishAbbrMaxLen},
                 {QStringLiteral("汇率（1单位折合本位币）"), 0}};
  // The rate is tested before the two lookups. Each refusal names its own field, by position in
  // Fields: 2 for the rate, 0 for the name, 1 for the abbreviation.
  spec.Check = [](const QStringList &t, int) {
    TCurrencyObj c;
    Money rate;
    if (!Money::TryParse(t[2], rate) || rate <= Money())
      return TEntryRefusal{QStringLiteral("汇率须是大于0的数值。"), 2};
    // The name is compared in the form StoredName gives it, not as typed.
    if (c.NameExists(TCurrencyObj::StoredName(t[0], 0), 0))
      return Duplicate(true, QStringLiteral("名称的币种"));
    return Duplicate(c.AbbrExists(t[1], 0), QStringLiteral("英文缩写的币种"), 1);
  };
  spec.Save = [](const QStringList &t, int) {
    TCurrencyObj c;
    c.ChineseName = t[0];
    c.EnglishAbbr = t[1];
    // The check has already parsed this same text and found it above 0.
    c.RMBPrice = Money::Parse(t[2]);
    return Saved(c);
  };
  return spec;
}

TNewEntrySpec PracType()
{
  TNewEntrySpec spec;
  spec.Caption = QStringLiteral("新建物品类别");
  spec.Fields = {{QStringLiteral("类别名称"), TPracType::NameMaxLen}};
  spec.Check = [](const QStringList &t, int) {
    TPracType k;
    return Duplicate(k.NameExists(t[0]), QStringLiteral("名称的物品类别"));
  };
  spec.Save = [](const QStringList &t, int) {
    TPracType k;
    k.TypeName = t[0];
    return Saved(k);
  };
  return spec;
}

TNewEntrySpec PracObj()
{
  TNewEntrySpec spec;
  spec.Caption = QStringLiteral("新建家居物品");
  spec.Fields = {{QStringLiteral("物品名称"), 50}};
  spec.ChoiceLabel = QStringLiteral("物品类别");
  TKeyStrings kinds;
  LoadPracTypeStrings(kinds);
  // The kinds are read when the spec is built, so a kind added afterwards appears the next time
  // the dialog is made. Entries with a key of 0 or less are left out of the choice.
  for (const TKeyItem &k : kinds)
    if (k.Key > 0)
      spec.Choices.append({k.Text, k.Key});
  spec.Check = [](const QStringList &t, int) {
    TPracObject o;
    return Duplicate(o.NameExists(t[0]), QStringLiteral("名称的物品"));
  };
  spec.Save = [](const QStringList &t, int kind) {
    TPracObject o;
    o.PracName = t[0];
    o.Type = kind;
    return Saved(o);
  };
  return spec;
}

TNewEntrySpec OpenFund()
{
  TNewEntrySpec spec;
  spec.Caption = QStringLiteral("新建开放式基金");
  spec.Fields = {{QStringLiteral("基金代码"), 10}, {QStringLiteral("基金简称"), 20}};
  spec.Check = [](const QStringList &t, int) {
    TOpenFundObj f;
    return Duplicate(f.CodeExists(t[0]), QStringLiteral("代码的基金"));
  };
  spec.Save = [](const QStringList &t, int) {
    TOpenFundObj f;
    f.Code = t[0];
    f.ShortName = t[1];
    // The dialog asks for one name only, so the short name also serves as the full name.
    f.FullName = t[1];
    return Saved(f);
  };
  return spec;
}

TNewEntrySpec NMarketBond()
{
  TNewEntrySpec spec;
  spec.Caption = QStringLiteral("新建国债");
  spec.Fields = {{QStringLiteral("国债名称"), 50}};
  spec.Check = [](const QStringList &t, int) {
    TNMarketBondObject b;
    return Duplicate(b.NameExists(t[0]), QStringLiteral("名称的国债"));
  };
  spec.Save = [](const QStringList &t, int) {
    TNMarketBondObject b;
    b.DebtName = t[0];
    return Saved(b);
  };
  return spec;
}

TNewEntrySpec Security(int market)
{
  TNewEntrySpec spec;
  spec.Caption = QStringLiteral("添加股票");
  spec.Fields = {{QStringLiteral("名称"), 20, QStringLiteral("请输入证券名称！")},
                 {QStringLiteral("代码"), 8, QStringLiteral("请输入证券代码！")}};
  spec.ChoiceLabel = QStringLiteral("类型");
  static const QList<int> marketTypes[] = {{1, 2, 3, 4, 5, 6}, {8}, {7}, {9}, {10}, {11}};
  // The table is indexed by market - 1: market 1 offers the six types 1-6, market 2 only type 8,
  // market 3 only type 7. A market outside 1-6, such as 0, offers all eleven types. The range test
  // must stay ahead of the indexing.
  const QList<int> types = market >= 1 && market <= 6 ? marketTypes[market - 1]
                                                      : QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (int type : types)
    spec.Choices.append({TDicList::SecuTypeName(type), type});
  spec.Check = [](const QStringList &t, int) {
    TSecuritiesObj s;
    // Only the code has to be unique; the name isn't compared. The refusal points to field 1, the
    // code, and OkClick ignores that number when the message is empty.
    return TEntryRefusal{s.CodeExists(t[1]) ? QStringLiteral("已有相同代码的证券存在，请重新输入证券代码！") : QString(), 1};
  };
  spec.Save = [](const QStringList &t, int type) {
    TSecuritiesObj s;
    s.SecuName = t[0];
    s.SecuCode = t[1];
    s.SecuType = type;
    s.CurrType = BookBaseCurrency();  // kept only by the securities of type 11
    return Saved(s);
  };
  return spec;
}

// Editing an existing entry (an id other than -1) is the reference-data windows' own.
void Install()
{
  // An entry that is already set is kept, so another dialog installed earlier wins, and calling
  // this twice changes nothing. Each lambda builds its spec when it is called, not here, so lists
  // and type names read from the book are current at each opening.
  TAcctServiceTable &t = AcctServices();
  if (!t.NewPerson)
    t.NewPerson = [](int type) { return ShowNewEntryDlg(Person(type)); };
  // Only -1 opens the dialog. Another id gets 0, which callers read as nothing added.
  if (!t.ExecuteCategoryDlg)
    t.ExecuteCategoryDlg = [](int id) { return id == -1 ? ShowNewEntryDlg(Category()) : 0; };
  if (!t.ShowNewCurrencyDlg)
    t.ShowNewCurrencyDlg = [] { return ShowNewEntryDlg(Currency()); };
  if (!t.ShowNewPracTypeDlg)
    t.ShowNewPracTypeDlg = [] { return ShowNewEntryDlg(PracType()); };
  if (!t.ShowNewPracDlg)
    t.ShowNewPracDlg = [] { return ShowNewEntryDlg(PracObj()); };
  if (!t.ExecuteOpenFundDlg)
    t.ExecuteOpenFundDlg = [](int id) { return id == -1 ? ShowNewEntryDlg(OpenFund()) : 0; };
  if (!t.ExecuteNMarketBondDlg)
    t.ExecuteNMarketBondDlg = [](int id) { return id == -1 ? ShowNewEntryDlg(NMarketBond()) : 0; };
  if (!t.ExecuteAddSecurityDlg)
    t.ExecuteAddSecurityDlg = [](int market) { return ShowNewEntryDlg(Security(market)); };
}
}
