/*
 * Holds the table that maps each transaction type code to its child element and that element's
 * attributes, in the order they are written. Small builder functions produce the shapes that
 * several types share, and MakeLayouts puts them in an array whose index is the type code. The
 * record writer and reader both fetch a layout through TTransLayout::Of and loop over its
 * attributes, so a change to an entry alters both directions at once. A new slot, by contrast,
 * also needs a case in both of their switches.
 */
#include "TransRecord.h"

#include <array>

namespace {
using L = TTransLayout;

// The attribute is called BONDNAME for securities and funds too; the slot passed as object decides
// which kind of name it carries. With cost, STOCKIN gets ACCTNAME, BONDNAME, QUANTITY, COST;
// STOCKOUT stops at QUANTITY.
L HoldingLayout(const char *element, int kind, L::TSlot object, bool withCost)
{
  L l{element, {{"ACCTNAME", L::Acct0, kind}, {"BONDNAME", object}, {"QUANTITY", L::Quantity}}};
  if (withCost)
    l.Attrs.push_back({"COST", L::Cost});
  return l;
}

// fees: 0 none, 1 TOTALFEE then COMMISSION, 2 COMMISSION then TOTALFEE, 3 TOTALFEE, 4 ISCOST
L TradeLayout(const char *element, int kind, L::TSlot object, int fees)
{
  L l{element, {{"INVESTACCTNAME", L::Acct0, kind}, {"BONDNAME", object}, {"PRICE", L::Price},
                {"QUANTITY", L::Quantity}, {"CASHSUM", L::Amount0}}};
  // The order of the two fee attributes differs between stocks and funds, hence separate codes 1
  // and 2 for the same pair. Any code not tested here, such as 0, adds nothing.
  if (fees == 1)
    l.Attrs.insert(l.Attrs.end(), {{"TOTALFEE", L::TotalFee}, {"COMMISSION", L::Commission}});
  else if (fees == 2)
    l.Attrs.insert(l.Attrs.end(), {{"COMMISSION", L::Commission}, {"TOTALFEE", L::TotalFee}});
  else if (fees == 3)
    l.Attrs.push_back({"TOTALFEE", L::TotalFee});
  else if (fees == 4)
    l.Attrs.push_back({"ISCOST", L::Flag});
  // Added after the fees because attributes are written in list order. STOCKBUY (fees 1) therefore
  // ends with CASHSUM, TOTALFEE, COMMISSION, FUNDACCTNAME, while STOCKQUOTA (fees 0) goes from
  // CASHSUM straight to FUNDACCTNAME.
  l.Attrs.push_back({"FUNDACCTNAME", L::Acct1, 1});
  return l;
}

// The interest travels in Amount0, the slot that trades use for CASHSUM; there is no quantity or
// price.
L InterestLayout(const char *element, int kind, L::TSlot object)
{
  return {element, {{"INVESTACCTNAME", L::Acct0, kind}, {"BONDNAME", object}, {"INTERSUM", L::Amount0},
                    {"FUNDACCTNAME", L::Acct1, 1}}};
}

L AdjustLayout(const char *element, int kind)
{
  // QUANTITY here carries the money in Amount0, not the Quantity slot, and its direction is held
  // apart in INCDEC. The empty currency prefix yields plain CURRNAME and CURRTYPE, and the final
  // false keeps this reference from writing a currency record on demand.
  return {element, {{"ACCTNAME", L::Acct0, kind}, {"PERSON", L::Person}, {"QUANTITY", L::Amount0},
                    {"INCDEC", L::Sign}, {"", L::Curr0, 0, false}}};
}

L WithdrawLayout(const char *element, bool renew)
{
  // The deposit account falls back to the placeholder of kind 5 when its ID is 0; the receiving
  // account has placeholder kind 0, so it has none.
  L l{element, {{"FIXEDACCTNAME", L::Acct0, 5}, {"CASHINACCTNAME", L::Acct1}, {"", L::Curr0},
                {"AMOUNT", L::Amount0}, {"INTEREST", L::Amount1}}};
  if (renew)
    l.Attrs.push_back({"CONTINUE", L::Flag});
  return l;
}

// The flag changes no attribute, just whether the money account's own record may be written on
// demand: yes for a purchase, no for a sale.
L GoodsLayout(const char *element, bool cashOnDemand)
{
  return {element, {{"QUANTITY", L::Quantity}, {"PRICE", L::Price}, {"PRACOBJNAME", L::Prac},
                    {"PRACACCTNAME", L::Acct0, 11}, {"CASHSUM", L::Amount0},
                    {"CASHACCTNAME", L::Acct1, 0, cashOnDemand}}};
}

L InsureLayout(const char *element, bool notAffect)
{
  L l{element, {{"INSUREACCTNAME", L::Acct0, 13}, {"FUNDACCTNAME", L::Acct1}, {"AMOUNT", L::Amount0}}};
  if (notAffect)
    l.Attrs.push_back({"NOTAFFECTBALA", L::Flag});
  return l;
}

// The position in the list is the type code, so entries must not be reordered or removed, and the
// numbers in the comments help to check this. Too many entries do not compile, but too few do: the
// array would end in layouts with a null Element.
std::array<L, 53> MakeLayouts()
{
  // Types that share a layout, such as 1 and 2 here, write the same child element and are told
  // apart by the TRANSTYPE of the enclosing record.
  const L incExp{"INCEXP", {{"ACCTNAME", L::Acct0, 1}, {"CATEGORY", L::Category}, {"AMOUNT", L::Amount0}}};
  const L lend{"DEBTLEND", {{"DEBTACCT", L::Acct0, 6}, {"FUNDACCT", L::Acct1}, {"AMOUNT", L::Amount0}}};
  const L withdraw{"DEBTWITHDRAW",
                   {{"DEBTACCT", L::Acct0, 6}, {"FUNDACCT", L::Acct1}, {"CORPUS", L::Amount0}, {"INTEREST", L::Amount1}}};
  const L assetInvest{"ASSETINVEST", {{"ASSETACCT", L::Acct0, 7}, {"CASHACCT", L::Acct1}, {"CASHSUM", L::Amount0},
                                      {"ASSETVALUE", L::Amount1}}};
  const L assetIncDec{"ASSETINCDEC", {{"ACCTNAME", L::Acct0, 7}, {"VALUE", L::Amount0}}};
  // Attribute order and slot number are independent: type 8 writes INACCTNAME from Acct1 before
  // OUTACCTNAME from Acct0. For type 5 the prefixes OUT and IN expand to OUTCURRNAME, OUTCURRTYPE,
  // INCURRNAME and INCURRTYPE.
  return {{
      AdjustLayout("CASHADJUST", 1),                                                      // 0
      incExp, incExp,                                                               // 1, 2
      {"SPLIT", {{"ACCT", L::Acct0, 1}, {"INCEXP", L::Lines}}},                     // 3
      {"CASHXFER", {{"OUTACCT", L::Acct0}, {"INACCT", L::Acct1}, {"", L::Curr0}, {"AMOUNT", L::Amount0}}},  // 4
      {"CURREXCHANGE", {{"ACCTNAME", L::Acct0, 12}, {"OUT", L::Curr0}, {"IN", L::Curr1}, {"PERSON", L::Person},
                        {"PRICE", L::Price}, {"OUTQUAN", L::Amount0}, {"INQUAN", L::Amount1}}},             // 5
      {"CURRCHGXFER", {{"OUTACCT", L::Acct0, 1}, {"INACCT", L::Acct1, 1}, {"OUTAMOUNT", L::Amount0},
                       {"INAMOUNT", L::Amount1}, {"PRICE", L::Price}}},                                      // 6
      {"RECONCILE", {{"ACCTNAME", L::Acct0, 1}, {"PERSON", L::Person}, {"QUANTITY", L::Amount0},
                     {"", L::Curr0, 0, false}}},                                                            // 7
      {"LZCASHDEP", {{"INACCTNAME", L::Acct1, 5}, {"AMOUNT", L::Amount0}, {"OUTACCTNAME", L::Acct0},
                     {"", L::Curr0}}},                                                                       // 8
      WithdrawLayout("CASHWITHDRAW", false), WithdrawLayout("FIXDEPMATURE", true),              // 9, 10
      HoldingLayout("STOCKIN", 8, L::Security, true), HoldingLayout("STOCKOUT", 8, L::Security, false),  // 11, 12
      TradeLayout("STOCKBUY", 8, L::Security, 1), TradeLayout("STOCKSELL", 8, L::Security, 1),  // 13, 14
      HoldingLayout("STOCKDIVID", 8, L::Security, false),                                 // 15
      TradeLayout("STOCKQUOTA", 8, L::Security, 0), TradeLayout("STOCKBUYNEW", 8, L::Security, 0),  // 16, 17
      InterestLayout("STOCKINTEREST", 8, L::Security),                                    // 18
      TradeLayout("STOCKBONDMATURE", 8, L::Security, 0),                                  // 19
      HoldingLayout("NMARKETBONDIN", 9, L::Bond, true), HoldingLayout("NMARKETBONDOUT", 9, L::Bond, false),  // 20, 21
      TradeLayout("NMARKETBONDBUY", 9, L::Bond, 3), TradeLayout("NMARKETBONDSELL", 9, L::Bond, 3),  // 22, 23
      TradeLayout("NMARKETBONDMATURE", 9, L::Bond, 0), TradeLayout("NMARKETBONDCASHAHEAD", 9, L::Bond, 0),  // 24, 25
      InterestLayout("NMARKETBONDINTEREST", 9, L::Bond),                                  // 26
      HoldingLayout("FUNDIN", 10, L::Fund, true), HoldingLayout("FUNDOUT", 10, L::Fund, false), // 27, 28
      TradeLayout("FUNDBUY", 10, L::Fund, 2), TradeLayout("FUNDSELL", 10, L::Fund, 2),          // 29, 30
      InterestLayout("FUNDINTEREST", 10, L::Fund),                                        // 31
      TradeLayout("FUNDREINVEST", 10, L::Fund, 4),                                        // 32
      lend, lend,                                                                   // 33, 34
      withdraw, withdraw, withdraw, withdraw,                                       // 35-38
      GoodsLayout("PRACASSETBUY", true), GoodsLayout("PRACASSETSELL", false),                   // 39, 40
      {"PRACCHECK", {{"ACCTNAME", L::Acct0, 11, false}, {"PRACOBJNAME", L::Prac}, {"FQUANTITY", L::Quantity}}},  // 41
      assetInvest, assetInvest, assetIncDec, assetIncDec,                           // 42-45
      InsureLayout("INSUREPAYFEE", false), InsureLayout("INSUREOVER", false), InsureLayout("INSUREGETFEE", true),  // 46-48
      {"INSUREBALAIN", {{"ACCTNAME", L::Acct0, 13}, {"INCDECVALUE", L::Amount0}}},  // 49
      {"INSUREBALAOUT", {{"ACCTNAME", L::Acct0, 13}, {"INCDECVALUE", L::Amount0}}}, // 50
      AdjustLayout("DEBTADJUST", 6),                                                      // 51
      {"INVESTFEE", {{"ACCTNAME", L::Acct0, 1}, {"ISFEE", L::Flag}, {"AMOUNT", L::Amount0}}},  // 52
  }};
}
}

const TTransLayout *TTransLayout::Of(int transType)
{
  // Built on the first call and kept until the program ends, so callers may hold the returned
  // pointer.
  static const std::array<TTransLayout, 53> layouts = MakeLayouts();
  // The code may come straight from a file, or be the -1 of a record whose type was not given;
  // both ends are checked before it is used as an index.
  if (transType < 0 || transType >= int(layouts.size()))
    return nullptr;
  return &layouts[std::size_t(transType)];
}

// The first match is enough because no layout has more than one object slot. Type 13 gives
// Security; type 4, a transfer between accounts, gives -1. A split also gives -1, since its
// categories belong to its lines.
int TTransLayout::ObjectSlot() const
{
  for (const TAttr &a : Attrs)
    if (a.Slot == Category || a.Slot == Security || a.Slot == Fund || a.Slot == Bond || a.Slot == Prac)
      return a.Slot;
  return -1;
}
