#pragma once
// "新建网银联网账户": the user picks one of the installed online-bank plug-ins, which then
// goes online and brings the user's accounts into the book. Without a plug-in the page
// says so, and "更新插件" opens the plug-in update, after which the list is filled again.

#include "AcctGuideForm.h"

#include <memory>

class QComboBox;
class TPluginList;

class TNewOnlineBankAcct : public TAcctGuideForm {
  Q_OBJECT
public:
  explicit TNewOnlineBankAcct(QWidget *parent = nullptr);
  ~TNewOnlineBankAcct() override;

  // Refills the list from the installed plug-ins and selects the first one, then the one
  // of pluginID when there is one.
  void FillBankList(int pluginID);
  // A run starts on the installed plug-ins, that of pluginID chosen.
  void PrepareGuide(int pluginID = 0) override { FillBankList(pluginID); }
  // The bar's Finish: false (after the warning) with no plug-in selected.
  bool FinishClick();
  int ChosenPlugin() const;
  // "更新插件": the plug-in update dialog; the list again when it installed plug-ins.
  void UpdatePlugins();

  QComboBox *cbBankList;
  QLabel *lbInfo;

  // Runs the page and then the chosen plug-in: true when its run imported data.
  static bool ShowNewOnlineBankAcct(int pluginID);

private:
  std::unique_ptr<TPluginList> m_plugins;
};
