/*
 * Lets the user name a new book, pick or delete a listed one, or take a file from elsewhere, and
 * then opens the result. The dialog only records the choice in ChosenBook or OtherFile and closes;
 * creating and opening happen in OpenOrCreateBook, which shows the same form again until a book is
 * open or the user cancels. The radio buttons follow the focus through eventFilter, and r1 decides
 * how ChosenBook is read: as a new name when checked, as a path otherwise. List rows and BookRecs
 * share their indexes, so both must change together.
 */
#include "OpenBookUFM.h"

#include "Book.h"
#include "BookDialogHost.h"
#include "DialogFields.h"
#include "DialogPlace.h"
#include "PwdChangeUFm.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kBookExt = QStringLiteral(".kv4");
// Characters the name field does not take as typed.
const QString kSwallowed = QStringLiteral("\"$*/:<>?\\_|~");

// Compares absolute, cleaned paths without regard to letter case, so "/data/./A.kv4" and
// "/data/a.kv4" count as one file. Symbolic links are not resolved.
bool SameFile(const QString &a, const QString &b)
{
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()).compare(QDir::cleanPath(QFileInfo(b).absoluteFilePath()),
                                                                  Qt::CaseInsensitive) == 0;
}
} // namespace

TOpenBookFm::TOpenBookFm(TBook &book, QWidget *parent) : TDialogForm(parent), m_book(book)
{
  setObjectName(QStringLiteral("TOpenBookFm"));
  setWindowTitle(QStringLiteral("新建/打开账薄"));
  auto *grid = new QGridLayout;
  r1 = new QRadioButton(QStringLiteral("新建账薄"), pnlDlgClient);
  r1->setObjectName(QStringLiteral("r1"));
  r2 = new QRadioButton(QStringLiteral("打开账薄"), pnlDlgClient);
  r2->setObjectName(QStringLiteral("r2"));
  r2->setChecked(true);
  const QString dataDir = DelBackslash(TBook::DataDir());
  // The name may use what the folder leaves of 254 characters: a folder of 40 characters allows
  // 214. qMax keeps the limit at 1 or more when the folder is longer than that.
  edBookName = DialogFields::TextEdit(pnlDlgClient, "edBookName", qMax(1, 254 - int(dataDir.size())));
  edBookName->installEventFilter(this);
  edPath = DialogFields::TextEdit(pnlDlgClient, "edPath", 1024);
  edPath->setReadOnly(true);
  edPath->setText(QDir::toNativeSeparators(dataDir));
  lbBookList = new QListWidget(pnlDlgClient);
  lbBookList->setObjectName(QStringLiteral("lbBookList"));
  lbBookList->setMinimumSize(300, 180);
  lbBookList->setContextMenuPolicy(Qt::CustomContextMenu);
  lbBookList->installEventFilter(this);
  grid->addWidget(r1, 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("账薄名"), pnlDlgClient), 1, 0);
  grid->addWidget(edBookName, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("位置"), pnlDlgClient), 2, 0);
  grid->addWidget(edPath, 2, 1);
  grid->addWidget(r2, 3, 0);
  grid->addWidget(lbBookList, 4, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  ClientLayout()->addLayout(grid);

  BtnOk = DialogFields::Button(QStringLiteral("确定"), "BtnOk", pnlDlgClient);
  BtnOk->setDefault(true);
  BtnCancel = DialogFields::Button(QStringLiteral("取消"), "BtnCancel", pnlDlgClient);
  btnDel = DialogFields::Button(QStringLiteral("删除"), "btnDel", pnlDlgClient);
  btnOthers = DialogFields::Button(QStringLiteral("打开其它账薄"), "btnOthers", pnlDlgClient);
  SetButtonKind(btnDel, TDlgButton::None);
  SetButtonKind(btnOthers, TDlgButton::None);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btnOthers);
  buttons->addWidget(btnDel);
  buttons->addStretch();
  buttons->addWidget(BtnOk);
  buttons->addWidget(BtnCancel);
  ClientLayout()->addLayout(buttons);

  // r1 and r2 exclude each other under one parent, so the toggling of r1 reports a switch in
  // either direction.
  connect(r1, &QRadioButton::toggled, this, &TOpenBookFm::UpdateButtons);
  // Choosing r2 by click moves the focus to the list, where the arrow keys can pick a book.
  connect(r2, &QRadioButton::clicked, this, [this] { lbBookList->setFocus(); });
  connect(edBookName, &QLineEdit::textChanged, this, &TOpenBookFm::UpdateButtons);
  connect(lbBookList, &QListWidget::currentRowChanged, this, &TOpenBookFm::UpdateButtons);
  connect(lbBookList, &QListWidget::itemDoubleClicked, this, [this] {
    // A double click does what the OK button would do, and only while that button is enabled.
    if (BtnOk->isEnabled())
      BtnOkClick();
  });
  connect(lbBookList, &QWidget::customContextMenuRequested, this, &TOpenBookFm::ListMenu);
  connect(BtnOk, &QPushButton::clicked, this, &TOpenBookFm::BtnOkClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnDel, &QPushButton::clicked, this, &TOpenBookFm::DeleteSelected);
  connect(btnOthers, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), TBook::DataDir(), QStringLiteral("账薄文件(*%1);;澜衡记账本账簿文件(*.qd1)").arg(kBookExt));
    if (!file.isEmpty())
      TakeOtherFile(file);
  });
  FinishCreate();
}

