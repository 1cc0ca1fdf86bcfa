#pragma once
// The one way the program asks a person something. The model never shows a window:
// it hands a PromptRequest to the installed prompter. The program installs one that
// shows message boxes; tests install a ScriptedPrompter that answers in their place.

#include <QList>
#include <QString>
#include <QStringList>

// Button and icon flags, and the answers, keep the numbers of the Windows message box.
namespace MB {
enum : int {
  OK = 0x0, OKCANCEL = 0x1, YESNOCANCEL = 0x3, YESNO = 0x4,
  ICONERROR = 0x10, ICONQUESTION = 0x20, ICONWARNING = 0x30, ICONINFORMATION = 0x40,
  DEFBUTTON2 = 0x100
};
}
namespace ID {
enum : int { OK = 1, CANCEL = 2, YES = 6, NO = 7 };
}

struct PromptRequest {
  QString text;
  QString caption;
  int flags = 0;
};

class IPrompter {
public:
  virtual ~IPrompter() = default;
  virtual int Ask(const PromptRequest &request) = 0;
  // The book password prompt: 1 and the typed text on OK, 2 on Cancel (the text is
  // then left as it was).
  virtual int AskPassword(const QString &bookName, QString &password) = 0;
};

namespace Prompt {
// Installs a prompter (not owned); nullptr restores the default, which answers every
// question with the "no" button (Cancel or No) and writes the text to the error output.
void Install(IPrompter *prompter);
IPrompter *Installed();
int Ask(const PromptRequest &request);
int AskPassword(const QString &bookName, QString &password);
int DefaultAnswer(int flags);
}

// A prompter for tests: records every request and answers from a queue
// (the default answer when the queue is empty).
class ScriptedPrompter : public IPrompter {
public:
  ScriptedPrompter();
  ~ScriptedPrompter() override;
  int Ask(const PromptRequest &request) override;
  // Password prompts take the queued texts in turn; a null text answers Cancel,
  // as does an empty queue.
  int AskPassword(const QString &bookName, QString &password) override;
  void Queue(int answer) { m_answers.append(answer); }
  void QueuePassword(const QString &password) { m_passwords.append(password); }
  // The texts of the requests so far, in order.
  QStringList Texts() const;
  QList<PromptRequest> requests;
  QStringList passwordPrompts;  // the book names shown
private:
  QList<int> m_answers;
  QStringList m_passwords;
  IPrompter *m_previous;
};
