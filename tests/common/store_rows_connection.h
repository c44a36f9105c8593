#pragma once

#include "services/store_rows.h"

class Database;

// The connection a store reader's job reads through, for the tests that run SQL of their
// own on it (a table only the test made, a failing statement, a query that only an
// interruption ends). The program's own jobs read through what StoreRows offers.
struct StoreRowsConnection
{
    static Database &of(const StoreRows &rows) { return rows.m_db; }
};
