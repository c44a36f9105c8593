/*
 * Keeps the growing list of parts and its counters under one mutex, shared by writers and readers.
 * Each change is stored under the lock and announced by tell() afterwards. A reader passes
 * partsAfter() the number of parts it already has and gets copies of the rest.
 */
#include "documents/pdf_parts.h"

void PdfParts::add(Part part)
{
    {
        std::lock_guard lock(m_mutex);
        m_written += part.count;
        m_parts.push_back(std::move(part));
    }
    // tell() locks the same mutex, which is not recursive, so the block above must end first.
    tell();
}

void PdfParts::setPageCount(int pages)
{
    {
        std::lock_guard lock(m_mutex);
        m_pageCount = pages;
    }
    tell();
}

void PdfParts::finish()
{
    {
        std::lock_guard lock(m_mutex);
        // A second call changes nothing and calls no listener.
        if (m_finished)
            return;
        m_finished = true;
    }
    tell();
}

std::vector<PdfParts::Part> PdfParts::partsAfter(size_t taken) const
{
    std::lock_guard lock(m_mutex);
    if (taken >= m_parts.size())
        return {};
    return {m_parts.begin() + qsizetype(taken), m_parts.end()};
}

size_t PdfParts::partCount() const
{
    std::lock_guard lock(m_mutex);
    return m_parts.size();
}

int PdfParts::pageCount() const
{
    std::lock_guard lock(m_mutex);
    return m_pageCount;
}

int PdfParts::pagesWritten() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

bool PdfParts::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

int PdfParts::listen(std::function<void()> listener)
{
    std::lock_guard lock(m_mutex);
    // Ids start at 1. Earlier changes are not announced to the new listener.
    const int id = ++m_nextListener;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void PdfParts::forget(int id)
{
    std::lock_guard lock(m_mutex);
    m_listeners.erase(id);
}

void PdfParts::tell()
{
    // The calls go through a copy, without the lock, so a listener may itself read the parts.
    std::vector<std::function<void()>> listeners;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &[id, listener] : m_listeners)
            listeners.push_back(listener);
    }
    for (const auto &listener : listeners)
        listener();
}
