/*
 * Lets the user edit a TReportSet and the report styles in a tabbed dialog. The constructor builds
 * the pages, the first show copies the set into the controls through ShowOptions, and OK copies
 * them back through StoreOptions. The four scope trees are costlier and are filled when their page
 * is first opened; a tree that was not filled leaves its stored list as it was. Styles are kept
 * apart from the set, in Styles, with the buttons and check boxes of the style page as their
 * editing copy. While code moves the date pickers, m_pickerHold keeps them from switching the
 * preset to custom.
 */
#include "ReportOptionDlg.h"

#include "Clock.h"
#include "DatetimePicker.h"
#include "DicList.h"
#include "Gbk.h"
#include "ReportPeriodFrame.h"
#include "ReportPreview.h"
#include "ScopeTree.h"
#include "SettingUT.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Indexed by account kind, 1 to 13, with an empty entry at 0 so that no offset is needed:
// AcctKindNames[8] is 股票. FillAcctTree skips kinds outside the range before it indexes. The
// category and object names below work the same way.
const char *const AcctKindNames[] = {"", "现金", "活期", "信用卡", "支票", "定期存款", "借款与贷款", "重大资产",
                                     "股票", "国债", "开放式基金", "家居物品", "外汇", "保险"};
const char *const CategoryKindNames[] = {"", "收入类", "支出类", "证券类", "其他资产与债务类"};
const char *const ObjectKindNames[] = {"", "货币", "家居物品", "股票", "开放式基金", "国债"};
// Person kinds start at 0, so there is no empty first entry here.
const char *const PersonKindNames[] = {"家庭成员", "往来人员", "机构"};

QString Blanks(int n) { return QString(n, u' '); }

// An object's name as the lists keep it: code and name parted by a control character.
QString ObjName(const QString &stored) { return QString(stored).replace(QChar(4), u' '); }

// The row of the styles page for each tag, in the dialog's order.
struct TStyleRowDef {
  const char *tag;
  const char *caption;
};
// The tag links a row to its style and to the lines of the sample. Results of StyleOfTag are used
// without a null check, so each tag here must be one that Styles knows.
constexpr TStyleRowDef StyleRowDefs[] = {{"1", "报表标题"}, {"2", "页眉"},      {"3", "标题栏"},
                                         {"4", "明细"},     {"5", "小计/合计"}, {"6", "总计"}};

// The kvColour property holds the button's real value and the picture only shows it. Set a colour
// through this function, as ColourOf reads the property back.
void PaintColourButton(QPushButton *button, TColor colour)
{
  // The colour as the button's picture: the dialog's style sheet paints the buttons' faces.
  button->setProperty("kvColour", colour);
  QPixmap swatch(40, 14);
  swatch.fill(ReportColor(colour));
  QPainter frame(&swatch);
  frame.setPen(QColor(0x80, 0x80, 0x80));
  // drawRect with a one-pixel pen covers one pixel more than the given width and height, so the 40
  // by 14 rectangle is cut to 39 by 13 to keep the right and bottom edges inside the picture.
  frame.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
  // Painting has to end before the pixmap is handed to the icon.
  frame.end();
  button->setIcon(QIcon(swatch));
  button->setIconSize(swatch.size());
}

TColor ColourOf(const QPushButton *button) { return button->property("kvColour").toUInt(); }
}

int ExecuteReportOptionDlg(TReportSet &set, QWidget *parent)
{
  TReportOptionDlgFm dialog(set, parent);
  return dialog.exec();
}

// The dialog keeps a reference to the caller's set and works on it directly, so the set must
// outlive the dialog.
TReportOptionDlgFm::TReportOptionDlgFm(TReportSet &set, QWidget *parent) : TDialogForm(parent), m_set(set)
{
  setWindowTitle(QStringLiteral("报表定制"));
  lbCaption->setText(QStringLiteral("报表定制"));
  PageControl = new QTabWidget(pnlDlgClient);
  TabDisplay = BuildDisplayPage();
  TabSheet1 = BuildStylePage();
  TabAcct = BuildTreePage(AcctTree, 2);
  TabCategory = BuildTreePage(CategoryTree, 2);
  TabOther = BuildTreePage(ObjTree, 3);
  PreTab = BuildTreePage(PersonTree, 2);
  TabSum = BuildSumPage();
  PageControl->addTab(TabDisplay, QStringLiteral("综合设置"));
  PageControl->addTab(TabSheet1, QStringLiteral("版面设置"));
  PageControl->addTab(TabAcct, QStringLiteral("账户范围"));
  PageControl->addTab(TabCategory, QStringLiteral("收支项目范围"));
  PageControl->addTab(TabOther, QStringLiteral("货币、证券范围"));
  PageControl->addTab(PreTab, QStringLiteral("人员、机构范围"));
  PageControl->addTab(TabSum, QStringLiteral("金额范围"));
  ClientLayout()->addWidget(PageControl);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QStringLiteral("确定"), pnlDlgClient);
  btnCancel = new QPushButton(QStringLiteral("取消"), pnlDlgClient);
  SetButtonKind(btnOK, TDlgButton::Ok);
  SetButtonKind(btnCancel, TDlgButton::Cancel);
  btnOK->setDefault(true);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  ClientLayout()->addLayout(buttons);
  // The options are stored before accept closes the dialog, so the caller finds the set updated
  // when exec returns.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    StoreOptions();
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after the tabs are added, because adding the first tab already emits currentChanged
  // and PageShown would run during construction.
  connect(PageControl, &QTabWidget::currentChanged, this, &TReportOptionDlgFm::PageShown);
  FinishCreate();
}

