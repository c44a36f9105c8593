/*
 * Cuts a JSON array that arrives in slices into the raw text of its elements, keeping its whole
 * scanning state in members so that a slice may end at any byte. feed follows the array's own
 * punctuation and hands over to scanElement while an object is open; scanElement passes each
 * finished text to the callback, then returns to feed. finish belongs after the last slice, since
 * only it notices an array that was cut short.
 */
#include "services/sync/reply_splitter.h"

#include "models/fields.h"
#include "services/sync/bounded_json.h"

namespace {

class ArrayError : public RecordFormatError
{
public:
    ArrayError() : RecordFormatError("the reply is not a JSON array of records") {}
};

} // namespace

void ReplySplitter::feed(const char *p, size_t n)
{
    const char *const end = p + n;
    while (p < end) {
        if (m_state == State::InElement) {
            p = scanElement(p, end);
            continue;
        }
        const char c = *p;
        // Looked at once, for the very first byte of the reply: a mark further on is not passed
        // over.
        if (m_atStart) {
            m_atStart = false;
            // An opening byte-order mark is passed over.
            if (static_cast<unsigned char>(c) == 0xEF) {
                m_bom = 1;
                ++p;
                continue;
            }
        }
        // m_bom counts the matched bytes of the mark, so it may be split over slices: after 1 the
        // byte must be 0xBB, after 2 it must be 0xBF, and 3 ends the check.
        if (m_bom > 0 && m_bom < 3) {
            if (static_cast<unsigned char>(c) != (m_bom == 1 ? 0xBB : 0xBF))
                notJson();
            ++m_bom;
            ++p;
            continue;
        }
        ++p;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        switch (m_state) {
        case State::BeforeArray:
            if (c != '[')
                startsValue(c) ? throw ArrayError() : notJson();
            m_state = State::FirstElement;
            break;
        case State::FirstElement:
        case State::NextElement:
            // A closing bracket is taken only before the first element: "[]" is an empty array,
            // while "[{}," followed by "]" fails.
            if (c == ']' && m_state == State::FirstElement) {
                m_state = State::AfterArray;
            } else if (c == '{') {
                m_state = State::InElement;
                m_element.assign(1, '{');
                m_depth = 1;
            } else if (startsValue(c)) {
                throw RecordFormatError("a record of the reply is not a JSON object");
            } else {
                notJson();
            }
            break;
        case State::AfterElement:
            if (c == ',')
                m_state = State::NextElement;
            else if (c == ']')
                m_state = State::AfterArray;
            else
                notJson();
            break;
        // Only white space may follow the array. InElement never gets here, as the top of the loop
        // handles it.
        case State::AfterArray:
        case State::InElement:
            notJson();
        }
    }
}

// An empty reply fails here too, its state being still BeforeArray.
void ReplySplitter::finish()
{
    if (m_state != State::AfterArray)
        notJson();
}

void ReplySplitter::notJson()
{
    // Never the parser's message: it would quote the reply, which may hold a password.
    throw RecordFormatError("the reply is not valid JSON");
}

bool ReplySplitter::startsValue(char c)
{
    return c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f'
           || c == 'n';
}

const char *ReplySplitter::scanElement(const char *p, const char *end)
{
    // The first byte of this slice that belongs to the element; the text is copied in one run
    // instead of byte by byte.
    const char *from = p;
    while (p < end) {
        if (m_escaped) {
            m_escaped = false;
            ++p;
            continue;
        }
        if (m_inString) {
            // To the next quote or backslash.
            while (p < end && *p != '"' && *p != '\\')
                ++p;
            if (p == end)
                break;
            if (*p == '\\') {
                // The byte after a backslash is skipped unseen, so an escaped quote does not end
                // the string. When the slice ends between the two, m_escaped carries the skip into
                // the next one.
                if (++p == end) {
                    m_escaped = true;
                    break;
                }
                ++p;
            } else {
                ++p;
                m_inString = false;
            }
            continue;
        }
        const char c = *p++;
        if (c == '"') {
            m_inString = true;
        } else if (c == '{' || c == '[') {
            // Inside the reply's own array and the element's open containers.
            if (BoundedJson::tooDeep(1 + m_depth))
                throw RecordFormatError("the reply nests deeper than " + std::to_string(BoundedJson::kMaxDepth)
                                        + " levels");
            ++m_depth;
        } else if (c == '}' || c == ']') {
            // Brackets are counted, not matched by kind: an object closed by "]" still ends here,
            // and its text is refused by whoever parses it.
            if (--m_depth == 0) {
                m_element.append(from, p);
                m_state = State::AfterElement;
                m_onElement(std::move(m_element));
                // A moved-from string has no specified content, so the member gets a new one.
                m_element = std::string();
                return p;
            }
        }
    }
    m_element.append(from, p);
    return p;
}
