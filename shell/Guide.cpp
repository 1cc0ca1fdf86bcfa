/*
 * Registers one factory per browser page under its window class name.
 */
#include "Guide.h"

#include "WindowClasses.h"

void RegisterGuidePages()
{
  ChildForms::Register(WindowClass::KnowledgeBase, [] { return new TKnowLedgeBaseFm; });
  ChildForms::Register(WindowClass::GuideMap, [] { return new TFrmGuideMap; });
}