TReportOptionDlgFm::~TReportOptionDlgFm() = default;

QWidget *TReportOptionDlgFm::BuildDisplayPage()
{
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  auto *titleRow = new QHBoxLayout;
  titleRow->addWidget(new QLabel(QStringLiteral("报表标题"), page));
  EdTitle = new QLineEdit(page);
  titleRow->addWidget(EdTitle, 1);
  v->addLayout(titleRow);

  auto *dates = new QGroupBox(QStringLiteral(" 统计日期 "), page);
  auto *dg = new QGridLayout(dates);
  CbDateSect = new QComboBox(dates);
  lblBegin = new QLabel(QStringLiteral("开始日期"), dates);
  lblEnd = new QLabel(QStringLiteral("结束日期"), dates);
  edBeginDate = new TKVDatetimePicker(dates);
  edEndDate = new TKVDatetimePicker(dates);
  Datep = new QWidget(dates);
  auto *yearRow = new QHBoxLayout(Datep);
  yearRow->setContentsMargins(0, 0, 0, 0);
  yearRow->addWidget(new QLabel(QStringLiteral("统计年度"), Datep));
  SpinEdit1 = new QSpinBox(Datep);
  SpinEdit1->setRange(1980, 2999);
  yearRow->addWidget(SpinEdit1);
  yearRow->addStretch();
  MonthSel = new TReportPeriodFrame(dates);
  dg->addWidget(CbDateSect, 0, 0, 1, 2);
  dg->addWidget(lblBegin, 1, 0);
  dg->addWidget(edBeginDate, 1, 1);
  dg->addWidget(lblEnd, 2, 0);
  dg->addWidget(edEndDate, 2, 1);
  dg->addWidget(Datep, 3, 0, 1, 2);
  dg->addWidget(MonthSel, 4, 0, 1, 2);
  // activated is emitted for the user's choice but not for setCurrentIndex. Code can therefore
  // change the shown preset, as PickerChanged does, without moving the dates.
  connect(CbDateSect, &QComboBox::activated, this, [this](int index) { SetPickers(index); });
  // textChanged also fires when code sets a date, which is why SetPickers and ShowOptions raise
  // m_pickerHold around their changes.
  for (TKVDatetimePicker *picker : {edBeginDate, edEndDate})
    connect(picker, &QLineEdit::textChanged, this, &TReportOptionDlgFm::PickerChanged);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, &TReportOptionDlgFm::YearChanged);

  GroupBox = new QGroupBox(QStringLiteral(" 分组 "), page);
  auto *gg = new QGridLayout(GroupBox);
  rgDateGroup = new QGroupBox(QStringLiteral(" 按时间分组 "), GroupBox);
  auto *rg = new QHBoxLayout(rgDateGroup);
  rbMonth = new QRadioButton(QStringLiteral("按月分组"), rgDateGroup);
  rbQuarter = new QRadioButton(QStringLiteral("按季分组"), rgDateGroup);
  rbYear = new QRadioButton(QStringLiteral("按年分组"), rgDateGroup);
  for (QRadioButton *rb : {rbMonth, rbQuarter, rbYear})
    rg->addWidget(rb);
  cbAcct = new QCheckBox(QStringLiteral("账户"), GroupBox);
  cbCategory = new QCheckBox(QStringLiteral("收支项目"), GroupBox);
  cbPerson = new QCheckBox(QStringLiteral("往来人员机构"), GroupBox);
  cbObj = new QCheckBox(QStringLiteral("货币、证券"), GroupBox);
  gg->addWidget(rgDateGroup, 0, 0, 1, 2);
  gg->addWidget(cbAcct, 1, 0);
  gg->addWidget(cbCategory, 1, 1);
  gg->addWidget(cbPerson, 2, 0);
  gg->addWidget(cbObj, 2, 1);

  auto *order = new QGroupBox(QStringLiteral(" 排序 "), page);
  auto *og = new QGridLayout(order);
  cbOrderDate = new QCheckBox(QStringLiteral("按日期排序"), order);
  cbOrderSum = new QCheckBox(QStringLiteral("按金额排序"), order);
  rbDateAsc = new QRadioButton(QStringLiteral("升序"), order);
  rbDateDesc = new QRadioButton(QStringLiteral("降序"), order);
  rbSumAsc = new QRadioButton(QStringLiteral("升序"), order);
  rbSumDesc = new QRadioButton(QStringLiteral("降序"), order);
  // The four direction buttons share one parent, and Qt would let just one of them be checked. A
  // button group for each pair keeps the date order and the amount order independent.
  for (auto [a, b] : {std::pair{rbDateAsc, rbDateDesc}, std::pair{rbSumAsc, rbSumDesc}}) {
    auto *group = new QButtonGroup(order);
    group->addButton(a);
    group->addButton(b);
  }
  og->addWidget(cbOrderDate, 0, 0);
  og->addWidget(rbDateAsc, 0, 1);
  og->addWidget(rbDateDesc, 0, 2);
  og->addWidget(cbOrderSum, 1, 0);
  og->addWidget(rbSumAsc, 1, 1);
  og->addWidget(rbSumDesc, 1, 2);

  auto *other = new QGroupBox(QStringLiteral(" 其它 "), page);
  auto *ol = new QVBoxLayout(other);
  cbListChild = new QCheckBox(QStringLiteral("列出二级收支项目"), other);
  cbListDetail = new QCheckBox(QStringLiteral("列出交易明细"), other);
  ol->addWidget(cbListChild);
  ol->addWidget(cbListDetail);

  auto *columns = new QHBoxLayout;
  auto *left = new QVBoxLayout;
  auto *right = new QVBoxLayout;
  left->addWidget(dates);
  left->addStretch();
  right->addWidget(GroupBox);
  right->addWidget(order);
  right->addWidget(other);
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  v->addLayout(columns);
  return page;
}

