#pragma once
// What the transaction-object classes (currencies, securities, bonds, funds,
// household items and their kinds) tell the transaction-object dictionary once a
// change is committed. The dictionary connects its hooks here; without a hook the
// calls do nothing.

#include <QString>
#include <functional>

// The six lists of the transaction-object dictionary.
enum class TObjDicKind { Currency, Security, Bond, Fund, PracObj, PracType };

// One entry as the dictionary lists it: Text1 and Text2 are the entry's two text
// attributes (for a security its currency ID and its market group).
struct TObjDicEntry {
  TObjDicKind Kind = TObjDicKind::Currency;
  QString Text;
  int ID = 0;
  QString Text1;
  QString Text2;
  bool operator==(const TObjDicEntry &) const = default;
};

void SetTransObjDictionaryHooks(std::function<void(const TObjDicEntry &)> put,
                                std::function<void(TObjDicKind, int id)> remove);
void PutTransObjInDictionary(const TObjDicEntry &entry);
void RemoveTransObjFromDictionary(TObjDicKind kind, int id);

// The market group and currency of a security by its type; one rule for the
// dictionary's loading and for every save. Types 1-6: group 1, currency 1; 7: group
// 3, currency 3; 8: group 2, currency 2; 9: group 4, currency 3; 10: group 5,
// currency 2; 11: group 6 in the security's own currency; any other (0, the index):
// group 0, currency 1.
struct TSecurityMarket {
  int Group = 0;
  int Currency = 1;
};
TSecurityMarket SecurityMarketOf(int secuType, int ownCurrency);
