// The catalog's forms on a store made read-only while the program runs: each save says
// so in the program's words and in the interface language, with what to do (not "Error
// saving data"), keeps the form and what was typed, and stores nothing; once the store
// can be written again the same form's next save is stored.
#include "catalog_screens_fixture.h"

#include "refused_writes.h"
#include "screens/catalog/catalog_forms.h"
#include "screens/catalog/catalog_lists.h"
#include "services/database.h"
#include "services/helpers/category_helper.h"
#include "widgets/floating_message.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

struct FormKind
{
    const char *name;
    const char *table; // where its record is stored
    std::function<CatalogForm *(AppProvider &, QWidget *)> make;
    const char *extraField = nullptr; // a second required field and its text
    const char *extraText = nullptr;
};

class ReadOnlyStoreFormsTest : public CatalogScreensTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        CatalogScreensTest::SetUp();
        openCatalog();
        setLanguage(QString::fromLatin1(GetParam()));
    }
    void TearDown() override
    {
        closeOverlayDialogs();
        CatalogScreensTest::TearDown();
    }
    qint64 rows(const char *table, const QString &name) const
    {
        return m_service->database()
            .scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE name = ?", Json::array({name.toStdString()}))
            .get<qint64>();
    }
    // The form open over the window, its name (and second required field) typed.
    CatalogForm *make(const FormKind &kind, const QString &name)
    {
        CatalogForm *form = kind.make(*m_app, m_window.get());
        form->open();
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("nameField")), name);
        if (kind.extraField) {
            auto *extra = form->findChild<QLineEdit *>(QString::fromLatin1(kind.extraField) + QStringLiteral("Field"));
            extra->clear();
            QTest::keyClicks(extra, QString::fromLatin1(kind.extraText));
        }
        return form;
    }
    static void clickSave(QWidget *form)
    {
        auto *save = form->findChild<QPushButton *>(QStringLiteral("saveButton"));
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
    }
};

} // namespace

TEST_P(ReadOnlyStoreFormsTest, EachSaveSaysTheStoreBecameReadOnlyAndTheNextOneOnceWritableIsStored)
{
    const Category services = m_service->categoryHelper().getServiceCategory();
    const Category adds = m_service->categoryHelper().getAddsCategory();
    const std::vector<FormKind> kinds = {
        {"category", "categories",
         [](AppProvider &app, QWidget *over) {
             return new CategoryForm(app, std::nullopt, CategoryType::defaultType, over);
         }},
        {"unit", "units",
         [](AppProvider &app, QWidget *over) { return new UnitForm(app, std::nullopt, over); }},
        {"service", "items",
         [services](AppProvider &app, QWidget *over) {
             return new ServiceForm(app, services, std::nullopt, over);
         },
         "tax", "5"},
        {"add-on", "items",
         [adds](AppProvider &app, QWidget *over) {
             return new AddForm(app, adds, std::nullopt, over);
         },
         "price", "2.5"},
    };
    const QString store = m_service->database().path();
    for (const FormKind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString name = QStringLiteral("Fresh %1").arg(QString::fromLatin1(kind.name));
        CatalogForm *form = make(kind, name);
        ASSERT_NE(form, nullptr);
        {
            const UnwritableStore readOnly(store);
            for (int attempt = 0; attempt < 2; ++attempt) {
                SCOPED_TRACE(attempt);
                ASSERT_NO_FATAL_FAILURE(clickSave(form));
                ASSERT_TRUE(eventually([&] { return !form->isSaving(); }));
                const FloatingMessage *message = FloatingMessage::current(form);
                ASSERT_NE(message, nullptr);
                EXPECT_EQ(message->text(), storeRefusalText(QString::fromLatin1(GetParam())));
                EXPECT_FALSE(form->isClosed());
                EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("nameField"))->text(), name);
                EXPECT_EQ(rows(kind.table, name), 0);
                if (attempt == 0 && kind.table == std::string("categories"))
                    shootAtScreenSizes(QStringLiteral("read-only-store-category-") + QString::fromLatin1(GetParam()), 700);
            }
        }
        ASSERT_NO_FATAL_FAILURE(clickSave(form));
        ASSERT_TRUE(eventually([&] { return form->isClosed(); }));
        EXPECT_EQ(rows(kind.table, name), 1);
        flushDeletes();
    }
    EXPECT_EQ(m_service->database().scalar("PRAGMA integrity_check").get<std::string>(), "ok");
}

// The add-ons list opened on a store made read-only, in a shop with no add-on yet (whose
// category is made with its first one): opening it writes nothing and says nothing of a
// save; its Add button, which cannot act, says why in the program's words and the
// interface language, until read; once the store can be written, Add opens the form and
// the first add-on saved is listed.
TEST_P(ReadOnlyStoreFormsTest, TheAddOnsListOpensWithoutASaveAndItsAddButtonSaysWhyItCannotAdd)
{
    ASSERT_FALSE(m_service->categoryHelper().storedAddsCategory());
    AddsScreen *adds = nullptr;
    {
        const UnwritableStore readOnly(m_service->database().path());
        adds = openList<AddsScreen>(QStringLiteral("/adds"));
        ASSERT_NE(adds, nullptr);
        EXPECT_EQ(FloatingMessage::current(adds), nullptr);
        EXPECT_TRUE(adds->items().empty());
        auto *add = adds->findChild<QPushButton *>(QStringLiteral("emptyAddButton"));
        ASSERT_NE(add, nullptr);
        add->click();
        const FloatingMessage *message = FloatingMessage::current(adds);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), storeRefusalText(QString::fromLatin1(GetParam())));
        EXPECT_EQ(message->kind(), FloatingMessage::Kind::Error);
        EXPECT_TRUE(openOverlayDialogs().isEmpty());
        EXPECT_FALSE(m_service->categoryHelper().storedAddsCategory());
    }
    adds->findChild<QPushButton *>(QStringLiteral("emptyAddButton"))->click();
    auto *form = openOverlayDialog<CatalogForm>(QStringLiteral("addForm"));
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("nameField")), QStringLiteral("Cheese"));
    QLineEdit *price = form->findChild<QLineEdit *>(QStringLiteral("priceField"));
    price->clear();
    QTest::keyClicks(price, QStringLiteral("2.5"));
    ASSERT_NO_FATAL_FAILURE(clickSave(form));
    ASSERT_TRUE(eventually([&] { return form->isClosed(); }));
    ASSERT_TRUE(eventually([&] { return !adds->isLoading() && adds->items().size() == 1; }));
    EXPECT_EQ(adds->items().front().name, QStringLiteral("Cheese"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ReadOnlyStoreFormsTest, ::testing::Values("en", "ar"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