QWidget *TReportOptionDlgFm::BuildStylePage()
{
  auto *page = new QWidget;
  auto *h = new QHBoxLayout(page);
  auto *grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("背景色"), page), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("字体颜色"), page), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("粗体"), page), 0, 3);
  int row = 1;
  for (const TStyleRowDef &def : StyleRowDefs) {
    TStyleRow r{QString::fromLatin1(def.tag), new QPushButton(page), new QPushButton(page), new QCheckBox(page)};
    grid->addWidget(new QLabel(QString::fromUtf8(def.caption), page), row, 0);
    grid->addWidget(r.Back, row, 1);
    grid->addWidget(r.Font, row, 2);
    grid->addWidget(r.Bold, row, 3);
    // Both colour buttons of the row share one handler; b is captured by value because the loop
    // variable is gone when the click arrives. A cancelled colour dialog returns an invalid colour
    // and changes nothing.
    for (QPushButton *b : {r.Back, r.Font})
      connect(b, &QPushButton::clicked, this, [this, b] {
        const QColor c = QColorDialog::getColor(ReportColor(ColourOf(b)), this);
        if (c.isValid()) {
          PaintColourButton(b, ReportColorValue(c));
          StyleEdited();
        }
      });
    connect(r.Bold, &QCheckBox::toggled, this, &TReportOptionDlgFm::StyleEdited);
    StyleRows << r;
    ++row;
  }
  btnDefaultStyles = new QPushButton(QStringLiteral("恢复默认设置"), page);
  grid->addWidget(btnDefaultStyles, row, 0, 1, 4);
  grid->setRowStretch(row + 1, 1);
  // The defaults go into Styles first and ShowStyles then brings the controls in line. They are
  // written out when StoreOptions calls Styles.Save.
  connect(btnDefaultStyles, &QPushButton::clicked, this, [this] {
    Styles.SetDefaults();
    ShowStyles();
  });
  h->addLayout(grid);

  // The sample report, painted in the styles as they are edited.
  auto *sample = new QWidget(page);
  sample->setStyleSheet(QStringLiteral("background:white;"));
  auto *sv = new QVBoxLayout(sample);
  sv->setSpacing(0);
  // Adds one sample line and remembers it with its tag. A tag may occur more than once, as 4 and 5
  // do, and UpdateSample then paints each of its lines.
  const auto line = [&](const QString &tag, const QString &text, Qt::Alignment align) {
    auto *l = new QLabel(text, sample);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setMinimumHeight(20);
    sv->addWidget(l);
    m_sample << qMakePair(tag, l);
  };
  line(QStringLiteral("1"), QStringLiteral("报表标题"), Qt::AlignHCenter);
  line(QStringLiteral("2"), QStringLiteral("页眉：2006-01-01 至 2006-12-31"), Qt::AlignLeft);
  line(QStringLiteral("3"), QStringLiteral("日期        收支项目        金额"), Qt::AlignLeft);
  line(QStringLiteral("5"), QStringLiteral("餐饮"), Qt::AlignLeft);
  line(QStringLiteral("4"), QStringLiteral("2006-06-05  早餐              12.50"), Qt::AlignLeft);
  line(QStringLiteral("4"), QStringLiteral("2006-06-06  午餐              25.00"), Qt::AlignLeft);
  line(QStringLiteral("5"), QStringLiteral("小计                          37.50"), Qt::AlignLeft);
  line(QStringLiteral("6"), QStringLiteral("总计                          37.50"), Qt::AlignLeft);
  sv->addStretch();
  h->addWidget(sample, 1);
  return page;
}

