#pragma once

#include "utils/json.h"

#include <string>
#include <vector>

// The keys of a record's form, in the order the form holds them (the order a row's
// columns and the server's fields are written in).
inline std::vector<std::string> keysOf(const Json &form)
{
    std::vector<std::string> keys;
    for (auto it = form.begin(); it != form.end(); ++it)
        keys.push_back(it.key());
    return keys;
}
