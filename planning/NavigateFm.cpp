/*
 * Shows the program's local HTML pages and rebuilds a page's form as native widgets below the
 * browser. ObjectID selects the set of pages: 0 the handbook, 1 to 4 the advisers, 5 the guide.
 * Clicked links and the submit button meet in BeforeNavigate, which shows a page, runs a command,
 * opens the system browser or calls Submit. Submit feeds the field values to a planning model and
 * shows the report file it makes. Show is the common end of these paths: it loads the file, builds
 * the form and keeps the history that the back and forward buttons walk through.
 */
#include "NavigateFm.h"

#include "Browser.h"
#include "Clock.h"
#include "Commands.h"
#include "Gbk.h"
#include "LinkCmd.h"
#include "NavPane.h"
#include "Paths.h"
#include "PlanningServices.h"
#include "Refusal.h"
#include "RegularFile.h"
#include "sdUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextDocument>
#include <QToolButton>

namespace {
// Not owned here: the context set by SetCommandContext must outlive its use by this window. While
// it is null, links with a '$' are dropped.
TCommandContext *g_navContext = nullptr;

// The handbook's pages by page number.
const QStringList HandbookPages = {QStringLiteral("czdh.htm"), QStringLiteral("scdir.htm"),
                                   QStringLiteral("info1.htm")};
// The advisers by kind 1 to 4: page folder, start page and the marker of their submit.
struct TAdviserPages {
  const char *Folder;
  const char *Start;
  const char *Marker;
};
// Indexed by kind - 1, in the same order as the cases of Model. The markers are sought in a
// lower-case path, so they must be lower case themselves.
const TAdviserPages Advisers[] = {{"car", "car.htm", "^car^"},
                                  {"man", "man.htm", "^man^"},
                                  {"exchange", "exchange.htm", "^exchange^"},
                                  {"house", "house.htm", "^house^"}};
const QString MissingFiles = QStringLiteral("澜衡系统文件丢失，该功能不能用！");

QString AdviserDir(int k) { return Paths::DataPath(QStringLiteral("html/Plan/") + QLatin1String(Advisers[k].Folder)); }

// The attributes of a tag's text (names in lower case; a bare name has the value "1").
QHash<QString, QString> AttributesOf(const QString &tag)
{
  // At most one of groups 2 to 4 takes part in a match (double-quoted, single-quoted or bare
  // value), so joining the three gives the value.
  static const QRegularExpression re(
      QStringLiteral(R"re(([A-Za-z_][\w-]*)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))?)re"));
  QHash<QString, QString> attrs;
  for (auto it = re.globalMatch(tag); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString value = m.captured(2) + m.captured(3) + m.captured(4);
    // hasCaptured tells an empty value from a missing one: value="" stays empty, while a bare
    // checked becomes "1". A name that occurs twice keeps its last value.
    attrs.insert(m.captured(1).toLower(),
                 m.hasCaptured(2) || m.hasCaptured(3) || m.hasCaptured(4) ? value : QStringLiteral("1"));
  }
  return attrs;
}

// Lets the HTML reader of QTextDocument resolve the entities, so "&amp;" becomes "&"; tags drop
// out as well.
QString Unescaped(const QString &text)
{
  QTextDocument doc;
  doc.setHtml(text);
  return doc.toPlainText().trimmed();
}
}  // namespace

TNavigateFm::TNavigateFm()
{
  Persistent = true;
  lblName = new QLabel(pnlChildToolBar);
  lblName->setObjectName(QStringLiteral("lblName"));
  ToolBarRow()->addWidget(lblName);
  tbBack = AddToolButton("tbBack", QStringLiteral("后退"));
  tbForward = AddToolButton("tbForward", QStringLiteral("前进"));
  tbStop = AddToolButton("tbStop", QStringLiteral("停止"));
  tbRefresh = AddToolButton("tbRefresh", QStringLiteral("刷新"));
  tbHome = AddToolButton("tbHome", QStringLiteral("主页"));

  WebBrowserEx = new TWebBrowserEx(pnlChildClientArea);
  WebBrowserEx->setObjectName(QStringLiteral("WebBrowserEx"));
  WebBrowserEx->OnShowContextMenu = [](const QPoint &) {};
  // Both signals of a link end in BeforeNavigate, so its rules hold whichever way the browser
  // reports the click.
  WebBrowserEx->OnWebLink = [this](const QString &href) { BeforeNavigate(href); };
  connect(WebBrowserEx, &TWebBrowserEx::LinkClicked, this, [this](const QString &href) { BeforeNavigate(href); });
  FormArea = new QScrollArea(pnlChildClientArea);
  FormArea->setObjectName(QStringLiteral("FormArea"));
  FormArea->setWidgetResizable(true);
  FormArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FormArea->hide();
  ClientLayout()->addWidget(WebBrowserEx, 1);
  ClientLayout()->addWidget(FormArea, 2);

  connect(tbBack, &QToolButton::clicked, this, [this] {
    // The false keeps Show from recording the page, which would cut off the later entries that the
    // forward button needs.
    if (m_index > 0 && Show(m_history[--m_index], false))
      UpdateButtons();
  });
  connect(tbForward, &QToolButton::clicked, this, [this] {
    if (m_index + 1 < m_history.size() && Show(m_history[++m_index], false))
      UpdateButtons();
  });
  connect(tbRefresh, &QToolButton::clicked, this, [this] {
    if (m_index >= 0)
      Show(m_history[m_index], false);
  });
  connect(tbHome, &QToolButton::clicked, this, [this] {
    // The handbook's home is page 1, scdir.htm; for the other kinds RefreshData finds the start
    // page from ObjectID.
    if (ObjectID == 0)
      m_page = 1;
    RefreshData();
  });
  UpdateButtons();
}

