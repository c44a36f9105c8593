#include "utils/plain_text.h"

#include <algorithm>
#include <vector>

namespace PlainText {
namespace {

bool isControl(char32_t c, bool multiLine)
{
    if (multiLine && (c == u'\t' || c == u'\n' || c == u'\r'))
        return false;
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// What a character is to the pairing of directional controls.
enum class Bidi { None, OpensIsolate, ClosesIsolate, OpensEmbedding, ClosesEmbedding, EndsParagraph };

Bidi bidiOf(char32_t c, bool multiLine)
{
    switch (c) {
    case 0x2066: // LRI
    case 0x2067: // RLI
    case 0x2068: // FSI
        return Bidi::OpensIsolate;
    case 0x2069: // PDI
        return Bidi::ClosesIsolate;
    case 0x202a: // LRE
    case 0x202b: // RLE
    case 0x202d: // LRO
    case 0x202e: // RLO
        return Bidi::OpensEmbedding;
    case 0x202c: // PDF
        return Bidi::ClosesEmbedding;
    case 0x2029: // paragraph separator
        return Bidi::EndsParagraph;
    case u'\n':
    case u'\r':
        // A line end of a text of one line is dropped: it ends no paragraph there.
        return multiLine ? Bidi::EndsParagraph : Bidi::None;
    default:
        return Bidi::None;
    }
}

// Marks the unpaired directional controls of a text given as (index, kind) in order,
// through `drop(index)`.
class Pairing
{
public:
    template <typename Drop> void add(size_t index, Bidi kind, Drop &&drop)
    {
        switch (kind) {
        case Bidi::None:
            return;
        case Bidi::OpensIsolate:
        case Bidi::OpensEmbedding:
            m_open.push_back({index, kind == Bidi::OpensIsolate});
            return;
        case Bidi::ClosesEmbedding:
            // Only an embedding opened inside the current isolate.
            if (!m_open.empty() && !m_open.back().isolate)
                m_open.pop_back();
            else
                drop(index);
            return;
        case Bidi::ClosesIsolate: {
            const auto isolate = std::find_if(m_open.rbegin(), m_open.rend(), [](const Open &o) { return o.isolate; });
            if (isolate == m_open.rend()) {
                drop(index);
                return;
            }
            // The embeddings still open inside it end here, without their closer.
            while (!m_open.back().isolate) {
                drop(m_open.back().index);
                m_open.pop_back();
            }
            m_open.pop_back();
            return;
        }
        case Bidi::EndsParagraph:
            finish(drop);
            return;
        }
    }
    template <typename Drop> void finish(Drop &&drop)
    {
        for (const Open &o : m_open)
            drop(o.index);
        m_open.clear();
    }

private:
    struct Open
    {
        size_t index;
        bool isolate;
    };
    std::vector<Open> m_open;
};

// Decodes the UTF-8 sequence at `i` (its length in `length`); U+FFFD with length 1
// for an invalid one, which is kept as it is.
char32_t decodeAt(const std::string &s, size_t i, size_t &length)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    length = 1;
    if (lead < 0x80)
        return lead;
    const size_t n = lead >= 0xf8 ? 0 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (n == 0 || i + n > s.size())
        return 0xfffd;
    char32_t c = lead & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xc0) != 0x80)
            return 0xfffd;
        c = (c << 6) | (b(k) & 0x3f);
    }
    // An overlong form, a surrogate or a value past U+10FFFF is no character.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff)
        return 0xfffd;
    length = n;
    return c;
}

// Whether the text holds a character that may be dropped: a control character, or a
// directional control that opens or closes (a paragraph's end only closes them).
bool holdsCandidate(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const Bidi kind = bidiOf(c.unicode(), false);
        return isControl(c.unicode(), false) || (kind != Bidi::None && kind != Bidi::EndsParagraph);
    });
}

} // namespace

std::vector<bool> droppedAt(const QString &text, bool multiLine)
{
    std::vector<bool> dropped(size_t(text.size()), false);
    Pairing pairing;
    const auto drop = [&](size_t index) { dropped[index] = true; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (isControl(c, multiLine))
            dropped[size_t(i)] = true;
        else
            pairing.add(size_t(i), bidiOf(c, multiLine), drop);
    }
    pairing.finish(drop);
    return dropped;
}

bool hasControl(const QString &text, bool multiLine)
{
    // Most texts hold no candidate at all: they are left without pairing anything.
    if (!holdsCandidate(text))
        return false;
    const std::vector<bool> dropped = droppedAt(text, multiLine);
    return std::find(dropped.begin(), dropped.end(), true) != dropped.end();
}

QString clean(const QString &text, bool multiLine)
{
    if (!holdsCandidate(text))
        return text;
    const std::vector<bool> dropped = droppedAt(text, multiLine);
    if (std::find(dropped.begin(), dropped.end(), true) == dropped.end())
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!dropped[size_t(i)])
            out.append(text[i]);
    return out;
}

int keptBefore(const QString &text, int position, bool multiLine)
{
    const std::vector<bool> dropped = droppedAt(text, multiLine);
    const auto end = dropped.begin() + std::clamp<qsizetype>(position, 0, text.size());
    return int(std::count(dropped.begin(), end, false));
}

std::string clean(const std::string &utf8, bool multiLine)
{
    // Without a byte below 0x20, DEL, or the first byte of U+0080-U+009F (C2) or of the
    // directional controls (E2), there is nothing to drop.
    if (std::none_of(utf8.begin(), utf8.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7f || byte == 0xc2 || byte == 0xe2;
        }))
        return utf8;
    // The byte ranges dropped, found in one pass; the text is copied without them.
    std::vector<std::pair<size_t, size_t>> dropped; // start, length
    Pairing pairing;
    std::vector<size_t> unpaired;
    for (size_t i = 0; i < utf8.size();) {
        size_t length = 1;
        const char32_t c = decodeAt(utf8, i, length);
        if (isControl(c, multiLine))
            dropped.emplace_back(i, length);
        else if (const Bidi kind = bidiOf(c, multiLine); kind != Bidi::None)
            pairing.add(i, kind, [&](size_t at) { unpaired.push_back(at); });
        i += length;
    }
    pairing.finish([&](size_t at) { unpaired.push_back(at); });
    if (dropped.empty() && unpaired.empty())
        return utf8;
    for (const size_t at : unpaired)
        dropped.emplace_back(at, 3); // every directional control is three bytes
    std::sort(dropped.begin(), dropped.end());
    std::string out;
    out.reserve(utf8.size());
    size_t from = 0;
    for (const auto &[start, length] : dropped) {
        out.append(utf8, from, start - from);
        from = start + length;
    }
    out.append(utf8, from, std::string::npos);
    return out;
}

} // namespace PlainText
