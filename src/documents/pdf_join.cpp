/*
 * Joins several PDF files held in memory into one by working on their bytes. parse() reads a
 * file's object table into a ParsedPart; join() gives each part a base, copies its objects under
 * base + old number, then writes one information object, catalogue, page tree and object table.
 * References in the copied objects pass through joinedNumber(), so they move together with their
 * targets. All parts are parsed before the first object is written, as the bases and the page
 * count depend on them.
 */
#include "documents/pdf_join.h"

#include "documents/document_error.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// New numbers: 1 the information, 2 the catalogue, 3 the page tree, then every part's
// objects after the numbers of the parts before it.
constexpr qint64 kInfo = 1;
// The trailer at the end of join() spells 1 and 2 as text, so a change of these numbers must be
// made there too.
constexpr qint64 kCatalog = 2;
constexpr qint64 kPages = 3;

[[noreturn]] void unreadable(const char *what)
{
    throw DocumentError(std::string("Cannot join the document's parts: ") + what);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// A digit after a regular byte, as the 1 in /F1, belongs to a longer word and starts no object
// number.
bool isRegular(char c)
{
    // Not white space and not a PDF delimiter.
    return !(isSpace(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}'
             || c == '/' || c == '%');
}

// The number at `at` (digits only), moving `at` past it; -1 without digits.
qint64 readNumber(const QByteArray &bytes, qsizetype &at)
{
    // -1 tells no digits from a real 0: "120" goes from -1 to 1, 12 and 120.
    qint64 value = -1;
    while (at < bytes.size() && isDigit(bytes.at(at))) {
        value = (value < 0 ? 0 : value * 10) + (bytes.at(at) - '0');
        ++at;
    }
    return value;
}

void skipSpace(const QByteArray &bytes, qsizetype &at)
{
    while (at < bytes.size() && isSpace(bytes.at(at)))
        ++at;
}

// The object numbers of the references "n 0 R" in `text`, in order.
std::vector<qint64> referencesIn(const QByteArray &text)
{
    std::vector<qint64> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isDigit(text.at(i)) || (i > 0 && isRegular(text.at(i - 1))))
            continue;
        qsizetype at = i;
        const qint64 number = readNumber(text, at);
        // In "[0 0 12 0 R]" the zeros fail, as " 0 1" and " 12 " follow them, and 12 matches.
        if (text.mid(at, 4) == " 0 R" && (at + 4 == text.size() || !isRegular(text.at(at + 4))))
            out.push_back(number);
        i = at - 1;
    }
    return out;
}

// `text` with each reference "n 0 R" numbered anew by `renumber`.
template <typename Renumber> QByteArray renumbered(const QByteArray &text, const Renumber &renumber)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    // What lies before this place is already in `out`. Only the number is replaced: adding 20
    // turns "/Length 7 0 R" into "/Length 27 0 R".
    qsizetype copied = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isDigit(text.at(i)) || (i > 0 && isRegular(text.at(i - 1))))
            continue;
        qsizetype at = i;
        const qint64 number = readNumber(text, at);
        if (text.mid(at, 4) == " 0 R" && (at + 4 == text.size() || !isRegular(text.at(at + 4)))) {
            out += text.mid(copied, i - copied);
            out += QByteArray::number(renumber(number));
            copied = at;
        }
        i = at - 1;
    }
    out += text.mid(copied);
    return out;
}

// What parse() finds in one file. It points at the caller's bytes, which must outlive it.
struct ParsedPart
{
    const QByteArray *pdf = nullptr;
    std::map<qint64, qsizetype> offsets; // object number -> offset, objects in use only
    std::vector<qsizetype> starts;       // the offsets in file order
    // One above the highest number in the object table, free entries included.
    qint64 size = 0;
    qsizetype xref = 0;
    qint64 root = -1;
    // -1 when the trailer names none; no object number equals it.
    qint64 info = -1;
    qint64 pages = -1;
    std::vector<qint64> kids;

    // The object's bytes, from "n 0 obj" to the next object or the object table.
    QByteArray object(qint64 number) const
    {
        const auto it = offsets.find(number);
        if (it == offsets.end())
            unreadable("an object is missing");
        // With starts 15, 90 and 200 and the table at 300, the object at 90 ends at 200 and the
        // one at 200 ends at 300.
        const auto next = std::upper_bound(starts.begin(), starts.end(), it->second);
        const qsizetype end = next == starts.end() ? xref : std::min(*next, xref);
        return pdf->mid(it->second, end - it->second);
    }
};

