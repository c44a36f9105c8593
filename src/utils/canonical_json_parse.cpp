// A JSON reader giving the values Json::parse gives, with each array and object made at
// its final size: the library's parser grows them element by element, and the copies
// and freed blocks of a large catalog file cost more than the reading itself.
#include "utils/canonical_json.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include <locale.h>

namespace CanonicalJson {

namespace {

using JsonMember = std::pair<std::string, Json>;

// The real a number token stands for, as strtod reads it in the "C" locale: what the
// library's parser does (it swaps the point for the locale's own). None when it is not
// finite, which the library refuses.
std::optional<double> realOfToken(const char *begin, const char *end)
{
    double value = 0;
    // Stopping short of `end` counts as a failure too, so a value is taken only when the whole
    // token was used.
    const auto r = std::from_chars(begin, end, value, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == end)
        return value;
    // Out of range: overflow is refused, an underflow gives what strtod gives.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // strtod_l needs a terminating null, which a token inside the text does not have. 1e400
    // becomes infinite there and is refused.
    const std::string token(begin, end);
    value = strtod_l(token.c_str(), nullptr, cLocale);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// A recursive descent reader for one text. run() calls readValue(), which picks a method by the
// first character; readObject() and readArray() call it again for what they hold. When a method
// returns false the whole parse is given up, with the position and the two stacks left as they
// were, so a reader is good for one run() only. Along the way, whatever encode() would have
// written differently clears m_canonical, which is not set again.
class JsonTextReader
{
    // The number of members from which an object's keys go into a map; below it, a scan of the
    // members finds repeats.
    static constexpr size_t kKeySetFrom = 32;

public:
    // Keeps pointers into the text, which must outlive the reader.
    JsonTextReader(std::string_view text, int maxDepth)
        : m_p(text.data()), m_end(text.data() + text.size()), m_maxDepth(maxDepth)
    {
    }

    std::optional<Json> run()
    {
        // An opening byte-order mark is passed over; a partial one is refused.
        if (m_p < m_end && static_cast<unsigned char>(*m_p) == 0xEF) {
            if (m_end - m_p < 3 || static_cast<unsigned char>(m_p[1]) != 0xBB
                || static_cast<unsigned char>(m_p[2]) != 0xBF)
                return std::nullopt;
            m_p += 3;
            // encode() writes no byte-order mark, so a text with one cannot be canonical.
            m_canonical = false;
        }
        Json value;
        // Depth 0 is outside any container and the outermost array or object has depth 1: with
        // maxDepth 1, [1] is read and [[1]] refused.
        if (!readValue(value, 0))
            return std::nullopt;
        skipSpace();
        // Anything but whitespace after the value refuses the text, as in "1 2".
        if (m_p != m_end)
            return std::nullopt;
        return value;
    }

    // Has a meaning only after run() has returned a value.
    bool isCanonical() const { return m_canonical; }

private:
    void skipSpace()
    {
        // Whitespace between tokens is passed over here, so comparing the positions is enough to
        // notice it.
        const char *from = m_p;
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
        if (m_p != from)
            m_canonical = false;
    }

    // Does not look at what follows the word: in "truex" the x is left over and refused by the
    // caller, which expects a comma, a closing bracket or the end.
    bool literal(const char *word, size_t length)
    {
        if (static_cast<size_t>(m_end - m_p) < length || std::memcmp(m_p, word, length) != 0)
            return false;
        m_p += length;
        return true;
    }

    bool readValue(Json &out, int depth)
    {
        skipSpace();
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{':
            return readObject(out, depth + 1);
        case '[':
            return readArray(out, depth + 1);
        case '"': {
            std::string text;
            if (!readString(text))
                return false;
            out = std::move(text);
            return true;
        }
        case 't':
            // Set before the word is checked; this does no harm because a false return discards
            // the whole result.
            out = true;
            return literal("true", 4);
        case 'f':
            out = false;
            return literal("false", 5);
        case 'n':
            out = nullptr;
            return literal("null", 4);
        default:
            return readNumber(out);
        }
    }

    bool readObject(Json &out, int depth)
    {
        if (depth > m_maxDepth)
            return false;
        ++m_p; // '{'
        // m_members is one stack for all open objects. This object's members start at `first`; a
        // nested object puts its own above them and removes them before it returns, so everything
        // from `first` on is this object's again.
        const size_t first = m_members.size();
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            out = Json::object();
            return true;
        }
        // Large objects look their keys up in a map; small ones compare in place.
        std::unordered_map<std::string, size_t> keys;
        for (;;) {
            skipSpace();
            // Also refuses a trailing comma: after the comma in {"a":1,} a quote must follow, not
            // the brace.
            if (m_p == m_end || *m_p != '"')
                return false;
            std::string key;
            if (!readString(key))
                return false;
            skipSpace();
            if (m_p == m_end || *m_p != ':')
                return false;
            ++m_p;
            Json value;
            if (!readValue(value, depth))
                return false;
            // A repeated key keeps its first place and takes the later value.
            const size_t count = m_members.size() - first;
            // Fills the map once, when a key arrives with 32 members already held. It stores
            // positions, not pointers, because m_members may move its storage as it grows.
            if (count == kKeySetFrom && keys.empty())
                for (size_t i = first; i < m_members.size(); ++i)
                    keys.emplace(m_members[i].first, i);
            // The size stands for "not found": it is the place a new member will get.
            size_t at = m_members.size();
            if (count < kKeySetFrom) {
                for (size_t i = first; i < m_members.size(); ++i)
                    if (m_members[i].first == key) {
                        at = i;
                        break;
                    }
            } else if (const auto it = keys.find(key); it != keys.end()) {
                at = it->second;
            }
            if (at < m_members.size()) {
                m_members[at].second = std::move(value);
                // Writing the value again would give the key once, so a text that repeats a key is
                // not canonical.
                m_canonical = false;
            } else {
                // The key must be copied into the map before the next step moves it away.
                if (count >= kKeySetFrom)
                    keys.emplace(key, at);
                m_members.emplace_back(std::move(key), std::move(value));
            }
            skipSpace();
            if (m_p == m_end)
                return false;
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p != '}')
                return false;
            ++m_p;
            break;
        }
        out = Json::object();
        // Reaches the vector beneath the ordered object, so that it can be reserved at its final
        // size. Appending there looks up no keys, which relies on repeated keys having been merged
        // above.
        auto &members = static_cast<std::vector<std::pair<const std::string, Json>> &>(
            out.get_ref<Json::object_t &>());
        members.reserve(m_members.size() - first);
        for (size_t i = first; i < m_members.size(); ++i)
            members.emplace_back(std::move(m_members[i].first), std::move(m_members[i].second));
        // Drops the emptied entries so that the enclosing object finds its own members on top; the
        // stack keeps its capacity for the next object.
        m_members.resize(first);
        return true;
    }

