#pragma once

#include "models/account.h"
#include "models/user.h"

#include <vector>

class DatabaseService;

// The starting data of a new installation whose download brought no accounts:
// the chart of accounts, the administrator, the default unit and the first
// financial period.
class EnhancedSalesExtension
{
public:
    // Seeds everything as one transaction: on any error nothing is stored and the
    // error reaches the caller. Every seeded record is queued for the server.
    // Gives true when done.
    static bool initDeviceData(DatabaseService &service);

    // The 60 accounts of the seeded chart, in the order they are created.
    static std::vector<Account> chartOfAccounts();
    // Holds every permission key; the password is the installation setting
    // SEED_ADMIN_PASSWORD (an environment variable, "790358" when unset or empty),
    // stored hashed like every password.
    static User administrator();
};
