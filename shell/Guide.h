#pragma once
// The main window's two browser pages: the knowledge base (KnowLedgeBaseFm.h) and the
// tour (FrmGuideMap.h).

#include "FrmGuideMap.h"
#include "KnowLedgeBaseFm.h"

// Registers both pages' window classes with the main controller's factories.
void RegisterGuidePages();