    bool readArray(Json &out, int depth)
    {
        if (depth > m_maxDepth)
            return false;
        ++m_p; // '['
        // Works like the member stack: elements from `first` on belong to this array, and nested
        // arrays clear theirs before returning.
        const size_t first = m_elements.size();
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            out = Json::array();
            return true;
        }
        for (;;) {
            Json value;
            // A trailing comma is refused here, since "]" cannot begin a value and fails in
            // readNumber().
            if (!readValue(value, depth))
                return false;
            m_elements.push_back(std::move(value));
            skipSpace();
            if (m_p == m_end)
                return false;
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p != ']')
                return false;
            ++m_p;
            break;
        }
        out = Json::array();
        auto &elements = out.get_ref<Json::array_t &>();
        elements.reserve(m_elements.size() - first);
        for (size_t i = first; i < m_elements.size(); ++i)
            elements.push_back(std::move(m_elements[i]));
        m_elements.resize(first);
        return true;
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Four hexadecimal digits after "\u".
    bool readHex4(unsigned &out)
    {
        // m_p moves only when all four digits are good, and readEscape() looks back at the last
        // two through it.
        if (m_end - m_p < 4)
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int v = hexValue(m_p[i]);
            if (v < 0)
                return false;
            out = out * 16 + static_cast<unsigned>(v);
        }
        m_p += 4;
        return true;
    }

    // Expects a code point that is no surrogate; readEscape() has paired or refused those. 0xE9
    // becomes C3 A9.
    static void appendUtf8(std::string &out, unsigned cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool readEscape(std::string &out)
    {
        ++m_p; // '\'
        if (m_p == m_end)
            return false;
        const char c = *m_p++;
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        // encode() writes the slash without a backslash.
        case '/': out += '/'; m_canonical = false; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        unsigned cp = 0;
        if (!readHex4(cp))
            return false;
        // The encoder writes only the control characters without a short form so,
        // as "\u00" and two lower-case digits.
        const bool shortForm = cp == '\b' || cp == '\t' || cp == '\n' || cp == '\f' || cp == '\r';
        if (cp >= 0x20 || shortForm || m_p[-2] > '1' || (m_p[-1] >= 'A' && m_p[-1] <= 'F'))
            m_canonical = false;
        if (cp >= 0xDC00 && cp <= 0xDFFF)
            return false; // a low surrogate alone
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low = 0;
            if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                return false;
            m_p += 2;
            if (!readHex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, cp);
        return true;
    }

    // A string at '"': its text, escapes decoded; raw control characters and bytes
    // that are not UTF-8 are refused.
    bool readString(std::string &out)
    {
        ++m_p; // '"'
        // Start of the bytes not yet copied; they are appended together at the next escape or at
        // the closing quote.
        const char *run = m_p;
        for (;;) {
            while (m_p < m_end) {
                const auto c = static_cast<unsigned char>(*m_p);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                    break;
                ++m_p;
            }
            if (m_p == m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_p);
            if (c >= 0x80) {
                // A well-formed sequence is stepped over whole and stays in the run, to be copied
                // unchanged.
                const size_t n = utf8SequenceLength(std::string_view(m_p, static_cast<size_t>(m_end - m_p)), 0);
                if (n == 0)
                    return false;
                m_p += n;
                continue;
            }
            if (c < 0x20)
                return false;
            out.append(run, m_p);
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (!readEscape(out))
                return false;
            // The escape has added its own text, so the next run starts behind it.
            run = m_p;
        }
    }

    // Tests the end first, so callers may pass m_end itself.
    bool digitAt(const char *p) const { return p < m_end && *p >= '0' && *p <= '9'; }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: an integer without point or
    // exponent (unsigned when not negative) unless out of range, else a real.
    bool readNumber(Json &out)
    {
        const char *begin = m_p;
        const char *p = m_p;
        const bool negative = p < m_end && *p == '-';
        if (negative)
            ++p;
        if (!digitAt(p))
            return false;
        // A leading zero stands alone: for "01" the token ends after the 0, and the caller refuses
        // the 1 that is left.
        if (*p == '0')
            ++p;
        else
            while (digitAt(p))
                ++p;
        bool real = false;
        if (p < m_end && *p == '.') {
            ++p;
            if (!digitAt(p))
                return false;
            while (digitAt(p))
                ++p;
            real = true;
        }
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < m_end && (*p == '+' || *p == '-'))
                ++p;
            if (!digitAt(p))
                return false;
            while (digitAt(p))
                ++p;
            real = true;
        }
        // The token is complete and matches the grammar; what follows only decides which type
        // holds it.
        m_p = p;
        if (!real) {
            if (negative) {
                std::int64_t value = 0;
                const auto r = std::from_chars(begin, p, value);
                if (r.ec == std::errc() && r.ptr == p) {
                    if (value == 0)
                        m_canonical = false; // "-0" is written 0
                    out = value;
                    return true;
                }
            } else {
                std::uint64_t value = 0;
                // 18446744073709551615 still fits. One more is out of range and goes on to be read
                // as a real.
                const auto r = std::from_chars(begin, p, value);
                if (r.ec == std::errc() && r.ptr == p) {
                    out = value;
                    return true;
                }
            }
        }
        const auto value = realOfToken(begin, p);
        if (!value)
            return false;
        // Compares with the encoder's own text: 1.50 would be written 1.5 and 1e5 as 100000.0, so
        // neither is canonical. The comparison is skipped once the text is known not to be
        // canonical, which saves formatting the number.
        if (m_canonical && number(*value) != std::string_view(begin, static_cast<size_t>(p - begin)))
            m_canonical = false;
        out = *value;
        return true;
    }

    // The next byte to read. It may equal m_end, so check before reading through it.
    const char *m_p;
    const char *m_end;
    int m_maxDepth;
    // Members and elements of the objects and arrays being read, innermost last.
    std::vector<JsonMember> m_members;
    std::vector<Json> m_elements;
    // The text is what encode() writes for the value read.
    bool m_canonical = true;
};

} // namespace

std::optional<Json> parse(std::string_view text, int maxDepth, bool *canonical)
{
    JsonTextReader reader(text, maxDepth);
    std::optional<Json> value = reader.run();
    // Set on refusal too, to false, so the caller need not initialise it.
    if (canonical)
        *canonical = value && reader.isCanonical();
    return value;
}

} // namespace CanonicalJson
