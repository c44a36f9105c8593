// The push client's reply reading and connection handling, against a loopback server
// that answers each request with scripted bytes.
#include "services/sync/http_connection.h"
#include "sync_server_fixture.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

namespace {

// The tests fill this by position, so the field order matters: {"", false, true} sends nothing and
// closes at once.
struct Answer
{
    QByteArray bytes;          // written as they are
    bool dribble = false;      // one byte per write, each after a pause
    bool closeAfter = false;   // the server closes once the bytes are out
};

// Answers each complete request (head and Content-Length body) with the next Answer.
class ScriptedHttpServer : public QObject
{
public:
    ScriptedHttpServer()
    {
        // No port is given, so the system picks a free one and url() reads it back; servers in
        // different tests cannot collide on a fixed port.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // drained until it gives null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

    std::deque<Answer> answers;
    QList<QByteArray> requests;
    // Accepted TCP connections, not requests: comparing it with requests.size() shows whether a
    // connection was reused.
    int connections = 0;

private:
    // A readyRead may bring any part of a request, so bytes gather in the socket's own buffer and
    // nothing is answered until the head and the whole body are there.
    void onData(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        qsizetype length = 0;
        // Splitting at '\n' leaves a '\r' on each line, which trimmed() takes off; 15 is the
        // length of "content-length:". Without that header the length stays 0 and the request ends
        // at its head.
        for (const QByteArray &line : buffer.left(headEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return;
        requests.append(buffer.left(headEnd + 4 + length));
        // Only the request just taken is removed, so the next one on a kept connection starts at
        // the front of the buffer.
        buffer.remove(0, headEnd + 4 + length);
        // A request beyond the script gets a 500 rather than silence, so an unexpected retry shows
        // up as a wrong status. The answer is copied because pop_front() destroys the original.
        const Answer answer = answers.empty() ? Answer{"HTTP/1.1 500 No Script\r\nContent-Length: 0\r\n\r\n"} : answers.front();
        if (!answers.empty())
            answers.pop_front();
        if (!answer.dribble) {
            socket->write(answer.bytes);
            // disconnectFromHost() lets pending bytes go out before it closes, so the client gets
            // the whole scripted reply first.
            if (answer.closeAfter)
                socket->disconnectFromHost();
            return;
        }
        // As a child of the socket, the timer dies with it and cannot write to a deleted socket.
        auto *timer = new QTimer(socket);
        timer->setInterval(2);
        // The lambda outlives this call, so it holds its own copy of the answer and its own count
        // of bytes sent. The tick after the last byte ends the timer and closes if asked.
        connect(timer, &QTimer::timeout, socket, [socket, timer, answer, sent = qsizetype(0)]() mutable {
            if (sent < answer.bytes.size()) {
                socket->write(answer.bytes.mid(sent++, 1));
                socket->flush();
                return;
            }
            timer->deleteLater();
            if (answer.closeAfter)
                socket->disconnectFromHost();
        });
        timer->start();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Sends one request and waits for its reply.
HttpConnection::Reply ask(HttpConnection &connection, const QByteArray &body = "{}")
{
    std::optional<HttpConnection::Reply> result;
    connection.request("POST", "/sync/items", {{"Content-Type", "application/json"}}, body,
                       [&](const HttpConnection::Reply &r) { result = r; });
    // The wait is longer than the 10000 or 300 the connections here are given, so their own time
    // limit should report a failure before this one runs out.
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 20000));
    return result.value_or(HttpConnection::Reply());
}

TEST(HttpConnection, ReadsEveryKindOfReplyWholeOrAsAFailure)
{
    struct Case { const char *name; Answer answer; int status; QByteArray body; bool complete; };
    // In the chunked case, 5 covers {"cod with x=1 an extension to skip, and hexadecimal 16 is the
    // 22 bytes that follow. The cut body promises 50 bytes and brings 16; the cut chunk promises
    // hexadecimal 20, or 32, and brings 8. Once a status line has been read its status is expected
    // even in a failure; the garbage line leaves 0.
    const std::vector<Case> cases = {
        {"content-length", {"HTTP/1.1 201 Created\r\nContent-Length: 16\r\n\r\n{\"success\":true}"}, 201,
         "{\"success\":true}", true},
        {"chunked", {"HTTP/1.1 409 Conflict\r\ntransfer-encoding: Chunked\r\n\r\n5;x=1\r\n{\"cod\r\n"
                     "16\r\ne\":\"DUPLICATE_RECORD\"}\r\n0\r\nX-Trailer: 1\r\n\r\n"},
         409, "{\"code\":\"DUPLICATE_RECORD\"}", true},
        {"until close", {"HTTP/1.0 200 OK\r\n\r\n[1,2]", false, true}, 200, "[1,2]", true},
        {"split over many reads", {"HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n{\"a\":1}", true}, 200, "{\"a\":1}", true},
        {"chunked split over many reads", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", true},
         200, "abc", true},
        {"garbage status line", {"<html> not http {\r\n\r\n", false, true}, 0, "", false},
        {"bad header line", {"HTTP/1.1 200 OK\r\nno colon here\r\n\r\n", false, true}, 200, "", false},
        {"cut body", {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"success\":true}", false, true}, 200, "", false},
        {"cut chunk", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n20\r\n[{\"_id\":", false, true}, 200, "", false},
        {"bad chunk size", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, true}, 200, "", false},
    };
    for (const Case &c : cases) {
        ScriptedHttpServer server;
        server.answers.push_back(c.answer);
        HttpConnection connection(server.url(), 10000);
        const HttpConnection::Reply reply = ask(connection);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.complete, c.complete) << c.name;
        // The body of a failed reply is left unchecked; callers have only complete to go by.
        if (c.complete)
            EXPECT_EQ(reply.body, c.body) << c.name;
    }
}

TEST(HttpConnection, SendsTheRequestAndReusesTheConnection)
{
    ScriptedHttpServer server;
    for (int i = 0; i < 3; ++i)
        server.answers.push_back({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"});
    HttpConnection connection(server.url(), 10000);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ask(connection, "{\"n\":" + QByteArray::number(i) + "}").complete);
    EXPECT_EQ(server.connections, 1);
    ASSERT_EQ(server.requests.size(), 3);
    const QByteArray &first = server.requests[0];
    EXPECT_TRUE(first.startsWith("POST /sync/items HTTP/1.1\r\n")) << first.toStdString();
    // The port differs from run to run, so the check stops before it.
    EXPECT_TRUE(first.contains("\r\nHost: 127.0.0.1:")) << first.toStdString();
    EXPECT_TRUE(first.contains("\r\nContent-Type: application/json\r\n")) << first.toStdString();
    EXPECT_TRUE(server.requests[2].endsWith("\r\nContent-Length: 7\r\n\r\n{\"n\":2}")) << server.requests[2].toStdString();
}

TEST(HttpConnection, AConnectionTheServerClosedIsReplacedAndTheRequestSentOnce)
{
    ScriptedHttpServer server;
    // The first reply closes its connection; the second request goes on a fresh one.
    server.answers.push_back({"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\n{}", false, true});
    server.answers.push_back({"HTTP/1.1 201 OK\r\nContent-Length: 2\r\n\r\n{}"});
    HttpConnection connection(server.url(), 10000);
    EXPECT_EQ(ask(connection).status, 200);
    EXPECT_EQ(ask(connection).status, 201);
    EXPECT_EQ(server.connections, 2);
    EXPECT_EQ(server.requests.size(), 2);

    // Closed without a reply byte: tried once more on a fresh connection, then a failure.
    server.answers.push_back({"", false, true});
    server.answers.push_back({"HTTP/1.1 202 OK\r\nContent-Length: 2\r\n\r\n{}"});
    EXPECT_EQ(ask(connection).status, 202);
    server.answers.push_back({"", false, true});
    // Both tries must meet an empty answer: with one scripted, the retry would get the 500 and
    // count as a complete reply.
    server.answers.push_back({"", false, true});
    const HttpConnection::Reply dropped = ask(connection);
    EXPECT_FALSE(dropped.complete);
    EXPECT_EQ(dropped.status, 0);
    // Two plain requests, then two sends for each of the two dropped ones: 2 + 2 + 2.
    EXPECT_EQ(server.requests.size(), 6);
}

TEST(HttpConnection, RefusedAndSilentServersGiveAFailure)
{
    // The server is destroyed at the end of the block, which leaves a port that was just valid
    // with nobody listening on it.
    QUrl refused;
    {
        ScriptedHttpServer closed;
        refused = closed.url();
    }
    HttpConnection toNowhere(refused, 10000);
    EXPECT_FALSE(ask(toNowhere).complete);

    ScriptedHttpServer server;
    // One of ten promised bytes arrives and the connection stays open, so neither a full body nor
    // a close can end the reply; only the limit of 300 can.
    server.answers.push_back({"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{", false, false});
    HttpConnection connection(server.url(), 300);
    const HttpConnection::Reply reply = ask(connection);
    EXPECT_FALSE(reply.complete);
    EXPECT_EQ(reply.status, 200);
}

} // namespace