// tree is a reference to the member pointer, so the new tree is stored in the dialog here. The
// tree stays empty until PageShown calls its fill method.
QWidget *TReportOptionDlgFm::BuildTreePage(TScopeTree *&tree, int)
{
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  tree = new TScopeTree(page);
  v->addWidget(tree, 1);
  auto *row = new QHBoxLayout;
  auto *all = new QPushButton(QStringLiteral("全选"), page);
  auto *none = new QPushButton(QStringLiteral("全部清除"), page);
  SetButtonKind(all, TDlgButton::None);
  SetButtonKind(none, TDlgButton::None);
  row->addStretch();
  row->addWidget(all);
  row->addWidget(none);
  v->addLayout(row);
  TScopeTree *t = tree;
  connect(all, &QPushButton::clicked, t, [t] { t->TickAll(true); });
  connect(none, &QPushButton::clicked, t, [t] { t->TickAll(false); });
  return page;
}

QWidget *TReportOptionDlgFm::BuildSumPage()
{
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  // Builds one check box with its lower and upper limit. The members are passed as references to
  // pointers, so each call sets three of them.
  const auto box = [&](QCheckBox *&check, const QString &caption, QLineEdit *&lower, const QString &lowerCaption,
                       QLineEdit *&upper, const QString &upperCaption) {
    check = new QCheckBox(caption, page);
    auto *g = new QGridLayout;
    lower = new QLineEdit(QStringLiteral("0"), page);
    upper = new QLineEdit(QStringLiteral("0"), page);
    for (QLineEdit *e : {lower, upper}) {
      // Limits are whole numbers: the validator refuses a decimal point but takes a minus sign.
      // The edit is its parent and deletes it.
      e->setValidator(new QIntValidator(e));
      e->setAlignment(Qt::AlignRight);
    }
    g->addWidget(new QLabel(lowerCaption, page), 0, 0);
    g->addWidget(lower, 0, 1);
    g->addWidget(new QLabel(upperCaption, page), 1, 0);
    g->addWidget(upper, 1, 1);
    v->addWidget(check);
    v->addLayout(g);
    // toggled is emitted only when the state changes. Setting an unchecked box to unchecked emits
    // nothing, so ShowOptions also sets the enabled state of the edits itself.
    connect(check, &QCheckBox::toggled, lower, &QWidget::setEnabled);
    connect(check, &QCheckBox::toggled, upper, &QWidget::setEnabled);
  };
  box(cbTransSum, QStringLiteral("进入收支统计的金额范围"), edTransmin, QStringLiteral("每笔金额大于"), edTransmax,
      QStringLiteral("每笔金额小于"));
  box(cbAcctSum, QStringLiteral("进入资产统计的账户余额范围"), edAcctMin, QStringLiteral("账户余额大于"), edAcctmax,
      QStringLiteral("账户余额小于"));
  v->addStretch();
  return page;
}

// ---- showing ----------------------------------------------------------------------------

void TReportOptionDlgFm::showEvent(QShowEvent *event)
{
  // A dialog can be shown more than once. Loading on the first show alone keeps a later one from
  // overwriting what the user has entered.
  if (!m_shown) {
    m_shown = true;
    ShowOptions();
  }
  TDialogForm::showEvent(event);
}

// Moves both dates to the range of a preset, counted from today. When the preset has no range, the
// dates stay as they are. The hold keeps the new dates from being taken for the user's own input;
// it is a counter, so holds can nest.
void TReportOptionDlgFm::SetPickers(int preset)
{
  ++m_pickerHold;
  if (const std::optional<TDateRange> range = BookDateSectRange(preset, Clock::Today())) {
    edBeginDate->setDate(range->Begin);
    edEndDate->setDate(range->End);
  }
  --m_pickerHold;
}

