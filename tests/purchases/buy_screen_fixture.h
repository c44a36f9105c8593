#pragma once

#include "purchase_screens_fixture.h"

#include "screens/purchases/buy_action_bar.h"
#include "screens/purchases/buy_lines_table.h"
#include "screens/purchases/buy_screen.h"

#include <QPushButton>
#include <QTest>

// The purchase screen over the purchases fixture's catalog, priced for buying: a bottle
// of water 115.00 (15 % tax) and a box of 12 at 1,380.00, a can of juice 5.00; water
// asks for expiry dates.
class BuyScreenTest : public PurchaseScreensTest
{
protected:
    void openBuy(const QStringList &extraRoles = {})
    {
        openStore();
        Database &db = m_service->database();
        db.execute("UPDATE item_units SET purchasePrice = 115 WHERE id = 'u-bottle'");
        db.execute("UPDATE item_units SET purchasePrice = 1380 WHERE id = 'u-box'");
        db.execute("UPDATE item_units SET purchasePrice = 5 WHERE id = 'u-can'");
        db.execute("UPDATE items SET expiryReminderEnabled = 1 WHERE id = 'water'");
        if (!extraRoles.isEmpty()) {
            User clerk = *m_app->user();
            clerk.roles += extraRoles;
            m_app->setUser(clerk);
        }
        ASSERT_TRUE(m_router->push(QStringLiteral("/buy")));
        ASSERT_TRUE(eventually([this] { return buy() && buy()->isVisible() && !buy()->suppliers().empty(); }));
    }

    BuyScreen *buy() const { return qobject_cast<BuyScreen *>(m_router->top()); }
    const QList<BuyItem> &lines() const { return buy()->entry().lines(); }
    QString cell(int row, int column) const
    {
        const BuyLinesModel *model = buy()->linesTable()->linesModel();
        return model->index(row, column).data().toString();
    }

    // Types a code into the screen as a scanner would.
    void scan(const QString &code)
    {
        typeKeys(buy()->actionBar(), code, Qt::Key_Return);
    }

    Account supplier() const { return *m_service->accountByNo(QStringLiteral("211001")); }

    void press(const char *button)
    {
        QTest::mouseClick(buy()->actionBar()->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    double stockOf(const QString &item)
    {
        return m_service->database().scalar("SELECT qty FROM items WHERE id = ?", Json::array({ss(item)})).get<double>();
    }
};
