#pragma once

#include "screens_fixture.h"

#include "models/category.h"
#include "models/item.h"
#include "models/unit.h"

// The shared screen fixture with the catalog screens registered, a signed-in owner and
// helpers that fill the catalog.
class CatalogScreensTest : public ScreensTest
{
protected:
    void registerScreens() override;
    // Opens the store (with the device record unless told otherwise) and signs the owner in.
    void openCatalog(bool withDevice = true);

    Unit addUnit(const QString &name, const QString &nameEn = QString());
    Category addCategory(const QString &name, const QString &type = QStringLiteral("sellAndPurchase"));
    // A stock item with one unit row per serial (factor 1, price 10), the first primary.
    Item addItem(const QString &name, const QStringList &serials = {}, double qty = 0, double tax = 15,
                 const std::optional<Category> &category = std::nullopt);
    int itemCount() const;
    int unitRowCount() const;

    // Pushes a route and waits for its first load.
    template<typename T>
    T *openList(const QString &route)
    {
        EXPECT_TRUE(m_router->push(route));
        auto *screen = qobject_cast<T *>(m_router->top());
        EXPECT_NE(screen, nullptr);
        if (screen)
            EXPECT_TRUE(eventually([screen] { return !screen->isLoading() && screen->isVisible(); }));
        QCoreApplication::processEvents();
        return screen;
    }
};