TNavigateFm::~TNavigateFm() = default;

TNavigateFm *TNavigateFm::Instance()
{
  // The QPointer turns null when the window is deleted, so the next call makes a new one and does
  // not return a dead pointer.
  static QPointer<TNavigateFm> window;
  if (!window)
    window = new TNavigateFm;
  return window;
}

void TNavigateFm::LoadHtmlIntoBrowser(QWidget *browser, const QString &html, const QString &title)
{
  // TWebBrowserEx is itself a QTextBrowser, so it must be tested first or the plain branch would
  // take it.
  if (auto *page = qobject_cast<TWebBrowserEx *>(browser))
    page->ShowHtml(html, QString());
  else if (auto *text = qobject_cast<QTextBrowser *>(browser))
    text->setHtml(html);
  else
    return;
  // Set after loading, because new HTML resets the document's title.
  static_cast<QTextBrowser *>(browser)->document()->setMetaInformation(QTextDocument::DocumentTitle, title);
}

void TNavigateFm::SetCommandContext(TCommandContext *context) { g_navContext = context; }

QString TNavigateFm::GetTitle() { return PlanningServices::NavigatePageTitle(ObjectID); }

// page matters only for kind 0. An unknown kind or a handbook page out of range gives an empty
// string.
QString TNavigateFm::StartPage(int kind, int page)
{
  if (kind == 0)
    return page >= 0 && page < HandbookPages.size() ? Paths::DataPath(QStringLiteral("html/") + HandbookPages[page])
                                                    : QString();
  if (kind >= 1 && kind <= 4)
    return QDir(AdviserDir(kind - 1)).filePath(QLatin1String(Advisers[kind - 1].Start));
  if (kind == 5)
    return Paths::DataPath(QStringLiteral("html/guide/guide.htm"));
  return QString();
}

QString TNavigateFm::ResultDir() { return TNavPane::GeneratedDir(); }

void TNavigateFm::RefreshData()
{
  TChildForm::RefreshData();
  const QString current = CurrentAddress().toLower();
  if (ObjectID == 0) {
    SetPage(m_page);
  } else if (ObjectID >= 1 && ObjectID <= 5) {
    const QString start = StartPage(ObjectID);
    // Compares file names only, so a start page already on view is not loaded again and its typed
    // fields survive. From another page, such as a report, this leads back to the start. The slash
    // keeps a longer name with the same ending from matching.
    if (!current.endsWith(u'/' + QFileInfo(start).fileName().toLower()))
      Show(start);
  }
  pnlChildToolBar->setVisible(ObjectID != 5);
  lblName->setText(GetTitle());
  CanPrintChanged();
}

void TNavigateFm::SetPage(int page)
{
  TChildForm::SetPage(page);
  if (ObjectID != 0 || page < 0 || page > 2)
    return;
  // Remembered even when the page is already on view, since RefreshData goes back to m_page.
  m_page = page;
  if (!CurrentAddress().toLower().endsWith(u'/' + HandbookPages[page]))
    Show(StartPage(0, page));
}

void TNavigateFm::PrintView()
{
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted)
    WebBrowserEx->print(&printer);
}

