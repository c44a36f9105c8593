#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <utility>

class QTcpSocket;

// One persistent HTTP/1.1 connection to one server (http or https), one request at
// a time. Made for the sync push: Qt's own client reads each reply's head a byte per
// system call on a thread of its own, which caps a long ordered push.
class HttpConnection : public QObject
{
    Q_OBJECT
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    struct Reply
    {
        int status = 0;        // 0 until a status line was read
        QByteArray body;
        bool complete = false; // false: refused, dropped, cut, unreadable or timed out
    };

    // `server` gives the scheme, host and port; `timeoutMs` is the longest silence
    // while a request waits for its reply.
    HttpConnection(const QUrl &server, int timeoutMs, QObject *parent = nullptr);
    ~HttpConnection() override;

    // The longest reply (status line, headers and body) read before the request fails,
    // and the longest time a request may take in all, however steadily its reply
    // arrives (0: no such limit, the default for both).
    void setReplyLimit(qint64 maxBytes) { m_maxReplyBytes = maxBytes; }
    void setDeadline(int ms);

    // Sends one request (`target` is the encoded path) and calls `done` exactly once,
    // possibly from inside a later request's call. Not to be called while one is open.
    void request(const QByteArray &method, const QByteArray &target, const Headers &headers,
                 const QByteArray &body, std::function<void(const Reply &)> done);

private:
    enum class State { StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, UntilClose };
    enum class Step { NeedMore, Again, Finished };

    void start();
    void onReadyRead();
    void onClosed(bool closedByPeer);
    Step step();
    bool takeLine(QByteArray &line);
    Step headersDone();
    Step fail();
    void finish(bool complete);
    void dropSocket();

    QUrl m_server;
    QPointer<QTcpSocket> m_socket;
    QTimer m_timer;
    QTimer m_deadline;
    qint64 m_maxReplyBytes = 0;
    qint64 m_replyBytes = 0;
    QByteArray m_request;
    std::function<void(const Reply &)> m_done;
    bool m_retried = false;

    QByteArray m_buffer;
    State m_state = State::StatusLine;
    Reply m_reply;
    qint64 m_remaining = -1;
    bool m_chunked = false;
    bool m_keepAlive = true;
    bool m_gotBytes = false;
};