void TOpenBookFm::showEvent(QShowEvent *event)
{
  // The list is rebuilt at every showing, because OpenOrCreateBook reuses the form and the folder
  // may have changed since the last round.
  TDialogForm::showEvent(event);
  FillList();
}

void TOpenBookFm::FillList()
{
  lbBookList->clear();
  ClearBookRecList(BookRecs);
  BookRecs = ListBookFiles(TBook::DataDir(), kBookExt, false);
  // Items are added in the order of BookRecs, so row n of the list is BookRecs[n]. BtnOkClick and
  // DeleteSelected look up the path by row and rely on this; sorting the widget alone would make
  // them act on another book.
  for (const TBookRec &rec : BookRecs)
    lbBookList->addItem(rec.Name);
  const TSettings *s = Settings();
  const QString defaultDB = s ? s->GetDefaultDB() : QString();
  for (const TBookRec &rec : BookRecs) {
    if (!defaultDB.isEmpty() && SameFile(rec.Path, defaultDB)) {
      const auto items = lbBookList->findItems(rec.Name, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (!items.isEmpty()) {
        // Making the item current does not move the focus. Focusing the list would make
        // eventFilter check r2, which is why that step depends on r1.
        lbBookList->setCurrentItem(items.first());
        // Shown again after a new book could not be made, it stays on the name typed.
        if (!r1->isChecked())
          lbBookList->setFocus();
      }
      break;
    }
  }
  UpdateButtons();
}

void TOpenBookFm::UpdateButtons()
{
  const bool selected = lbBookList->currentRow() >= 0;
  // A new book needs no selected row. An empty or invalid name does not disable the button;
  // BtnOkClick refuses it with a message.
  BtnOk->setEnabled(r1->isChecked() || selected);
  btnDel->setEnabled(selected);
}

bool TOpenBookFm::eventFilter(QObject *watched, QEvent *event)
{
  // Focus in the list means opening and focus in the name field means creating, so the radio
  // button always matches the control the user works in.
  if (event->type() == QEvent::FocusIn) {
    if (watched == lbBookList)
      r2->setChecked(true);
    else if (watched == edBookName)
      r1->setChecked(true);
  } else if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // Returning true drops the key before the edit sees it. Only key presses are filtered, so
    // pasted text can still contain these characters and is left to the IsValidBookName check in
    // BtnOkClick.
    if (watched == edBookName && key->text().size() == 1 && kSwallowed.contains(key->text()))
      return true;
    // The Delete key is consumed in the list even when nothing is selected.
    if (watched == lbBookList && key->key() == Qt::Key_Delete) {
      if (btnDel->isEnabled())
        DeleteSelected();
      return true;
    }
  }
  return TDialogForm::eventFilter(watched, event);
}

void TOpenBookFm::ListMenu(const QPoint &pos)
{
  QListWidgetItem *item = lbBookList->itemAt(pos);
  if (!item)
    return;
  // DeleteSelected works on the current row, so the item under the mouse must become current
  // before the menu opens.
  lbBookList->setCurrentItem(item);
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("pmBook"));
  QAction *del = menu.addAction(QStringLiteral("删除账簿"));
  del->setObjectName(QStringLiteral("miDeleteBook"));
  connect(del, &QAction::triggered, this, &TOpenBookFm::DeleteSelected);
  menu.exec(lbBookList->viewport()->mapToGlobal(pos));
}

void TOpenBookFm::BtnOkClick()
{
  if (r1->isChecked()) {
    const QString name = edBookName->text().trimmed();
    if (name.isEmpty()) {
      Refuse(QStringLiteral("请输入账薄名！"), edBookName);
      return;
    }
    if (!m_book.IsValidBookName(name)) {
      Refuse(QStringLiteral("请输入合法的账薄名！"), edBookName);
      return;
    }
    // The name is trimmed first, so " 2024 " leads to "2024.kv4" in the data folder. An existing
    // file is refused here, before the dialog closes, and the user can type another name.
    const QString path = TBook::DataDir() + name + kBookExt;
    if (QFileInfo::exists(path)) {
      ShowErrorMsg(QStringLiteral("新建账簿失败：文件 %1 已经存在！").arg(QDir::toNativeSeparators(path)),
                   QStringLiteral("E_00303"));
      edBookName->setFocus();
      return;
    }
    ChosenBook = name;
    accept();
    return;
  }
  const int row = lbBookList->currentRow();
  if (row < 0) {
    Refuse(QStringLiteral("请选择账薄！"), lbBookList);
    return;
  }
  // Here ChosenBook takes a full path, whereas the branch above stores a bare name without folder
  // or extension.
  ChosenBook = BookRecFileName(BookRecs, row);
  accept();
}

