#pragma once
// Shows the program's questions and messages in message boxes.

#include "Prompt.h"

class MessageBoxPrompter : public IPrompter {
public:
  int Ask(const PromptRequest &request) override;
  int AskPassword(const QString &bookName, QString &password) override;
};
