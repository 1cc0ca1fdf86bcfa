// A look at a dictionary entry dialog and a wizard page (not a test): saves pictures of
// them into the folder given as the first argument.

#include "GuideDlg.h"
#include "NewEntryDlg.h"
#include "WizardBar.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

// Builds a category entry dialog and a two-page account wizard, fills in sample texts and writes
// pictures of them as entry.png, wizard.png and wizard2.png. Nothing is compared and no event loop
// runs here: grab renders a widget at once. The folder falls back to the working directory and has
// to exist already, because save does not create it and its answer is not looked at.
int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

  TNewEntryDlg entry(NewEntrySpecs::Category());
  entry.Edit(0)->setText(QStringLiteral("稿费"));
  entry.show();
  entry.grab().save(folder + QStringLiteral("/entry.png"));

  TGuideDlg guide;
  guide.setWindowTitle(QStringLiteral("新建现金账户"));
  auto *book = new QStackedWidget;
  auto *page = new QGroupBox(QStringLiteral(" 基本信息 "));
  auto *form = new QFormLayout(page);
  form->addRow(QStringLiteral("账户名称："), new QLineEdit(QStringLiteral("我的现金")));
  form->addRow(QStringLiteral("说明："), new QLineEdit);
  auto *currency = new QComboBox;
  currency->addItem(QStringLiteral("人民币"));
  form->addRow(QStringLiteral("币种："), currency);
  form->addRow(new QLabel(QStringLiteral("您可以使用一个现金账户来管理家庭中的所有现金，也可以\n每个成员建立一个现金账户分别管理。")));
  book->addWidget(page);
  book->addWidget(new QLabel(QStringLiteral("开户信息")));
  guide.AttachNoteBook(book);
  guide.show();
  guide.grab().save(folder + QStringLiteral("/wizard.png"));
  // Turns to the second page through the bar, so the last picture shows the 开户信息 label.
  guide.WizardCtrl->NextPage();
  guide.grab().save(folder + QStringLiteral("/wizard2.png"));
  return 0;
}
