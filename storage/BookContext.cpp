/*
 * Keeps two lists: the per-book objects, found by their type, and the services run at the book's
 * steps. The header's templates reach the first through FindRaw, InstallRaw and FreeRaw; RunOpen
 * and RunClose pick from a sorted copy of the second by step. Both lists are function statics
 * built on first use, so a service can register during static initialization.
 */
#include "BookContext.h"

#include <algorithm>
#include <vector>

namespace {
struct Slot {
  std::type_index type;
  void *obj;
  void (*deleter)(void *);
};
std::vector<Slot> &Slots()
{
  static std::vector<Slot> entries;
  return entries;
}
QList<TBookService> &Services()
{
  static QList<TBookService> services;
  return services;
}
}

void *BookContext::FindRaw(std::type_index type)
{
  for (const Slot &s : Slots())
    if (s.type == type)
      return s.obj;
  return nullptr;
}

void BookContext::InstallRaw(std::type_index type, void *obj, void (*deleter)(void *))
{
  // The old object is destroyed before the new one is listed, and the new one goes to the end, so
  // FreeAll reaches it first.
  FreeRaw(type);
  Slots().push_back({type, obj, deleter});
}

void BookContext::FreeRaw(std::type_index type)
{
  auto &entries = Slots();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->type == type) {
      Slot s = *it;
      // The entry leaves the list before its deleter runs, so a destructor that looks up its own
      // type finds null, and one that changes the list invalidates no iterator still in use.
      entries.erase(it);
      s.deleter(s.obj);
      return;
    }
  }
}

void BookContext::FreeAll()
{
  auto &entries = Slots();
  while (!entries.empty()) {
    Slot s = entries.back();
    entries.pop_back();
    s.deleter(s.obj);
  }
}

namespace BookServices {

void Register(const TBookService &service)
{
  auto &all = Services();
  for (auto &s : all) {
    if (s.name == service.name) {
      s = service;
      return;
    }
  }
  all.append(service);
}

void Unregister(const QString &name)
{
  auto &all = Services();
  for (int i = 0; i < all.size(); ++i)
    if (all[i].name == name) {
      all.removeAt(i);
      return;
    }
}

void Clear() { Services().clear(); }

namespace {
// The services in their stated order (a copy: a service may register another).
QList<TBookService> Ordered(bool reverse)
{
  QList<TBookService> all = Services();
  // Turning the comparison round, not the list, keeps ties in registration order at closing too:
  // 100, 200a, 200b closes as 200a, 200b, 100.
  std::stable_sort(all.begin(), all.end(), [reverse](const TBookService &a, const TBookService &b) {
    return reverse ? a.order > b.order : a.order < b.order;
  });
  return all;
}
}

void RunOpen(BookOpenStep step, TBook &book)
{
  for (const auto &s : Ordered(false))
    if (s.openStep == step && s.open)
      s.open(book);
}

void RunClose(BookCloseStep step)
{
  for (const auto &s : Ordered(true))
    if (s.closeStep == step && s.close)
      s.close();
}

void RunFree()
{
  const auto all = Services();
  for (const auto &s : all)
    if (s.free)
      s.free();
}

} // namespace BookServices