bool TOpenBookFm::TakeOtherFile(const QString &file)
{
  if (!QFileInfo(file).isFile()) {
    ShowErrorMsg(QStringLiteral("无法打开账簿：文件 %1 不存在！").arg(QDir::toNativeSeparators(file)), QStringLiteral("E_00305"));
    return false;
  }
  if (file.contains(QStringLiteral("~$"))) {
    ShowErrorMsg(QStringLiteral("您不能选择账簿的临时备份文件！"), QStringLiteral("E_00304"));
    return false;
  }
  // OtherFile being filled is what tells OpenOrCreateBook to ignore the radio buttons and
  // ChosenBook.
  OtherFile = file;
  accept();
  return true;
}

bool TOpenBookFm::DeleteSelected()
{
  const int row = lbBookList->currentRow();
  const QString path = BookRecFileName(BookRecs, row);
  if (path.isEmpty())
    return false;
  // The checks run before the question, so the user is not asked about a book that cannot be
  // deleted: first that it is not the open one, then that CanOpenBook lets it be opened. The hash
  // it yields is not used here.
  if (m_book.IsOpen() && SameFile(path, m_book.FileName)) {
    ShowErrorMsg(QStringLiteral("不能删除当前打开的账薄！"), QStringLiteral("E_00306"));
    return false;
  }
  QString hash;
  if (m_book.CanOpenBook(path, hash) != TBook::CanOpen)
    return false;
  const QString fileName = QFileInfo(path).fileName();
  if (!AskYesNo(QStringLiteral("你确定要删除账薄 ") + fileName + QStringLiteral(" 吗？")))
    return false;
  // The book first; its report settings and snapshot only once the book is gone.
  if (!DeleteToRecycleBin(path, true, false)) {
    ShowErrorMsg(QStringLiteral("账簿 %1 没有删除成功！").arg(fileName), QStringLiteral("E_00306"));
    return false;
  }
  for (const QString &extra : {path + QStringLiteral(".RPTSet"), m_book.TempBookName(path)})
    if (QFileInfo::exists(extra))
      DeleteToRecycleBin(extra, true, false);
  // takeItem hands the item over to the caller, hence the delete. The same row then leaves
  // BookRecs, which keeps the later rows paired with their records.
  delete lbBookList->takeItem(row);
  BookRecs.removeAt(row);
  UpdateButtons();
  return true;
}

void OpenOrCreateBook()
{
  TBookDialogHost &host = BookDialogHost();
  if (!host.Book || !host.MayLeaveCurrent() || host.Ending())
    return;
  TBook &book = *host.Book;
  // The form lives outside the loop so that a typed name and the chosen mode survive a failed
  // attempt.
  TOpenBookFm form(book, DialogPlace::Owner());
  for (;;) {
    QString path;
    // Both results are cleared before each showing; a file left over from a failed round would
    // otherwise win over the new choice.
    form.OtherFile.clear();
    form.ChosenBook.clear();
    if (RunBookDialog(form) != QDialog::Accepted)
      break;
    if (!form.OtherFile.isEmpty()) {
      if (QFileInfo::exists(form.OtherFile))
        path = form.OtherFile;
      else
        ShowErrorMsg(QStringLiteral("无法打开账簿：文件 %1 不存在！").arg(QDir::toNativeSeparators(form.OtherFile)),
                     QStringLiteral("E_00301"));
    } else if (form.r1->isChecked()) {
      try {
        // CreateBook takes the bare name, while OpenBook needs the full path. If either answers
        // false or throws, path stays empty, the opening step below is skipped and the dialog
        // comes back.
        if (book.CreateBook(form.ChosenBook) && host.OpenBook(TBook::DataDir() + form.ChosenBook + kBookExt, false)) {
          ShowBookPasswordDialog();
          break;
        }
      } catch (const std::exception &e) {
        ShowErrorMsg(QStringLiteral("新建账薄失败：") + QString::fromUtf8(e.what()) + QStringLiteral("！"),
                     QStringLiteral("E_00302"));
      }
    } else {
      path = form.ChosenBook;
    }
    // An empty path means nothing is left to open in this round, so the loop goes on.
    if (!path.isEmpty() && host.OpenBook(path, false))
      break;
  }
}
