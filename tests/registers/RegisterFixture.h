#pragma once
// What the register tests share: a fresh settings object and household book for each
// case with three entries of the cash account (an income and two expenses in January
// 2024), a prompter that answers for the user, and a helper that saves an income or
// expense. A test class derives from RegisterCase and calls InitBook() and DropBook()
// from its init() and cleanup().
#include "CashTrans.h"
#include "DealFm.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "SettingUT.h"

#include <QFile>
#include <QObject>
#include <memory>

namespace RegisterTest {

constexpr int IncomeCat = 3, ExpenseCat = 4;  // 利息收入, 利息支出

// A saved income (amount > 0) or expense (amount < 0) of an account.
inline int AddIncExp(int acct, const QDate &date, double amount)
{
  TIncExp t;
  t.SetTransDate(date);
  t.SetAccount(acct);
  t.SetCategory(amount > 0 ? IncomeCat : ExpenseCat);
  t.SetAmount(ModelTest::M(qAbs(amount)));
  if (!t.Save())
    qFatal("fixture transaction not saved");
  return t.ID;
}

inline QDate D(int month, int day) { return QDate(2024, month, day); }

class RegisterCase : public QObject {
protected:
  void InitBook()
  {
    m_settings = std::make_unique<TSettings>();
    m_book = std::make_unique<ModelTest::Book>();
    RecreateDicTableList();
    m_prompter = std::make_unique<ScriptedPrompter>();
    QFile::remove(TDealFm::OptionFile().FileName);
    m_ids[0] = AddIncExp(ModelTest::Cash, D(1, 1), 100);
    m_ids[1] = AddIncExp(ModelTest::Cash, D(1, 5), -30);
    m_ids[2] = AddIncExp(ModelTest::Cash, D(1, 10), -20);
  }
  void DropBook()
  {
    m_prompter.reset();
    FreeDicTableList();
    m_book.reset();
    m_settings.reset();
  }

  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<ModelTest::Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
  int m_ids[3] = {};
};

} // namespace RegisterTest
