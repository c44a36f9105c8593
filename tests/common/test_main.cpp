/*
 * Prepares process-wide state before building the QApplication, which picks its platform plugin as
 * it is constructed, then runs the GoogleTest suite.
 */
#include "utils/date_time.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    DateTimes::cacheLocalTimeZone();
    // The listing run of gtest_discover_tests gets no environment: headless here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // An XDG runtime directory must be accessible to its owner alone, mode 0700.
        QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());
    }
    // Points QStandardPaths at test locations, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sarvo-kassor-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
