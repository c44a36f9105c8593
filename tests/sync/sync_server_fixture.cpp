/*
 * Runs the node sync server as a child process and talks to it over loopback HTTP. start()
 * launches server.js, waits for its first output line and keeps the port named there, from which
 * url() and so send() build their addresses. send() blocks in a local event loop until its reply
 * finishes or times out. stop() ends the process and gathers its error output; start() and the
 * destructor both go through it. SetUp() skips a test when node or the packages are absent, and
 * otherwise gives it a server of its own.
 */
#include "sync_server_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

QString serverDir()
{
    return QStringLiteral(SARVO_SOURCE_DIR "/tests/sync_server");
}

QString nodeProgram()
{
    QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        node = QStandardPaths::findExecutable(QStringLiteral("nodejs"));
    return node;
}

} // namespace

// Tests the condition before the deadline, so one that already holds succeeds even with a time-out
// of 0. Between tries qWait() runs the event loop, without which no signal or socket of this
// thread would advance.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

SyncServerProcess::~SyncServerProcess()
{
    stop();
}

QString SyncServerProcess::unavailableReason()
{
    if (nodeProgram().isEmpty())
        return QStringLiteral("node is not installed");
    if (!QFileInfo(serverDir() + QStringLiteral("/node_modules/socket.io")).isDir())
        return QStringLiteral("the sync server double's packages are missing: npm ci --prefix tests/sync_server");
    return {};
}

bool SyncServerProcess::start(quint16 port, const QStringList &extraArgs)
{
    stop();
    m_stderr.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setWorkingDirectory(serverDir());
    m_process->setProgram(nodeProgram());
    m_process->setArguments(QStringList{QStringLiteral("server.js"), QString::number(port)} + extraArgs);
    m_process->start();
    if (!m_process->waitForStarted(10000))
        return false;

    QDeadlineTimer deadline(20000);
    // Leaves early when the process dies, instead of sitting out the 20 seconds.
    while (!m_process->canReadLine()) {
        if (deadline.hasExpired() || m_process->state() != QProcess::Running) {
            m_stderr = QString::fromUtf8(m_process->readAllStandardError());
            stop();
            return false;
        }
        m_process->waitForReadyRead(100);
    }
    const QString line = QString::fromUtf8(m_process->readLine()).trimmed();
    const QStringList parts = line.split(u' ');
    bool ok = false;
    // Accepts exactly two words, as in "listening 40123"; in any other case ok stays false and the
    // start fails.
    const uint chosen = parts.size() == 2 && parts[0] == u"listening" ? parts[1].toUInt(&ok) : 0;
    if (!ok || chosen == 0 || chosen > 65535) {
        stop();
        return false;
    }
    m_port = static_cast<quint16>(chosen);
    return true;
}

void SyncServerProcess::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    // Appends, because a failed start() may already have put text here, and reads before reset()
    // destroys the process with its buffers.
    m_stderr += QString::fromUtf8(m_process->readAllStandardError());
    m_process.reset();
}

bool SyncServerProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QUrl SyncServerProcess::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

SyncServerProcess::Reply SyncServerProcess::send(const QByteArray &method, const QString &path, const Json &body,
                                                 int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(url().toString() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(timeoutMs);
    const QByteArray data = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
    QNetworkReply *reply = manager.sendCustomRequest(request, method, data);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // finished() may already have been emitted; exec() would then wait for a quit that never
    // comes.
    if (!reply->isFinished())
        loop.exec();
    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.raw = reply->isOpen() ? reply->readAll() : QByteArray();
    reply->deleteLater();
    // With exceptions off, a bad body comes back discarded and result.body keeps its default, so
    // callers look at raw for the text.
    const Json parsed = Json::parse(result.raw.toStdString(), nullptr, false);
    if (!parsed.is_discarded())
        result.body = parsed;
    return result;
}

void SyncServerTest::SetUp()
{
    const QString missing = SyncServerProcess::unavailableReason();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_TRUE(m_server.start()) << m_server.errorOutput().toStdString();
}
