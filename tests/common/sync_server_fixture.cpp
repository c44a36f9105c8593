/*
 * Runs the node server double as a child process and talks to it over HTTP on the loopback
 * address. A start launches the script, blocks until its first output line names the port, and
 * keeps that port for the URL of later requests. A request spins a local event loop, so callers
 * get a plain return value while Qt events still run. The test class starts its server in SetUp
 * and leaves stopping it to destruction.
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

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0. Between tests, events are handled for 10 ms at a time, which lets work queued
    // on this thread make the condition true.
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
    // A server still running from an earlier start is ended first. That stop appends its remaining
    // error output, so the clearing must come after it.
    stop();
    m_stderr.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setWorkingDirectory(serverDir());
    m_process->setProgram(nodeProgram());
    m_process->setArguments(QStringList{QStringLiteral("server.js"), QString::number(port)} + extraArgs);
    m_process->start();
    if (!m_process->waitForStarted(10000))
        return false;

    // Waits in steps of up to 100 ms for a complete line, not just some bytes. A child that exits
    // early ends the wait at once instead of using up the 20 seconds.
    QDeadlineTimer deadline(20000);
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
    // "listening 40123" gives 40123. Other wording, a missing number or text that is not a number
    // leaves ok false, and the range check then refuses 0 and anything above 65535 before the
    // narrowing to 16 bits.
    const uint chosen = parts.size() == 2 && parts[0] == u"listening" ? parts[1].toUInt(&ok) : 0;
    if (!ok || chosen == 0 || chosen > 65535) {
        stop();
        return false;
    }
    // Set only on success: after a failed start the port of the last good one still stands.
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
    // The process object goes away next and takes unread output with it.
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
    // A null body becomes zero bytes, while an empty object is sent as "{}".
    const QByteArray data = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
    QNetworkReply *reply = manager.sendCustomRequest(request, method, data);
    QEventLoop loop;
    // Connected before the finished check; a reply that is already done skips the loop, which
    // would otherwise wait for a signal that has passed.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Reply result;
    // With no HTTP response the attribute is an invalid variant, which converts to 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.raw = reply->isOpen() ? reply->readAll() : QByteArray();
    reply->deleteLater();
    // The last argument turns exceptions off: text that cannot be parsed comes back as discarded,
    // and the body keeps its null.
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
    // A fatal failure in SetUp keeps the test body from running against a server that never came
    // up.
    ASSERT_TRUE(m_server.start()) << m_server.errorOutput().toStdString();
}

// The records refer to one another by id: the sale and purchase lines use item "i1" with its unit
// "iu1", while the stock movement names that unit in its item field. The amounts agree too: the
// sale is 10 plus 1.5 tax, 11.5 in cash, and the purchase is 2 x 10 plus 2 x 1.5 tax, 23 in cash.
// A changed figure needs its counterparts changed with it. Account "a2" has no record of its own
// here.
Json sampleTables()
{
    const char *at = "2024-02-01T10:00:00.000";
    return Json{
        {"users", Json::array({{{"_id", "u1"}, {"name", "Admin"}, {"username", "admin"}, {"password", "secret"},
                                {"roles", Json::array({"sell", "buy"})}, {"lastModified", at}}})},
        {"items", Json::array({{{"_id", "i1"}, {"name", "شاي"}, {"type", "item"}, {"unit", "iu1"}, {"taxPerc", 15},
                                {"qty", 5}, {"reorderIndex", 0}, {"price", nullptr}, {"qtyReminderEnabled", true},
                                {"lowStockThreshold", nullptr},
                                {"units", Json::array({{{"_id", "iu1"}, {"item", "i1"}, {"unitId", "un1"},
                                                        {"name", "حبة"}, {"serialNo", "111"}, {"qty", 1},
                                                        {"price", 10}, {"purchasePrice", 5},
                                                        {"minSellPrice", 0}}})}}})},
        {"categories", Json::array({{{"_id", "c1"}, {"name", "مشروبات"}, {"type", "sellOnly"}}})},
        {"units", Json::array({{{"_id", "un1"}, {"name", "حبة"}, {"nameEn", "Piece"}}})},
        {"accounts", Json::array({{{"_id", "a1"}, {"name", "الصندوق"}, {"accountNo", "1101"}, {"type", "asset"},
                                   {"subType", "cash"}, {"isGeneral", false}, {"isPrimary", false}, {"balance", 0},
                                   {"creditLimit", 0}, {"parentNo", "110"}}})},
        {"financial_periods",
         Json::array({{{"_id", "fp1"}, {"periodName", "2024"}, {"status", "open"}, {"startDate", "2024-01-01T00:00:00.000"},
                       {"endDate", "2024-12-31T23:59:59.000"}, {"createdAt", at}, {"totalRevenue", 0},
                       {"totalExpenses", 0}, {"netIncome", 0}, {"totalAssets", 0}, {"totalLiabilities", 0},
                       {"totalEquity", 0}, {"isYearEnd", 1}}})},
        {"sessions", Json::array({{{"_id", "s1"}, {"user", "u1"}, {"userName", "Admin"}, {"started", at},
                                   {"finished", nullptr}}})},
        {"sales", Json::array({{{"_id", "sa1"}, {"invoiceNo", "000000001"}, {"user", "u1"}, {"userName", "Admin"},
                                {"type", "cash"}, {"cash", 11.5}, {"ePayment", 0}, {"tax", 1.5}, {"discount", 0},
                                {"total", 11.5}, {"paid", 11.5}, {"createdAt", at},
                                {"items", Json::array({{{"_id", "sl1"}, {"item", "i1"}, {"name", "شاي"},
                                                        {"unit", "iu1"}, {"unitName", "حبة"}, {"qty", 1},
                                                        {"price", 10}, {"tax", 1.5}, {"discount", 0},
                                                        {"invoiceId", "sa1"}, {"extras", ""}}})}}})},
        {"purchases", Json::array({{{"_id", "pu1"}, {"supplier", "a2"}, {"supplierName", "مورد"}, {"user", "u1"},
                                    {"userName", "Admin"}, {"invoiceNo", "7"}, {"type", "cash"}, {"cash", 23},
                                    {"ePayment", 0}, {"tax", 3}, {"discount", 0}, {"total", 23}, {"createdAt", at},
                                    {"items", Json::array({{{"item", "i1"}, {"name", "شاي"}, {"unit", "iu1"},
                                                            {"unitName", "حبة"}, {"invoiceId", "pu1"}, {"qty", 2},
                                                            {"price", 10}, {"tax", 1.5}}})}}})},
        {"bonds", Json::array({{{"_id", "b1"}, {"serialNo", "000000001"}, {"fromAccount", "a1"}, {"fromName", "x"},
                                {"toAccount", "a2"}, {"toName", "y"}, {"user", "u1"}, {"userName", "Admin"},
                                {"type", "receipt"}, {"price", 50}, {"createdAt", at}}})},
        {"stock_movements", Json::array({{{"_id", "m1"}, {"item", "iu1"}, {"type", "sale"}, {"user", "u1"},
                                          {"quantity", -1}, {"createdAt", at}}})},
    };
}
