/*
 * Asks in two wizard pages, or three at first run, for the household type, the navigation style
 * and how to start, and keeps the first two in Settings. Nothing is stored while the user turns
 * the pages; Finish writes the values and then accepts. RunFirstSetup shows the wizard and
 * afterwards rewrites the categories of the book template for the household type then in Settings;
 * FirstRunAtStartUp adds the switch of theme. KeepCategoriesInTemplate registers the same category
 * writing with BookSchema as its template finisher.
 */
#include "FirstSetupDlg.h"

#include "Book.h"
#include "BookSchema.h"
#include "DBAccess.h"
#include "SettingUT.h"
#include "Category.h"
#include "Themes.h"
#include "WizardBar.h"
#include "sdObject.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int NavStyles = 2;
constexpr int StartChoices = 3;
constexpr int ChequeKind = 4;
constexpr int LastAcctKind = 13;

const char *const StepCaptions[] = {"第一步：您的画像", "第二步：您喜欢的操作风格", "第三步：让我们开始吧"};

// The colour of each household type's pictures.
QColor HouseholdColor(int type)
{
  // The clamp below uses HouseholdTypes and not the length of this array, so a new type needs a
  // colour here.
  static const QColor colors[] = {QColor(0xE0, 0x8A, 0x3C), QColor(0xD9, 0x55, 0x7A), QColor(0x3A, 0x6E, 0xB5),
                                  QColor(0x8E, 0x5B, 0xB8)};
  return colors[qBound(0, type, TFirstSetupDlg::HouseholdTypes - 1)];
}

// A picture of a household type or navigation style: a rounded tile with its name.
QPixmap Tile(const QString &text, const QColor &color, QSize size, int pointSize)
{
  QPixmap pixmap(size);
  // A new pixmap holds undefined pixels; the fill keeps the corners outside the rounded tile
  // clear.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(color.darker(130));
  p.setBrush(color);
  p.drawRoundedRect(QRectF(pixmap.rect()).adjusted(1, 1, -1, -1), 10, 10);
  QFont font = p.font();
  font.setPointSize(pointSize);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(pixmap.rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
  return pixmap;
}

QToolButton *PictureButton(const QString &text, const QPixmap &picture, const QString &hint, QWidget *parent)
{
  auto *b = new QToolButton(parent);
  b->setCheckable(true);
  b->setAutoRaise(true);
  b->setIcon(QIcon(picture));
  // Without this the button would scale the picture down to the style's default icon size.
  b->setIconSize(picture.size());
  b->setText(text);
  b->setToolTip(hint);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  return b;
}

QLabel *WrappedLabel(const QString &text, QWidget *parent)
{
  auto *l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}

// Every account kind except the cheque.
quint16 KindsInUseAfterSetup()
{
  // Bit n stands for kind n, from 1 to 13, and bit 0 stays clear. Bits 1 to 13 make 0x3FFE;
  // without the cheque's bit 4 (0x10) the result is 0x3FEE.
  quint16 kinds = 0;
  for (int kind = 1; kind <= LastAcctKind; ++kind)
    if (kind != ChequeKind)
      kinds |= quint16(1u << kind);
  return kinds;
}

} // namespace

