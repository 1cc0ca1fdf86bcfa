/*
 * Turns a set of section check boxes into a 16-bit mask and back, and counts the progress messages
 * of an exchange for a bar and the progress window. Bit n of the mask belongs to the box at index
 * n of m_boxes, so Build has to run before Read or Show. The progress counts add up from one
 * message to the next until Reset.
 */
#include "ExchangeDialogParts.h"

#include "KvMessages.h"
#include "ProgressForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QProgressBar>

namespace {
struct TSectionBox {
  int section;
  const char *name;
  const char *caption;
};
// The order here only sets the place in the grid; the bit comes from section. With the hidden box
// added in Build, the entries must cover every index below SectionCount, since Read and Show use
// them all.
const TSectionBox SectionBoxes[] = {
    {TInOut::AcctInfo, "chkAcctInfo", "账户信息"},   {TInOut::TransInfo, "chkTransInfo", "交易信息"},
    {TInOut::Person, "chkPersons", "人员机构"},      {TInOut::Currency, "chkCurrency", "货币信息"},
    {TInOut::Category, "chkCategory", "收支项目"},   {TInOut::Budget, "chkBudget", "收支预算"},
    {TInOut::PlanDiary, "chkPlanDiary", "计划日记"}, {TInOut::Prac, "chkPrac", "物品信息"},
    {TInOut::Security, "chkSecurity", "证券列表"},   {TInOut::Fund, "chkFund", "基金列表"},
    {TInOut::Debt, "chkDebt", "债券列表"},           {TInOut::TransFee, "chkTransFee", "交易费率"},
    {TInOut::RemindSet, "chkRemindSet", "提醒设置"}};
}

QCheckBox *TSectionBoxes::Build(QWidget *parent, QWidget *hiddenParent)
{
  auto *grid = new QGridLayout(parent);
  int i = 0;
  for (const TSectionBox &s : SectionBoxes) {
    auto *box = new QCheckBox(QString::fromUtf8(s.caption), parent);
    box->setObjectName(QString::fromLatin1(s.name));
    m_boxes[s.section] = box;
    // Row is i / 3 and column i % 3: the fifth box, i = 4, lands in row 1, column 1.
    grid->addWidget(box, i / 3, i % 3);
    ++i;
  }
  auto *hidden = new QCheckBox(QStringLiteral("货币兑换率"), hiddenParent);
  hidden->setObjectName(QStringLiteral("chkExchangePrice"));
  hidden->hide();
  m_boxes[TInOut::ExchangePrice] = hidden;
  return hidden;
}

quint16 TSectionBoxes::Read() const
{
  quint16 sections = 0;
  // Ticked boxes at indexes 0 and 3 give 1 | 8 = 9; Show(9) ticks those two and clears the rest.
  for (int s = 0; s < TInOut::SectionCount; ++s)
    if (m_boxes[s]->isChecked())
      sections |= quint16(1u << s);
  return sections;
}

void TSectionBoxes::Show(quint16 sections)
{
  for (int s = 0; s < TInOut::SectionCount; ++s)
    m_boxes[s]->setChecked((sections >> s) & 1u);
}

void TProgressParts::Reset(QProgressBar *bar)
{
  m_done = 0;
  m_total = 0;
  Show(bar);
}

void TProgressParts::Show(QProgressBar *bar) const
{
  // The maximum is at least 1, as Qt shows a busy bar for the range 0 to 0. If 7 parts are done of
  // an announced 5, the range grows to 7.
  bar->setRange(0, qMax(1, qMax(m_total, m_done)));
  bar->setValue(m_done);
}

bool TProgressParts::Handle(QEvent *event, QProgressBar *bar, const QString &text)
{
  TKvMessage *m = AsKvMessage(event);
  if (!m || (m->Msg() != KvMsg::ImportStep && m->Msg() != KvMsg::ImportTotal))
    return false;
  // A total of zero or less is ignored and the former one stays.
  if (m->Msg() == KvMsg::ImportStep)
    ++m_done;
  else if (m->WParam > 0)
    m_total = int(m->WParam);
  if (bar)
    Show(bar);
  if (!TProgressForm::Instance())
    ShowProgress(1, 0, text);
  // the progress window shows the same parts: its total never below what is done
  ForwardProgressMessage(KvMsg::ImportTotal, qMax(m_total, m_done));
  // The step is passed on after the total, so the window already has a range that covers it.
  if (m->Msg() == KvMsg::ImportStep)
    ForwardProgressMessage(KvMsg::ImportStep, 0);
  return true;
}