ParsedPart parse(const QByteArray &pdf)
{
    ParsedPart part;
    part.pdf = &pdf;
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0)
        unreadable("no object table");
    qsizetype at = start + 9;
    skipSpace(pdf, at);
    part.xref = qsizetype(readNumber(pdf, at));
    at = part.xref;
    if (part.xref < 0 || pdf.mid(at, 4) != "xref")
        unreadable("no object table");
    at += 4;
    // Subsections: "first count" and count entries "oooooooooo ggggg n".
    for (;;) {
        skipSpace(pdf, at);
        if (pdf.mid(at, 7) == "trailer")
            break;
        const qint64 first = readNumber(pdf, at);
        skipSpace(pdf, at);
        const qint64 count = readNumber(pdf, at);
        // Bytes that are no number give -1, so a table without a trailer ends here instead of
        // looping on.
        if (first < 0 || count < 0)
            unreadable("a broken object table");
        for (qint64 n = first; n < first + count; ++n) {
            skipSpace(pdf, at);
            const qint64 offset = readNumber(pdf, at);
            skipSpace(pdf, at);
            readNumber(pdf, at); // generation
            skipSpace(pdf, at);
            if (at >= pdf.size() || offset < 0)
                unreadable("a broken object table");
            if (pdf.at(at) == 'n')
                part.offsets[n] = qsizetype(offset);
            ++at;
        }
        // Subsections "0 3" and "5 2" give max(3, 7) = 7.
        part.size = std::max(part.size, first + count);
    }
    const QByteArray trailer = pdf.mid(at, start - at);
    const auto entry = [&trailer](const char *key) {
        const qsizetype k = trailer.indexOf(key);
        if (k < 0)
            return qint64(-1);
        qsizetype v = k + qsizetype(qstrlen(key));
        skipSpace(trailer, v);
        return readNumber(trailer, v);
    };
    for (const auto &[number, offset] : part.offsets)
        part.starts.push_back(offset);
    // The map runs by object number; object() searches by offset and join() takes the first, so
    // both need this order.
    std::sort(part.starts.begin(), part.starts.end());
    part.root = entry("/Root");
    part.info = entry("/Info");
    if (part.root < 0)
        unreadable("no catalogue");

    const QByteArray catalog = part.object(part.root);
    const qsizetype pagesKey = catalog.indexOf("/Pages");
    if (pagesKey < 0)
        unreadable("no page tree");
    // The 32 bytes may reach into the next entries, so only the first reference counts.
    const std::vector<qint64> pagesRef = referencesIn(catalog.mid(pagesKey, 32));
    if (pagesRef.empty())
        unreadable("no page tree");
    part.pages = pagesRef.front();
    const QByteArray tree = part.object(part.pages);
    const qsizetype kids = tree.indexOf("/Kids");
    // A missing piece hands -1 on to the next step, so the one test of `close` covers them all.
    const qsizetype open = kids < 0 ? -1 : tree.indexOf('[', kids);
    const qsizetype close = open < 0 ? -1 : tree.indexOf(']', open);
    if (close < 0)
        unreadable("no page list");
    part.kids = referencesIn(tree.mid(open, close - open));
    return part;
}

// A part's object number in the joined document.
qint64 joinedNumber(const ParsedPart &part, qint64 base, qint64 n)
{
    // The special objects are tested first, so that references to them lead to the one shared
    // copy. Others shift: with base 14, object 5 becomes 19.
    if (n == part.pages)
        return kPages;
    if (n == part.root)
        return kCatalog;
    if (n == part.info)
        return kInfo;
    return base + n;
}

QByteArray objectHeader(qint64 number)
{
    return QByteArray::number(number) + " 0 obj";
}

// The object's bytes numbered `number`, its references numbered anew; a stream's data
// is copied as it is.
template <typename Renumber>
QByteArray renumberedObject(const QByteArray &object, qint64 oldNumber, qint64 number, const Renumber &renumber)
{
    // An offset even one byte off fails here, before wrong bytes are copied under a new number.
    const QByteArray header = objectHeader(oldNumber);
    if (!object.startsWith(header))
        unreadable("an object table that points elsewhere");
    // The data starts after the earlier of the two spellings. It must not pass through
    // renumbered(), which could change bytes that happen to look like a reference.
    qsizetype dictionaryEnd = object.indexOf("stream\n");
    if (const qsizetype crlf = object.indexOf("stream\r\n"); crlf >= 0 && (dictionaryEnd < 0 || crlf < dictionaryEnd))
        dictionaryEnd = crlf;
    if (dictionaryEnd < 0)
        dictionaryEnd = object.size();
    QByteArray out = objectHeader(number);
    out += renumbered(object.mid(header.size(), dictionaryEnd - header.size()), renumber);
    out += object.mid(dictionaryEnd);
    if (!out.endsWith('\n'))
        out += '\n';
    return out;
}

} // namespace

