/*
 * Keeps one shared set of replaceable service functions, words the notices for missing online
 * services, and looks up or runs plug-ins through that set.
 */
#include "BookExchange.h"

#include "sdUtils.h"

namespace {
TBookExchangeServices &Registry()
{
  static TBookExchangeServices services;
  return services;
}
}

TBookExchangeServices &BookExchange() { return Registry(); }

// Assigns into the same object, so references from BookExchange stay valid and see the defaults.
void ResetBookExchange() { Registry() = TBookExchangeServices(); }

QString OnlineServiceMissingText(TOnlineService service)
{
  switch (service) {
  case TOnlineService::Update:
    return QStringLiteral("本程序没有联网更新公共数据的服务，数据没有更新。");
  case TOnlineService::Plugins:
    return QStringLiteral("本程序没有网银插件服务，无法联网获取账户数据。");
  case TOnlineService::PluginUpdate:
    return QStringLiteral("本程序没有插件联网更新服务，插件没有更新。");
  }
  return QString();
}

void OnlineServiceMissing(TOnlineService service)
{
  ShowMsg(OnlineServiceMissingText(service), QString(), MB::OK | MB::ICONINFORMATION);
}

const TPlugin *TPluginList::GetItem(int index) const
{
  // The pointer leads into m_items and ends with the next Reload.
  return index >= 0 && index < m_items.size() ? &m_items[index] : nullptr;
}

int TPluginList::IndexOfID(int id) const
{
  for (int i = 0; i < m_items.size(); ++i)
    if (m_items[i].ID == id)
      return i;
  return -1;
}

QString TPluginList::NameOfID(int id) const
{
  // An unknown id gives -1, which GetItem answers with null.
  const TPlugin *plugin = GetItem(IndexOfID(id));
  return plugin ? plugin->Name : QStringLiteral("未知");
}

bool TPluginList::Execute(int id, const QString &clientNo, const QString &acctNo, const QString &acctName, int mode)
{
  // ExecutePlugin takes mode third and acctNo last.
  return BookExchange().ExecutePlugin(id, clientNo, mode, acctName, acctNo);
}
