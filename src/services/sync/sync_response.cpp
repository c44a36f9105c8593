/*
 * Turns the server's answer to a push into success, code and status, from either a parsed object
 * or the raw body. fromBody runs the text through ReplyReader, which takes the parser's events and
 * keeps only two members of the top object, then applies the same rules as fromMap. An answer that
 * cannot be read becomes networkError, so callers handle one kind of result.
 */
#include "services/sync/sync_response.h"

#include "services/sync/bounded_json.h"

SyncResponse SyncResponse::fromMap(const Json &object)
{
    if (!object.is_object())
        return networkError();
    SyncResponse r;
    const auto success = object.find("success");
    // Missing and null keep the default, while a wrong kind such as "true" in quotes makes the
    // whole answer unreadable.
    if (success != object.end() && !success->is_null()) {
        if (!success->is_boolean())
            return networkError();
        r.success = success->get<bool>();
    }
    const auto code = object.find("code");
    if (code != object.end() && !code->is_null()) {
        if (!code->is_string())
            return networkError();
        r.code = qs(code->get<std::string>());
    }
    return r;
}

namespace {

// Reads a reply's body without building it: the whole text is checked to be one JSON
// document within BoundedJson's nesting limit, and only the kinds of the top object's
// "success" and "code" members (the last of each, as the parsed object keeps) are kept.
class ReplyReader
{
public:
    enum class Kind { Absent, Null, Boolean, String, Other };
    struct Member
    {
        Kind kind = Kind::Absent;
        bool flag = false;
        std::string text;
    };

    bool topIsObject = false;
    Member success;
    Member code;

    bool null() { return value(Kind::Null); }
    bool boolean(bool v)
    {
        // Every handler returns true to let the parser go on, also for values that nobody watches.
        if (Member *m = watched()) {
            m->kind = Kind::Boolean;
            m->flag = v;
        }
        return true;
    }
    bool number_integer(Json::number_integer_t) { return value(Kind::Other); }
    bool number_unsigned(Json::number_unsigned_t) { return value(Kind::Other); }
    bool number_float(Json::number_float_t, const Json::string_t &) { return value(Kind::Other); }
    bool string(Json::string_t &v)
    {
        if (Member *m = watched()) {
            m->kind = Kind::String;
            // Taking the parser's string saves a copy; the parser allows its strings to be moved
            // from.
            m->text = std::move(v);
        }
        return true;
    }
    bool binary(Json::binary_t &) { return value(Kind::Other); }
    bool start_object(std::size_t) { return open(true); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    bool key(Json::string_t &k)
    {
        // Only keys of the top object count: a "code" inside the echoed "data" is read at depth 2
        // and leaves m_key alone.
        if (m_depth == 1)
            m_key = k == "success" ? &success : k == "code" ? &code : nullptr;
        return true;
    }
    // Returning false makes sax_parse fail, with no exception thrown.
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    // The member the value now read belongs to, when it is one of the two.
    Member *watched() const { return m_depth == 1 ? m_key : nullptr; }
    bool value(Kind kind)
    {
        // A repeated member overwrites the kind: after "code":"A","code":null the kind is Null,
        // and the text left over from the first is not read.
        if (Member *m = watched())
            m->kind = kind;
        return true;
    }
    bool open(bool object)
    {
        // Stops the parse before the container is entered, so the depth of a hostile or broken
        // body stays bounded.
        if (BoundedJson::tooDeep(m_depth))
            return false;
        // Noted before the depth rises, while watched() still answers for the member: {"code":{}}
        // marks code as Other, which fromBody refuses.
        if (m_depth == 0)
            topIsObject = object;
        else if (Member *m = watched())
            m->kind = Kind::Other;
        ++m_depth;
        return true;
    }
    bool close()
    {
        --m_depth;
        return true;
    }

    int m_depth = 0;
    Member *m_key = nullptr;
};

} // namespace

SyncResponse SyncResponse::fromBody(std::string_view body)
{
    ReplyReader reader;
    // The parser must accept the whole text, so a valid object followed by other text fails as
    // well.
    if (!Json::sax_parse(body.begin(), body.end(), &reader) || !reader.topIsObject)
        return networkError();
    using Kind = ReplyReader::Kind;
    SyncResponse r;
    switch (reader.success.kind) {
    case Kind::Absent:
    case Kind::Null:
        break;
    case Kind::Boolean:
        r.success = reader.success.flag;
        break;
    default:
        return networkError();
    }
    switch (reader.code.kind) {
    case Kind::Absent:
    case Kind::Null:
        break;
    case Kind::String:
        r.code = qs(reader.code.text);
        break;
    default:
        return networkError();
    }
    return r;
}

SyncResponse SyncResponse::networkError(int status)
{
    // The status is kept apart from the code, so a caller can tell an unreadable answer from none
    // at all, which is 0.
    return SyncResponse{false, QStringLiteral("NETWORK_ERROR"), status};
}

bool SyncResponse::isDone() const
{
    // For the sync queue, done means that the row is removed; otherwise its retry count rises and
    // it is sent again in a later pass.
    return success || code == QStringLiteral("DUPLICATE_RECORD") || code == QStringLiteral("RECORD_NOT_FOUND");
}
