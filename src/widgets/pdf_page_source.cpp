#include "widgets/pdf_page_source.h"

#include "documents/pdf_parts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPdfDocument>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// What the interface thread and the preview thread share of one source.
struct PdfPageSource::Session
{
    explicit Session(QString path) : file(std::move(path)) {}

    // A part of a document being written: its bytes, opened on the preview thread.
    struct Piece
    {
        int first = 0;
        int count = 0;
        QByteArray pdf;
        // The preview thread's own.
        std::unique_ptr<QBuffer> buffer;
        std::unique_ptr<QPdfDocument> document;

        QPdfDocument *opened()
        {
            if (!document) {
                buffer = std::make_unique<QBuffer>();
                buffer->setData(pdf);
                buffer->open(QIODevice::ReadOnly);
                document = std::make_unique<QPdfDocument>();
                document->load(buffer.get());
            }
            return document->status() == QPdfDocument::Status::Ready ? document.get() : nullptr;
        }
    };

    const QString file; // empty for a document being written
    PdfPageSource *owner = nullptr; // the interface thread's: null once the source has gone
    // The parts come under the preview thread's mutex; the list only grows.
    std::vector<std::shared_ptr<Piece>> pieces;
    // The document being written, handed over when the source goes, so that its bytes
    // (tens of megabytes for a long report) are let go here rather than on the interface.
    std::shared_ptr<PdfParts> parts;

    // Under the preview thread's mutex.
    bool openDone = false;
    bool closing = false;
    int pageCount = 0; // 0: unreadable
    std::vector<QSizeF> openingSizes;
    std::deque<Want> wanted;
    std::vector<Want> underway; // taken by the preview thread and not yet handed over

    // The preview thread's own.
    std::unique_ptr<QPdfDocument> document;

    static void handOpening(const std::shared_ptr<Session> &session)
    {
        if (session->owner)
            session->owner->takeOpening();
    }
    static void handRendered(const std::shared_ptr<Session> &session, const Want &want, const QSizeF &points,
                             const QImage &image)
    {
        if (session->owner)
            session->owner->takeRendered(want, points, image);
    }
};

namespace {

using SessionPtr = std::shared_ptr<PdfPageSource::Session>;

// The one thread that opens, renders and closes the previews' files, so that neither
// the PDF library's work nor its lock (it serves one caller at a time) holds up the
// interface. Started with the first preview; stopped, its files closed, when the
// application object goes.
class PreviewThread
{
public:
    static PreviewThread &instance()
    {
        if (!s_instance) {
            s_instance = new PreviewThread;
            qAddPostRoutine([] {
                delete s_instance;
                s_instance = nullptr;
            });
        }
        return *s_instance;
    }
    static PreviewThread *existing() { return s_instance; }

