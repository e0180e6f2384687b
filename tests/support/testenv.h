#pragma once

#include <QString>

// Paths of test fixtures (tests/data), set by the test runner.
QString testDataPath(const QString &relative);
