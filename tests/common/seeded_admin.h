#pragma once

class DatabaseService;

// Seeds the device's data as the program's first start does (EnhancedSalesExtension::
// initDeviceData: the chart of accounts, the administrator "admin", ...), the
// administrator's password "790358" stored as a hash of the fewest rounds a stored value
// may ask for: the seeding keeps a hashed value as it is, where it would hash the clear one
// at the full count (a fifth of a second of processor time at every test's start), and a
// sign-in checks it at its own count. A password the test chose (SEED_ADMIN_PASSWORD) is
// kept. What initDeviceData returns.
bool seedDeviceData(DatabaseService &service);
