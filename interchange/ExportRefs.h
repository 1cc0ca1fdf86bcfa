#pragma once
// The references of an export: the records of the document base's reference writer
// and, for every account written, what only an export carries: the period of its
// transactions (TRANS), its groups, its bank details (ACCTDETAIL) and the details of
// its kind (CREDITCARDACCT, DEPOSITEACCT, DEBTACCT with its dated rates, ASSETACCT,
// SECUACCT, INSUREACCT with its premium plan).
//
// Online-banking passwords are never written.

#include "RefWriter.h"

#include <QDate>

class TAcctDetail;

class TExportRefs : public TRefWriter {
public:
  // The end of a loan as stored: loading a loan counts its end from its payments, which
  // a loan without a repayment plan has none of.
  SQL_STATEMENT(SQL_LoanEndDate, "select EndDate from TBDebtAcct where AcctID=?");

  // accountFilter, begin and end: the account and the transaction dates of the export.
  TExportRefs(TInOut &io, int accountFilter, const QDate &begin, const QDate &end);

  // The records of the full sections: written once, whatever the section choices.
  using TRefWriter::WriteAccount;
  using TRefWriter::WriteBond;
  using TRefWriter::WriteCategory;
  using TRefWriter::WriteCurrency;
  using TRefWriter::WriteFund;
  using TRefWriter::WritePerson;
  using TRefWriter::WritePrac;
  using TRefWriter::WriteSecurity;
  // The group with its bank details (once); nullptr when it does not load.
  TXmlElement *WriteGroup(int id);

  // The element of a record, written first when it was not yet: account, security,
  // fund; nullptr when the record does not load.
  TXmlElement *AccountElement(int id);
  TXmlElement *SecurityElement(int id);
  TXmlElement *FundElement(int id);

protected:
  void AccountDetails(int id, int kind, TXmlElement &account) override;
  // An export limited to one account writes every other account its records name (the
  // other side of a transfer, a trade or a sale), without a period of transactions:
  // the book that reads it finds the account by its name, or makes it, so that the
  // exported account comes back whole.
  bool AlwaysWritten(int id) const override { return m_accountFilter != 0 && id != m_accountFilter; }
  // A whole book's file that replaces periods replaces the placeholder's too, so that
  // reading it again does not add the transactions of deleted accounts once more.
  void PlaceholderPeriod(TXmlElement &account) override;

private:
  void WritePeriod(TXmlElement &account);
  void WriteDetail(const TAcctDetail &detail, TXmlElement &owner);
  // The kind's own child of a loaded account.
  void WriteKindChild(class TStdAcct &acct, TXmlElement &account);

  int m_accountFilter;
  QDate m_begin;
  QDate m_end;
};
