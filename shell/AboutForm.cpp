/*
 * Builds and shows a modal box about the program. The constructor sets a painted picture beside
 * the name, version and notice texts, with a single button below that closes the box. The texts
 * draw on the ProductInfo constants and on the build date, which BuildDateCn converts from ISO
 * form. ShowAbout creates the dialog, runs it and lets it go on return.
 */
#include "AboutForm.h"

#include "StartUp.h"
#include "sdUtils.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The product picture: the program's mark, drawn so that no picture file is needed.
QPixmap ProductPicture()
{
  QPixmap picture(96, 96);
  // A new QPixmap holds undefined pixels; the fill also keeps the corners outside the rounded
  // square see-through.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, 0, 0, 96);
  fill.setColorAt(0, QColor(222, 170, 74));
  fill.setColorAt(1, QColor(156, 104, 32));
  p.setBrush(fill);
  p.setPen(QPen(QColor(120, 80, 20), 2));
  // The 2-pixel pen reaches from 3 to 93, so the outline fits into the 96 pixels.
  p.drawRoundedRect(QRectF(4, 4, 88, 88), 18, 18);
  QFont f = p.font();
  f.setPixelSize(48);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(4, 4, 88, 88), Qt::AlignCenter, QStringLiteral("澜"));
  return picture;
}
}

QString ProductInfo::BuildDateCn()
{
  // Expects yyyy-MM-dd; midnight only completes the QDateTime.
  const QDate built = QDate::fromString(QString::fromLatin1(StartUpUnit::BuildDate), Qt::ISODate);
  return DateTimeToCnStr(QDateTime(built, QTime(0, 0)));
}

TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("关于") + QString::fromUtf16(ProductInfo::Name));
  auto *picture = new QLabel(this);
  picture->setPixmap(ProductPicture());
  picture->setAlignment(Qt::AlignTop);

  auto *name = new QLabel(QString::fromUtf16(ProductInfo::Name), this);
  QFont big = name->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  name->setFont(big);
  m_version = new QLabel(QStringLiteral("版本 %1（发行日期：%2）")
                           .arg(QString::fromLatin1(ProductInfo::Version), ProductInfo::BuildDateCn()),
                         this);
  m_notice = new QLabel(QStringLiteral("家庭理财软件。本软件受著作权法保护，"
                                       "未经许可不得复制或传播其全部或部分。\n"
                                       "技术支持：%1")
                          .arg(QString::fromLatin1(ProductInfo::HelpDeskMail)),
                        this);
  m_notice->setWordWrap(true);
  // Lets the user copy the support address.
  m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto *text = new QVBoxLayout;
  text->addWidget(name);
  text->addWidget(m_version);
  text->addSpacing(8);
  text->addWidget(m_notice);
  // Takes up the spare height, so the texts stay at the top beside the picture.
  text->addStretch();
  auto *top = new QHBoxLayout;
  top->addWidget(picture);
  top->addSpacing(12);
  top->addLayout(text, 1);

  auto *buttons = new QDialogButtonBox(this);
  QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  // The AcceptRole button emits accepted, which ends exec.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
  setMinimumWidth(420);
}

void ShowAbout(QWidget *parent)
{
  TAboutForm form(parent);
  form.exec();
}
