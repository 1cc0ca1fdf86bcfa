// Shows the panels, picture buttons, date field with its calendars and a register grid, and saves a
// picture of each into the folder given (the current one by default) for a look.

#include "AmountPanel.h"
#include "Calculator.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DropdownDate.h"
#include "DBAccess.h"
#include "Glyphs.h"
#include "GridView.h"
#include "HeaderPanel.h"
#include "KeyDropDown.h"
#include "KVBmpButton.h"
#include "KVImage.h"
#include "MonthCalendar.h"
#include "MonthDay.h"
#include "PrintGrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {
// Makes a right-aligned label for a figure, so that amounts of different lengths line up at their
// last digit in a grid cell. The parent owns the label.
QLabel *Amount(const QString &text, QWidget *parent)
{
  auto *label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// Lets the pending show, layout and paint events run before the widget is grabbed; without that a
// widget shown a moment ago could be caught before its layout has settled. The picture format
// follows from the suffix of name.
void Save(QWidget *widget, const QDir &folder, const QString &name)
{
  QApplication::processEvents();
  widget->grab().save(folder.filePath(name));
}
}

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
  // The day is fixed before the first control is made, so that the pictures do not change with the
  // day of the run.
  Clock::SetFixed(Clock::Wall(QDate(2026, 12, 14)));

  QWidget window;
  window.setWindowTitle(QStringLiteral("控件"));
  auto *layout = new QHBoxLayout(&window);

  auto *header = new THeaderPanel(&window);
  header->SetTitle(QStringLiteral("账户余额"));
  header->SetHeaderColor(QColor(90, 125, 90));
  auto *headerBody = new QGridLayout(header);
  headerBody->addWidget(new QLabel(QStringLiteral("现金"), header), 0, 0);
  headerBody->addWidget(Amount(QStringLiteral("1,234.50"), header), 0, 1);
  headerBody->addWidget(new QLabel(QStringLiteral("招商银行活期"), header), 1, 0);
  headerBody->addWidget(Amount(QStringLiteral("98,765,432.10"), header), 1, 1);
  headerBody->addWidget(new QLabel(QStringLiteral("信用卡"), header), 2, 0);
  headerBody->addWidget(Amount(QStringLiteral("-3,000.00"), header), 2, 1);
  // Rows 0 to 2 hold the labels; the empty row 3 takes all the spare height and keeps them
  // together at the top of the panel.
  headerBody->setRowStretch(3, 1);
  header->setMinimumSize(240, 140);
  layout->addWidget(header);

  auto *amounts = new TAmountPanel(&window);
  amounts->SetTitle(QStringLiteral("本月统计"));
  amounts->SetPicture(Glyphs::Operate(16, Qt::white));
  // The menu is a local of main, so it is still there for the panel while the event loop at the
  // end runs.
  QMenu menu;
  menu.addAction(QStringLiteral("刷新"));
  menu.addAction(QStringLiteral("设置"));
  amounts->SetHeadPopupMenu(&menu);
  auto *amountBody = new QGridLayout(amounts);
  amountBody->addWidget(new QLabel(QStringLiteral("收入"), amounts), 0, 0);
  amountBody->addWidget(Amount(QStringLiteral("12,000.00"), amounts), 0, 1);
  amountBody->addWidget(new QLabel(QStringLiteral("支出"), amounts), 1, 0);
  amountBody->addWidget(Amount(QStringLiteral("8,432.17"), amounts), 1, 1);
  amountBody->setRowStretch(2, 1);
  amounts->setMinimumSize(240, 140);
  layout->addWidget(amounts);

  auto *column = new QVBoxLayout;
  auto *picker = new TKVDatetimePicker(&window);
  picker->setDate(QDate(2005, 1, 31));
  column->addWidget(new QLabel(QStringLiteral("日期"), &window));
  column->addWidget(picker);
  auto *button = new TKVBmpButton(&window);
  button->SetPicture(Glyphs::Arrow(18, false, Qt::darkGray));
  column->addWidget(button);
  auto *image = new TKVImage(&window);
  QPixmap tile = Glyphs::Close(12, Qt::darkGreen);
  // The glyph is much smaller than the 60 by 30 area set below, which leaves room for the tiling
  // to be seen.
  image->SetPicture(tile);
  image->SetStretch(true);
  image->SetStretchIsTiled(true);
  image->setFixedSize(60, 30);
  column->addWidget(image);
  // The items cover the different forms of text the list takes: with a comma, with a part after a
  // backquote, and with character 4 between two parts. The number given with each item is its key.
  auto *keyList = new TKVDropDownList(&window);
  keyList->AllowNone = true;
  keyList->PutItem(QStringLiteral("工资,收  入`$003E7749"), 11);
  keyList->PutItem(QStringLiteral("餐饮,支  出`$00426CC4"), 12);
  keyList->PutItem(QStringLiteral("招商银行,1000.00"), 13);
  keyList->PutItem(QStringLiteral("人民币") + QChar(4) + QStringLiteral("CNY"), 14);
  keyList->PutItem(QStringLiteral("活期,活期转账`$00CA3C6A"), 15);
  // Selects by key, not by position: 13 is the third item. The drop-down list further down is
  // opened on the same key.
  keyList->SetKey(13);
  keyList->setMinimumWidth(180);
  column->addWidget(keyList);
  auto *calcEdit = new TKVCalcuEdit(&window);
  calcEdit->SetValue(1234.5);
  column->addWidget(calcEdit);
  column->addStretch(1);
  layout->addLayout(column);

  window.show();
  Save(&window, folder, QStringLiteral("controls-panels.png"));

  // Shown with show(), which returns at once, and not through DropDown(), which would wait here
  // until a day is picked or the calendar is closed.
  TDropdowndate dropdown;
  dropdown.SetDate(QDate(2005, 1, 31));
  dropdown.show();
  dropdown.adjustSize();
  Save(&dropdown, folder, QStringLiteral("controls-dropdown.png"));

  TMonthDayFm monthDay;
  monthDay.SetDate(QDate(2024, 2, 29));
  monthDay.show();
  // Opens the year edit in place of waiting for a click on the year label, so that the picture has
  // it. The size is adjusted afterwards, with the edit already showing.
  monthDay.ShowYearEdit();
  monthDay.adjustSize();
  Save(&monthDay, folder, QStringLiteral("controls-monthday.png"));

  // The month calendar of the financial calendar: lunar captions, solar terms, schedule
  // lines (one struck out) and a diary note.
  TsdCalendar calendar;
  calendar.resize(720, 520);
  // The glyph for the diary note is a sheet of paper drawn here: an outline along the edge of the
  // 16 by 16 pixels and four lines of writing, at y = 4, 7, 10 and 13.
  QPixmap note(16, 16);
  note.fill(QColor(250, 230, 120));
  {
    // The painter lives in a block of its own, so it has finished with the pixmap before the
    // calendar is given it.
    QPainter p(&note);
    p.setPen(QColor(150, 120, 40));
    p.drawRect(0, 0, 15, 15);
    for (int y = 4; y < 14; y += 3)
      p.drawLine(3, y, 12, y);
  }
  calendar.SetNoteGlyph(note);
  calendar.SetCalendarDate(QDate(2026, 12, 9));
  // The source ignores the range of days it is asked for and returns the same two days each time,
  // which is enough for the one page shown. The last value of a line says whether it is struck
  // out.
  calendar.SetScheduleSource([](const QDate &, const QDate &) {
    QHash<QDate, QList<TScheduleLine>> lines;
    lines[QDate(2026, 12, 9)] = {{QStringLiteral("还房贷 3,200.00"), Qt::blue, false},
                                 {QStringLiteral("交电费 186.50"), Qt::darkRed, true}};
    lines[QDate(2026, 12, 15)] = {{QStringLiteral("发工资"), Qt::darkGreen, false}};
    return lines;
  });
  // The cell number holds only for December 2026: the 1st, a Tuesday, is cell 2, so the 16th is
  // cell 2 + 15 = 17. Another month set above would need another number.
  const int noteCell = 17;  // 16 December
  calendar.AddCellLine(noteCell, QStringLiteral("去银行办理定期存款转存手续"), Qt::black);
  calendar.SetCellNoteID(noteCell, 1);
  calendar.show();
  Save(&calendar, folder, QStringLiteral("controls-monthcalendar.png"));

  keyList->OnAddNew = [](QObject *, int &, bool &) {};
  TDropFM keyDrop(keyList->Items(), 13, true);
  keyDrop.show();
  Save(&keyDrop, folder, QStringLiteral("controls-keylist.png"));

  TCalcuFm calc(1234.5);
  calc.show();
  Save(&calc, folder, QStringLiteral("controls-calculator.png"));

  // A register grid over a small book: amounts right-aligned, a new row in entry.
  QTemporaryDir bookFolder;
  // Declared after the temporary folder, so the connection is destroyed before the folder and its
  // book file are removed.
  TDBConnect book;
  // The unnamed QFile creates an empty file and closes it again at the end of this statement,
  // before the connection opens the same path.
  QFile(bookFolder.filePath(QStringLiteral("demo.kv4"))).open(QIODevice::WriteOnly);
  book.SetBookPath(bookFolder.filePath(QStringLiteral("demo.kv4")));
  book.Open(true);
  // Each deal has an amount in one of the two columns and null in the other, so the grid also
  // shows how an empty amount looks.
  book.ExecScript(QStringLiteral(
      "create table TBDeal(ID integer primary key, Day text, Memo text, Income integer, Expense integer);"
      "insert into TBDeal values (1, '2026-12-01', '工资', 85000000, null), (2, '2026-12-03', '超市购物', null, 3456700),"
      " (3, '2026-12-05', '电费', null, 1280000), (4, '2026-12-09', '房租', null, 250000000),"
      " (5, '2026-12-12', '利息', 123400, null);"));
  TKVGridModel deals;
  // The order given here is what the column numbers below refer to: 0 is the day, 1 the memo, 2
  // the income and 3 the expense.
  deals.SetColumns({MakeColumn(QStringLiteral("Day"), QStringLiteral("日期"), TGridColumnKind::Date, 90),
                    MakeColumn(QStringLiteral("Memo"), QStringLiteral("摘要"), TGridColumnKind::Text, 140),
                    MakeColumn(QStringLiteral("Income"), QStringLiteral("收入"), TGridColumnKind::Amount, 100),
                    MakeColumn(QStringLiteral("Expense"), QStringLiteral("支出"), TGridColumnKind::Amount, 100)});
  deals.Column(2).Thousands = deals.Column(3).Thousands = true;
  deals.SetEditable(true);
  deals.SetQuery(&book, QStringLiteral("select * from TBDeal order by Day"));
  TKVEditGrid grid;
  grid.SetGridModel(&deals);
  grid.resize(460, 190);
  grid.show();
  grid.SortOnHeader(3);
  // The row is appended after the sorting, and the current cell is then put in the memo column of
  // the last row.
  deals.AppendRow();
  grid.setCurrentIndex(deals.index(deals.rowCount() - 1, 1));
  Save(&grid, folder, QStringLiteral("controls-grid.png"));

  // A printed list with a picture column, whose last column stretches to the grid's width.
  QStandardItemModel members;
  members.setHorizontalHeaderLabels({QStringLiteral("图标"), QStringLiteral("姓名"), QStringLiteral("备注")});
  const QColor colours[] = {QColor(210, 105, 30), QColor(47, 93, 140), QColor(138, 91, 181)};
  // Plain char literals, turned into QString with fromUtf8 below, so this source must stay in
  // UTF-8.
  const char *names[] = {"张三", "李四", "王五"};
  for (int i = 0; i < 3; ++i) {
    QPixmap face(16, 16);
    // A new pixmap has undefined content; clearing it first keeps the corners around the disc
    // transparent.
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setBrush(colours[i]);
    p.drawEllipse(1, 1, 14, 14);
    // The painter must end before the icon takes its copy of the pixmap.
    p.end();
    auto *icon = new QStandardItem;
    icon->setIcon(QIcon(face));
    // The model takes ownership of the three items of the row.
    members.appendRow({icon, new QStandardItem(QString::fromUtf8(names[i])), new QStandardItem(QStringLiteral("家庭成员"))});
  }
  // This view is never shown; it only supplies the columns, their widths and the rows for the PDF.
  QTableView list;
  list.setModel(&members);
  list.resize(420, 160);
  list.setColumnWidth(0, 40);
  list.setColumnWidth(1, 80);
  list.horizontalHeader()->setStretchLastSection(true);
  PrintTreeListToPdf(&list, QStringLiteral("家庭成员"), {PrintDateNote()}, {},
                     folder.filePath(QStringLiteral("controls-gridprint.pdf")));
  // Any argument after the folder keeps the windows open for a look by hand. Without one the
  // program ends as soon as the pictures are written.
  if (argc > 2)
    return app.exec();
  return 0;
}
