#pragma once
// Stores value in field; true when that changed it (the caller then repaints or tells).
template <typename T> bool SetIfChanged(T &field, const T &value)
{
  if (field == value)
    return false;
  field = value;
  return true;
}
