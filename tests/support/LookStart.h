#pragma once
// The start of a look program (pictures of windows on a fixture book, not a test): an
// empty home folder of its own for all the program writes, the application, the
// settings, and then the fixture book. Declared first in main, it lives as long as the
// program:
//
//   KvLook::TStart<ModelTest::Book> look(argc, argv, {.GridEdit = true});

#include "BookServices.h"
#include "SettingUT.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace KvLook {
// Shows w for a moment at size, so that a screen shot can be taken too, then saves its
// picture into file and hides it.
inline void ShowAndSave(QWidget &w, const QSize &size, const QString &file)
{
  w.resize(size);
  w.show();
  QEventLoop wait;
  QTimer::singleShot(1500, &wait, &QEventLoop::quit);
  wait.exec();
  w.grab().save(file);
  w.hide();
}

// What a look asks of its start besides the book.
struct TStartOptions {
  bool GridEdit = false;      // registers open for typing in the grid
  bool BookServices = false;  // the program's book services registered before the book is made
};

// A fresh home folder, named in KORVANE_HOME before anything reads it.
struct THome {
  QTemporaryDir Dir;
  THome() { qputenv("KORVANE_HOME", Dir.path().toUtf8()); }
};

template <class FixtureBook>
class TStart {
public:
  TStart(int &argc, char **argv, TStartOptions options = {})
    : App(argc, argv)
    , Prepared(Prepare(options))
  {
  }

  THome Home;
  QApplication App;
  TSettings Settings;

private:
  bool Prepare(const TStartOptions &options)
  {
    if (options.GridEdit)
      Settings.SetAllowGridEdit(true);
    if (options.BookServices)
      RegisterBookServices();
    return true;
  }
  bool Prepared;

public:
  FixtureBook Book;
};

}  // namespace KvLook
