#pragma once
// The online-bank plug-ins: shared libraries in the plug-in folder, each with its
// maker's detached signature beside it ("name.so.sig"). A plug-in exports five C
// functions:
//
//   int         GetPluginType(void);
//   int         GetPluginID(void);      the bank number its accounts store
//   double      GetPluginVer(void);
//   const char *GetPluginName(void);    GBK text
//   const char *DoOnline(void *window, const TPluginAccount *account, const char *sysInfo, int mode);
//
// A library is read into memory and its signature checked before anything else; only
// those verified bytes are loaded (from a private copy, so that the file cannot be
// swapped between the check and the load). A library without a valid signature, or
// lacking any of the first four exports, is not a plug-in; a log line says why. The
// libraries are unloaded again after reading their identity.

#include "BookExchange.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The account texts handed to DoOnline, each a GBK text ended by a zero.
struct TPluginAccount {
  const char *ClientNo;
  const char *AcctNo;
  const char *AcctName;
};

namespace PluginHost {
// The plug-ins of folder in file-name order; of two with one id only the first is
// kept. key: the public key the signatures must check against.
QList<TPlugin> Scan(const QString &folder, const QByteArray &key);
// The user's plug-in folder, checked against the program's key.
QList<TPlugin> ScanInstalled();
// The texts of the account a plug-in works for.
struct TPluginAccountTexts {
  QString ClientNo;
  QString AcctNo;
  QString AcctName;
};
// Runs the plug-in of that id from plugins for one account (or the accounts of one
// login): it is handed only those texts and the book's system information. Its reply
// may change only the online accounts of that bank the texts name (the account of that
// name, else those of that login, else all of the bank's; the new online-bank page,
// mode 1, may also add accounts); a reply reaching beyond them is refused whole. The
// import asks the user first when it changes balances or replaces transactions, runs
// in one database transaction under the progress window, and rebuilds the account
// navigation. False when nothing was imported: no such plug-in, an export or import
// running, the file gone ("没有找到插件"), a signature that no longer checks out, no
// DoOnline, or a reply that is empty, too large, malformed, beyond its accounts or
// declined.
bool Execute(const QList<TPlugin> &plugins, const QByteArray &key, int id, const TPluginAccountTexts &account,
             int mode);
// Puts the plug-in scan, name look-up and run into the shell's registry, for the
// plug-ins of the user's folder signed by the holder of key (the program's key).
void Install(const QByteArray &key);
void Install();
}
