#include "test_support.h"

#include "services/models/table_definitions.h"
#include "utils/app_paths.h"

#include <QProcess>
#include <QRegularExpression>

TempSupportDir::TempSupportDir()
{
    AppPaths::setSupportDir(m_dir.path());
}

TempSupportDir::~TempSupportDir()
{
    AppPaths::setSupportDir(QString());
}

std::unique_ptr<Database> openMigratedStore(const QString &path)
{
    DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
    model.init(path);
    return model.takeDatabase();
}

QString cupsPdfQueue()
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-v")});
    if (!lpstat.waitForFinished(10000) || lpstat.exitStatus() != QProcess::NormalExit || lpstat.exitCode() != 0)
        return {};
    static const QRegularExpression device(QStringLiteral("^device for (\\S+): cups-pdf:/"),
                                           QRegularExpression::MultilineOption);
    const auto match = device.match(QString::fromLocal8Bit(lpstat.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1) : QString();
}
