/*
 * Builds the fields of the trading-fee dialogs and moves their values between the screen and the
 * shared calculator returned by FeeCalc. TFeeField hides whether a value sits in a grid cell or an
 * edit, so loading, checking and storing use the same code for both. Apply pairs a list of fields
 * with a list of TFeeRow members by position, and these lists define which field belongs to which
 * fee. CheckFields has to pass before StoreRates is called, because storing turns unreadable text
 * into 0. The widgets are created here but not placed in the dialog's client layout.
 */
#include "FeeRatesForm.h"

#include "DialogFields.h"
#include "NumberText.h"
#include "sdUtils.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

namespace {
// The first index is the block given to MakeGrid, the second the grid row. The order must follow
// the fee rows: grid row 0 stands for fee row 1 in the first block and 5 in the second.
const QStringList RowTitles[] = {
    {QStringLiteral("沪市股票"), QStringLiteral("沪市基金"), QStringLiteral("沪投资基金"), QStringLiteral("沪市债券")},
    {QStringLiteral("深市股票"), QStringLiteral("深市基金"), QStringLiteral("深投资基金"), QStringLiteral("深市债券")}};
}  // namespace

QString TFeeField::Text() const
{
  if (Edit)
    return Edit->text();
  // A cell never filled has no item and reads as empty text, which CheckFields refuses as no
  // number.
  const QTableWidgetItem *item = Grid->item(Row, Column);
  return item ? item->text() : QString();
}

void TFeeField::SetText(const QString &text) const
{
  if (Edit) {
    Edit->setText(text);
    return;
  }
  QTableWidgetItem *item = Grid->item(Row, Column);
  // The item is created on first use; the grid owns it from setItem on.
  if (!item) {
    item = new QTableWidgetItem;
    Grid->setItem(Row, Column, item);
  }
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setText(text);
}

TFeeRatesForm::TFeeRatesForm(QWidget *parent) : TDialogForm(parent)
{
  Grid1 = MakeGrid("Grid1", {QStringLiteral(" 证券类型"), QStringLiteral("  印花税"), QStringLiteral("   佣金"),
                             QStringLiteral(" 最低佣金"), QStringLiteral("  附加费"), QStringLiteral("  过户费")},
                   0);
  Grid2 = MakeGrid("Grid2", {QStringLiteral("  证券类型"), QStringLiteral("   印花税"), QStringLiteral("    佣金"),
                             QStringLiteral("  最低佣金"), QStringLiteral("   附加费")},
                   1);
  TransferNote = new QLabel(QStringLiteral("*过户费按每千股成交征收"), pnlDlgClient);
  // Creates a box of labelled edits. The fields come as addresses of the member pointers, so the
  // loop can set the members themselves; the note is added beside the row labelled 交易规费.
  auto group = [this](const QString &caption, const QString &note, QList<QPair<QString, QLineEdit **>> fields,
                      const char *prefix) {
    auto *box = new QGroupBox(caption, pnlDlgClient);
    auto *form = new QFormLayout(box);
    int i = 0;
    for (auto &[label, edit] : fields) {
      *edit = MakeEdit(box, (QByteArray(prefix) + QByteArray::number(i++)).constData());
      if (label == QStringLiteral("交易规费")) {
        auto *row = new QHBoxLayout;
        row->addWidget(*edit);
        row->addWidget(new QLabel(note, box));
        form->addRow(label, row);
      } else
        form->addRow(label, *edit);
    }
    return box;
  };
  ShGroup = group(QStringLiteral(" 沪市B股 "), QStringLiteral("*含经手费和征管费"),
                  {{QStringLiteral("印花税"), &edYinHua1}, {QStringLiteral("佣金"), &edYongJin1},
                   {QStringLiteral("最低佣金"), &edMinYongJin1}, {QStringLiteral("结算费"), &edJiesuan1},
                   {QStringLiteral("交易规费"), &edJiaoYi1}},
                  "edSh");
  SzGroup = group(QStringLiteral(" 深市B股 "), QStringLiteral("*含经手费和主管机关规费"),
                  {{QStringLiteral("印花税"), &edYinHua2}, {QStringLiteral("佣金"), &edYongJin2},
                   {QStringLiteral("最低佣金"), &edMinYongJin2}, {QStringLiteral("结算费"), &edJiesuan2},
                   {QStringLiteral("交易规费"), &edJiaoYi2}, {QStringLiteral("结算费上限"), &edMaxJiesuan}},
                  "edSz");
  // The edits were first named by prefix and position, such as edSh0; here they get the names of
  // their members. This must follow both group calls, which create the edits.
  const std::pair<QLineEdit *, const char *> names[] = {
      {edYinHua1, "edYinHua1"},     {edYongJin1, "edYongJin1"}, {edMinYongJin1, "edMinYongJin1"},
      {edJiesuan1, "edJiesuan1"},   {edJiaoYi1, "edJiaoYi1"},   {edYinHua2, "edYinHua2"},
      {edYongJin2, "edYongJin2"},   {edMinYongJin2, "edMinYongJin2"}, {edJiesuan2, "edJiesuan2"},
      {edJiaoYi2, "edJiaoYi2"},     {edMaxJiesuan, "edMaxJiesuan"}};
  for (const auto &[edit, name] : names)
    edit->setObjectName(QLatin1String(name));
  btnOK = DialogFields::Button(QStringLiteral("确定"), "btnOK", pnlDlgClient);
  btnCancel = DialogFields::Button(QStringLiteral("取消"), "btnCancel", pnlDlgClient);
  btnHelp = DialogFields::Button(QStringLiteral("帮助"), "btnHelp", pnlDlgClient);
  m_buttons = new QHBoxLayout;
  m_buttons->addStretch(1);
  m_buttons->addWidget(btnOK);
  m_buttons->addWidget(btnCancel);
  m_buttons->addWidget(btnHelp);
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

QHBoxLayout *TFeeRatesForm::ButtonRow() { return m_buttons; }

QTableWidget *TFeeRatesForm::MakeGrid(const char *name, const QStringList &headings, int block)
{
  auto *grid = new QTableWidget(4, int(headings.size()), pnlDlgClient);
  grid->setObjectName(QLatin1String(name));
  grid->setHorizontalHeaderLabels(headings);
  grid->verticalHeader()->hide();
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  for (int row = 0; row < 4; ++row) {
    auto *title = new QTableWidgetItem(RowTitles[block][row]);
    // Enabled without the editable flag: the title column stays fixed although the grid starts
    // editing on any trigger.
    title->setFlags(Qt::ItemIsEnabled);
    grid->setItem(row, 0, title);
  }
  // Room for the heading and all four rows, plus 4 pixels. With a heading of 25 and rows of 30
  // this gives 25 + 120 + 4 = 149.
  grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() + 4 * grid->verticalHeader()->defaultSectionSize() + 4);
  grid->setMinimumWidth(90 * int(headings.size()));
  return grid;
}