// A date changed outside a hold no longer matches the chosen preset, so the preset becomes custom.
void TReportOptionDlgFm::PickerChanged()
{
  if (m_pickerHold == 0)
    CbDateSect->setCurrentIndex(DateSectCustom);
}

// The pickers are the store for the year as well: 2006 sets them to 2006-01-01 and 2006-12-31, and
// StoreOptions reads them even while they are hidden. No hold is raised, so a changed date also
// switches the preset to custom, and the stored year is not replaced by a preset's range.
void TReportOptionDlgFm::YearChanged(int year)
{
  edBeginDate->setDate(QDate(year, 1, 1));
  edEndDate->setDate(QDate(year, 12, 31));
}

void TReportOptionDlgFm::ShowOptions()
{
  // Also set here, so a direct call before the dialog appears is not repeated by showEvent.
  m_shown = true;
  TReportSet &s = m_set;
  cbListDetail->setEnabled(s.AllowListDetail);
  cbListChild->setEnabled(s.AllowListChild);
  // The period.
  ++m_pickerHold;
  edBeginDate->setDate(s.BeginDate());
  edEndDate->setDate(s.EndDate());
  CbDateSect->clear();
  CbDateSect->addItems(DateSectNames());
  // The preset list has indexes 0 to 12; any other stored value leaves the box without a
  // selection.
  CbDateSect->setCurrentIndex(s.DateSectIndex >= 0 && s.DateSectIndex <= 12 ? s.DateSectIndex : -1);
  --m_pickerHold;
  // Runs after the stored dates were shown, so a preset with a range replaces them with dates
  // counted from today. For a preset without one, the stored dates remain.
  SetPickers(s.DateSectIndex);
  MonthSel->setVisible(s.ShowMonthRange);
  Datep->setVisible(s.ShowYearSelector && !s.ShowMonthRange);
  for (QWidget *w : {static_cast<QWidget *>(CbDateSect), static_cast<QWidget *>(edBeginDate),
                     static_cast<QWidget *>(edEndDate)})
    w->setEnabled(!s.DateRangeLocked);
  // One way of choosing the period is visible at a time: the month range goes before the year, and
  // the pickers appear when neither is asked for.
  const bool pickers = !s.ShowMonthRange && !s.ShowYearSelector;
  for (QWidget *w : {static_cast<QWidget *>(CbDateSect), static_cast<QWidget *>(edBeginDate),
                     static_cast<QWidget *>(edEndDate), static_cast<QWidget *>(lblBegin), static_cast<QWidget *>(lblEnd)})
    w->setVisible(pickers);
  if (s.ShowMonthRange) {
    // The mode comes first, then the preset; valid stored dates are applied last and so override
    // the dates of the preset.
    MonthSel->SetMode(TReportPeriodFrame::MonthRangeMode);
    MonthSel->ApplyPreset(s.DateSectIndex);
    if (s.BeginDate().isValid())
      MonthSel->SetStartDate(s.BeginDate());
    if (s.EndDate().isValid())
      MonthSel->SetEndDate(s.EndDate());
  } else if (s.ShowYearSelector) {
    // setMaximum and setValue can both emit valueChanged, and YearChanged would then overwrite the
    // stored dates in the pickers. A stored year after the current one is cut to the maximum.
    const QSignalBlocker hold(SpinEdit1);
    SpinEdit1->setMaximum(Clock::Today().year());
    SpinEdit1->setValue(s.BeginDate().isValid() ? s.BeginDate().year() : Clock::Today().year());
  }
  EdTitle->setText(s.GetReportTitle());
  // Grouping, ordering, listing.
  cbAcct->setEnabled(s.AllowGroupByAcct);
  cbObj->setEnabled(s.AllowGroupByObj);
  cbPerson->setEnabled(s.AllowGroupByPerson);
  cbCategory->setEnabled(s.AllowGroupByCategory);
  rgDateGroup->setVisible(s.ShowDateGroupKind);
  (s.GroupDateSect == 2 ? rbYear : s.GroupDateSect == 1 ? rbQuarter : rbMonth)->setChecked(true);
  cbAcct->setChecked(s.GroupByAcct);
  cbObj->setChecked(s.GroupByObj);
  cbPerson->setChecked(s.GroupByPerson);
  cbCategory->setChecked(s.GroupByCategory);
  cbOrderDate->setEnabled(s.AllowOrderByDate);
  cbOrderDate->setChecked(s.AllowOrderByDate);
  (s.AllowOrderByDate && !s.DateOrderAscending ? rbDateDesc : rbDateAsc)->setChecked(true);
  cbOrderSum->setEnabled(s.AllowOrderBySum);
  cbOrderSum->setChecked(s.AllowOrderBySum);
  (s.SumOrderAscending ? rbSumAsc : rbSumDesc)->setChecked(true);
  for (QRadioButton *rb : {rbDateAsc, rbDateDesc})
    rb->setEnabled(s.AllowOrderByDate);
  for (QRadioButton *rb : {rbSumAsc, rbSumDesc})
    rb->setEnabled(s.AllowOrderBySum);
  cbListChild->setChecked(s.ListChild);
  cbListDetail->setChecked(s.ListDetail);
  // Pages.
  PageControl->setTabVisible(PageControl->indexOf(TabCategory), s.ShowCategoryPage);
  // indexOf finds the tab by its page, so the tabs can be reordered without changes here. A hidden
  // page cannot be opened by the user, so its tree stays unfilled and StoreOptions keeps the
  // stored list.
  PageControl->setTabVisible(PageControl->indexOf(TabOther), s.ShowObjectPage);
  PageControl->setTabVisible(PageControl->indexOf(PreTab), s.ShowPersonPage);
  PageControl->setTabVisible(PageControl->indexOf(TabSum), s.ShowSumPage);
  // Amount limits.
  cbTransSum->setChecked(s.EnabledTransSum);
  cbAcctSum->setChecked(s.EnabledAcctSum);
  for (QLineEdit *e : {edTransmin, edTransmax})
    e->setEnabled(s.EnabledTransSum);
  for (QLineEdit *e : {edAcctMin, edAcctmax})
    e->setEnabled(s.EnabledAcctSum);
  // A limit that AmountLimit cannot turn into an amount is shown as 0. Raw is divided by
  // Money::Scale to get back to currency units for the edit.
  const auto limit = [](const QString &stored) {
    const std::optional<Money> m = TReportSet::AmountLimit(stored);
    return m ? QString::number(m->Raw() / Money::Scale) : QStringLiteral("0");
  };
  if (s.EnabledTransSum) {
    edTransmin->setText(limit(s.TransMinSum));
    edTransmax->setText(limit(s.TransMaxSum));
  }
  if (s.EnabledAcctSum) {
    edAcctMin->setText(limit(s.AcctMinSum));
    edAcctmax->setText(limit(s.AcctMaxSum));
  }
  Styles.Load();
  ShowStyles();
  PageControl->setCurrentIndex(0);
}

