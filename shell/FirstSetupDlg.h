#pragma once
// The personalisation wizard. It asks for the household type (setting UserCharacter: it
// selects the colour theme and the user categories that new books start with) and for
// the navigation style of the main window (setting NavBarStyle). At the first run a third
// step chooses how the program starts. Only "完成" writes the settings; "取消" writes
// nothing. After every run the template book's user categories are rewritten from the
// stored set of the household type in force.

#include "GuideDlg.h"

#include <QList>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QRadioButton;
class QStackedWidget;

class TFirstSetupDlg : public TGuideDlg {
  Q_OBJECT
public:
  // What RunFirstSetup answers: at the first run the start choice, else whether the
  // wizard closed with "完成".
  enum Result { StartNow = 0, OpenOldBook = 1, FinanceTour = 2, ClosedOk = 3, Cancelled = 4 };
  static constexpr int HouseholdTypes = 4;

  explicit TFirstSetupDlg(bool firstRun, QWidget *parent = nullptr);

  bool FirstRun() const { return m_firstRun; }
  QAbstractButton *HouseholdButton(int type) const;
  QAbstractButton *NavButton(int style) const;  // 0 the centers, 1 the groups
  QRadioButton *StartButton(int choice) const;
  // The household button that is down (0 when none is), the navigation style of the
  // button that is down, the start choice of the radio button that is checked.
  int Household() const;
  int NavStyle() const;
  int StartChoice() const;
  // The caption of the step shown, and the large picture of the household button
  // pointed at (hidden when none is).
  QString StepCaption() const;
  QLabel *LargePicture() const { return m_largePicture; }

  static QString HouseholdName(int type);
  static QString HouseholdHint(int type);
  static QString NavHint(int style);
  static QString StartCaption(int choice);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *BuildHouseholdPage();
  QWidget *BuildNavPage();
  QWidget *BuildStartPage();
  void HouseholdClicked();
  void NavClicked();
  void ShowStepCaption();
  void Finish();

  bool m_firstRun;
  QStackedWidget *m_pages;
  QLabel *m_stepCaption;
  QLabel *m_largePicture = nullptr;
  QLabel *m_householdHint = nullptr;
  QButtonGroup *m_households = nullptr;
  QButtonGroup *m_navs = nullptr;
  QButtonGroup *m_starts = nullptr;
};

namespace FirstSetup {
// The colour theme of a household type; an unknown type has the theme of type 0.
QString ThemeOfHousehold(int type);
// Rewrites the user categories (id 100 and up) of the template book in folder dataDir
// from its stored set of the household type, in one transaction: either the template
// holds the whole new set or it is left as it was. False, with the reason, on failure.
bool ReloadTemplateCategories(const QString &dataDir, int household, QString *error = nullptr);
// From now on a template rebuilt (when the program's book scripts change) gets the
// categories of the setting UserCharacter too, as the wizard last wrote them.
void KeepCategoriesInTemplate();
// Shows the wizard modally and answers its Result; the template's categories are then
// rewritten for the setting UserCharacter (a failure there is passed over: the
// settings chosen stay written).
int RunFirstSetup(bool firstRun, QWidget *parent = nullptr);
// The start-up's first run: the wizard, then the theme of the household type in force.
// Answers the start choice.
int FirstRunAtStartUp(QWidget *parent = nullptr);
}
