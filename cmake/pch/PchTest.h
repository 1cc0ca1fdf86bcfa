// PchGui.h and QtTest, for the test programs.
#include "PchGui.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