// ---- styles -----------------------------------------------------------------------------

QLabel *TReportOptionDlgFm::SampleOf(const QString &tag) const
{
  for (const auto &[t, label] : m_sample)
    if (t == tag)
      return label;
  return nullptr;
}

// Copies Styles into the controls; StyleEdited goes the other way.
void TReportOptionDlgFm::ShowStyles()
{
  for (const TStyleRow &row : StyleRows) {
    const TReportFontEX *style = Styles.StyleOfTag(row.Tag);
    // Without the blocker setChecked would call StyleEdited, which copies all rows back into
    // Styles. Rows not painted yet would then overwrite the new styles with their old colours.
    const QSignalBlocker hold(row.Bold);
    PaintColourButton(row.Back, style->BackColor);
    PaintColourButton(row.Font, style->FontColor);
    row.Bold->setChecked(style->Bolded);
  }
  UpdateSample();
}

// Reads all rows back, not just the edited one, so ShowStyles must have painted the buttons first:
// an unpainted button yields colour 0.
void TReportOptionDlgFm::StyleEdited()
{
  for (const TStyleRow &row : StyleRows) {
    TReportFontEX *style = Styles.StyleOfTag(row.Tag);
    style->BackColor = ColourOf(row.Back);
    style->FontColor = ColourOf(row.Font);
    style->Bolded = row.Bold->isChecked();
  }
  UpdateSample();
}

void TReportOptionDlgFm::UpdateSample()
{
  for (const auto &[tag, label] : m_sample) {
    const TReportFontEX *style = Styles.StyleOfTag(tag);
    label->setStyleSheet(QStringLiteral("background:%1; color:%2; font-weight:%3;")
                             .arg(ReportColor(style->BackColor).name(), ReportColor(style->FontColor).name(),
                                  style->Bolded ? QStringLiteral("bold") : QStringLiteral("normal")));
  }
  // An empty title shows the placeholder text. The title is edited on another page, so PageShown
  // refreshes the sample each time the style page is opened.
  if (QLabel *title = SampleOf(QStringLiteral("1")))
    title->setText(EdTitle->text().isEmpty() ? QStringLiteral("报表标题") : MBCopy(EdTitle->text(), 1, 28));
}

// ---- trees ------------------------------------------------------------------------------

