#include "WasteBookFm.h"

#include "BusinessUT.h"
#include "ChildToolButton.h"
#include "Clock.h"
#include "DateFilterMenu.h"
#include "DealFm.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "FindDlgFM.h"
#include "GridModel.h"
#include "GridView.h"
#include "KVIniFile.h"
#include "PriceMemory.h"
#include "PrintGrid.h"
#include "SettingUT.h"
#include "TransBase.h"
#include "TransDlgFm.h"
#include "TransDlgRegistry.h"
#include "sdUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr char Section[] = "TWasteBookFm";

TGridColumn Column(const char *field, const char *caption, TGridColumnKind kind, int width)
{
  TGridColumn c = MakeColumn(QLatin1String(field), QString::fromUtf8(caption), kind, width);
  c.ReadOnly = true;
  if (kind == TGridColumnKind::Amount)
    c.Thousands = true;
  return c;
}

// A column the window reads and the user never sees.
TGridColumn Hidden(const char *field)
{
  TGridColumn c = Column(field, "", TGridColumnKind::Integer, 0);
  c.Visible = false;
  c.Tag = -1;
  return c;
}

// A LIKE pattern that finds the text anywhere, its wildcards taken as they stand.
QString Contains(const QString &text)
{
  QString escaped = text;
  escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
  return u'%' + escaped + u'%';
}

QLineEdit *TotalField(QWidget *parent, const char *name)
{
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setReadOnly(true);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit->setMaximumWidth(140);
  return edit;
}
}  // namespace

TWasteBookFm::TWasteBookFm(QWidget *parent)
  : TChildForm(parent)
{
  setWindowTitle(QStringLiteral("收支流水账"));
  chkGroup = new QCheckBox(QStringLiteral("分组统计"), pnlChildToolBar);
  chkGroup->setObjectName(QStringLiteral("chkGroup"));
  // Grouping by dragged column headers is not offered by this grid.
  chkGroup->setEnabled(false);
  chkGroup->setToolTip(QStringLiteral("分组统计暂不可用：请用“筛选统计”按账户、人员或收支项目统计。"));
  ToolBarRow()->addWidget(chkGroup);
  btnNewIncExp = AddChildToolButton(this, "btnNewIncExp", QStringLiteral("新添收支"));
  btnCurrChg = AddChildToolButton(this, "btnCurrChg", QStringLiteral("货币兑换"));
  btnFind = AddChildToolButton(this, "btnFind", QStringLiteral("查找"));
  btnXfer = AddChildToolButton(this, "btnXfer", QStringLiteral("转账"));
  btnHowTo = AddChildToolButton(this, "btnHowTo", QStringLiteral("如何做"));
  btnOptions = AddChildToolButton(this, "btnOptions", QStringLiteral("选项"));
  chkFilter = new QCheckBox(QStringLiteral("筛选统计"), pnlChildToolBar);
  chkFilter->setObjectName(QStringLiteral("chkFilter"));
  ToolBarRow()->addWidget(chkFilter);
  ToolBarRow()->addStretch(1);
  OptionsMenu = new QMenu(btnOptions);
  btnOptions->setMenu(OptionsMenu);
  btnOptions->setPopupMode(QToolButton::InstantPopup);
  connect(OptionsMenu, &QMenu::aboutToShow, this, [this] {
    FillDateFilterMenu(
        OptionsMenu, m_range,
        [this](TDateFilter::Sect sect) {
          TDealFm::OptionFile().WriteString(QLatin1String(Section), QStringLiteral("DateSect"), TDateFilter::SectText(sect));
          m_range.ApplyPreset(sect, Clock::Today());
          RefreshData();
        },
        [this](bool begin) { PickCustomDate(begin); });
  });

  Journal = new TKVGridModel(this);
  Journal->SetKeyField(QStringLiteral("TransId"));
  Journal->SetColumns({Column("TransDate", "交易日期", TGridColumnKind::Text, 90),
                       Column("AcctName", "账户", TGridColumnKind::Text, 110),
                       Column("CategoryName", "收支项目", TGridColumnKind::Text, 110),
                       Column("CurrName", "币种", TGridColumnKind::Text, 60),
                       Column("Inc", "资金流入", TGridColumnKind::Amount, 100),
                       Column("Exp", "资金流出", TGridColumnKind::Amount, 100),
                       Column("SumAmount", "金额", TGridColumnKind::Amount, 100),
                       Column("Person", "人员", TGridColumnKind::Text, 70),
                       Column("Description", "说明", TGridColumnKind::Text, 200), Hidden("CurrType")});
  Grid = new TKVBrowseGrid(pnlChildClientArea);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->SetGridModel(Journal);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ClientLayout()->addWidget(MakeSearchPanel());
  ClientLayout()->addWidget(Grid, 1);
  ClientLayout()->addWidget(MakeFooter());

  PopupMenu = new QMenu(this);
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    PopupMenu->clear();
    const bool rows = Journal->rowCount() > 0, free = !chkFilter->isChecked();
    PopupMenu->addAction(QStringLiteral("添加"), this, [this] { NewOfType(1); })->setEnabled(free);
    PopupMenu->addAction(QStringLiteral("修改"), this, [this] { EditCurrent(); })->setEnabled(rows && free);
    PopupMenu->addAction(QStringLiteral("删除"), this, [this] { DeleteCurrent(); })->setEnabled(rows && free);
    PopupMenu->exec(Grid->viewport()->mapToGlobal(pos));
  });
  connect(Grid, &QAbstractItemView::doubleClicked, this, [this] { EditCurrent(); });
  connect(btnNewIncExp, &QToolButton::clicked, this, [this] { NewOfType(1); });
  connect(btnXfer, &QToolButton::clicked, this, [this] { NewOfType(4); });
  connect(btnCurrChg, &QToolButton::clicked, this, [this] { NewOfType(6); });
  connect(btnFind, &QToolButton::clicked, this, [this] { ShowFindDialog(Journal, Grid); });
  connect(btnHowTo, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  connect(chkFilter, &QCheckBox::toggled, this, [this](bool on) { ShowSearchPanel(on); });
  m_range.Load(TDealFm::OptionFile(), QLatin1String(Section), Clock::Today());
}

