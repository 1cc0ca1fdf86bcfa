/*
 * Offers a choice of account kinds and returns the number of the one picked. EntriesOfMask filters
 * a fixed table into m_entries, and the constructor fills an icon view and a list view from it in
 * the same order, so one row number serves all three. SelectRow keeps both views and the
 * description on the same row, whichever view the user works in. ShowNewAcctTypeDlg runs the
 * dialog and turns a cancelled or unsupported choice into 0.
 */
#include "NewAcctTypeDlg.h"

#include "AcctServices.h"
#include "DialogFields.h"
#include "sdUtils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
// The bits decide when a row is offered, the kind is what it answers, and the two can differ: the
// row with kind 14 is admitted by bit 2 or bit 5.
struct TEntryRow {
  quint16 bits;  // any of these admits the entry
  const char *caption;
  int kind;
  const char *description;
};

// Bit(3) is 8 and Bit(5) is 32. The result has 16 bits, so n must stay within 0 to 15.
constexpr quint16 Bit(int n) { return quint16(1u << n); }

// Table order is display order, and the first admitted row is the default choice. Kinds 14 to 17
// have no bit of their own and appear through the kinds they are built on: mask 8 (bit 3) offers
// kinds 3 and 17. No row uses bit 4, so a mask of that bit alone gives an empty list.
const TEntryRow kEntries[] = {
  {Bit(1), "现金", 1, "现金账户用于处理您的现金收入、消费等活动，帮助您管理和随时掌握您的现金余额及收支状况。"},
  {Bit(2), "活期", 2, "普通活期存折、借记卡，可作为独立账户，也可作为一卡通或者活期一本通的子账户。"},
  {Bit(3), "信用卡", 3, "可透支的贷记卡，可作为独立账户，也可作为一卡通或双币信用卡的子账户。"},
  {Bit(5), "定期", 5,
   "各种存单，包括具有定期性质的理财产品，如人民币理财产品和外汇理财产品，可作为独立账户，也可作为一卡通或定期一本通的子账户。"},
  {quint16(Bit(2) | Bit(5)), "一卡通", 14, "银行内一卡通用的客户卡，可管理多种子账户和理财产品。"},
  {Bit(2), "活期一本通", 15, "一折多币种的活期存折，可管理多个活期子账户。"},
  {Bit(5), "定期一本通", 16, "一折多个存单，可管理多个定期子账户。"},
  {Bit(3), "双币信用卡", 17, "可透支多种币种，以一种币种结算的信用卡。"},
  {Bit(6), "借款与贷款", 6, "借贷款账户管理的是您的借款与贷款情况，并且及时的提醒收款及还款活动。"},
  {Bit(7), "重大资产", 7,
   "重大资产账户是用于记录、处理、统计您的重大资产（如房屋、汽车）状况，帮助您管理和随时掌握您的重大资产情况。"},
  {Bit(8), "股票", 8, "股票账户用于处理您的股票交易活动，帮助您管理和随时掌握您的股票余额及盈亏情况。"},
  {Bit(9), "国债", 9,
   "国债(非上市)账户用于处理您的非上市国债交易活动，帮助您管理和随时掌握您的非上市国债余额及盈亏情况。"},
  {Bit(10), "开放式基金", 10, "开放式基金账户用于处理您的开放式基金交易活动，帮助您管理和随时掌握您的基金余额及盈亏情况。"},
  {Bit(11), "家居物品", 11,
   "家居物品账户是用于记录、处理、统计您的家居物品状况，帮助您管理和随时掌握您的家居物品情况。"},
  {Bit(12), "外汇", 12,
   "外汇交易相当于您在有外汇交易业务的银行所开立的专门用于外汇买卖的账户，可以处理各种币种组合的外汇买卖。"},
  {Bit(13), "保险", 13, "保险账户是记录您缴纳保费和获得保险赔款情况的账户。"},
};