// True means that a page was shown by this call. False covers refused links as well as those dealt
// with otherwise, by the system browser, a command or Submit. The order of the tests matters: a
// '$' marks a command even if the link also looks like a web address.
bool TNavigateFm::BeforeNavigate(const QString &address)
{
  const QString link = address.trimmed();
  if (link.isEmpty())
    return false;
  if (!link.contains(u'$') && KvHtml::IsWebAddress(link)) {
    // Only secure web addresses leave the program, to the system browser.
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
      OpenInSystemBrowser(url);
    return false;
  }
  if (link.contains(u'$')) {
    if (g_navContext) {
      // FollowLink may throw; the message is shown here so that the exception does not travel up
      // through Qt's event handling.
      try {
        LinkCmd::FollowLink(*g_navContext, QUrl::fromLocalFile(CurrentAddress()), link);
      } catch (const std::exception &e) {
        ShowMsg(QString::fromUtf8(e.what()), QString(), MB::ICONWARNING);
      }
    }
    return false;
  }
  // A relative link starts from the folder of the page on view, and cleanPath folds the ".." parts
  // before the test below, which thus sees the real target: "../man/man.htm" on a page in
  // html/Plan/car becomes html/Plan/man/man.htm.
  const QString path = QDir::cleanPath(QFileInfo(link).isAbsolute() || CurrentAddress().isEmpty()
                                           ? link
                                           : QFileInfo(CurrentAddress()).dir().filePath(link));
  // Only the program's own pages are shown here: a relative link climbing out of
  // them ("../../../etc/passwd") or a file elsewhere is not followed.
  if (!LinkCmd::IsOwnPage(QUrl::fromLocalFile(path)))
    return false;
  const QString lower = QDir::fromNativeSeparators(path).toLower();
  for (int page = 0; page < HandbookPages.size(); ++page)
    if (lower.contains(u'/' + HandbookPages[page])) {
      // Handbook pages open only in the handbook window state, the guide only under kind 5 and
      // adviser pages only under their own kind.
      if (ObjectID != 0)
        return false;
      m_page = page;
      return Show(path);
    }
  if (lower.contains(QLatin1String("/guide.htm")))
    return ObjectID == 5 && Show(path);
  for (int k = 0; k < 4; ++k) {
    // Written in lower case because it is compared with the lower-case path. A path in the folder
    // that carries the marker is a submit and is left for the next loop.
    const QString folder = QStringLiteral("html/plan/%1/").arg(QLatin1String(Advisers[k].Folder));
    if (lower.contains(folder) && !lower.contains(QLatin1String(Advisers[k].Marker)))
      return ObjectID == k + 1 && Show(path);
  }
  for (int k = 0; k < 4; ++k)
    if (lower.contains(QLatin1String(Advisers[k].Marker))) {
      Submit(k);
      return false;
    }
  // Reached by the program's other own pages that belong to none of the groups above.
  return Show(path);
}

// Creates the model on first use and keeps it, so later submits of the same adviser work on the
// same object. k must be 0 to 3, as it indexes m_models before the switch.
TPlanModel &TNavigateFm::Model(int k)
{
  if (!m_models[k]) {
    switch (k) {
    case 0: m_models[k] = std::make_unique<TCarInsurance>(); break;
    case 1: m_models[k] = std::make_unique<TPersonInsurance>(); break;
    case 2: m_models[k] = std::make_unique<TExchange>(); break;
    default: m_models[k] = std::make_unique<THouseInvest>(); break;
    }
  }
  return *m_models[k];
}

// Reads the form, makes the report and shows it. When a value is refused or no report file
// results, the page and its form stay as they are, so the user can correct the entries.
void TNavigateFm::Submit(int k)
{
  TPlanModel &model = Model(k);
  try {
    model.ReadPage(PageValues());
  } catch (const ERefusedValue &e) {
    ShowMsg(e.Text(), QString(), MB::ICONWARNING);
    return;
  }
  QString error;
  const QString path = model.MakeReport(AdviserDir(k), ResultDir(), &error);
  // A returned path is not enough: the file must exist. The model's own message goes before the
  // general one about missing files.
  if (path.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
    ShowMsg(error.isEmpty() ? MissingFiles : error, QString(), MB::ICONERROR);
    return;
  }
  Show(path);
}

