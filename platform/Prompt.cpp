/*
 * Questions go to one process-wide prompter pointer or, with none installed, to the error output
 * with a default answer. ScriptedPrompter puts itself into that pointer when built and puts back
 * the one it found when destroyed, so nested ones must end in reverse order of creation.
 */
#include "Prompt.h"

#include <cstdio>

namespace Prompt {

static IPrompter *g_prompter = nullptr;

void Install(IPrompter *prompter) { g_prompter = prompter; }
IPrompter *Installed() { return g_prompter; }

int DefaultAnswer(int flags)
{
  // The low four bits choose the buttons and the icon bits are dropped: YESNO | ICONQUESTION is
  // 0x24, which leaves 4 and answers NO.
  switch (flags & 0xF) {
  case MB::OKCANCEL: return ID::CANCEL;
  case MB::YESNO: return ID::NO;
  case MB::YESNOCANCEL: return ID::CANCEL;
  default: return ID::OK;
  }
}

int Ask(const PromptRequest &request)
{
  if (g_prompter)
    return g_prompter->Ask(request);
  std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(request.caption), qUtf8Printable(request.text));
  return DefaultAnswer(request.flags);
}

int AskPassword(const QString &bookName, QString &password)
{
  if (g_prompter)
    return g_prompter->AskPassword(bookName, password);
  std::fprintf(stderr, "[password] %s: no one to ask\n", qUtf8Printable(bookName));
  return 2;
}

} // namespace Prompt

ScriptedPrompter::ScriptedPrompter() : m_previous(Prompt::Installed())
{
  Prompt::Install(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
  Prompt::Install(m_previous);
}

QStringList ScriptedPrompter::Texts() const
{
  QStringList out;
  for (const PromptRequest &r : requests)
    out << r.text;
  return out;
}

int ScriptedPrompter::Ask(const PromptRequest &request)
{
  requests.append(request);
  if (!m_answers.isEmpty())
    return m_answers.takeFirst();
  return Prompt::DefaultAnswer(request.flags);
}

int ScriptedPrompter::AskPassword(const QString &bookName, QString &password)
{
  passwordPrompts.append(bookName);
  if (m_passwords.isEmpty())
    return 2;
  const QString next = m_passwords.takeFirst();
  // Only a null text cancels; an empty one that is not null is handed over as the password.
  if (next.isNull())
    return 2;
  password = next;
  return 1;
}