// A large picture of a kind: its first character on a coloured tile.
QIcon KindIcon(const TAcctTypeEntry &e)
{
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The hue follows from the kind, so a kind keeps its colour in both views: kind 1 gives 37, kind
  // 10 gives 370 % 360 = 10. As 37 and 360 share no factor, the kinds in the table get different
  // hues.
  p.setBrush(QColor::fromHsv((e.Kind * 37) % 360, 110, 210));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
  QFont f = p.font();
  f.setPixelSize(22);
  f.setBold(true);
  p.setFont(f);
  // The pen was switched off to draw the tile without an outline; without a new one the character
  // would not be drawn.
  p.setPen(Qt::white);
  p.drawText(pm.rect(), Qt::AlignCenter, e.Caption.left(1));
  return QIcon(pm);
}
}

QList<TAcctTypeEntry> TNewAcctTypeDlg::EntriesOfMask(quint16 kindMask)
{
  // Zero stands for the default set: 0x3FFE has bits 1 to 13 set, which admits the whole table.
  if (kindMask == 0)
    kindMask = 0x3FFE;
  QList<TAcctTypeEntry> out;
  for (const TEntryRow &row : kEntries) {
    // One common bit is enough. Mask 4 (bit 2) admits kinds 2, 14 and 15, since the bits of kind
    // 14 are 4 | 32 = 36 and 36 & 4 is not 0.
    if (!(row.bits & kindMask))
      continue;
    const QString caption = QString::fromUtf8(row.caption);
    bool listed = false;
    // The first row with a given caption wins; a later one with the same caption would be skipped.
    for (const TAcctTypeEntry &e : out)
      listed = listed || e.Caption == caption;
    if (!listed)
      out.append({caption, row.kind, QString::fromUtf8(row.description)});
  }
  return out;
}

TNewAcctTypeDlg::TNewAcctTypeDlg(quint16 kindMask, QWidget *parent)
    : TDialogForm(parent), m_entries(EntriesOfMask(kindMask))
{
  setObjectName(QStringLiteral("NewAcctTypeDlg"));
  setWindowTitle(QStringLiteral("新建账户"));
  auto *step = new QLabel(QStringLiteral("选择一种账户类型"));
  QFont bold = step->font();
  bold.setBold(true);
  step->setFont(bold);
  ClientLayout()->addWidget(step);
  auto *views = new QHBoxLayout;
  views->addWidget(new QLabel(QStringLiteral("账户类型：")));
  views->addStretch();
  rbIcon = new QRadioButton(QStringLiteral("图标"));
  rbIcon->setObjectName(QStringLiteral("rbIcon"));
  rbIcon->setToolTip(QStringLiteral("显示账户类型大图标"));
  rbList = new QRadioButton(QStringLiteral("列表"));
  rbList->setObjectName(QStringLiteral("rbList"));
  rbList->setToolTip(QStringLiteral("显示账户类型详细信息"));
  views->addWidget(rbIcon);
  views->addWidget(rbList);
  ClientLayout()->addLayout(views);

  lvAcctType = new QListWidget;
  lvAcctType->setObjectName(QStringLiteral("lvAcctType"));
  lvAcctType->setViewMode(QListView::IconMode);
  lvAcctType->setIconSize(QSize(48, 48));
  lvAcctType->setGridSize(QSize(96, 80));
  lvAcctType->setResizeMode(QListView::Adjust);
  lvAcctType->setMovement(QListView::Static);
  lvAcctList = new QTreeWidget;
  lvAcctList->setObjectName(QStringLiteral("lvAcctList"));
  lvAcctList->setHeaderLabels({QStringLiteral("账户类型"), QStringLiteral("说明")});
  lvAcctList->setRootIsDecorated(false);
  lvAcctList->header()->resizeSection(0, 110);
  // Both views must receive the entries in this order without sorting, because their row numbers
  // are used as indexes into m_entries. Each item adds itself to the view passed to its
  // constructor.
  for (const TAcctTypeEntry &e : m_entries) {
    const QString tip = e.Description.trimmed().isEmpty() ? e.Caption : e.Description;
    auto *item = new QListWidgetItem(KindIcon(e), e.Caption, lvAcctType);
    item->setToolTip(tip);
    auto *row = new QTreeWidgetItem(lvAcctList, {e.Caption, e.Description});
    row->setIcon(0, KindIcon(e));
  }
  ClientLayout()->addWidget(lvAcctType, 1);
  ClientLayout()->addWidget(lvAcctList, 1);
  // This general hint stays visible only when no entry is offered; otherwise SelectRow(0) below
  // replaces it with the first entry's description.
  lbDescription = new QLabel(QStringLiteral("银行一卡通，一本通账户，应首先建立账户组和多户卡，然后建其中的活期定期子账户。"));
  lbDescription->setObjectName(QStringLiteral("lbDescription"));
  lbDescription->setWordWrap(true);
  lbDescription->setMinimumHeight(40);
  ClientLayout()->addWidget(lbDescription);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  auto *ok = DialogFields::Button(QStringLiteral("确定"), "btnOK", this);
  auto *cancel = DialogFields::Button(QStringLiteral("取消"), "btnCancel", this);
  SetButtonKind(ok, TDlgButton::Ok);
  SetButtonKind(cancel, TDlgButton::Cancel);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  ClientLayout()->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lvAcctType, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(lvAcctList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  // Either view reports its new row to SelectRow, which brings the other into line. When the tree
  // has no current item, -1 is passed and SelectRow ignores it.
  connect(lvAcctType, &QListWidget::currentRowChanged, this, [this](int row) { SelectRow(row); });
  connect(lvAcctList, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *item) { SelectRow(item ? lvAcctList->indexOfTopLevelItem(item) : -1); });
  // Watching one button is enough: the two exclude each other, so checking rbList unchecks rbIcon
  // and calls this with false.
  connect(rbIcon, &QRadioButton::toggled, this, [this](bool on) { SetIconView(on); });

  rbIcon->setChecked(true);
  SetIconView(true);
  if (!m_entries.isEmpty())
    SelectRow(0);
  resize(520, 400);
}

