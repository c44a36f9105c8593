#include "utils/json.h"

// The one copy of the JSON type's member functions (declared extern in json.h).
template class nlohmann::basic_json<nlohmann::ordered_map>;
template class nlohmann::detail::serializer<Json>;
template class nlohmann::detail::iter_impl<const Json>;
