#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>
#include <string_view>

// The outcome of one push request.
struct SyncResponse
{
    bool success = false;
    std::optional<QString> code;
    int status = 0; // the HTTP status, 0 without a reply

    // "success" (missing or null: false) and "code"; anything else of another kind
    // counts as no readable reply (NETWORK_ERROR).
    static SyncResponse fromMap(const Json &object);
    // A reply's body, read as fromMap reads it once parsed with BoundedJson::parse (text
    // that is not JSON, or nests deeper than that allows, gives NETWORK_ERROR), without
    // building the members it does not read (the server echoes the record as "data").
    static SyncResponse fromBody(std::string_view body);
    static SyncResponse networkError(int status = 0);
    // Confirmed, or answered with a code that means the server already has it.
    bool isDone() const;
};