QByteArray PdfJoin::join(const std::vector<Part> &parts)
{
    if (parts.empty())
        unreadable("no part");
    std::vector<ParsedPart> parsed;
    parsed.reserve(parts.size());
    std::vector<qint64> bases;
    qint64 next = kPages + 1;
    qint64 pageCount = 0;
    qsizetype total = 0;
    for (const Part &part : parts) {
        parsed.push_back(parse(part.pdf));
        if (parsed.back().kids.size() != part.pagePlaces.size())
            unreadable("a part's pages differ from their places");
        bases.push_back(next);
        // With size 10, the first part takes 4 to 13 and the next base is 14, so the ranges never
        // meet.
        next += parsed.back().size;
        pageCount += qint64(part.pagePlaces.size());
        total += part.pdf.size();
    }
    const qint64 size = next;

    QByteArray out;
    out.reserve(total + 64 * pageCount + 4096);
    // The file's header: what comes before its first object.
    out += parts.front().pdf.left(parsed.front().starts.empty() ? 0 : parsed.front().starts.front());
    // -1 marks a number without an object, a free entry in the table.
    std::vector<qsizetype> offsets(size_t(size), -1);
    std::vector<qint64> kids(size_t(pageCount), -1);

    for (size_t p = 0; p < parsed.size(); ++p) {
        const ParsedPart &part = parsed[p];
        const qint64 base = bases[p];
        const auto renumber = [&part, base](qint64 n) { return joinedNumber(part, base, n); };
        for (size_t k = 0; k < part.kids.size(); ++k) {
            const int place = parts[p].pagePlaces[k];
            // As many places as pages, each in range and taken once, leave no hole: places {0, 2}
            // and {1} give the first part's page, the second part's, then the first's other page.
            if (place < 0 || place >= pageCount || kids[size_t(place)] >= 0)
                unreadable("pages placed twice or out of order");
            kids[size_t(place)] = renumber(part.kids[k]);
        }
        for (const auto &[number, offset] : part.offsets) {
            // Left out for every part; the first part's are written after this loop under the
            // fixed numbers.
            if (number == part.pages || number == part.root || number == part.info)
                continue;
            // Taken before the append, since the table must point at the object's first byte.
            offsets[size_t(base + number)] = out.size();
            out += renumberedObject(part.object(number), number, base + number, renumber);
        }
    }

    // The information and the catalogue of the first part stand for the whole, with a
    // page tree of every part's pages.
    const ParsedPart &first = parsed.front();
    const auto renumberFirst = [&first, base = bases.front()](qint64 n) { return joinedNumber(first, base, n); };
    if (first.info >= 0) {
        offsets[size_t(kInfo)] = out.size();
        out += renumberedObject(first.object(first.info), first.info, kInfo, renumberFirst);
    }
    offsets[size_t(kCatalog)] = out.size();
    out += renumberedObject(first.object(first.root), first.root, kCatalog, renumberFirst);
    QByteArray tree = first.object(first.pages);
    const qsizetype open = tree.indexOf('[', tree.indexOf("/Kids"));
    const qsizetype close = tree.indexOf(']', open);
    const qsizetype countKey = tree.indexOf("/Count");
    // The splice below needs the list before the count; a missing /Count is -1 and fails here too.
    if (open < 0 || close < 0 || countKey < close)
        unreadable("an unexpected page tree");
    qsizetype countEnd = countKey + 6;
    skipSpace(tree, countEnd);
    readNumber(tree, countEnd);
    QByteArray list = "\n";
    for (qint64 kid : kids) {
        if (kid < 0)
            unreadable("a page without its place");
        list += QByteArray::number(kid) + " 0 R\n";
    }
    tree = tree.left(open + 1) + list + tree.mid(close, countKey - close) + "/Count " + QByteArray::number(pageCount)
           + tree.mid(countEnd);
    offsets[size_t(kPages)] = out.size();
    out += objectHeader(kPages) + tree.mid(objectHeader(first.pages).size());

    // The object table: free numbers chained from 0, as the format asks.
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(size) + "\n";
    std::vector<qint64> free;
    for (qint64 n = 1; n < size; ++n)
        if (offsets[size_t(n)] < 0)
            free.push_back(n);
    // Every entry takes 20 bytes, the blank before the line end included, as readers find entries
    // by position.
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010lld 65535 f \n", free.empty() ? 0LL : static_cast<long long>(free.front()));
    out += entry;
    // Entry 0 already names the first free number, so the others start from the second: with 4 and
    // 14 free, 0 names 4, 4 names 14 and 14 names 0.
    size_t nextFree = 1;
    for (qint64 n = 1; n < size; ++n) {
        if (offsets[size_t(n)] >= 0) {
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets[size_t(n)]));
        } else {
            const long long following = nextFree < free.size() ? free[nextFree] : 0;
            ++nextFree;
            std::snprintf(entry, sizeof entry, "%010lld 00001 f \n", following);
        }
        out += entry;
    }
    out += "trailer\n<<\n/Size " + QByteArray::number(size) + " \n";
    if (first.info >= 0)
        out += "/Info 1 0 R\n";
    out += "/Root 2 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + " \n%%EOF\n";
    return out;
}
