/*
 * Holds one program-wide callback and passes version numbers on to it; without one, calls do
 * nothing.
 */
#include "RemindNotify.h"

namespace {
std::function<void(int)> &StampHook()
{
  static std::function<void(int)> hook;
  return hook;
}
}

void SetReminderStampHook(std::function<void(int version)> hook)
{
  StampHook() = std::move(hook);
}

void SetReminderStamp(int version)
{
  if (StampHook())
    StampHook()(version);
}