TFirstSetupDlg::TFirstSetupDlg(bool firstRun, QWidget *parent) : TGuideDlg(parent), m_firstRun(firstRun)
{
  setWindowTitle(QStringLiteral("澜衡dare个性化设置向导"));
  setObjectName(QStringLiteral("TFirstSetupDlg"));
  m_stepCaption = new QLabel(PageArea());
  m_stepCaption->setObjectName(QStringLiteral("lbStep"));
  QFont bold = m_stepCaption->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  m_stepCaption->setFont(bold);
  PageArea()->layout()->addWidget(m_stepCaption);

  m_pages = new QStackedWidget(PageArea());
  m_pages->setObjectName(QStringLiteral("nbSteps"));
  // The order of the pages counts: HouseholdClicked tests for index 0 and NavClicked for index 1.
  // The start page, index 2, is built at first run only, so m_starts has to be tested before use.
  m_pages->addWidget(BuildHouseholdPage());
  m_pages->addWidget(BuildNavPage());
  if (m_firstRun)
    m_pages->addWidget(BuildStartPage());

  WizardCtrl->SetCaptionOfBack(QStringLiteral("< 上一步"));
  WizardCtrl->SetCaptionOfNext(QStringLiteral("下一步 >"));
  WizardCtrl->SetCaptionOfFinish(QStringLiteral("完成"));
  WizardCtrl->SetCaptionOfCancel(QStringLiteral("取消"));
  WizardCtrl->SetCaptionOfHelp(QStringLiteral("帮助"));
  WizardCtrl->OnFinishClick = [this] { Finish(); };
  // ShowStepCaption writes to m_stepCaption and m_householdHint, so both must exist before a page
  // change can call it.
  WizardCtrl->OnPageChange = [this] { ShowStepCaption(); };
  AttachNoteBook(m_pages);

  // The settings in force are preselected; an unknown household type shows type 0.
  const TSettings *s = Settings();
  const int household = s ? s->UserCharacter : 0;
  // button() gives null for an id it does not know, so the range is checked before setChecked.
  // Checking a button from code emits no clicked, so the wizard does not turn the page here.
  HouseholdButton(household >= 0 && household < HouseholdTypes ? household : 0)->setChecked(true);
  // Any stored style but 0, and missing settings as well, select style 1; NavStyle() reads the
  // choice back by the same rule.
  NavButton(s && s->NavBarStyle == 0 ? 0 : 1)->setChecked(true);
  if (m_firstRun)
    StartButton(StartNow)->setChecked(true);
  ShowStepCaption();
  FinishCreate();
}

QWidget *TFirstSetupDlg::BuildHouseholdPage()
{
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("tsHousehold"));
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(WrappedLabel(QStringLiteral("请选择最符合您的家庭类型，我们将为您准备相应的界面风格和收支类别："), page));
  auto *row = new QHBoxLayout;
  m_households = new QButtonGroup(page);
  m_households->setExclusive(true);
  for (int type = 0; type < HouseholdTypes; ++type) {
    QToolButton *b = PictureButton(HouseholdName(type), Tile(HouseholdName(type), HouseholdColor(type), {96, 72}, 11),
                                   HouseholdHint(type), page);
    b->setObjectName(QStringLiteral("btnHousehold%1").arg(type));
    // The filter lets the dialog see Enter and Leave, for which a button has no signal.
    b->installEventFilter(this);
    // The button's id is the household type, so checkedId() can be stored as it is.
    m_households->addButton(b, type);
    row->addWidget(b);
    connect(b, &QToolButton::clicked, this, &TFirstSetupDlg::HouseholdClicked);
  }
  layout->addLayout(row);
  // Empty until ShowStepCaption fills it at the end of the constructor.
  m_householdHint = WrappedLabel(QString(), page);
  m_householdHint->setObjectName(QStringLiteral("lbHouseholdHint"));
  m_householdHint->setMinimumHeight(48);
  layout->addWidget(m_householdHint);
  m_largePicture = new QLabel(page);
  m_largePicture->setObjectName(QStringLiteral("imgLarge"));
  m_largePicture->setAlignment(Qt::AlignCenter);
  m_largePicture->setFixedHeight(120);
  // Its room stays reserved while it is hidden: the wizard keeps its size when the mouse
  // goes over a picture.
  QSizePolicy keep = m_largePicture->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  m_largePicture->setSizePolicy(keep);
  m_largePicture->hide();
  layout->addWidget(m_largePicture);
  layout->addStretch(1);
  return page;
}

QWidget *TFirstSetupDlg::BuildNavPage()
{
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("tsNavStyle"));
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(WrappedLabel(QStringLiteral("请选择主窗口左侧导航栏的显示方式（以后可在系统设置中更改）："), page));
  m_navs = new QButtonGroup(page);
  m_navs->setExclusive(true);
  static const char *const names[] = {"分中心显示", "分组显示"};
  for (int style = 0; style < NavStyles; ++style) {
    auto *row = new QHBoxLayout;
    const QString name = QString::fromUtf8(names[style]);
    // darker(100) leaves the colour as it is, and darker(125) gives the second style a deeper
    // shade.
    QToolButton *b = PictureButton(name, Tile(name, QColor(0x4A, 0x8C, 0x6F).darker(100 + 25 * style), {120, 64}, 10),
                                   NavHint(style), page);
    b->setObjectName(QStringLiteral("btnNavStyle%1").arg(style));
    m_navs->addButton(b, style);
    connect(b, &QToolButton::clicked, this, &TFirstSetupDlg::NavClicked);
    row->addWidget(b);
    row->addWidget(WrappedLabel(NavHint(style), page), 1);
    layout->addLayout(row);
  }
  layout->addStretch(1);
  return page;
}

