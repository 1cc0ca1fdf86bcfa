#pragma once
// The reports center "统计分析": five panels of report links, each page read once from the
// program's center folder; a link command opens its report window through the
// controller, a link to another page of the folder loads it into the same panel. A link
// whose command cannot run (its window class not registered) is shown as grey text.

#include "CenterFm.h"

class TsdHTMLViewer;

class TReportsCenterFm : public TCenterFm {
  Q_OBJECT
public:
  static constexpr const char *ClassNameText = WindowClass::ReportsCenter;
  static constexpr int PageCount = 5;
  // The page files, in panel order (收入支出, 资产与债务, 证券投资, 外汇交易, 其它).
  static QStringList PageNames();
  // What a panel shows when its page file is missing.
  static QString MissingPageText();

  explicit TReportsCenterFm(QWidget *parent = nullptr);
  ~TReportsCenterFm() override;
  QString GetTitle() override { return QStringLiteral("统计分析"); }

  THeaderPanel *Panels[PageCount];
  TsdHTMLViewer *Viewers[PageCount];
  // A viewer's link: a command goes to the link interpreter, a page of the folder is
  // loaded into the viewer.
  void FollowLink(int panel, const QString &href);

protected:
  void FillMoreMenu() override;
  void ArrangePanels() override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void LoadPage(int panel, const QString &file);
};
