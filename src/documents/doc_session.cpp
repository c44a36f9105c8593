/*
 * Holds a per-thread pointer to the session in charge, with a cache of fonts and one of laid-out
 * texts behind it. DocText finds the session through current(), asks shaped() before laying out a
 * text and hands a new layout to keep() after a miss. Without a session it does the same work
 * uncached.
 */
#include "documents/doc_session.h"

#include "documents/doc_fonts.h"

#include <QFontMetricsF>
#include <cstring>

namespace {
thread_local DocSession *t_current = nullptr;

quint64 bitsOf(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

size_t qHash(const DocShapeKey &key, size_t seed)
{
    return qHashMulti(seed, key.text, bitsOf(key.lineWidth), bitsOf(key.size), bitsOf(key.letterSpacing), key.maxLines,
                      key.bold, key.oneLine, int(key.direction));
}

DocSession::DocSession()
{
    if (!t_current) {
        t_current = this;
        m_installed = true;
    }
}

DocSession::~DocSession()
{
    // Only the session that set the pointer clears it, so a nested one can end without closing the
    // outer one.
    if (m_installed)
        t_current = nullptr;
}

DocSession *DocSession::current()
{
    return t_current;
}

// The reference points into the hash, and a later call that adds a face may move the entries: copy
// what is needed before asking for another.
const DocSession::Face &DocSession::face(double size, bool bold)
{
    const quint64 key = (bitsOf(size) << 1) | (bold ? 1 : 0); // sizes are positive: the sign bit is free
    auto it = m_faces.find(key);
    if (it == m_faces.end()) {
        Face face{DocFonts::font(size, bold)};
        const QFontMetricsF metrics(face.font);
        face.ascent = metrics.ascent();
        face.descent = metrics.descent();
        it = m_faces.insert(key, face);
    }
    return *it;
}

std::shared_ptr<const DocShapedText> DocSession::shaped(const DocShapeKey &key)
{
    if (const auto it = m_texts.constFind(key); it != m_texts.cend())
        return *it;
    const auto old = m_older.constFind(key);
    if (old == m_older.cend())
        return nullptr;
    // This copy keeps the text alive: keep() may replace m_older, which destroys the entry that
    // was just found. Keeping it again carries it into the current generation.
    std::shared_ptr<const DocShapedText> text = *old;
    keep(key, text);
    return text;
}

void DocSession::keep(const DocShapeKey &key, std::shared_ptr<const DocShapedText> text)
{
    // Each generation holds at most 2048 texts, half the limit, so the two together stay within
    // 4096.
    if (m_texts.size() >= kTextLimit / 2) {
        m_older = std::move(m_texts);
        m_texts.clear();
    }
    m_texts.insert(key, std::move(text));
}
