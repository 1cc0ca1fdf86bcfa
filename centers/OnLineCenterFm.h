#pragma once
// The online data center "联网数据": "公共数据更新", the public data kinds the program
// fetches from the maker's web service with the date of their last update, and
// "网银账户数据更新", the accounts linked to online banking grouped by bank login. The
// page lists, dates and starts the updates; the updates themselves are the online
// services of the registry (BookExchange), which tell the user when they are missing.

#include "BookExchange.h"
#include "CenterFm.h"

class QTableWidget;
class TsdHTMLViewer;

class TOnLineCenterFm : public TCenterFm {
  Q_OBJECT
public:
  static constexpr const char *ClassNameText = WindowClass::OnLineCenter;
  static constexpr int RowHeight = 24;

  // A public data kind: its row text, its last-update key under [OnlineUpdate] of the
  // program ini, and the window (with its page) or dialog its "查看" opens.
  struct TPublicKind {
    int Kind = 0;
    QString Text;
    QString Key;
    QString Window;  // empty: a dialog
    int Page = 0;
  };
  static const QList<TPublicKind> &PublicKinds();

  // A row of the online-bank grid: a login row (node type 0) starts each change of bank
  // or login number; an account row (node type 1) follows for every account.
  struct TOnlineRow {
    int NodeType = 0;
    QString Text;
    QString KindName;
    int Kind = 0;
    QString LastDate;  // Chinese date form; empty when never downloaded
    int AcctID = 0;
    int BankID = 0;
    QString ClientNo;
    QString AcctNo;
  };
  // The rows of the book's online-bank accounts (not written off, online banking on).
  static QList<TOnlineRow> ReadOnlineRows(const TPluginList &plugins);

  explicit TOnLineCenterFm(QWidget *parent = nullptr);
  ~TOnLineCenterFm() override;

  QString GetTitle() override { return QStringLiteral("联网数据"); }
  void RefreshData() override;
  void ApplyTheme(int kind) override;

  // The online update window on page 0 (one step) to 3; the rows are read again when
  // it updated anything.
  void OnlineUpdate(int page);
  // "查看" of public row (or a double-click on it).
  void ViewPublic(int row);
  // "更新" of a login row, "查看" of an account row.
  void FollowOnlineRow(int row);
  // "创建网银账户" and "自动创建网银关联账户".
  void NewOnlineAcct();
  // "联网更新插件".
  void UpdatePlugins();
  // The description page in the description panel: what the page does, with links
  // ("$" commands) that the link interpreter runs. Its close button goes back to the
  // window shown before.
  static QString DescriptionPage();
  TsdHTMLViewer *DescViewer;
  QAction *miDesc_;

  THeaderPanel *mpPublic;
  QTableWidget *GridPublic;
  QWidget *PublicFooter;
  QPushButton *btnOneStep;
  THeaderPanel *mpOnline;
  QTableWidget *GridOnline;
  QLabel *LblOnlineHint;
  QWidget *OnlineFooter;
  QPushButton *btnNewOnline;
  QMenu *pmPublic;
  QMenu *pmOnline;
  QAction *miPublic_;
  QAction *miOnline_;
  // The online-bank rows as last built.
  const QList<TOnlineRow> &OnlineRows() const { return m_onlineRows; }
  // The link button of a grid row; none when the row has none.
  static QPushButton *RowLink(QTableWidget *grid, int row);

protected:
  void LoadPanelSettings() override;
  void ArrangePanels() override;
  void FillMoreMenu() override;

private:
  // PanelVisible, by panel (TogglePanel: 0 the description, 1 public data, 2 online banking).
  enum Entry { EDesc = 0, EPublic, EOnline };

  void BuildDescription();
  void BuildPublicPanel();
  void BuildOnlinePanel();
  void BuildCustomMenu();
  void FollowDescLink(const QString &href);
  QWidget *MakeFooter(THeaderPanel *panel);
  QTableWidget *MakeGrid(QWidget *parent, const QStringList &headers);
  void SetRowLink(QTableWidget *grid, int row, const QString &caption, std::function<void()> run);
  void RefreshPublicRows();
  void RefreshOnlineRows();
  void RefreshCurrentWindow();
  static void FitGrid(QTableWidget *grid);

  TPluginList m_plugins;
  QList<TOnlineRow> m_onlineRows;
};
