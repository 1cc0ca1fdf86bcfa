#pragma once
// The online-bank plug-ins a register can download through. No plug-in library is
// loaded here, not even to read its name: until plug-ins come with a signature the
// program checks first, the list is empty, so every institution reads "未知" and a
// download is refused by the register's own checks.
#include <QString>

struct TPlugin {
  QString Name;
  int ID = 0;
};

class TPluginList {
public:
  int Count() const { return 0; }
  const TPlugin *GetItem(int) const { return nullptr; }
  int IndexOfID(int) const { return -1; }
  QString NameOfID(int) const { return QStringLiteral("未知"); }
  void Reload() {}
  bool Execute(int, const QString &, const QString &, const QString &, int) { return false; }
};
