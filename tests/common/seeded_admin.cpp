/*
 * Runs the device seeding with an already hashed administrator password, lent through the
 * environment for that one call.
 */
#include "seeded_admin.h"

#include "services/enhanced_sales_extension.h"

#include <QtGlobal>

namespace {
constexpr char kAdminPasswordHash[] = "pbkdf2-sha256$1000$c2VlZGVkLXN0b3JlLWFkbQ==$74eXFnPtfBrxfp3vJKDXhWsb4edSBqm+6/IALDII6S8=";
} // namespace

bool seedDeviceData(DatabaseService &service)
{
    // A variable that is set but empty also counts as chosen.
    const bool chosen = qEnvironmentVariableIsSet("SEED_ADMIN_PASSWORD");
    if (!chosen)
        qputenv("SEED_ADMIN_PASSWORD", kAdminPasswordHash);
    const bool seeded = EnhancedSalesExtension::initDeviceData(service);
    if (!chosen)
        qunsetenv("SEED_ADMIN_PASSWORD");
    return seeded;
}