void TReportOptionDlgFm::PageShown(int index)
{
  // The Filled flags make each tree load once, so ticks survive a change of pages. An index of -1
  // gives a null page, which matches none of the cases.
  QWidget *page = PageControl->widget(index);
  if (page == TabSheet1)
    UpdateSample();
  else if (page == TabAcct && !AcctTree->Filled)
    FillAcctTree();
  else if (page == TabCategory && !CategoryTree->Filled)
    FillCategoryTree();
  else if (page == TabOther && !ObjTree->Filled)
    FillObjTree();
  else if (page == PreTab && !PersonTree->Filled)
    FillPersonTree();
}

void TReportOptionDlgFm::FillAcctTree()
{
  AcctTree->clear();
  QTreeWidgetItem *kindNodes[14] = {};
  // The mask 0x3FFE keeps bits 1 to 13, the range of the account kinds, and clears the others.
  const TAcctFilter filter{
      .Kinds = quint16(m_set.AcctKindSet & 0x3FFE), .Finished = true, .OnlyUsed = true, .WrittenOff = true};
  for (const TAcctRow &acct : TDicList::Accts(filter)) {
    if (acct.Kind < 1 || acct.Kind > 13)
      continue;
    // A kind gets its node with its first account, so kinds without accounts do not appear.
    if (!kindNodes[acct.Kind])
      kindNodes[acct.Kind] = AcctTree->AddNode(nullptr, QString::fromUtf8(AcctKindNames[acct.Kind]), acct.Kind, true);
    AcctTree->AddNode(kindNodes[acct.Kind], Blanks(4) + acct.Name, acct.ID, false);
  }
  // A list of single accounts goes before a list of kinds and empties it. With kinds alone, a text
  // of "1,2" ticks 现金 and 活期 with their accounts and unticks the rest. With neither list,
  // everything is ticked.
  if (!m_set.AcctSetString.isEmpty()) {
    m_set.AcctTypeSetStr.clear();
    AcctTree->TickFromList(m_set.AcctSetString);
  } else if (!m_set.AcctTypeSetStr.isEmpty()) {
    const TIdFilter kinds = TIdFilter::FromText(m_set.AcctTypeSetStr);
    for (QTreeWidgetItem *node : AcctTree->KindNodes()) {
      const bool on = kinds.Matches(TScopeTree::IdOf(node));
      node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
      for (int i = 0; i < node->childCount(); ++i)
        node->child(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
  } else {
    AcctTree->TickAll(true);
  }
  AcctTree->expandAll();
  AcctTree->Filled = true;
}

void TReportOptionDlgFm::FillCategoryTree()
{
  CategoryTree->clear();
  QTreeWidgetItem *kindNodes[5] = {};
  for (const TCategoryRow &category : TDicList::Categories(0, 0)) {
    const int kind = category.CType;
    // The check protects kindNodes and the name table, which both end at 4.
    if (kind < 1 || kind > 4)
      continue;
    if (!kindNodes[kind])
      kindNodes[kind] = CategoryTree->AddNode(nullptr, QString::fromUtf8(CategoryKindNames[kind]), kind, true);
    CategoryTree->AddNode(kindNodes[kind], Blanks(4) + category.CNameStr, category.ID, false);
  }
  CategoryTree->TickFromList(m_set.CategorySetStr);
  CategoryTree->expandAll();
  CategoryTree->Filled = true;
}

void TReportOptionDlgFm::FillObjTree()
{
  ObjTree->clear();
  // Object kind 0 means no restriction and lists all five kinds; another value lists that kind
  // alone.
  const QList<int> kinds = m_set.ObjectKind == 0 ? QList<int>{1, 2, 3, 4, 5} : QList<int>{int(m_set.ObjectKind)};
  for (int kind : kinds) {
    if (kind < 1 || kind > 5)
      continue;
    const QList<TTransObjRow> objects = TDicList::TransObjects(kind);
    if (objects.isEmpty())
      continue;
    QTreeWidgetItem *kindNode = ObjTree->AddNode(nullptr, QString::fromUtf8(ObjectKindNames[kind]), kind, true);
    QMap<int, QTreeWidgetItem *> typeNodes;
    for (const TTransObjRow &object : objects) {
      const QString name = ObjName(object.Name);
      if (kind == 3) {
        // operator[] adds a null entry for a security type seen for the first time. typeNode is a
        // reference to that entry, so the node assigned below is kept in the map and found again
        // for the next security of the type.
        QTreeWidgetItem *&typeNode = typeNodes[object.SecuType];
        if (!typeNode)
          typeNode =
              ObjTree->AddNode(kindNode, Blanks(3) + TDicList::SecuTypeName(object.SecuType), object.SecuType, false);
        ObjTree->AddNode(typeNode, Blanks(6) + name, object.ID, false);
      } else {
        ObjTree->AddNode(kindNode, Blanks(3) + name, object.ID, false);
      }
    }
  }
  ObjTree->TickFromList(m_set.ObjSetStr);
  ObjTree->expandAll();
  ObjTree->Filled = true;
}

void TReportOptionDlgFm::FillPersonTree()
{
  PersonTree->clear();
  QTreeWidgetItem *kindNodes[3] = {};
  for (const TPersonRow &person : TDicList::Persons(0)) {
    if (person.Type < 0 || person.Type > 2)
      continue;
    // Kind nodes of persons are added with ID 0 and a false last argument, unlike those of
    // accounts, where the kind number itself is passed.
    if (!kindNodes[person.Type])
      kindNodes[person.Type] = PersonTree->AddNode(nullptr, QString::fromUtf8(PersonKindNames[person.Type]), 0, false);
    PersonTree->AddNode(kindNodes[person.Type], Blanks(3) + person.Name, person.ID, false);
  }
  PersonTree->TickFromList(m_set.PersonSetStr);
  PersonTree->expandAll();
  PersonTree->Filled = true;
}

// ---- OK ---------------------------------------------------------------------------------

void TReportOptionDlgFm::StoreOptions()
{
  TReportSet &s = m_set;
  // The month frame holds its own dates. In the other two modes the pickers are read, which
  // YearChanged has kept up to date for a chosen year.
  if (s.ShowMonthRange) {
    s.DateSectIndex = MonthSel->PresetIndex();
    s.SetBeginDate(MonthSel->PeriodStart());
    s.SetEndDate(MonthSel->PeriodEnd());
  } else {
    s.DateSectIndex = CbDateSect->currentIndex();
    s.SetBeginDate(edBeginDate->date());
    s.SetEndDate(edEndDate->date());
  }
  s.SetReportTitle(EdTitle->text());
  s.GroupByObj = cbObj->isChecked();
  s.GroupByAcct = cbAcct->isChecked();
  s.GroupByCategory = cbCategory->isChecked();
  s.GroupByPerson = cbPerson->isChecked();
  // The reverse of ShowOptions: 2 is year, 1 is quarter, and month is the fallback with 0.
  s.GroupDateSect = rbYear->isChecked() ? 2 : rbQuarter->isChecked() ? 1 : 0;
  s.DateOrderAscending = rbDateAsc->isChecked();
  s.SumOrderAscending = rbSumAsc->isChecked();
  // An unfilled tree has no ticks to read, and reading it back would replace the stored list with
  // that empty state. The same guard stands before the other three trees.
  if (AcctTree->Filled) {
    s.AcctSetString = AcctTree->ReadBack();
    // Ticked kinds that are not yet in the list are added at its end: "1,2" with kind 8 ticked as
    // well becomes "1,2,8". The contains check prevents duplicates.
    if (!s.AcctTypeSetStr.isEmpty()) {
      QStringList kinds = s.AcctTypeSetStr.split(u',', Qt::SkipEmptyParts);
      for (QTreeWidgetItem *node : AcctTree->KindNodes()) {
        const QString kind = QString::number(TScopeTree::IdOf(node));
        if (TScopeTree::Ticked(node) && !kinds.contains(kind))
          kinds << kind;
      }
      s.AcctTypeSetStr = kinds.join(u',');
    }
  }
  if (CategoryTree->Filled)
    s.CategorySetStr = CategoryTree->ReadBack();
  s.ListChild = cbListChild->isChecked();
  s.ListDetail = cbListDetail->isChecked();
  if (ObjTree->Filled)
    s.ObjSetStr = ObjTree->ReadBack();
  if (PersonTree->Filled)
    s.PersonSetStr = PersonTree->ReadBack();
  s.EnabledAcctSum = cbAcctSum->isChecked();
  s.EnabledTransSum = cbTransSum->isChecked();
  // Limits are stored only when their box is ticked, so switching one off keeps the earlier values
  // in the set.
  if (s.EnabledAcctSum) {
    s.AcctMinSum = edAcctMin->text().trimmed();
    s.AcctMaxSum = edAcctmax->text().trimmed();
  }
  if (s.EnabledTransSum) {
    s.TransMinSum = edTransmin->text().trimmed();
    s.TransMaxSum = edTransmax->text().trimmed();
  }
  // Brings Styles in line with the controls once more before Styles.Save writes them.
  StyleEdited();
  // A set without a file name is changed in memory only. The styles are saved in either case, as
  // they do not belong to the set.
  if (!s.IniFile().FileName.isEmpty())
    s.Save();
  Styles.Save();
}
