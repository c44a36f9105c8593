#pragma once

// The key to the store's connection (DatabaseService::database()) and to a service opened
// with a sync client of one's own: complete only where the services' own headers are
// read, so that a file above the services that asks for either does not compile.
class StoreKey
{
};
