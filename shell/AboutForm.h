#pragma once
// The About box: the product picture, name, version, build date and the maker's notice.

#include <QDialog>

namespace ProductInfo {
inline constexpr char16_t Name[] = u"澜衡dare";
inline constexpr char Version[] = "5.15";
// The maker's help desk, named in the About box and in the error report.
inline constexpr char HelpDeskMail[] = "support@korvane.example";
// "2006年6月5日": the build date of the start-up values in Chinese form.
QString BuildDateCn();
}

class QLabel;

class TAboutForm : public QDialog {
  Q_OBJECT
public:
  explicit TAboutForm(QWidget *parent = nullptr);
  QLabel *VersionLabel() const { return m_version; }
  QLabel *NoticeLabel() const { return m_notice; }

private:
  QLabel *m_version = nullptr;
  QLabel *m_notice = nullptr;
};

// Shows the About box modally.
void ShowAbout(QWidget *parent);
