#pragma once

#include "services/atomically.h"
#include "services/database_service.h"
#include "services/document_counters.h"

// The parts of the store that compose a transaction: the transaction that reloads the
// caches on failure, and the document counters. The helpers are built with them, and
// what composes a document or a set-up across helpers below the screens (and the
// tests) reaches them here; screens and widgets call one helper operation instead (this
// header is not among the services' public headers: CMakeLists.txt).
struct ServiceParts
{
    static const Atomically &atomicWrites(const DatabaseService &service) { return *service.m_atomically; }
    static DocumentCounters &documentCounters(const DatabaseService &service) { return *service.m_counters; }
};
