/*
 * Turns an exception into a plain-text report and shows it in a modal dialog from which the user
 * can copy it into a mail. ShowExternalException fills a TErrorReport, and the dialog's
 * constructor has ErrorReportLines lay it out as text for the read-only memo. A flag shared by the
 * whole program lets one report be open at a time. IsProgramFault and ActiveWindowText are helpers
 * for callers: the first sorts exceptions by type, the second describes a child window.
 */
#include "ExternalExceptionFm.h"

#include "AboutForm.h"
#include "Clock.h"
#include "ErrProcess.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSysInfo>
#include <QVBoxLayout>
#include <QVersionNumber>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <typeinfo>
#include <variant>

namespace {
// True while a report is on screen. The dialog's event loop keeps delivering events, so another
// error can arrive before the first report is closed.
bool g_reportShown = false;

QString Label(const char16_t *label, const QString &value)
{
  return QStringLiteral("  ") + QString::fromUtf16(label) + QStringLiteral(": ") + value;
}
}

QStringList ErrorReportLines(const TErrorReport &report)
{
  return {
    QStringLiteral("应用程序..."),
    Label(u"软件名称", QString::fromUtf16(ProductInfo::Name)),
    Label(u"软件版本", QString::fromLatin1(ProductInfo::Version)),
    Label(u"发行日期", ProductInfo::BuildDateCn()),
    QString(),
    QStringLiteral("异常错误..."),
    Label(u"发生日期", report.When.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
    Label(u"错误类型", report.ClassName),
    Label(u"错误信息", report.Message),
    QString(),
    QStringLiteral("其它信息..."),
    Label(u"激活窗口", report.ActiveWindow),
    Label(u"操作系统", report.System),
  };
}

QString SystemText()
{
  QString name = QSysInfo::prettyProductName();
  if (name.isEmpty() || name.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0)
    name = QStringLiteral("未知操作系统");
  // Parsing stops at the first part that is not a number, so "5.4.0-91-generic" gives 5, 4, 0 and
  // is shown as "[Version 5.04.0]": the minor number is padded to two digits.
  const QVersionNumber kernel = QVersionNumber::fromString(QSysInfo::kernelVersion());
  return name + QStringLiteral(" [Version %1.%2.%3]")
                  .arg(kernel.majorVersion())
                  .arg(kernel.minorVersion(), 2, 10, QLatin1Char('0'))
                  .arg(kernel.microVersion());
}

// Tests by base class, so std::out_of_range counts through std::logic_error, while a plain
// std::runtime_error answers false. The other types do not derive from logic_error and need their
// own tests.
bool IsProgramFault(const std::exception &e)
{
  return dynamic_cast<const std::logic_error *>(&e) || dynamic_cast<const std::bad_alloc *>(&e) ||
         dynamic_cast<const std::bad_cast *>(&e) || dynamic_cast<const std::bad_typeid *>(&e) ||
         dynamic_cast<const std::bad_function_call *>(&e) ||
         dynamic_cast<const std::bad_optional_access *>(&e) ||
         dynamic_cast<const std::bad_variant_access *>(&e);
}

QString ActiveWindowText(const QWidget *child)
{
  // No child window leaves the report's line with its label and an empty value.
  if (!child)
    return QString();
  return QString::fromLatin1(child->metaObject()->className()) + QStringLiteral(" - ") +
         child->windowTitle();
}

TExternalExceptionFm::TExternalExceptionFm(const TErrorReport &report, QWidget *parent)
  : QDialog(parent)
{
  setObjectName(QStringLiteral("ExternalExceptionFm"));
  setWindowTitle(QStringLiteral("未知错误"));
  const QString mail = QString::fromLatin1(ProductInfo::HelpDeskMail);
  auto *explain = new QLabel(
    QStringLiteral("程序发生了一个未知错误。请将下面的信息复制到电子邮件中，发送到我们的技术支持信箱，"
                   "以便我们查找并改正这个错误："),
    this);
  explain->setWordWrap(true);
  // The address is escaped because it goes into markup, once as link target and once as text; one
  // arg() fills both %1.
  m_mail = new QLabel(QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(mail.toHtmlEscaped()), this);
  m_mail->setTextFormat(Qt::RichText);
  m_mail->setOpenExternalLinks(true);

  m_memo = new QPlainTextEdit(this);
  m_memo->setReadOnly(true);
  m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_memo->setPlainText(ErrorReportLines(report).join(QLatin1Char('\n')));
  // Must follow setReadOnly, which resets these flags to selection by mouse alone.
  m_memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  m_copy = new QPushButton(QStringLiteral("复制到剪贴板"), this);
  m_close = new QPushButton(QStringLiteral("关闭"), this);
  m_close->setDefault(true);
  connect(m_copy, &QPushButton::clicked, this, &TExternalExceptionFm::CopyToClipboard);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_copy);
  buttons->addWidget(m_close);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(explain);
  layout->addWidget(m_mail);
  layout->addWidget(m_memo, 1);
  layout->addLayout(buttons);
  resize(520, 380);
  m_close->setFocus();
}

void TExternalExceptionFm::CopyToClipboard()
{
  // The selection only shows the user what was taken; the text copied is the whole memo.
  m_memo->selectAll();
  QApplication::clipboard()->setText(m_memo->toPlainText());
}

void ShowExternalException(QWidget *window, const std::exception *e, const QString &activeWindow)
{
  // A further error during an open report is dropped without a message.
  if (g_reportShown)
    return;
  TErrorReport report;
  if (e) {
    report.ClassName = TErrProcess::ExceptionClassName(*e);
    report.Message = QString::fromUtf8(e->what());
  } else {
    // Without a std::exception there is no text to read, so Message stays empty.
    report.ClassName = QStringLiteral("未知异常");
  }
  report.ActiveWindow = activeWindow;
  report.When = Clock::Now();
  report.System = SystemText();
  // Puts the flag back on every way out, also when the dialog throws; otherwise no later report
  // could open.
  QScopedValueRollback<bool> shown(g_reportShown, true);
  TExternalExceptionFm form(report, window);
  form.exec();
}
