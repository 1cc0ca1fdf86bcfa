#include "ReportSet.h"

#include "Clock.h"
#include "DicList.h"
#include "KVIniFile.h"

QString TIdFilter::Json() const { return IdListJson(Ids); }

TIdFilter TIdFilter::FromText(const QString &text)
{
  if (text.trimmed().isEmpty())
    return Everything();
  return Only(ParseIdList(text));
}

TReportSet::TReportSet()
{
  const QDate today = Clock::Today();
  m_begin2 = today.addDays(-30);
  m_end2 = today;
}

TReportSet::~TReportSet() = default;

TIdFilter TReportSet::AcctKindFilter() const
{
  if (!AcctTypeSetStr.trimmed().isEmpty())
    return TIdFilter::FromText(AcctTypeSetStr);
  if (AcctKindSet == 0)
    return TIdFilter::Everything();
  QList<int> kinds;
  for (int kind = 1; kind <= 13; ++kind)
    if (AcctKindSet & (1u << kind))
      kinds.append(kind);
  return TIdFilter::Only(kinds);
}

TKVIniFile &TReportSet::IniFile()
{
  if (!m_ini)
    m_ini = std::make_unique<TKVIniFile>();
  return *m_ini;
}
