/*
 * Builds the theme dialog, fills its list from TColorScheme and hands the chosen name to Themes.
 * Moving the list's current row runs ShowTheme, which reads that theme's information and refills
 * the labels and the preview. The constructor relies on this: it connects the signals first and
 * then selects a row, so the details are filled when the dialog opens. Both switching buttons
 * switch before they accept, so an accepted result means a switch was asked for.
 */
#include "ThemeManagerFm.h"

#include "ColorScheme.h"
#include "PictureFit.h"
#include "Themes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TThemeManagerFm::TThemeManagerFm(QWidget *parent) : TDialogForm(parent)
{
  setObjectName(QStringLiteral("TThemeManagerFm"));
  setWindowTitle(QStringLiteral("主题管理器"));
  QWidget *client = pnlDlgClient;
  lstThemes = new QListWidget(client);
  lstThemes->setObjectName(QStringLiteral("lstThemes"));
  lstThemes->setMinimumWidth(150);
  // Plain text from the start, so markup in a theme's own information is shown as typed and not
  // interpreted.
  auto value = [this](const char *name) {
    auto *label = new QLabel(pnlDlgClient);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
  };
  lblName = value("lblName");
  lblPubDate = value("lblPubDate");
  lblAuthor = value("lblAuthor");
  lblEmail = value("lblEmail");
  lblHomepage = value("lblHomepage");
  lblHomepage->setOpenExternalLinks(true);
  imgPreview = value("imgPreview");
  // The size is fixed here because ShowTheme scales the picture to it while the constructor runs,
  // before any layout.
  imgPreview->setFixedSize(PreviewWidth, PreviewHeight);

  auto *info = new QFormLayout;
  info->addRow(QStringLiteral("主题名称："), lblName);
  info->addRow(QStringLiteral("发布日期："), lblPubDate);
  info->addRow(QStringLiteral("作者："), lblAuthor);
  info->addRow(QStringLiteral("Email："), lblEmail);
  info->addRow(QStringLiteral("主页："), lblHomepage);
  auto *right = new QVBoxLayout;
  right->addLayout(info);
  right->addWidget(imgPreview);
  right->addStretch(1);
  auto *top = new QHBoxLayout;
  top->addWidget(lstThemes);
  top->addLayout(right, 1);

  btnOK = new QPushButton(QStringLiteral("确定"), client);
  btnDefault = new QPushButton(QStringLiteral("使用默认主题"), client);
  btnCancel = new QPushButton(QStringLiteral("取消"), client);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnDefault->setObjectName(QStringLiteral("btnDefault"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnOK->setDefault(true);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnDefault);
  buttons->addWidget(btnCancel);
  QVBoxLayout *outer = ClientLayout();
  outer->addLayout(top, 1);
  outer->addLayout(buttons);

  connect(lstThemes, &QListWidget::currentRowChanged, this, &TThemeManagerFm::ShowTheme);
  connect(btnOK, &QPushButton::clicked, this, &TThemeManagerFm::UseSelected);
  connect(btnDefault, &QPushButton::clicked, this, &TThemeManagerFm::UseDefault);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The theme in use is selected; the first one when it is not listed (the default).
  lstThemes->addItems(TColorScheme::ListThemes());
  // MatchFixedString ignores case, so a name that differs only in case still finds its row.
  const QList<QListWidgetItem *> current = lstThemes->findItems(Themes::CurrentTheme(), Qt::MatchFixedString);
  if (!current.isEmpty())
    lstThemes->setCurrentItem(current.first());
  else if (lstThemes->count() > 0)
    lstThemes->setCurrentRow(0);
}

void TThemeManagerFm::ShowTheme()
{
  const QListWidgetItem *item = lstThemes->currentItem();
  const TThemeInfo info = TColorScheme::ReadThemeInfo(item ? item->text() : QString());
  lblName->setText(info.ThemeName);
  lblPubDate->setText(info.PubDate);
  lblAuthor->setText(info.Author);
  lblEmail->setText(info.Email);
  // Only a web address becomes a link (it opens in the browser); anything else is text.
  const QUrl home(info.Homepage, QUrl::StrictMode);
  const bool web = home.isValid() && (home.scheme() == QStringLiteral("http") || home.scheme() == QStringLiteral("https"));
  // Set both ways on each call, as the label may still carry the format of the theme shown before.
  lblHomepage->setTextFormat(web ? Qt::RichText : Qt::PlainText);
  // Both parts go into one arg() call: in a chained call an encoded "%2F" in the address would be
  // taken for the marker %2.
  lblHomepage->setText(web ? QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(home.toString(QUrl::FullyEncoded).toHtmlEscaped(), info.Homepage.toHtmlEscaped())
                           : info.Homepage);
  // An empty pixmap clears the picture of the theme shown before.
  imgPreview->setPixmap(info.Preview.isEmpty() ? QPixmap()
                                               : DrawPictureFitted(info.Preview, imgPreview->size(), true));
}

// Does nothing without a current row, so the dialog stays open on an empty list.
void TThemeManagerFm::UseSelected()
{
  if (const QListWidgetItem *item = lstThemes->currentItem()) {
    Themes::SwitchTheme(item->text());
    accept();
  }
}

// Needs no current row, so it also works on an empty list.
void TThemeManagerFm::UseDefault()
{
  Themes::SwitchTheme(QString());
  accept();
}

int ShowThemeManager(QWidget *parent)
{
  TThemeManagerFm form(parent);
  return form.exec();
}