TWasteBookFm::~TWasteBookFm() { Journal->StopReading(); }

QWidget *TWasteBookFm::MakeSearchPanel()
{
  pnlSearch = new QWidget(pnlChildClientArea);
  pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
  auto *grid = new QGridLayout(pnlSearch);
  grid->setContentsMargins(6, 4, 6, 4);
  edtKeyword = DialogFields::TextEdit(pnlSearch, "edtKeyword", 100);
  btnSearch = DialogFields::Button(QStringLiteral("开始查找"), "btnSearch", pnlSearch);
  SelAcct = DialogFields::KeyDropDown(pnlSearch, "SelAcct");
  SelPerson = DialogFields::KeyDropDown(pnlSearch, "SelPerson");
  SelCategory = DialogFields::KeyDropDown(pnlSearch, "SelCategory");
  for (TKVDropDownList *list : {SelAcct, SelPerson, SelCategory}) {
    list->DisplayNoneText = QStringLiteral("全部");
    list->setReadOnly(true);
  }
  edAmount2 = DialogFields::AmountEdit(pnlSearch, "edAmount2");
  edAmount1 = DialogFields::AmountEdit(pnlSearch, "edAmount1");
  btnCloseSearch = new QToolButton(pnlSearch);
  btnCloseSearch->setObjectName(QStringLiteral("btnCloseSearch"));
  btnCloseSearch->setText(QStringLiteral("×"));
  btnCloseSearch->setToolTip(QStringLiteral("关闭查找面板"));
  grid->addWidget(new QLabel(QStringLiteral("关键字(对任意字段匹配)"), pnlSearch), 0, 0);
  grid->addWidget(edtKeyword, 0, 1, 1, 3);
  grid->addWidget(btnSearch, 0, 4);
  grid->addWidget(btnCloseSearch, 0, 5);
  grid->addWidget(new QLabel(QStringLiteral("账户"), pnlSearch), 1, 0);
  grid->addWidget(SelAcct, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("人员/机构"), pnlSearch), 1, 2);
  grid->addWidget(SelPerson, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("收支项目"), pnlSearch), 2, 0);
  grid->addWidget(SelCategory, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("金额大于等于"), pnlSearch), 2, 2);
  grid->addWidget(edAmount2, 2, 3);
  grid->addWidget(new QLabel(QStringLiteral("金额小于等于"), pnlSearch), 2, 4);
  grid->addWidget(edAmount1, 2, 5);
  connect(btnSearch, &QPushButton::clicked, this, [this] { LoadJournal(true); });
  connect(btnCloseSearch, &QToolButton::clicked, this, [this] { chkFilter->setChecked(false); });
  pnlSearch->hide();
  return pnlSearch;
}

