#pragma once
// The open book's per-book objects (book settings, balance cache, dictionaries, price
// cache, reminders...) live here, one of each type, so that every part reaches them
// in one way and a test can set them up and tear them all down between cases.
//
// The book object does not know the classes of the layers above it: each of them
// registers a TBookService that the book object runs at its steps of opening,
// closing and freeing: by step, and within a step by the order number each service
// states (never by the order in which they were registered).

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <typeindex>

class TBook;

class BookContext {
public:
  template <class T> static T *Find()
  {
    return static_cast<T *>(FindRaw(std::type_index(typeid(T))));
  }
  // Installs obj (replacing and freeing one of the same type) and answers it.
  template <class T> static T &Install(std::unique_ptr<T> obj)
  {
    T *raw = obj.get();
    InstallRaw(std::type_index(typeid(T)), raw, [](void *p) { delete static_cast<T *>(p); });
    obj.release();
    return *raw;
  }
  template <class T> static T &Ensure()
  {
    if (T *t = Find<T>())
      return *t;
    return Install(std::make_unique<T>());
  }
  template <class T> static void Free() { FreeRaw(std::type_index(typeid(T))); }
  // Frees every object, the last installed first.
  static void FreeAll();

private:
  static void *FindRaw(std::type_index type);
  static void InstallRaw(std::type_index type, void *obj, void (*deleter)(void *));
  static void FreeRaw(std::type_index type);
};

// Steps of opening a book at which services run (after the book's own work of the
// same step).
enum class BookOpenStep {
  SettingsLoaded,  // book settings read; reminder stamps reset
  Upgraded,        // schema brought up to date: price cache sync and load, fee calculator reset
  Caches,          // balance cache, then dictionaries
  Defaults         // default rows a book needs (the default budget)
};
enum class BookCloseStep {
  Dictionaries,  // before the snapshot is deleted
  Caches,        // price cache emptied, balance cache freed, clipboard emptied
};

// Order numbers of the program's services within their steps (lower runs first at
// opening, last at closing). The dictionaries read object names from the balance
// cache, so the cache is built before them.
namespace BookServiceOrder {
constexpr int Prices = 100;
constexpr int Fees = 150;  // the fee calculator is reset after the price cache is loaded
constexpr int Balance = 200;
constexpr int Dictionaries = 300;
constexpr int Budget = 400;
constexpr int Last = 1000;
}

struct TBookService {
  QString name;
  int order = BookServiceOrder::Last;  // within a step; equal numbers keep registration order
  BookOpenStep openStep = BookOpenStep::Caches;
  std::function<void(TBook &)> open;    // may raise: the opening fails with its message
  BookCloseStep closeStep = BookCloseStep::Caches;
  std::function<void()> close;
  std::function<void()> free;           // when the book object itself is freed
};

namespace BookServices {
// A service of the same name replaces the earlier one.
void Register(const TBookService &service);
void Unregister(const QString &name);
void Clear();
void RunOpen(BookOpenStep step, TBook &book);
void RunClose(BookCloseStep step);
void RunFree();
}
