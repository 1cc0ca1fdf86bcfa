#pragma once
// The singleton page "快乐理财游": our own introductory tour, the shipped page
// "html/guide/guide.htm". Closing it only hides it (the controller keeps singleton pages
// for the run).

#include "BrowserPage.h"

class TFrmGuideMap : public TBrowserPage {
  Q_OBJECT
public:
  TFrmGuideMap();
  // The shipped tour page.
  static QString GuideFile();
};
