#pragma once
// Reads a TRANS record of an exchange file into a TTransRecord (names, not IDs),
// through the same layouts the writer follows. Absent attributes read as empty, 0 or
// false; a TRANS without attributes and children is Empty and is skipped by readers.

#include "TransRecord.h"
#include "XmlElement.h"

class TTransRecordReader {
public:
  // False when the record cannot be read: an unknown type or a missing child element
  // of its type (rec then says what was read).
  static bool Read(const TXmlElement &trans, TTransRecord &rec);
};