QLineEdit *TFeeRatesForm::MakeEdit(QWidget *parent, const char *name)
{
  QLineEdit *edit = DialogFields::TextEdit(parent, name, 10);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return edit;
}

QList<TFeeField> TFeeRatesForm::GridOrder(QTableWidget *grid)
{
  QList<TFeeField> order;
  // Column 0 holds the titles and is skipped. For Grid1 this gives 5 x 4 = 20 fields, the first
  // four being the stamp duty of its four rows; RowFields goes along a row instead.
  for (int column = 1; column < grid->columnCount(); ++column)
    for (int row = 0; row < grid->rowCount(); ++row)
      order.append(TFeeField{grid, row, column, nullptr});
  return order;
}

double TFeeRatesForm::StoredValue(const QString &text)
{
  bool ok = false;
  // Digits beyond the eighth are cut, not rounded: 0.123456789 becomes 0.12345678. Text that is no
  // number, or an infinite one, gives 0.
  const double value = NumberText::CutDecimals(text.trimmed(), 8).toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0;
}

namespace {
// The fields of the dialogs by fee row: the grid columns of rows 1 to 8, the edits of 9 and 10.
void Apply(TFeeRow &r, const QList<TFeeField> &fields, const QList<double TFeeRow::*> &members, bool toRow)
{
  // Field i belongs to member i, so members must be at least as long as fields. Members without a
  // field are not touched, which is how values not shown survive a save.
  for (int i = 0; i < fields.size(); ++i) {
    if (toRow)
      r.*members[i] = TFeeRatesForm::StoredValue(fields[i].Text());
    else
      fields[i].SetText(NumberText::Plain(r.*members[i]));
  }
}
// The order must match the grid columns after the title: five for Grid1, and four for Grid2, which
// has no transfer fee column.
const QList<double TFeeRow::*> ShMembers{&TFeeRow::YHSL, &TFeeRow::YJFL, &TFeeRow::ZDYJ, &TFeeRow::FJF, &TFeeRow::GHF};
const QList<double TFeeRow::*> SzMembers{&TFeeRow::YHSL, &TFeeRow::YJFL, &TFeeRow::ZDYJ, &TFeeRow::FJF};
// These two follow the order in which LoadRates and StoreRates list the edits; a change in one
// place needs the same change in the others.
const QList<double TFeeRow::*> B1Members{&TFeeRow::YHSL, &TFeeRow::YJFL, &TFeeRow::ZDYJ, &TFeeRow::JSFL, &TFeeRow::JYGF};
const QList<double TFeeRow::*> B2Members{&TFeeRow::YHSL, &TFeeRow::YJFL, &TFeeRow::ZDYJ,
                                         &TFeeRow::JSFL, &TFeeRow::JYGF, &TFeeRow::JSFSX};

QList<TFeeField> RowFields(QTableWidget *grid, int row)
{
  // Left to right without the title, so that the positions fit ShMembers and SzMembers.
  QList<TFeeField> fields;
  for (int column = 1; column < grid->columnCount(); ++column)
    fields.append(TFeeField{grid, row, column, nullptr});
  return fields;
}
}  // namespace

