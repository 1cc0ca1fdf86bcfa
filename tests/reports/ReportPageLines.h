#pragma once
// The rows of a report window's page as the tests compare them.

#include "Clock.h"
#include "Prompt.h"
#include "ReportForm.h"
#include "ReportSet.h"
#include "SettingUT.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>

namespace ReportTest {
// A report window of class T made as its menu line makes it, over the days begin to end,
// grouped by account when byAcct; the investment reports fill their type box as well.
template <class T> std::unique_ptr<T> MakeReport(const char *className, bool byAcct, QDate begin, QDate end)
{
  auto form = std::make_unique<T>();
  form->ClassName = QString::fromLatin1(className);
  form->FormCreate();
  TReportSet &s = form->ReportSet();
  s.DateSectIndex = DateSectCustom;
  s.SetBeginDate(begin);
  s.SetEndDate(end);
  s.GroupByAcct = byAcct;
  if constexpr (requires { form->FillTypes(); })
    form->FillTypes();
  return form;
}

// The page's rows: the style tag, then the trimmed texts of the cells that have one,
// joined by "|"; an amount printed red has "-" before it. "<no page>" without a page.
inline QStringList PageLines(const TReportFormFm &form)
{
  const std::shared_ptr<TBandLayout> layout = form.ReportView->Layout();
  if (!layout)
    return {QStringLiteral("<no page>")};
  const TBandReport &r = layout->Report();
  QStringList lines;
  for (int i = 0; i < r.Rows.size(); ++i) {
    QStringList cells;
    for (int c = 0; c < r.Columns.size(); ++c) {
      const QVariant v = r.Rows[i].value(c);
      QString text = TBandReport::CellText(v, r.Columns[c].Amount).trimmed();
      if (text.isEmpty())
        continue;
      if (TBandReport::IsNegative(v, r.Columns[c].Amount))
        text.prepend(u'-');
      cells << text;
    }
    lines << r.Looks.value(i).Tag + u' ' + cells.join(u'|');
  }
  return lines;
}

// The lines of a text, empty ones left out.
inline QStringList Lines(const char *text) { return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts); }

// The program settings (from a fresh ini file) and a prompter that records the messages,
// for the time of one test function: Start in init, Stop in cleanup.
class TPromptedTest {
public:
  void Start()
  {
    QFile::remove(QDir(qEnvironmentVariable("KORVANE_HOME")).filePath(QStringLiteral("Program/Korvane.ini")));
    m_settings = std::make_unique<TSettings>();
    m_prompter = std::make_unique<ScriptedPrompter>();
  }
  void Stop()
  {
    m_prompter.reset();
    m_settings.reset();
    Clock::SetFixed(QDateTime());
  }
  // The texts of the messages shown so far.
  QStringList Prompts() const
  {
    QStringList texts;
    for (const PromptRequest &r : m_prompter->requests)
      texts << r.text;
    return texts;
  }

private:
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};
}  // namespace ReportTest
