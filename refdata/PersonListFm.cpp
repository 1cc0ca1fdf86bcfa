/*
 * Lists the persons and institutions of the book in a table, filtered by the tab bar, and opens
 * the person dialog to add or edit them. LoadData is the centre: tab changes, refreshes and
 * successful edits all lead to it, and it rebuilds the rows, the visible columns and the button
 * states. The id and type of an entry travel in the user data of its name cell, from which
 * CurrentID and CurrentType read them back for the commands.
 */
#include "PersonListFm.h"

#include "DicList.h"
#include "PersonDlg.h"
#include "PersonOrg.h"
#include "PrintGrid.h"
#include "RefDataForms.h"
#include "sdUtils.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace RefData {

namespace {
constexpr char InUseText[] = "该人员机构已经被使用,不能删除";
constexpr char DeleteFailedText[] = "删除失败!";
// The types of a tab: bit n for type n ("所有": every type).
constexpr quint8 TabTypes[] = {0x07, 0x01, 0x02, 0x04};
}  // namespace

TPersonListFm::TPersonListFm(QWidget *parent) : TChildForm(parent)
{
  setWindowTitle(GetTitle());
  btnAdd = AddToolButton("btnAdd", QStringLiteral("新添"));
  btnDel = AddToolButton("btnDel", QStringLiteral("删除"));
  btnEdit = AddToolButton("btnEdit", QStringLiteral("修改"));
  btnHowTo = AddToolButton("btnHowTo", QStringLiteral("如何做"));
  btnOption = AddToolButton("btnOption", QStringLiteral("选项"));
  btnSearch = AddToolButton("btnSearch", QStringLiteral("查找"));
  // Neither has anything to do in this list.
  for (QToolButton *b : {btnOption, btnSearch}) {
    b->setEnabled(false);
    b->setToolTip(QStringLiteral("人员与机构列表没有此功能"));
  }
  ToolBarRow()->addStretch(1);

  TabControl1 = new QTabBar(pnlChildClientArea);
  TabControl1->setObjectName(QStringLiteral("TabControl1"));
  // The order is relied on elsewhere: tab 0 shows all types and tab n shows type n - 1, in
  // TabTypes, in AddClick and in the column hiding of LoadData.
  for (const char *tab : {"所有", "家庭成员", "往来人员", "机构"})
    TabControl1->addTab(QString::fromUtf8(tab));
  TabControl1->setExpanding(false);
  ClientLayout()->addWidget(TabControl1);

  // The seven columns and their captions follow the order of the Column enum; a new column must go
  // into both.
  DBGRID = new QTableWidget(0, 7, pnlChildClientArea);
  DBGRID->setObjectName(QStringLiteral("DBGRID"));
  DBGRID->setHorizontalHeaderLabels({QString(), QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("性别"),
                                     QStringLiteral("出生日期"), QStringLiteral("联系方式"), QStringLiteral("地址")});
  DBGRID->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGRID->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGRID->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGRID->setAlternatingRowColors(true);
  DBGRID->verticalHeader()->hide();
  DBGRID->horizontalHeader()->setStretchLastSection(true);
  DBGRID->setColumnWidth(ColIcon, 32);
  DBGRID->setColumnWidth(ColName, 140);
  DBGRID->setColumnWidth(ColType, 80);
  DBGRID->setColumnWidth(ColSex, 50);
  DBGRID->setColumnWidth(ColBirth, 100);
  DBGRID->setColumnWidth(ColConnect, 160);
  DBGRID->setContextMenuPolicy(Qt::CustomContextMenu);
  ClientLayout()->addWidget(DBGRID, 1);

  auto *menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("pmMain"));
  menu->addAction(QStringLiteral("新添"), this, [this] { AddClick(); });
  QAction *edit = menu->addAction(QStringLiteral("修改"), this, [this] { EditClick(); });
  QAction *del = menu->addAction(QStringLiteral("删除"), this, [this] { DeleteClick(); });
  // The menu takes its state from the buttons when it opens, so UpdateButtons remains the one
  // place that decides. The position is relative to the viewport, not to the table with its
  // header, hence the mapping.
  connect(DBGRID, &QWidget::customContextMenuRequested, this, [this, menu, edit, del](const QPoint &pos) {
    edit->setEnabled(btnEdit->isEnabled());
    del->setEnabled(btnDel->isEnabled());
    menu->popup(DBGRID->viewport()->mapToGlobal(pos));
  });

  connect(btnAdd, &QToolButton::clicked, this, [this] { AddClick(); });
  connect(btnEdit, &QToolButton::clicked, this, [this] { EditClick(); });
  connect(btnDel, &QToolButton::clicked, this, [this] { DeleteClick(); });
  connect(btnHowTo, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  connect(DBGRID, &QTableWidget::cellDoubleClicked, this, [this] { EditClick(); });
  connect(DBGRID, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
  // Connected after the tabs are added: QTabBar emits currentChanged for its first tab, and
  // LoadData would then use DBGRID before it is created. The first load is therefore called
  // explicitly below.
  connect(TabControl1, &QTabBar::currentChanged, this, [this] { LoadData(true); });
  LoadData(true);
}

bool TPersonListFm::GetCanPrint() { return DBGRID->rowCount() > 0; }
int TPersonListFm::GetPage() { return TabControl1->currentIndex(); }

void TPersonListFm::SetPage(int page)
{
  // Page numbers without a tab are ignored.
  if (page < 0 || page > 3)
    return;
  // Setting the index it already has emits no currentChanged, so the reload has to be called
  // directly.
  if (page == TabControl1->currentIndex())
    LoadData();
  else
    TabControl1->setCurrentIndex(page);  // reloads
}

void TPersonListFm::RefreshData()
{
  LoadData();
  TChildForm::RefreshData();
}

void TPersonListFm::PrintView() { PrintTreeList(DBGRID, GetTitle(), {PrintDateNote()}, {}); }

int TPersonListFm::CurrentID() const
{
  // Without a current row item() returns null, and the id is 0, which the commands treat as no
  // entry.
  const QTableWidgetItem *item = DBGRID->item(DBGRID->currentRow(), ColName);
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

int TPersonListFm::CurrentType() const
{
  const QTableWidgetItem *item = DBGRID->item(DBGRID->currentRow(), ColName);
  // -1 stands for no row here, because 0 is a valid type, the family member.
  return item ? item->data(Qt::UserRole + 1).toInt() : -1;
}

void TPersonListFm::LoadData(bool fromTop)
{
  // Id and scroll position must be read before setRowCount(0) removes the rows they come from.
  const int keep = CurrentID();
  const int scroll = fromTop ? 0 : DBGRID->verticalScrollBar()->value();
  // A tab bar without a current tab reports -1; it is read as tab 0, keeping the index into
  // TabTypes valid.
  const int tab = qMax(0, TabControl1->currentIndex());
  // Holds back currentCellChanged while the rows are rebuilt, until the method returns. That is
  // why UpdateButtons is called by hand at the end.
  const QSignalBlocker blocker(DBGRID);
  DBGRID->setUpdatesEnabled(false);
  DBGRID->setRowCount(0);
  int select = -1;
  // The mask selects the types: tab 3 passes 0x04, which is bit 2, the institutions.
  for (const TPersonRow &person : TDicList::Persons(TabTypes[tab])) {
    const int row = DBGRID->rowCount();
    DBGRID->insertRow(row);
    auto *icon = new QTableWidgetItem;
    // A negative logo leaves the icon cell empty.
    if (person.Logo >= 0)
      icon->setIcon(QIcon(InstitutionLogo(person.Logo)));
    DBGRID->setItem(row, ColIcon, icon);
    auto *name = new QTableWidgetItem(person.Name);
    name->setData(Qt::UserRole, person.ID);
    name->setData(Qt::UserRole + 1, person.Type);
    DBGRID->setItem(row, ColName, name);
    DBGRID->setItem(row, ColType, new QTableWidgetItem(person.TypeName));
    // Sex and birth date belong to family members only.
    const bool family = person.Type == TPersonOrg::Family;
    DBGRID->setItem(row, ColSex, new QTableWidgetItem(family ? person.SexName : QString()));
    DBGRID->setItem(row, ColBirth,
                    new QTableWidgetItem(family && person.Birth.isValid()
                                             ? person.Birth.toString(QStringLiteral("yyyy-MM-dd"))
                                             : QString()));
    DBGRID->setItem(row, ColConnect, new QTableWidgetItem(person.Connect));
    DBGRID->setItem(row, ColAddress, new QTableWidgetItem(person.Address));
    // If the former entry is deleted or not of this tab's type, select stays -1 and no row is made
    // current below.
    if (person.ID == keep)
      select = row;
  }
  // Columns that say nothing on a tab are hidden: tab 2, other contacts, loses birth date, sex,
  // type and icon, leaving name, contact and address.
  DBGRID->setColumnHidden(ColBirth, tab != 0 && tab != 1);
  DBGRID->setColumnHidden(ColSex, tab != 0 && tab != 1);
  DBGRID->setColumnHidden(ColType, tab != 0);
  DBGRID->setColumnHidden(ColIcon, tab != 0 && tab != 3);
  if (select >= 0)
    DBGRID->setCurrentCell(select, ColName);
  // Set after the current cell, since setCurrentCell may itself scroll to bring its row into view.
  DBGRID->verticalScrollBar()->setValue(scroll);
  DBGRID->setUpdatesEnabled(true);
  UpdateButtons();
  RefData::UpdateCanPrint();
}

void TPersonListFm::UpdateButtons()
{
  const bool on = CurrentID() > 0;
  btnEdit->setEnabled(on);
  btnDel->setEnabled(on);
}

void TPersonListFm::AddClick()
{
  const int tab = TabControl1->currentIndex();
  // The "all" tab starts with a family member; tab 3 gives type 2, an institution. The list is
  // reloaded whatever the dialog returns.
  TPersonDlg::NewPerson(tab <= 0 ? 0 : tab - 1);
  LoadData();
}

void TPersonListFm::EditClick()
{
  const int id = CurrentID();
  if (id <= 0)
    return;
  // -1 means that nothing was saved, so the list is left alone.
  if (TPersonDlg::EditPerson(id) >= 0)
    LoadData();
}

void TPersonListFm::DeleteClick()
{
  const int id = CurrentID();
  const int type = CurrentType();
  std::unique_ptr<TPersonOrg> person;
  // The type picks the class whose checks and deletion apply. The default case also catches -1 for
  // no row, so type is 0 to 2 from here on and can index questions.
  switch (type) {
  case TPersonOrg::Family: person = std::make_unique<TFamilies>(); break;
  case TPersonOrg::OtherPerson: person = std::make_unique<TOtherPerson>(); break;
  case TPersonOrg::Institution: person = std::make_unique<TInstitution>(); break;
  default: return;
  }
  const auto warn = [](const char *text) { ShowMsg(QString::fromUtf8(text), QString(), MB::OK | MB::ICONWARNING); };
  if (id <= 0 || !person->Load(id)) {
    warn(DeleteFailedText);
    return;
  }
  // Asked before the question, so the user does not confirm a deletion that is then refused.
  if (person->IsReferenced()) {
    warn(InUseText);
    return;
  }
  static const char *const questions[] = {"您是否确定要删除该家庭成员", "您是否确定要删除该往来人员",
                                          "您是否确定要删除该机构?"};
  if (!AskYesNo(QString::fromUtf8(questions[type])))
    return;
  if (!person->Delete()) {
    // Delete can still fail after the check above; for an institution this is reported as being in
    // use, for a person as a general failure.
    warn(type == TPersonOrg::Institution ? InUseText : DeleteFailedText);
    return;
  }
  LoadData();
}

}  // namespace RefData
