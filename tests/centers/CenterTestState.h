#pragma once
// What every center test sets up around a case: a fresh program ini (the centers keep
// their panel settings there) and a count of the close hints in place of the hint window.

#include "CenterFm.h"
#include "PnlCloseQueryDlgFm.h"
#include "SettingUT.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace CenterTest {

inline void StartCenterTest(std::unique_ptr<TSettings> &settings, int &hints)
{
  QFile::remove(QDir(qEnvironmentVariable("KORVANE_HOME")).filePath(QStringLiteral("Program/Korvane.ini")));
  settings = std::make_unique<TSettings>();
  hints = 0;
  TCenterFm::PanelCloseHint() = [&hints] { ++hints; };
}

inline void EndCenterTest(std::unique_ptr<TSettings> &settings)
{
  TCenterFm::PanelCloseHint() = [] { ShowPanelCloseHint(); };
  settings.reset();
}

} // namespace CenterTest
