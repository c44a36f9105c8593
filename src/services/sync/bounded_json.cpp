#include "services/sync/bounded_json.h"

namespace BoundedJson {

namespace {

// Thrown from the parse callback to stop the parser at once.
struct TooDeep
{
};

} // namespace

Json parse(std::string_view text)
{
    const Json::parser_callback_t limit = [](int depth, Json::parse_event_t event, Json &) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
            && tooDeep(depth))
            throw TooDeep{};
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), limit, false);
    } catch (const TooDeep &) {
        return Json(Json::value_t::discarded);
    }
}

} // namespace BoundedJson
