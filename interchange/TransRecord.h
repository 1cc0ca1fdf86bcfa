#pragma once
// One transaction of the exchange file (a TRANS element) as values: what the record
// writer fills from a transaction of the book and what the record reader fills from a
// file. On the book's side the references are IDs, on the file's side names; the
// layout of each of the fifty-three types says which attribute carries which value,
// in the order they are written, so that writing and reading follow one table.

#include "Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <vector>

struct TTransRecord {
  struct TLine {  // a line of a split
    int CategoryID = 0;
    QString CategoryName;
    Money Amount;
  };

  bool Empty = true;  // a TRANS without attributes: a transaction that could not be read
  QDateTime Date;
  int TransType = -1;
  int PersonID = 0;
  QString PersonName;
  QString Description;
  QString FIID;

  int AcctID[2] = {0, 0};  // the type's first and second account (see the layouts)
  QString AcctName[2];
  int ObjectID = 0;  // category, security, fund, bond or household item
  QString ObjectName;
  int CurrID[2] = {0, 0};
  QString CurrName[2];
  int CurrType[2] = {0, 0};  // cash (0) or exchange (1)
  Money Amount[2];
  Money Quantity;
  Money Cost;
  Money TotalFee;
  Money Commission;
  double Price = 0.0;
  bool Flag = false;  // ISFEE, CONTINUE, ISCOST or NOTAFFECTBALA
  int Sign = 1;       // INCDEC
  // A reconciliation: the balance it sets (NEWBALA), used when its adjustment
  // (QUANTITY) is not given.
  Money NewBalance;
  bool AmountGiven = true;
  QList<TLine> Lines;
};

// Where each attribute of a type's element comes from.
struct TTransLayout {
  enum TSlot {
    Acct0, Acct1, Person, Category, Security, Fund, Bond, Prac, Curr0, Curr1, Amount0, Amount1, Quantity, Cost,
    Price, TotalFee, Commission, Flag, Sign, Lines
  };
  struct TAttr {
    const char *Name;  // for a currency the prefix of ...CURRNAME and ...CURRTYPE
    TSlot Slot;
    int PlaceholderKind = 0;  // an account: the kind of its placeholder, 0 none
    bool OnDemand = true;     // the referenced record is written when its choice is off
  };
  const char *Element = nullptr;
  std::vector<TAttr> Attrs;

  // The layout of a type 0..52; nullptr for any other code.
  static const TTransLayout *Of(int transType);
  // The object slot of a type (Category, Security, Fund, Bond, Prac), -1 when none.
  int ObjectSlot() const;
};
