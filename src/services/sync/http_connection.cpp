/*
 * Sends one HTTP/1.x request at a time over a plain or TLS socket and parses the reply as its
 * bytes arrive. request() builds the bytes and start() sends them on the open connection or a new
 * one; onReadyRead() then runs step(), a state machine over m_buffer, until it needs more data or
 * the reply is finished. Success, timeout and broken connection all end in finish(), which decides
 * whether the socket can be kept and calls the callback. The request and reply state are single
 * fields, so the next request may go out only once that callback has been called.
 */
#include "services/sync/http_connection.h"

#include <QSslSocket>
#include <QTcpSocket>

namespace {

// Longer status or header lines are not a sane reply.
constexpr qsizetype kMaxLine = 64 * 1024;

} // namespace

HttpConnection::HttpConnection(const QUrl &server, int timeoutMs, QObject *parent)
    : QObject(parent), m_server(server)
{
    // m_timer limits silence: it starts again with each attempt and each arrival of data.
    // m_deadline limits the whole request, however steadily bytes come in.
    m_timer.setSingleShot(true);
    m_timer.setInterval(timeoutMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { finish(false); });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(false); });
}

void HttpConnection::setDeadline(int ms)
{
    // Takes effect when request() next starts the timer; with an interval of 0 no deadline is set.
    m_deadline.setInterval(ms);
}

HttpConnection::~HttpConnection()
{
    // Cleared first, so a request still pending ends without its callback.
    m_done = nullptr;
    dropSocket();
}

void HttpConnection::request(const QByteArray &method, const QByteArray &target, const Headers &headers,
                             const QByteArray &body, std::function<void(const Reply &)> done)
{
    const bool https = m_server.scheme() == u"https";
    const int port = m_server.port(https ? 443 : 80);
    // QUrl gives an IPv6 host without its brackets, and the port is named only when it is not the
    // scheme's default: https on ::1 with port 8443 gives "[::1]:8443", with port 443 just
    // "[::1]".
    QByteArray host = m_server.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (port != (https ? 443 : 80))
        host += ':' + QByteArray::number(port);

    m_request = method + ' ' + (target.isEmpty() ? QByteArray("/") : target) + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : headers)
        m_request += name + ": " + value + "\r\n";
    // An empty POST or PUT still states a length of 0, so that the server does not have to guess
    // whether a body follows.
    if (!body.isEmpty() || method == "POST" || method == "PUT")
        m_request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    m_request += "\r\n" + body;
    m_done = std::move(done);
    m_retried = false;
    // Started here and not in start(), so a repeated attempt shares the time of the first.
    if (m_deadline.interval() > 0)
        m_deadline.start();
    start();
}

void HttpConnection::start()
{
    m_buffer.clear();
    m_state = State::StatusLine;
    m_reply = Reply();
    // -1 stands for no Content-Length seen; headersDone() relies on it to tell that from a length
    // of 0.
    m_remaining = -1;
    m_chunked = false;
    m_keepAlive = true;
    m_gotBytes = false;
    m_replyBytes = 0;
    m_timer.start();

    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->write(m_request);
        // Out now rather than at the event loop's next turn: a push waits for each reply.
        m_socket->flush();
        return;
    }
    dropSocket();
    const bool https = m_server.scheme() == u"https";
    QTcpSocket *socket = https ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, [this] { onClosed(true); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A peer's close is followed by disconnected(); anything else ends the connection here.
        if (error != QAbstractSocket::RemoteHostClosedError)
            onClosed(false);
    });
    if (https) {
        auto *ssl = static_cast<QSslSocket *>(socket);
        // The request waits for encrypted(), that is for the end of the TLS handshake, not just
        // for the TCP connection.
        connect(ssl, &QSslSocket::encrypted, this, [this, ssl] { ssl->write(m_request); });
        ssl->connectToHostEncrypted(m_server.host(), m_server.port(443));
    } else {
        connect(socket, &QTcpSocket::connected, this, [this, socket] { socket->write(m_request); });
        socket->connectToHost(m_server.host(), m_server.port(80));
    }
}

