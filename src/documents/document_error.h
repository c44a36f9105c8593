#pragma once

#include <stdexcept>
#include <string>

// A document could not be built or written (missing resource, unwritable file).
class DocumentError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
