#pragma once

#include <QByteArray>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

// The pages of a document while it is being written, for a preview that shows them
// before the whole is done: the writer (any thread, several at once) adds each run of
// pages as a PDF file of its own in memory as soon as the run is painted, and tells how
// many pages the document will have once that is known; a reader takes what has come
// so far. The listeners are called on the writer's thread after each change (they post
// to their own thread).
class PdfParts
{
public:
    struct Part
    {
        QByteArray pdf; // a whole PDF file of `count` pages
        int first = 0;  // the document's index of its first page
        int count = 0;
    };

    // A run of pages written.
    void add(Part part);
    // The document's pages in all, once known.
    void setPageCount(int pages);
    // No more parts come: the document is whole, or it failed or was stopped.
    void finish();

    // The parts added after the first `taken`, in the order they came.
    std::vector<Part> partsAfter(size_t taken) const;
    size_t partCount() const;
    // The pages in all; 0 while not known.
    int pageCount() const;
    int pagesWritten() const;
    bool isFinished() const;

    // Calls `listener` after each change until forget(answered id).
    int listen(std::function<void()> listener);
    void forget(int id);

private:
    void tell();

    mutable std::mutex m_mutex;
    std::vector<Part> m_parts;
    int m_pageCount = 0;
    int m_written = 0;
    bool m_finished = false;
    int m_nextListener = 0;
    std::map<int, std::function<void()>> m_listeners;
};