void HttpConnection::onReadyRead()
{
    if (!m_socket)
        return;
    const QByteArray data = m_socket->readAll();
    if (!m_done) {
        // Nothing was asked: bytes out of turn make the connection unusable.
        if (!data.isEmpty())
            dropSocket();
        return;
    }
    if (data.isEmpty())
        return;
    m_gotBytes = true;
    m_replyBytes += data.size();
    m_buffer += data;
    m_timer.start();
    Step s = Step::Again;
    // Once a step returns Finished the callback has run and may have started another request, so
    // the members may already belong to that one; the size check below therefore tests `s` first.
    while (s == Step::Again)
        s = step();
    // An endless or oversized reply is not read on (its status, when read, stays known).
    if (s != Step::Finished && m_maxReplyBytes > 0 && m_replyBytes > m_maxReplyBytes)
        finish(false);
}

void HttpConnection::onClosed(bool closedByPeer)
{
    if (!m_socket)
        return;
    if (m_done && closedByPeer) {
        // Kept only for comparison. dropSocket() deletes later, so a new socket cannot have taken
        // this address by the time the two are compared.
        const QTcpSocket *closed = m_socket;
        onReadyRead(); // whatever arrived before the close
        if (m_socket != closed)
            return; // that finished the reply, and the next request has its own connection
    }
    if (!m_done) {
        dropSocket();
        return;
    }
    if (m_state == State::UntilClose)
        return finish(true);
    // A kept-alive connection the server had already closed: the request never reached
    // it, so it goes once more on a fresh connection.
    if (closedByPeer && !m_gotBytes && !m_retried) {
        // request() clears this flag and start() does not, which limits the repeat to one.
        m_retried = true;
        dropSocket();
        return start();
    }
    finish(false);
}

bool HttpConnection::takeLine(QByteArray &line)
{
    // Takes a line ended by CRLF or by a bare LF and removes it from the buffer with its ending.
    // Without an LF the buffer stays as it is, and the next arrival is added to it.
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0)
        return false;
    line = m_buffer.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    m_buffer.remove(0, end + 1);
    return true;
}

