/*
 * Runs a one-page dialog in which the user picks an online-bank plug-in, and executes that plug-in
 * once the dialog has been accepted. m_plugins is reloaded on every fill and feeds the combo box;
 * the id read back from the box is the one that gets executed. ShowNewOnlineBankAcct prepares the
 * page before exec, because the constructor leaves the box empty.
 */
#include "NewOnlineBankAcct.h"

#include "AcctDetailDlg.h"
#include "BookExchange.h"
#include "GroupedPage.h"
#include "WizardBar.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TNewOnlineBankAcct::TNewOnlineBankAcct(QWidget *parent) : TAcctGuideForm(parent), m_plugins(std::make_unique<TPluginList>())
{
  setObjectName(QStringLiteral("NewOnlineBankAcct"));
  setWindowTitle(QStringLiteral("新建网银联网账户"));
  auto *page = new TGroupedPage("Default", QStringLiteral(" 建立网银联网账户 "));
  cbBankList = new QComboBox;
  cbBankList->setObjectName(QStringLiteral("cbBankList"));
  page->AddRow(QStringLiteral("网银列表"), cbBankList);
  lbInfo = new QLabel;
  lbInfo->setObjectName(QStringLiteral("lbInfo"));
  lbInfo->setStyleSheet(QStringLiteral("color: #c00000;"));
  page->AddRow(QString(), lbInfo);
  LoadGuidePicture(QStringLiteral("Light"),
                   page->AddHint(QStringLiteral("请您从网银列表中选择您将建立的联网账户所属网银，"
                                                "在您确定后系统将自动联网并取得您的账户列表。")));
  AttachPages({page});
  WizardCtrl->SetCaptionOfBack(QStringLiteral("更新插件"));
  WizardCtrl->OnFinishClick = [this] { FinishClick(); };
  // Has to run before Back is enabled by hand below, so that the bar's own state for a single page
  // does not have the last word.
  WizardCtrl->UpdateButtons();
  // The one page has no page to go back to: "更新插件" updates the plug-ins instead.
  WizardCtrl->BackButton()->setEnabled(true);
  connect(WizardCtrl->BackButton(), &QPushButton::clicked, this, &TNewOnlineBankAcct::UpdatePlugins);
  resize(520, 260);
}

// Defined here because the header only forward-declares TPluginList, and unique_ptr needs the
// complete type to delete it.
TNewOnlineBankAcct::~TNewOnlineBankAcct() = default;

void TNewOnlineBankAcct::FillBankList(int pluginID)
{
  m_plugins->Reload();
  FillOnlineBankList(cbBankList, *m_plugins);
  lbInfo->setText(cbBankList->count() == 0 ? QStringLiteral("没有发现网银插件，请联网更新插件") : QString());
  if (cbBankList->count() > 0)
    cbBankList->setCurrentIndex(0);
  // findData gives -1 for an id that is not listed; then, as for a pluginID of 0, the first entry
  // chosen above stays.
  const int index = cbBankList->findData(pluginID);
  if (pluginID != 0 && index >= 0)
    cbBankList->setCurrentIndex(index);
}

void TNewOnlineBankAcct::UpdatePlugins()
{
  // ChosenPlugin is read before the refill replaces the entries, so the user's choice survives the
  // update when its plug-in is still listed.
  if (BookExchange().ShowPluginUpdateDlg(false, 0))
    FillBankList(ChosenPlugin());
}

int TNewOnlineBankAcct::ChosenPlugin() const { return SelectedOnlineBank(cbBankList); }

bool TNewOnlineBankAcct::FinishClick()
{
  if (cbBankList->currentIndex() < 0)
    return Refuse(QStringLiteral("请选择联网银行！"), cbBankList);
  accept();
  return true;
}

bool TNewOnlineBankAcct::ShowNewOnlineBankAcct(int pluginID)
{
  TNewOnlineBankAcct page;
  page.PrepareGuide(pluginID);
  if (page.exec() != QDialog::Accepted)
    return false;
  // The dialog is closed but the object still lives, so its box and plug-in list can be read here.
  return page.m_plugins->Execute(page.ChosenPlugin(), QString(), QString(), QString(), 1);
}
