#pragma once

// Included first by each header that is the services' own: the store's wrapper and its
// statements, the transaction, the document counters, ServiceParts, the schema, the key of
// the store's connection. CMakeLists.txt leaves those headers out of the public headers the
// layers above are compiled with and puts the marker below on the include path of the
// services' own targets alone (the services, their tests, the benchmarks); a file of
// another layer that reaches such a header by a path of its own ("../../services/
// database.h", an absolute one) stops here.
#if !__has_include(<sarvo_services_own.h>)
#error "a header of the services' own, included above the services: ask a helper operation or the row readers"
#endif
