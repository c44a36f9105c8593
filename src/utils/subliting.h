#pragma once

#include <QList>
#include <stdexcept>

// Cuts a list into pages for the A4 documents.
namespace Subliting {

// length / size + 1 chunks, every one full but the last, which holds the rest: a
// length that is a multiple of `size` (an empty list included) ends with an empty
// chunk. A size below 1 is refused.
template <typename T> QList<QList<T>> chunkArray(const QList<T> &list, qsizetype size)
{
    if (size < 1)
        throw std::invalid_argument("chunk size must be at least 1");
    const qsizetype count = list.size() / size + 1;
    QList<QList<T>> chunks;
    chunks.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype start = i * size;
        chunks.append(list.mid(start, qMin(size, list.size() - start)));
    }
    return chunks;
}

} // namespace Subliting