QWidget *TWasteBookFm::MakeFooter()
{
  auto *footer = new QWidget(pnlChildClientArea);
  auto *row = new QHBoxLayout(footer);
  row->setContentsMargins(6, 2, 6, 2);
  lbSumCurr = new QLabel(QStringLiteral("按....统计"), footer);
  lbSumCurr->setObjectName(QStringLiteral("lbSumCurr"));
  EditInc = TotalField(footer, "EditInc");
  EditEXp = TotalField(footer, "EditEXp");
  editsum = TotalField(footer, "editsum");
  row->addStretch(1);
  row->addWidget(lbSumCurr);
  row->addWidget(new QLabel(QStringLiteral("流入"), footer));
  row->addWidget(EditInc);
  row->addWidget(new QLabel(QStringLiteral("流出"), footer));
  row->addWidget(EditEXp);
  row->addWidget(new QLabel(QStringLiteral("差额"), footer));
  row->addWidget(editsum);
  return footer;
}

bool TWasteBookFm::GetCanPrint() { return Journal->rowCount() > 0; }

void TWasteBookFm::SetDateRange(const QDate &begin, const QDate &end)
{
  m_range.Kind = TDateFilter::Custom;
  m_range.Begin = begin;
  m_range.End = end;
}

void TWasteBookFm::RefreshData()
{
  TChildForm::RefreshData();
  lbSumCurr->setText(QStringLiteral("按%1合计").arg(BookBaseCurrencyName().trimmed()));
  LoadJournal(false);
}

TJournalFilter TWasteBookFm::SearchFilter() const
{
  TJournalFilter f;
  f.Keyword = edtKeyword->text().trimmed();
  f.AcctID = qMax(0, SelAcct->Key());
  f.PersonID = qMax(0, SelPerson->Key());
  f.Category = SelCategory->Key() > 0 ? SelCategory->text().trimmed() : QString();
  f.HasMin = !edAmount2->text().trimmed().isEmpty();
  f.HasMax = !edAmount1->text().trimmed().isEmpty();
  f.Min = DialogFields::AmountOf(*edAmount2);
  f.Max = DialogFields::AmountOf(*edAmount1);
  return f;
}

QVariantList TWasteBookFm::Params(const TJournalFilter *filter) const
{
  const QString fmt = QStringLiteral("yyyy-MM-dd");
  QVariantList p{m_range.Begin.toString(fmt), m_range.End.addDays(1).toString(fmt)};
  TJournalFilter none;
  const TJournalFilter &f = filter ? *filter : none;
  // A keyword that is a number also finds the rows of that amount, an income or an
  // expense alike.
  Money number;
  QString numeric = f.Keyword;
  numeric.remove(u',');
  const bool isNumber = !numeric.isEmpty() && Money::TryParse(numeric, number);
  p << (filter ? 1 : 0) << (f.Keyword.isEmpty() ? QString() : Contains(f.Keyword)) << (isNumber ? 1 : 0)
    << qlonglong(number.Abs().Raw()) << f.AcctID << f.PersonID << f.Category << (f.HasMin ? 1 : 0) << qlonglong(f.Min.Raw())
    << (f.HasMax ? 1 : 0) << qlonglong(f.Max.Raw());
  return p;
}

void TWasteBookFm::LoadJournal(bool filtered)
{
  m_filtered = filtered;
  const TJournalFilter filter = SearchFilter();
  const QVariantList params = Params(filtered ? &filter : nullptr);
  const QString sql = QString::fromUtf8(SQL_Journal);
  Journal->SetQuery(CurrentConnection(), sql, params);
  SumJournal(params);
  // The newest rows are at the end: the grid starts there.
  if (Journal->rowCount() > 0) {
    Journal->FetchAll();
    Grid->setCurrentIndex(Journal->index(Journal->rowCount() - 1, 0));
  }
}

void TWasteBookFm::SumJournal(const QVariantList &params)
{
  m_inc = m_exp = Money();
  TKvQuery q;
  const int base = BookBaseCurrency();
  if (q.OpenSQL(QString::fromUtf8(SQL_Totals), params)) {
    for (; !q.Eof(); q.Next()) {
      const double rate = GetRate(q.FieldByName(QStringLiteral("CurrType")).AsInteger(), base);
      m_inc += Money::FromDouble(q.FieldByName(QStringLiteral("Inc")).AsCurrency().ToDouble() * rate);
      m_exp += Money::FromDouble(q.FieldByName(QStringLiteral("Exp")).AsCurrency().ToDouble() * rate);
    }
  }
  ShowTotals();
}

void TWasteBookFm::ShowTotals()
{
  EditInc->setText(m_inc.Format(2, true));
  EditEXp->setText(m_exp.Format(2, true));
  const Money sum = m_inc - m_exp;
  editsum->setText(sum.Format(2, true));
  QPalette p = editsum->palette();
  p.setColor(QPalette::Text, sum < Money() ? Qt::red : palette().color(QPalette::Text));
  editsum->setPalette(p);
}