    ~PreviewThread()
    {
        {
            std::lock_guard lock(mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void add(const SessionPtr &session)
    {
        {
            std::lock_guard lock(mutex);
            m_sessions.push_back(session);
        }
        m_wake.notify_all();
    }
    void wake() { m_wake.notify_all(); }

    std::mutex mutex;
    std::condition_variable opened;

private:
    PreviewThread() : m_thread([this] { loop(); }) {}

    // Opening first (a preview may be waiting for it), then the pages asked for, then
    // closing the files of previews gone.
    SessionPtr next(bool &open, bool &close) const
    {
        for (const SessionPtr &s : m_sessions) {
            if (!s->openDone && !s->closing) {
                open = true;
                return s;
            }
        }
        for (const SessionPtr &s : m_sessions) {
            if (!s->closing && !s->wanted.empty())
                return s;
        }
        for (const SessionPtr &s : m_sessions) {
            if (s->closing) {
                close = true;
                return s;
            }
        }
        return nullptr;
    }

    void loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            bool open = false, close = false;
            SessionPtr session;
            m_wake.wait(lock, [&] { return m_stop || (session = next(open, close)) != nullptr; });
            if (m_stop)
                break;
            if (open) {
                // A document being written opens with its first part, measured whole; a
                // file is measured whole when short, by its first page when long.
                const std::shared_ptr<PdfPageSource::Session::Piece> first =
                    session->pieces.empty() ? nullptr : session->pieces.front();
                lock.unlock();
                std::vector<QSizeF> sizes;
                int count = 0;
                if (session->file.isEmpty()) {
                    if (QPdfDocument *document = first ? first->opened() : nullptr) {
                        count = first->first + std::max(0, document->pageCount());
                        for (int page = 0; first->first == 0 && page < document->pageCount(); ++page)
                            sizes.push_back(document->pagePointSize(page));
                    }
                } else {
                    auto document = std::make_unique<QPdfDocument>();
                    document->load(session->file);
                    count = document->status() == QPdfDocument::Status::Ready ? std::max(0, document->pageCount()) : 0;
                    const int measured = count <= PdfPageSource::kMeasuredOnOpening ? count : 1;
                    for (int page = 0; page < measured; ++page)
                        sizes.push_back(document->pagePointSize(page));
                    session->document = std::move(document);
                }
                lock.lock();
                session->pageCount = count;
                session->openingSizes = std::move(sizes);
                session->openDone = true;
                opened.notify_all();
                hand([session] { PdfPageSource::Session::handOpening(session); }, lock);
            } else if (close) {
                m_sessions.erase(std::find(m_sessions.begin(), m_sessions.end(), session));
                std::vector<std::shared_ptr<PdfPageSource::Session::Piece>> pieces;
                pieces.swap(session->pieces);
                std::shared_ptr<PdfParts> parts = std::move(session->parts);
                lock.unlock();
                session->document.reset();
                pieces.clear();
                parts.reset();
                session.reset();
                lock.lock();
            } else {
                const PdfPageSource::Want want = session->wanted.front();
                session->wanted.pop_front();
                session->underway.push_back(want);
                // The document that holds the page: the file, or the part written with it.
                QPdfDocument *document = session->document.get();
                int page = want.page;
                std::shared_ptr<PdfPageSource::Session::Piece> piece;
                if (session->file.isEmpty()) {
                    for (const auto &p : session->pieces)
                        if (want.page >= p->first && want.page < p->first + p->count)
                            piece = p;
                }
                lock.unlock();
                if (piece) {
                    document = piece->opened();
                    page = want.page - piece->first;
                }
                QSizeF points;
                QImage image;
                if (document && page >= 0 && page < document->pageCount()) {
                    points = document->pagePointSize(page);
                    if (points.width() > 0 && points.height() > 0) {
                        const QSize pixels(want.width, std::max(1, qRound(want.width * points.height() / points.width())));
                        image = document->render(page, pixels);
                    }
                }
                QMetaObject::invokeMethod(
                    qApp, [session, want, points, image] { PdfPageSource::Session::handRendered(session, want, points, image); },
                    Qt::QueuedConnection);
                lock.lock();
            }
        }
        // Stopping: every file open is closed here, where it was opened.
        std::vector<SessionPtr> sessions;
        sessions.swap(m_sessions);
        lock.unlock();
        for (const SessionPtr &s : sessions) {
            s->document.reset();
            s->pieces.clear();
        }
    }

    // Has `call` made on the interface thread; posted with the lock (held) let go, and
    // takes it again.
    template <typename Call> static void hand(Call call, std::unique_lock<std::mutex> &lock)
    {
        lock.unlock();
        QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
        lock.lock();
    }

    static inline PreviewThread *s_instance = nullptr;

    std::condition_variable m_wake;
    std::vector<SessionPtr> m_sessions;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace

PdfPageSource::PdfPageSource(const QString &file, QObject *parent, qint64 openAtOnceBytes)
    : QObject(parent)
    , m_file(file)
    , m_session(std::make_shared<Session>(file))
{
    m_session->owner = this;
    PreviewThread &thread = PreviewThread::instance();
    thread.add(m_session);
    const QFileInfo info(file);
    if (!info.exists() || info.size() <= openAtOnceBytes) {
        {
            std::unique_lock lock(thread.mutex);
            thread.opened.wait(lock, [this] { return m_session->openDone; });
        }
        takeOpening();
    }
}

PdfPageSource::PdfPageSource(std::shared_ptr<PdfParts> parts, QObject *parent)
    : QObject(parent)
    , m_session(std::make_shared<Session>(QString()))
    , m_parts(std::move(parts))
{
    m_session->owner = this;
    PreviewThread &thread = PreviewThread::instance();
    // Each part that comes is taken on the interface thread. Listened to before the parts
    // written so far are taken, so that a part (or the end) that comes in between is heard.
    std::weak_ptr<Session> weak = m_session;
    m_listener = m_parts->listen([weak] {
        QMetaObject::invokeMethod(
            qApp,
            [weak] {
                if (const auto session = weak.lock(); session && session->owner)
                    session->owner->takeParts();
            },
            Qt::QueuedConnection);
    });
    takeParts();
    thread.add(m_session);
    // The first part is a page or a few: opened at once.
    {
        std::unique_lock lock(thread.mutex);
        thread.opened.wait(lock, [this] { return m_session->openDone; });
    }
    takeOpening();
}

PdfPageSource::~PdfPageSource()
{
    if (m_parts)
        m_parts->forget(m_listener);
    m_session->owner = nullptr;
    PreviewThread *thread = PreviewThread::existing();
    if (!thread)
        return; // stopped: its files are closed
    {
        std::lock_guard lock(thread->mutex);
        m_session->closing = true;
        m_session->wanted.clear();
        m_session->parts = std::move(m_parts);
    }
    thread->wake();
}

void PdfPageSource::takeOpening()
{
    if (m_status != Status::Opening)
        return;
    PreviewThread *thread = PreviewThread::existing();
    if (!thread)
        return;
    std::vector<QSizeF> sizes;
    {
        std::lock_guard lock(thread->mutex);
        m_pageCount = m_session->pageCount;
        sizes = m_session->openingSizes;
    }
    if (m_parts && m_pageCount > 0)
        m_pageCount = std::max({m_pageCount, m_parts->pageCount(), int(m_pageWritten.size())});
    m_status = m_pageCount > 0 ? Status::Ready : Status::Unreadable;
    m_sizes.assign(size_t(m_pageCount), sizes.empty() ? QSizeF() : sizes.front());
    m_measured.assign(size_t(m_pageCount), false);
    for (size_t page = 0; page < sizes.size(); ++page)
        setMeasured(int(page), sizes[page]);
    Q_EMIT opened();
}

void PdfPageSource::takeParts()
{
    PreviewThread *thread = PreviewThread::existing();
    if (!m_parts || !thread)
        return;
    const std::vector<PdfParts::Part> parts = m_parts->partsAfter(m_partsTaken);
    m_partsTaken += parts.size();
    if (!parts.empty()) {
        std::lock_guard lock(thread->mutex);
        for (const PdfParts::Part &part : parts) {
            auto piece = std::make_shared<Session::Piece>();
            piece->first = part.first;
            piece->count = part.count;
            piece->pdf = part.pdf;
            m_session->pieces.push_back(std::move(piece));
        }
    }
    for (const PdfParts::Part &part : parts) {
        if (m_pageWritten.size() < size_t(part.first + part.count))
            m_pageWritten.resize(size_t(part.first + part.count), false);
        bool again = false;
        for (int page = part.first; page < part.first + part.count; ++page) {
            again = again || m_pageWritten[size_t(page)];
            m_writtenPages += m_pageWritten[size_t(page)] ? 0 : 1;
            m_pageWritten[size_t(page)] = true;
        }
        if (again)
            Q_EMIT rewritten(part.first, part.count);
    }
    if (m_status != Status::Ready)
        return;
    // The pages known so far: those the writer announced, or those written.
    const int count = std::max(m_parts->pageCount(), int(m_pageWritten.size()));
    if (count > m_pageCount) {
        const QSizeF size = m_sizes.empty() ? QSizeF() : m_sizes.back();
        m_sizes.resize(size_t(count), size);
        m_measured.resize(size_t(count), false);
        m_pageCount = count;
    }
    Q_EMIT grown();
}

bool PdfPageSource::isWritten(int page) const
{
    if (!m_parts)
        return page >= 0 && page < m_pageCount;
    return page >= 0 && size_t(page) < m_pageWritten.size() && m_pageWritten[size_t(page)];
}

bool PdfPageSource::isWhole() const
{
    return !m_parts || (m_parts->isFinished() && m_writtenPages >= m_pageCount);
}

int PdfPageSource::writtenCount() const
{
    return m_parts ? m_writtenPages : m_pageCount;
}

QSizeF PdfPageSource::pageSize(int page) const
{
    return page >= 0 && page < m_pageCount ? m_sizes[size_t(page)] : QSizeF();
}

bool PdfPageSource::isMeasured(int page) const
{
    return page >= 0 && page < m_pageCount && m_measured[size_t(page)];
}

bool PdfPageSource::setMeasured(int page, const QSizeF &points)
{
    if (!m_measured[size_t(page)]) {
        m_measured[size_t(page)] = true;
        ++m_measuredCount;
    }
    if (m_sizes[size_t(page)] == points)
        return false;
    m_sizes[size_t(page)] = points;
    for (size_t after = size_t(page) + 1; after < m_sizes.size() && !m_measured[after]; ++after)
        m_sizes[after] = points;
    return true;
}

void PdfPageSource::want(const std::vector<Want> &pages)
{
    PreviewThread *thread = PreviewThread::existing();
    if (m_status != Status::Ready || !thread)
        return;
    {
        std::lock_guard lock(thread->mutex);
        m_session->wanted.clear();
        for (const Want &w : pages) {
            const auto &underway = m_session->underway;
            if (w.page >= 0 && w.page < m_pageCount && w.width > 0 && isWritten(w.page)
                && std::find(underway.begin(), underway.end(), w) == underway.end())
                m_session->wanted.push_back(w);
        }
    }
    thread->wake();
}

void PdfPageSource::takeRendered(const Want &want, const QSizeF &points, const QImage &image)
{
    const int page = want.page;
    if (PreviewThread *thread = PreviewThread::existing()) {
        std::lock_guard lock(thread->mutex);
        auto &underway = m_session->underway;
        const auto at = std::find(underway.begin(), underway.end(), want);
        if (at != underway.end())
            underway.erase(at);
    }
    if (image.isNull() || page < 0 || page >= m_pageCount)
        return;
    const bool laidOut = setMeasured(page, points);
    ++m_renderedCount;
    Q_EMIT pageRendered(page, image, laidOut);
}
