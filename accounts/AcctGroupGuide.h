#pragma once
// The base of the account-group wizards (one-card, current and deposit passbooks, the
// dual-currency credit card): the card page, the pages of the sub-accounts and the
// summary page "End". A wizard names its texts and makes its sub-account pages; the base
// does the rest:
// - Next checks the page it leaves (the card's name, or the sub-account's name and
//   fields) and stays on a failure; leaving the card page fills a blank base name with
//   the card's name + "-基本子账户"; leaving the last sub-account page fills the summary.
// - Finish checks every page in order (the first failure shows its page and field).
// - The save writes the group, every sub-account with its membership and its opening
//   balance in one database transaction: all of it or nothing, and a refusal is told.
// The base sub-account (the first page) takes the card's currency; NewID is its id.
// A currency added through any currency list is listed in every one of them, each
// keeping its choice; the list that asked shows the new one.

#include "AcctGuideForm.h"

#include <QList>
#include <QStringList>

class QPlainTextEdit;
class QStackedWidget;
class TGroupCardPage;
class TGroupAcctPage;
class TGroupSubPage;
class TKVDropDownList;

struct TGroupGuideTexts {
  QString Caption;       // "新建一卡通账户"
  QString CardTitle;     // " 一卡通信息 "
  QString NameSuffix;    // ")一卡通"
  QString Heading;       // of the summary: "一卡通信息"
  QString NameEmpty;     // "请输入一卡通名称！"
  QString NameTaken;     // "已有相同名称的一卡通存在，请重新输入一卡通名称！"
};

class TAcctGroupGuide : public TAcctGuideForm {
  Q_OBJECT
public:
  ~TAcctGroupGuide() override;

  bool CheckGuideData() override;
  bool SaveGuideData() override;
  // The defaults of a fresh run; the run calls it before it shows the wizard.
  void PrepareGuide(int startMode = 0) override;
  QString SummaryText() const;

  TGroupCardPage *CardPage;
  QList<TGroupSubPage *> SubPages;
  QPlainTextEdit *edtResult;
  QStackedWidget *Notebook1;

protected:
  TAcctGroupGuide(const char *objectName, const TGroupGuideTexts &texts, QWidget *parent);
  // Puts the card page, the sub-account pages and the summary page into the book.
  void AttachSubPages(std::initializer_list<TGroupSubPage *> pages);
  // The base current-deposit sub-account and two more current-deposit ones, the first
  // pages of a one-card and of a current passbook.
  struct TCurrentSubPages {
    TGroupAcctPage *Base;
    TGroupAcctPage *Curr1;
    TGroupAcctPage *Curr2;
  };
  static TCurrentSubPages MakeCurrentSubPages();
  // The checks of sub-account page index (0: the base); forNext words them as Next does.
  virtual bool CheckSubPage(int index, bool forNext);
  // The card page passed Next: blank names get their defaults.
  virtual void CardAccepted();

private:
  bool CheckCard();
  QList<TKVDropDownList *> CurrencyLists() const;
  // The add-new of a currency list: the new currency's id, 0 when none was saved.
  int AddCurrency(TKVDropDownList &asker);
  void NextClick(bool &allowChange);
  TGroupGuideTexts m_texts;
};
