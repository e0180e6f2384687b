/*
 * Resolves a fixture path against the folder named by the PIPALU_TEST_DATA environment variable.
 */
#include "tests/support/testenv.h"

#include <QDir>

QString testDataPath(const QString &relative)
{
    // With the variable unset, QDir of an empty path is the current directory.
    return QDir(qEnvironmentVariable("PIPALU_TEST_DATA")).filePath(relative);
}