// A file that cannot be opened is replaced by a message page without a form, and the history stays
// unchanged. record is false when moving within the history.
bool TNavigateFm::Show(const QString &path, bool record)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    PlanningServices::LoadHtmlIntoBrowser(
        WebBrowserEx,
        QStringLiteral("<table><tr><td><font face=\"宋体\" "
                       "size=2>系统文件丢失，您可能需要重新安装软件。</font></td></tr></table>"),
        QStringLiteral("错误"));
    BuildForm(QString());
    return false;
  }
  const QString html = Gbk::DecodeFile(file.readAll());
  // The form's fields are built under the page; the page shows none of them (the
  // options of a list would read as one line of text).
  static const QRegularExpression lists(QStringLiteral("<select\\b.*?</select\\s*>"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
  // The lists are cut from a copy, because BuildForm still needs them in html to fill the combo
  // boxes.
  if (lists.match(html).hasMatch())
    WebBrowserEx->ShowHtml(QString(html).remove(lists), QFileInfo(path).absolutePath());
  else
    WebBrowserEx->NavigateTo(path);
  BuildForm(html);
  if (record) {
    // A new page replaces whatever lay ahead: with pages A, B, C and the index on A, showing D
    // leaves A, D and the index at 1.
    while (m_history.size() > m_index + 1)
      m_history.removeLast();
    m_history.append(QFileInfo(path).absoluteFilePath());
    m_index = int(m_history.size()) - 1;
  }
  UpdateButtons();
  return true;
}

// Must follow each change of m_history or m_index. With a single page, index 0, only refresh is
// enabled.
void TNavigateFm::UpdateButtons()
{
  tbBack->setEnabled(m_index > 0);
  tbForward->setEnabled(m_index + 1 < m_history.size());
  tbStop->setEnabled(false);  // pages are read at once
  tbRefresh->setEnabled(m_index >= 0);
}

void TNavigateFm::BuildForm(const QString &html)
{
  delete FormArea->takeWidget();
  // Both belonged to the form just deleted; they are cleared before the early return, so a page
  // without a form keeps neither a dead button nor an old action.
  m_submit = nullptr;
  m_action.clear();
  static const QRegularExpression formTag(QStringLiteral("<form\\b([^>]*)>"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch form = formTag.match(html);
  if (!form.hasMatch()) {
    FormArea->hide();
    return;
  }
  m_action = AttributesOf(form.captured(1)).value(QStringLiteral("action"));
  auto *panel = new QWidget;
  panel->setObjectName(QStringLiteral("FormPanel"));
  panel->setMaximumWidth(640);
  auto *layout = new QFormLayout(panel);
  QHash<QString, QHBoxLayout *> groups;
  static const QRegularExpression element(QStringLiteral("<input\\b([^>]*)>|<select\\b([^>]*)>(.*?)</select>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
  // Fields are taken in the order of the source, starting behind the tag of the page's first form.
  for (auto it = element.globalMatch(html, form.capturedEnd()); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // The start is -1 when the group took no part in the match, so this recognises a select even
    // if its tag has no attributes.
    const bool select = m.capturedStart(2) >= 0;
    const QHash<QString, QString> a = AttributesOf(select ? m.captured(2) : m.captured(1));
    // The id, or else the name, becomes the widget's object name, which is the key under which
    // PageValues hands the value to the model.
    const QString id = a.value(QStringLiteral("id"), a.value(QStringLiteral("name")));
    const QString title = Unescaped(a.value(QStringLiteral("title")));
    const QString type = a.value(QStringLiteral("type"), QStringLiteral("text")).toLower();
    if (select) {
      auto *combo = new QComboBox(panel);
      combo->setObjectName(id);
      static const QRegularExpression option(QStringLiteral("<option\\b[^>]*>([^<]*)"),
                                             QRegularExpression::CaseInsensitiveOption);
      for (auto o = option.globalMatch(m.captured(3)); o.hasNext();)
        combo->addItem(Unescaped(o.next().captured(1)));
      layout->addRow(title, combo);
    } else if (type == QLatin1String("radio") || type == QLatin1String("checkbox")) {
      QAbstractButton *button = type == QLatin1String("radio") ? static_cast<QAbstractButton *>(new QRadioButton(title))
                                                               : new QCheckBox(title);
      button->setObjectName(id);
      button->setChecked(a.contains(QStringLiteral("checked")));
      const QString group = a.value(QStringLiteral("name"), id);
      // A reference into the hash: a new group yields null, and the row made below is stored
      // through it for the group's next buttons.
      QHBoxLayout *&row = groups[group];
      if (!row) {
        row = new QHBoxLayout;
        row->addStretch(1);
        layout->addRow(Unescaped(a.value(QStringLiteral("grouptitle"))), row);
        // Radio buttons with the same parent exclude each other by default, so without a group of
        // its own each question on the panel would clear the others. Check boxes are left out of
        // the group and stay independent.
        if (type == QLatin1String("radio"))
          (new QButtonGroup(panel))->setObjectName(group);
      }
      // Inserts before the trailing stretch, so the buttons keep their order and stay at the left:
      // the first goes to index 0, the second to 1.
      row->insertWidget(row->count() - 1, button);
      if (auto *g = panel->findChild<QButtonGroup *>(group); g && type == QLatin1String("radio"))
        g->addButton(button);
    } else if (type == QLatin1String("submit")) {
      auto *button = new QPushButton(a.value(QStringLiteral("value"), QStringLiteral("提交")), panel);
      button->setObjectName(QStringLiteral("btnSubmit"));
      connect(button, &QPushButton::clicked, this, [this] { BeforeNavigate(m_action); });
      layout->addRow(QString(), button);
      m_submit = button;
    } else {
      auto *edit = new QLineEdit(a.value(QStringLiteral("value")), panel);
      edit->setObjectName(id);
      if (a.contains(QStringLiteral("number")))
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      layout->addRow(title, edit);
    }
  }
  FormArea->setWidget(panel);
  FormArea->show();
}

// Collects the form by object name: texts of edits and lists in Text, and in Checked only the
// names of ticked buttons, so a missing name means not ticked. Without a form the result is empty.
TPageValues TNavigateFm::PageValues() const
{
  TPageValues page;
  QWidget *panel = FormArea->widget();
  if (!panel)
    return page;
  for (const QLineEdit *edit : panel->findChildren<QLineEdit *>())
    if (!edit->objectName().isEmpty() && !qobject_cast<QComboBox *>(edit->parent()))
      page.Text.insert(edit->objectName(), edit->text());
  for (const QComboBox *combo : panel->findChildren<QComboBox *>())
    page.Text.insert(combo->objectName(), combo->currentText());
  for (const QAbstractButton *button : panel->findChildren<QAbstractButton *>())
    if (button->isCheckable() && button->isChecked())
      page.Checked.insert(button->objectName());
  return page;
}

// Draws one pair of bars per entry of CashFlows, inflow beside outflow, on a common scale and
// saves the picture as a BMP. False when encoding or writing fails.
bool DrawHouseCashFlowChart(const THouseInvest &house, const QString &path)
{
  constexpr int Width = 640, Height = 240, Top = 36, Bottom = 24, Left = 56, Right = 12;
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(11);
  p.setFont(font);
  const QList<std::pair<double, double>> flows = house.CashFlows();
  // Starting at 1 keeps the division by top below from being one by zero when the flows are all
  // zero.
  double top = 1;
  for (const auto &[in, out] : flows)
    top = std::max({top, in, out});
  const QColor inflow(Qt::red), outflow(Qt::darkGreen);
  // The legend at the top.
  p.fillRect(Width / 2 - 110, 10, 12, 12, inflow);
  p.drawText(Width / 2 - 94, 21, QStringLiteral("现金流入"));
  p.fillRect(Width / 2 + 10, 10, 12, 12, outflow);
  p.drawText(Width / 2 + 26, 21, QStringLiteral("现金流出"));
  const int plotHeight = Height - Top - Bottom;
  const double slot = double(Width - Left - Right) / flows.size();
  p.setPen(Qt::gray);
  p.drawLine(Left, Height - Bottom, Width - Right, Height - Bottom);
  p.drawText(QRect(0, Top - 6, Left - 4, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(qint64(top)));
  const int year = Clock::Today().year();
  for (int k = 0; k < flows.size(); ++k) {
    const int x = Left + int(k * slot);
    // With 20 entries a slot is 572 / 20 = 28.6 pixels and a bar int(14.3) - 1 = 13, so the pair
    // fits in its slot. With very many entries a bar is still 1 pixel wide.
    const int bar = std::max(1, int(slot / 2) - 1);
    const auto draw = [&](double value, int dx, const QColor &colour) {
      if (value < 0)
        return;
      // The plot is 240 - 36 - 24 = 180 pixels high, so a value of half of top gives a bar of 90.
      // Negative values are not drawn.
      const int h = int(value / top * plotHeight);
      p.fillRect(x + dx, Height - Bottom - h, bar, h, colour);
    };
    draw(flows[k].first, 0, inflow);
    draw(flows[k].second, bar, outflow);
    // Labels every fourth entry, counting from the current year, in a box about four slots wide,
    // so the years do not run into each other.
    if (k % 4 == 0) {
      p.setPen(Qt::black);
      p.drawText(QRect(x - 10, Height - Bottom + 2, int(slot * 4), 14), Qt::AlignLeft, QString::number(year + k));
    }
  }
  // The painter has to let go of the image before it is saved.
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The picture is encoded in memory first, so the file is written only once the encoding has
  // succeeded.
  return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "BMP") && RegularFile::Write(path, bytes);
}