QWidget *TFirstSetupDlg::BuildStartPage()
{
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("tsStart"));
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(WrappedLabel(QStringLiteral("设置已经完成。请选择您希望如何开始："), page));
  m_starts = new QButtonGroup(page);
  m_starts->setExclusive(true);
  // No click handler here: these buttons just hold the choice, which RunFirstSetup reads through
  // StartChoice after the dialog has closed.
  for (int choice = 0; choice < StartChoices; ++choice) {
    auto *r = new QRadioButton(StartCaption(choice), page);
    r->setObjectName(QStringLiteral("rbStart%1").arg(choice));
    m_starts->addButton(r, choice);
    layout->addWidget(r);
  }
  layout->addWidget(WrappedLabel(QStringLiteral("建议新用户选择“立即开始使用”，程序将为您建立一个新账簿。"), page));
  layout->addStretch(1);
  return page;
}

QAbstractButton *TFirstSetupDlg::HouseholdButton(int type) const { return m_households->button(type); }
QAbstractButton *TFirstSetupDlg::NavButton(int style) const { return m_navs->button(style); }

QRadioButton *TFirstSetupDlg::StartButton(int choice) const
{
  return m_starts ? qobject_cast<QRadioButton *>(m_starts->button(choice)) : nullptr;
}

// checkedId() is -1 when nothing is checked; that counts as type 0.
int TFirstSetupDlg::Household() const { return qMax(0, m_households->checkedId()); }
int TFirstSetupDlg::NavStyle() const { return m_navs->checkedId() == 0 ? 0 : 1; }
int TFirstSetupDlg::StartChoice() const { return m_starts ? qMax(0, m_starts->checkedId()) : StartNow; }

QString TFirstSetupDlg::StepCaption() const { return m_stepCaption->text(); }

QString TFirstSetupDlg::HouseholdName(int type) { return ThemeNameOfHousehold(type); }

QString TFirstSetupDlg::HouseholdHint(int type)
{
  switch (type) {
  case 0: return QStringLiteral("我们一家人其乐融融，共同分享幸福的人生。");
  case 1:
    return QStringLiteral("在甜蜜的二人世界里，只有我和他（她）。两人同心，为美好的明天而奋斗，过上理想的生活是我们的目标。");
  case 2:
    return QStringLiteral("作为单身的潇洒男士，工作、学习、生活--我为提升自己的价值而不断努力，期待成功能早日到来。");
  case 3:
    return QStringLiteral("办公室里有我美丽的身影，时装店里有我时尚的脚步，我自信，我美丽，我是白领丽人。");
  default: return QString();
  }
}

QString TFirstSetupDlg::NavHint(int style)
{
  return style == 0 ? QStringLiteral("分中心显示用户常用功能、常用账户列表。")
                    : QStringLiteral("分组显示全部功能及账户，便于查找。");
}

QString TFirstSetupDlg::StartCaption(int choice)
{
  switch (choice) {
  case StartNow: return QStringLiteral("立即开始使用");
  case OpenOldBook: return QStringLiteral("打开我以前的账薄");
  case FinanceTour: return QStringLiteral("首先进入快乐理财游");
  default: return QString();
  }
}

bool TFirstSetupDlg::eventFilter(QObject *watched, QEvent *event)
{
  // Pointing at a household button shows its large picture and its words; leaving any
  // of them hides the picture.
  if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
    // id() answers -1 for a watched object outside the group, so its events go on to the base
    // class untouched.
    const int type = m_households->id(qobject_cast<QAbstractButton *>(watched));
    if (type >= 0) {
      if (event->type() == QEvent::Enter) {
        m_largePicture->setPixmap(Tile(HouseholdName(type), HouseholdColor(type), {360, 110}, 20));
        m_largePicture->show();
        m_householdHint->setText(HouseholdHint(type));
      } else {
        m_largePicture->hide();
        // Back to the words of the checked type, since pointing at a button does not choose it.
        m_householdHint->setText(HouseholdHint(Household()));
      }
    }
  }
  return TGuideDlg::eventFilter(watched, event);
}

