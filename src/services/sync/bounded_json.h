#pragma once

// JSON that comes from outside the program (channel frames, push replies, downloaded
// tables) is parsed with a limit on its nesting: the parser keeps its own stack, but a
// document nested thousands deep would still recurse wherever it is later copied,
// compared or written out, and end the program.
#include "utils/json.h"

#include <string_view>

namespace BoundedJson {

// The deepest nesting of arrays and objects accepted (the outermost counts as 1).
constexpr int kMaxDepth = 64;

// True when a container starting at the parser's `depth` (the number of containers
// around it, as nlohmann's parse callback reports it) would nest too deep.
constexpr bool tooDeep(int depth)
{
    return depth >= kMaxDepth;
}

// The parsed document, or a discarded value when the text is not JSON or nests deeper
// than kMaxDepth. The text is refused as soon as the limit is passed.
Json parse(std::string_view text);

} // namespace BoundedJson