// Focus goes to the view just shown, so the keyboard works there at once. The cast gives both
// branches a common pointer type.
void TNewAcctTypeDlg::SetIconView(bool icons)
{
  lvAcctType->setVisible(icons);
  lvAcctList->setVisible(!icons);
  (icons ? static_cast<QWidget *>(lvAcctType) : lvAcctList)->setFocus();
}

// The icon view holds the selection that counts, even while it is hidden; SelectRow keeps it up to
// date when the user works in the list.
int TNewAcctTypeDlg::CurrentRow() const { return lvAcctType->currentRow(); }

// Changing a view's current row emits a signal that calls this method again, and the two
// comparisons end that loop. If the user picks row 3 in the list while the icons are on row 0, the
// icon view is moved to 3, the nested call finds both views on 3 and only sets the description,
// and the outer call then finishes.
void TNewAcctTypeDlg::SelectRow(int row)
{
  if (row < 0 || row >= m_entries.size())
    return;
  if (lvAcctType->currentRow() != row)
    lvAcctType->setCurrentRow(row);
  if (lvAcctList->indexOfTopLevelItem(lvAcctList->currentItem()) != row)
    lvAcctList->setCurrentItem(lvAcctList->topLevelItem(row));
  const TAcctTypeEntry &e = m_entries[row];
  lbDescription->setText(e.Description.trimmed().isEmpty() ? e.Caption : e.Description);
}

// Gives an empty string for a kind the mask did not admit.
QString TNewAcctTypeDlg::CaptionOfKind(int kind) const
{
  for (const TAcctTypeEntry &e : m_entries)
    if (e.Kind == kind)
      return e.Caption;
  return QString();
}

int TNewAcctTypeDlg::ChosenKind() const
{
  if (m_entries.isEmpty())
    return 0;
  const int row = CurrentRow();
  // With no current row the first entry is answered.
  return m_entries.value(row < 0 ? 0 : row).Kind;
}

int ShowNewAcctTypeDlg(int kindMask)
{
  // Only the low 16 bits of the mask survive: 0x10004 acts as 4, and 0x10000 becomes 0, which
  // admits the default set.
  TNewAcctTypeDlg dlg{quint16(kindMask)};
  if (dlg.exec() != QDialog::Accepted)
    return 0;
  const int kind = dlg.ChosenKind();
  // A kind whose wizard this program does not have yet is said so, not silently dropped.
  if (kind > 0 && !AcctService::HasAcctGuide(kind)) {
    ShowMsg(QStringLiteral("暂时还不能新建“%1”账户。").arg(dlg.CaptionOfKind(kind)), QString(), MB::ICONINFORMATION);
    return 0;
  }
  return kind;
}