void TFirstSetupDlg::HouseholdClicked()
{
  m_householdHint->setText(HouseholdHint(Household()));
  // clicked also comes when the button already checked is pressed, so a click on the preselected
  // type moves on as well.
  if (WizardCtrl->PageIndex() == 0)
    WizardCtrl->NextPage();
}

void TFirstSetupDlg::NavClicked()
{
  // Outside the first run this is the last page, so a click just selects the style and the user
  // ends with the finish button.
  if (m_firstRun && WizardCtrl->PageIndex() == 1)
    WizardCtrl->NextPage();
}

void TFirstSetupDlg::ShowStepCaption()
{
  // The clamp keeps the index within 0 to 2 whatever PageIndex() returns, even -1.
  const int index = qBound(0, WizardCtrl->PageIndex(), int(std::size(StepCaptions)) - 1);
  m_stepCaption->setText(QString::fromUtf8(StepCaptions[index]));
  if (index == 0)
    m_householdHint->setText(HouseholdHint(Household()));
}

void TFirstSetupDlg::Finish()
{
  // With no settings the wizard still closes as accepted. Storing comes before accept(), because
  // RunFirstSetup reads Settings after exec() returns.
  if (TSettings *s = Settings()) {
    s->SetUserCharacter(Household());
    s->SetUseAcctType(KindsInUseAfterSetup());
    s->StoreNavBarStyle(NavStyle());
  }
  accept();
}

namespace FirstSetup {

QString ThemeOfHousehold(int type)
{
  const QString name = ThemeNameOfHousehold(type);
  return name.isEmpty() ? ThemeNameOfHousehold(0) : name;
}

bool ReloadTemplateCategories(const QString &dataDir, int household, QString *error)
{
  const auto fail = [error](const QString &why) {
    if (error)
      *error = why;
    return false;
  };
  // A std::exception from opening or writing the template ends as a text in error and a false
  // result, so callers need no handler of their own for it.
  try {
    QString why;
    const QString path = BookSchema::EnsureTemplate(dataDir, &why);
    if (path.isEmpty() || !QFileInfo(path).isFile())
      return fail(why.isEmpty() ? QStringLiteral("无法找到账簿模板文件") : why);
    TDBConnect connect;
    connect.SetBookPath(path);
    connect.Open();
    return TCategory::WriteHouseholdSet(connect, household, error);
  } catch (const std::exception &e) {
    return fail(QString::fromUtf8(e.what()));
  }
}

void KeepCategoriesInTemplate()
{
  // The function captures nothing and looks up Settings when it is run, so a household type chosen
  // after the registration counts. Missing settings mean type 0.
  BookSchema::SetTemplateFinisher([](TDBConnect &connect, QString *error) {
    const TSettings *s = Settings();
    try {
      return TCategory::WriteHouseholdSet(connect, s ? s->UserCharacter : 0, error);
    } catch (const std::exception &e) {
      if (error)
        *error = QString::fromUtf8(e.what());
      return false;
    }
  });
}

int RunFirstSetup(bool firstRun, QWidget *parent)
{
  int result;
  {
    TFirstSetupDlg dlg(firstRun, parent);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // At first run the start choice is returned even when the dialog was cancelled; later runs
    // tell ClosedOk from Cancelled. It is read inside this block because dlg is destroyed at its
    // end, before the template is touched.
    result = firstRun ? dlg.StartChoice() : (ok ? TFirstSetupDlg::ClosedOk : TFirstSetupDlg::Cancelled);
  }
  const TSettings *s = Settings();
  // Runs after a cancel too, with the type already in Settings. The result is dropped, so a
  // template that cannot be written does not stop the program from going on.
  ReloadTemplateCategories(TBook::DataDir(), s ? s->UserCharacter : 0);
  return result;
}

int FirstRunAtStartUp(QWidget *parent)
{
  const int choice = RunFirstSetup(true, parent);
  const TSettings *s = Settings();
  // Comes after RunFirstSetup, since Finish may have stored a new household type there.
  Themes::SwitchTheme(ThemeOfHousehold(s ? s->UserCharacter : 0));
  return choice;
}

}
