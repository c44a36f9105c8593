#pragma once

#include "screens_fixture.h"
#include "services/helpers/user_helper.h"

#include "utils/json.h"

#include <QString>
#include <functional>

// The shell's screens with the catalog file screens and the data management page; a
// signed catalog file written in the test's folder; the program's end recorded.
class CatalogFileScreensTest : public ScreensTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    void registerScreens() override;

    // A file of 1 category, 2 items (3 unit variations) and 2 units; `damaged` edits
    // a count after signing, `change` the tables before.
    QString writeCatalog(const QString &name = QStringLiteral("shop.qpos"), bool damaged = false,
                         const std::function<void(Json &tables)> &change = {}) const;
    // Opens "/import" as a start with the file does: over the splash screen.
    void startWithFile(const QString &path);
    // Types the password and presses Enter in the authorisation screen.
    void typePassword(const QString &password);

    QList<int> m_exitCodes;
};