void TFeeRatesForm::LoadRates(int account)
{
  TBondCalc &calc = FeeCalc();
  calc.LoadFees(account);
  // One pass fills a row in both grids: grid row 2 shows fee row 3 on the left side of the pair
  // and fee row 7 in Grid2.
  for (int row = 0; row < 4; ++row) {
    TFeeRow sh = calc.GetFeeRow(row + 1, account);
    Apply(sh, RowFields(Grid1, row), ShMembers, false);
    TFeeRow sz = calc.GetFeeRow(row + 5, account);
    Apply(sz, RowFields(Grid2, row), SzMembers, false);
  }
  TFeeRow b1 = calc.GetFeeRow(9, account);
  Apply(b1, {Field(edYinHua1), Field(edYongJin1), Field(edMinYongJin1), Field(edJiesuan1), Field(edJiaoYi1)},
        B1Members, false);
  TFeeRow b2 = calc.GetFeeRow(10, account);
  Apply(b2,
        {Field(edYinHua2), Field(edYongJin2), Field(edMinYongJin2), Field(edJiesuan2), Field(edJiaoYi2),
         Field(edMaxJiesuan)},
        B2Members, false);
}

bool TFeeRatesForm::CheckFields(const QList<TFeeField> &order)
{
  for (const TFeeField &f : order) {
    const QString text = f.Text().trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    QString message;
    if (!ok || !std::isfinite(value))
      message = QStringLiteral("请输入有效的数字");
    else if (value < 0)
      message = QStringLiteral("请输入大于等于零的数字");
    if (message.isEmpty())
      continue;
    if (f.Grid) {
      // The cell is made current first, so that the focus given to the grid by the refusal lands
      // on the field in question.
      f.Grid->setCurrentCell(f.Row, f.Column);
      Refuse(message, f.Grid);
    } else
      Refuse(message, f.Edit);
    return false;
  }
  return true;
}

bool TFeeRatesForm::StoreRates(int account, bool aShares, bool shBShares, bool szBShares)
{
  TBondCalc &calc = FeeCalc();
  // The stored rows are loaded first as the base for the changes; if that fails, nothing has been
  // altered yet.
  if (!calc.LoadFees(account))
    return false;
  if (aShares)
    for (int row = 0; row < 4; ++row) {
      // Each row is fetched, overwritten with the shown fields and put back. For fee rows 5 to 8
      // this leaves GHF as stored, since Grid2 does not show it.
      TFeeRow sh = calc.GetFeeRow(row + 1, account);
      Apply(sh, RowFields(Grid1, row), ShMembers, true);
      calc.SetFeeRow(sh);
      TFeeRow sz = calc.GetFeeRow(row + 5, account);
      Apply(sz, RowFields(Grid2, row), SzMembers, true);
      calc.SetFeeRow(sz);
    }
  // The B-share rows are written just when the caller asks for them; a skipped row goes into
  // SaveFees as it was loaded.
  if (shBShares) {
    TFeeRow b1 = calc.GetFeeRow(9, account);
    Apply(b1, {Field(edYinHua1), Field(edYongJin1), Field(edMinYongJin1), Field(edJiesuan1), Field(edJiaoYi1)},
          B1Members, true);
    calc.SetFeeRow(b1);
  }
  if (szBShares) {
    TFeeRow b2 = calc.GetFeeRow(10, account);
    Apply(b2,
          {Field(edYinHua2), Field(edYongJin2), Field(edMinYongJin2), Field(edJiesuan2), Field(edJiaoYi2),
           Field(edMaxJiesuan)},
          B2Members, true);
    calc.SetFeeRow(b2);
  }
  // The changes above were made in the calculator alone; this call writes them to the book.
  const bool saved = calc.SaveFees(account);
  if (!saved)
    calc.LoadFees(account);  // the calculator goes back to what the book holds
  return saved;
}
