#include "utils/plain_text.h"

#include <algorithm>

namespace PlainText {
namespace {
bool dropped(char32_t c, bool multiLine)
{
    if (multiLine && (c == u'\t' || c == u'\n' || c == u'\r'))
        return false;
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}
} // namespace

bool hasControl(const QString &text, bool multiLine)
{
    return std::any_of(text.begin(), text.end(), [&](QChar c) { return dropped(c.unicode(), multiLine); });
}

QString clean(const QString &text, bool multiLine)
{
    if (!hasControl(text, multiLine))
        return text;
    QString out = text;
    out.removeIf([&](QChar c) { return dropped(c.unicode(), multiLine); });
    return out;
}

std::string clean(const std::string &utf8, bool multiLine)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            if (!dropped(byte, multiLine))
                out.push_back(char(byte));
            continue;
        }
        // U+0080-U+009F are written C2 80 - C2 9F.
        if (byte == 0xc2 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if (next >= 0x80 && next <= 0x9f) {
                ++i;
                continue;
            }
        }
        out.push_back(char(byte));
    }
    return out;
}

} // namespace PlainText
