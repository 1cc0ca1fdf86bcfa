#pragma once
// The type bits of the person lists (LoadPersonDropDown and its kin in DicFill.h).

namespace PersonTypes {
constexpr int Family = 1;        // family members
constexpr int Contacts = 2;      // other contacts
constexpr int Institutions = 4;  // banks, insurers and other institutions
constexpr int Others = Contacts | Institutions;  // everyone but the family
constexpr int All = Family | Contacts | Institutions;
}  // namespace PersonTypes