HttpConnection::Step HttpConnection::step()
{
    QByteArray line;
    switch (m_state) {
    // These states work on whole lines, so one is taken here for all of them. A buffer of more
    // than 64 KiB without a line end fails the reply instead of growing on.
    case State::StatusLine:
    case State::Headers:
    case State::ChunkSize:
    case State::ChunkEnd:
    case State::Trailer:
        if (!takeLine(line))
            return m_buffer.size() > kMaxLine ? fail() : Step::NeedMore;
        break;
    case State::Body:
    case State::ChunkData:
    case State::UntilClose:
        break;
    }

    switch (m_state) {
    case State::StatusLine: {
        // "HTTP/1.1 200 OK"
        const QList<QByteArray> parts = line.split(' ');
        bool ok = false;
        // For "HTTP/1.1 200 OK" the second part is "200". The code must have exactly three
        // characters and be at least 100, so "20" and "099" are both refused.
        const int status = parts.size() >= 2 && parts[1].size() == 3 ? parts[1].toInt(&ok) : 0;
        if (!line.startsWith("HTTP/1.") || !ok || status < 100)
            return fail();
        m_reply.status = status;
        // HTTP/1.1 keeps the connection unless told otherwise and HTTP/1.0 closes it; a Connection
        // header read later can change either.
        m_keepAlive = !line.startsWith("HTTP/1.0");
        m_state = State::Headers;
        return Step::Again;
    }
    case State::Headers: {
        if (line.isEmpty())
            return headersDone();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return fail();
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        if (name == "content-length") {
            bool ok = false;
            m_remaining = value.toLongLong(&ok);
            if (!ok || m_remaining < 0)
                return fail();
        } else if (name == "transfer-encoding") {
            // Chunked must be the last coding named, so "gzip, chunked" counts; the body is then
            // passed on still compressed.
            m_chunked = value.endsWith("chunked");
        } else if (name == "connection") {
            if (value.contains("close"))
                m_keepAlive = false;
            else if (value.contains("keep-alive"))
                m_keepAlive = true;
        }
        return Step::Again;
    }
    case State::ChunkSize: {
        bool ok = false;
        // The size is hexadecimal and anything after a semicolon is ignored: "1A;x=1" means 26
        // bytes. Size 0 marks the last chunk, after which only trailer lines and an empty line
        // follow.
        const qint64 size = line.split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return fail();
        m_remaining = size;
        m_state = size == 0 ? State::Trailer : State::ChunkData;
        return Step::Again;
    }
    case State::ChunkEnd:
        if (!line.isEmpty())
            return fail();
        m_state = State::ChunkSize;
        return Step::Again;
    case State::Trailer:
        if (!line.isEmpty())
            return Step::Again;
        finish(true);
        return Step::Finished;
    case State::Body:
    case State::ChunkData: {
        // Takes no more than the body or chunk still lacks; with 10 bytes due and 4 in the buffer,
        // 6 remain and the state is kept for the next arrival. A length of 0 finishes at once,
        // without waiting for data.
        const qsizetype n = qMin<qint64>(m_remaining, m_buffer.size());
        m_reply.body += m_buffer.left(n);
        m_buffer.remove(0, n);
        m_remaining -= n;
        if (m_remaining > 0)
            return Step::NeedMore;
        if (m_state == State::ChunkData) {
            m_state = State::ChunkEnd;
            return Step::Again;
        }
        finish(true);
        return Step::Finished;
    }
    case State::UntilClose:
        m_reply.body += m_buffer;
        // No length marks the end here, so this state never finishes by itself; onClosed() ends
        // the reply when the connection goes.
        m_buffer.clear();
        return Step::NeedMore;
    }
    return Step::NeedMore;
}

HttpConnection::Step HttpConnection::headersDone()
{
    const int status = m_reply.status;
    // After a 100, the status line of the real reply is read from the same buffer, and the length
    // and coding of the interim one are forgotten.
    if (status < 200) { // an interim reply; the real one follows
        m_state = State::StatusLine;
        m_remaining = -1;
        m_chunked = false;
        return Step::Again;
    }
    // These statuses carry no body even when a Content-Length is given, so waiting for one would
    // run into the timeout.
    if (status == 204 || status == 304)
        m_remaining = 0;
    // Chunked coding wins over a Content-Length. With neither, the body runs until the connection
    // closes, so that connection cannot be used again.
    if (m_chunked) {
        m_state = State::ChunkSize;
    } else if (m_remaining >= 0) {
        m_state = State::Body;
    } else {
        m_state = State::UntilClose;
        m_keepAlive = false;
    }
    return Step::Again;
}

HttpConnection::Step HttpConnection::fail()
{
    finish(false);
    return Step::Finished;
}

void HttpConnection::finish(bool complete)
{
    m_timer.stop();
    m_deadline.stop();
    // A failed or closing reply leaves the connection in an unknown state; so do bytes past the reply.
    if (!complete || !m_keepAlive || !m_buffer.isEmpty())
        dropSocket();
    m_reply.complete = complete;
    // Moved out before the callback, which gets the status and the body read so far even when the
    // reply is incomplete.
    const Reply reply = std::exchange(m_reply, Reply());
    m_buffer.clear();
    // The callback may send the next request at once: nothing of this one is touched after it.
    if (auto done = std::exchange(m_done, nullptr))
        done(reply);
}

void HttpConnection::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    // The member is cleared and the signals are cut before abort(), so that closing does not lead
    // back into onClosed(). The deletion is deferred because this may run inside one of the
    // socket's own signals.
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
