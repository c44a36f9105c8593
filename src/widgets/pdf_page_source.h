#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class PdfParts;

// The pages of a PDF file for a preview, read on the preview thread (one thread serves
// every preview of the program): the file is opened there, a page is measured and
// rendered there when it is asked for, and the file is closed there when the source
// goes. The PDF library answers a page's size only after checking that page in the
// file, so the sizes of a document of thousands of pages are never asked at once: a page
// counts as the size of the nearest measured page before it (the first page is measured
// as the file opens) until it is rendered itself.
//
// A file of at most `openAtOnceBytes` (a few hundred pages) opens before the constructor
// returns, in a few milliseconds; a larger one opens meanwhile, and opened() tells when.
//
// A document still being written (PdfParts) is read from its parts in memory as they
// come: it opens with its first part, counts the pages it will have once the writer
// knows it (the pages written so far until then), and a page asked for before its part
// has come is rendered once it comes; grown() tells of each part.
class PdfPageSource : public QObject
{
    Q_OBJECT

public:
    enum class Status { Opening, Ready, Unreadable };

    static constexpr qint64 kOpenAtOnceBytes = 1 << 20;
    // Documents of up to this many pages have all their pages measured as they open.
    static constexpr int kMeasuredOnOpening = 32;

    struct Want
    {
        int page = 0;
        int width = 0; // in device pixels
        bool operator==(const Want &other) const { return page == other.page && width == other.width; }
    };

    explicit PdfPageSource(const QString &file, QObject *parent = nullptr, qint64 openAtOnceBytes = kOpenAtOnceBytes);
    // The pages of a document being written; its first part must have come.
    explicit PdfPageSource(std::shared_ptr<PdfParts> parts, QObject *parent = nullptr);
    ~PdfPageSource() override;

    const QString &file() const { return m_file; }
    Status status() const { return m_status; }
    // 0 until the file is open.
    int pageCount() const { return m_pageCount; }
    // In points: measured, or counted as the nearest measured page before it.
    QSizeF pageSize(int page) const;
    bool isMeasured(int page) const;
    int measuredCount() const { return m_measuredCount; }
    // Pages rendered so far, at any width.
    int renderedCount() const { return m_renderedCount; }
    // Whether the page is there to be rendered (a part being written: written already).
    bool isWritten(int page) const;
    // Whether every page is there (always for a file).
    bool isWhole() const;
    // The pages there to be rendered.
    int writtenCount() const;

    // Asks for these pages, the most wanted first, each `width` device pixels wide (its
    // height follows its own size); replaces the pages asked before and not yet begun.
    void want(const std::vector<Want> &pages);

    struct Session;

Q_SIGNALS:
    // The file was opened, or found unreadable.
    void opened();
    // A page asked for, with its own size measured (pageSize() answers it from now on).
    // `laidOut` tells whether the sizes of this page or of the pages after it changed.
    void pageRendered(int page, const QImage &image, bool laidOut);
    // More pages of a document being written came, or its page count became known.
    void grown();
    // Pages of a document being written were written again (the later part is shown).
    void rewritten(int first, int count);

private:
    void takeOpening();
    // The parts that came since the last look, handed to the preview thread.
    void takeParts();
    void takeRendered(const Want &want, const QSizeF &points, const QImage &image);
    // Measured sizes from `page` on, given to the unmeasured pages after it.
    bool setMeasured(int page, const QSizeF &points);

    QString m_file;
    std::shared_ptr<Session> m_session;
    std::shared_ptr<PdfParts> m_parts;
    int m_listener = 0;
    size_t m_partsTaken = 0;
    std::vector<bool> m_pageWritten; // of a document being written, each page's
    int m_writtenPages = 0;
    Status m_status = Status::Opening;
    int m_pageCount = 0;
    std::vector<QSizeF> m_sizes;
    std::vector<bool> m_measured;
    int m_measuredCount = 0;
    int m_renderedCount = 0;
};