void TWasteBookFm::ResetSearchPanel()
{
  LoadPersonDropDown(0, SelPerson->Items());
  SelPerson->InsertNoneEntry();
  SelPerson->SetKey(0);
  // Categories by name: the user's visible ones and the names of the other types.
  LoadUserCategoryDropDown(SelCategory->Items());
  TKvQuery q;
  if (q.OpenSQL(QStringLiteral("select ID, Name from TBTransType where ID not in (1,2) order by ID")))
    for (; !q.Eof(); q.Next())
      SelCategory->PutItem(q.FieldByName(QStringLiteral("Name")).AsString(), -1000 - q.FieldByName(QStringLiteral("ID")).AsInteger());
  SelCategory->InsertNoneEntry();
  SelCategory->SetKey(0);
  LoadAcctDropDown(0x3FFE, SelAcct->Items());
  SelAcct->InsertNoneEntry();
  SelAcct->SetKey(0);
  edtKeyword->clear();
  edAmount1->clear();
  edAmount2->clear();
}

void TWasteBookFm::ShowSearchPanel(bool on)
{
  for (QWidget *w : {static_cast<QWidget *>(btnNewIncExp), static_cast<QWidget *>(btnXfer),
                     static_cast<QWidget *>(btnCurrChg), static_cast<QWidget *>(btnFind)})
    w->setEnabled(!on);
  if (chkFilter->isChecked() != on)
    chkFilter->setChecked(on);
  if (on) {
    ResetSearchPanel();
    pnlSearch->show();
    edtKeyword->setFocus();
    return;
  }
  pnlSearch->hide();
  if (m_filtered)
    LoadJournal(false);
}

void TWasteBookFm::NewOfType(int transType)
{
  TransDlgs::NewTransaction(transType, 0, 0, 0);
  if (DataVersion() != DataStamp)
    RefreshData();
}

void TWasteBookFm::EditCurrent()
{
  if (chkFilter->isChecked())
    return;
  const QModelIndex i = Grid->currentIndex();
  const int id = i.isValid() ? Journal->KeyOf(i.row()).toInt() : 0;
  if (id <= 0)
    return;
  TransDlg::TTransDlgFm::EditTransaction(id, 0);
  if (DataVersion() != DataStamp) {
    RefreshData();
    const int row = Journal->LocateKey(id);
    if (row >= 0)
      Grid->setCurrentIndex(Journal->index(row, 0));
  }
}

void TWasteBookFm::DeleteCurrent()
{
  const QModelIndex i = Grid->currentIndex();
  if (Journal->rowCount() == 0 || !i.isValid())
    return;
  if (Settings()->DelConf && !AskYesNo(QStringLiteral("您确定删除此记录吗？")))
    return;
  const int row = i.row();
  const int id = Journal->KeyOf(row).toInt();
  auto cell = [this, row](const char *field) {
    return Journal->index(row, Journal->ColumnOf(QLatin1String(field))).data(Qt::EditRole);
  };
  std::unique_ptr<TStdTransaction> trans = TStdTransaction::LoadTransaction(id, 0);
  if (!trans)
    return;
  if (!trans->Delete()) {
    // The row and the totals stay as they were.
    ShowMsg(QStringLiteral("删除失败：账本拒绝了这次删除（原因已记入错误日志）。"), QString(), MB::OK | MB::ICONWARNING);
    return;
  }
  // What the row counted, in the base currency.
  const double rate = GetRate(cell("CurrType").toInt(), BookBaseCurrency());
  const Money d = Money::FromDouble((cell("Inc").value<Money>() - cell("Exp").value<Money>()).ToDouble() * rate);
  if (d > Money())
    m_inc -= d;
  else
    m_exp -= d.Abs();
  Journal->Refresh();
  ShowTotals();
  if (Journal->rowCount() > 0)
    Grid->setCurrentIndex(Journal->index(qMin(row, Journal->rowCount() - 1), 0));
}

void TWasteBookFm::PickCustomDate(bool begin)
{
  QDate date;
  if (!PickCustomFilterDate(btnOptions, m_range, begin, date))
    return;
  if (begin)
    m_range.SetCustomBegin(date, TDealFm::OptionFile(), QLatin1String(Section));
  else
    m_range.SetCustomEnd(date, TDealFm::OptionFile(), QLatin1String(Section));
  RefreshData();
}

void TWasteBookFm::PrintView()
{
  PrintTreeList(Grid, windowTitle(), {DateTimeToCnStr(Clock::Today())}, {});
}

void TWasteBookFm::ApplyTheme(int kind)
{
  TChildForm::ApplyTheme(kind);
  StyleBrowseGrid(Grid);
}
