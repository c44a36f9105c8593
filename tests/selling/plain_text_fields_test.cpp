#include "sell_fixture.h"

#include "screens/selling/add_service_dialog.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/select_item_adds.h"
#include "services/helpers/item_helper.h"
#include "test_support.h"
#include "widgets/search_item_dialog.h"
#include "widgets/searchable_dropdown.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>

namespace {

// Texts copied from elsewhere (a message, a spreadsheet, a scanner's setting) carry
// invisible control characters: where the selling screen takes a search or a name, they
// are dropped as the text comes in, so the search finds and the name is kept plain.
class PlainTextFieldsTest : public SellTest
{
protected:
    // Pastes the text into the field as Ctrl+V does.
    static void paste(QLineEdit *field, const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        field->setFocus();
        QTest::keySequence(field, QKeySequence::Paste);
    }
    static QString withControls(const QString &text)
    {
        // A bell inside, an escape and a C1 control at the end, a line feed at the start.
        return QStringLiteral("\n") + text.left(2) + QChar(0x07) + text.mid(2) + QChar(0x1b) + QChar(0x85);
    }
};

} // namespace

TEST_F(PlainTextFieldsTest, PastedControlCharactersAreDroppedWhereTheSellingScreenTakesText)
{
    openSell();
    Account group;
    group.id = QStringLiteral("acc-125");
    group.name = QStringLiteral("العملاء");
    group.accountNo = QStringLiteral("125");
    group.parentNo = QStringLiteral("12");
    group.type = QStringLiteral("debtor");
    m_service->database().insert("accounts", group.toMap());
    Account sami = group;
    sami.id = QStringLiteral("acc-125001");
    sami.name = QStringLiteral("Sami");
    sami.accountNo = QStringLiteral("125001");
    sami.parentNo = QStringLiteral("125");
    m_service->database().insert("accounts", sami.toMap());
    m_service->accountChart().reload();
    scan(QStringLiteral("111"));
    const Item optional = *m_service->itemHelper().findItemById(QStringLiteral("optional"));

    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        SCOPED_TRACE(language.toStdString());
        // Typed and pasted into the window the clerk works in.
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));

        // The customer picker: the field keeps the name alone and lists the customer.
        auto *picker = screen()->invoicePanel()->findChild<SearchableDropdown *>(QStringLiteral("customerPicker"));
        picker->field()->clear();
        paste(picker->field(), withControls(QStringLiteral("Sami")));
        EXPECT_EQ(picker->text(), QStringLiteral("Sami"));
        ASSERT_TRUE(eventually([&] {
            return picker->isOpen() && picker->listCard()
                && picker->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow")).size() == 1;
        }));
        QTest::keyClick(picker->field(), Qt::Key_Return);
        ASSERT_TRUE(tab().customer().has_value());
        EXPECT_EQ(tab().customer()->name, QStringLiteral("Sami"));

        // The item search finds the item by the pasted name.
        screen()->searchAndAddItem();
        auto *search = openOverlayDialog<SearchItemDialog>();
        ASSERT_NE(search, nullptr);
        paste(search->searchField(), withControls(QStringLiteral("Water")));
        QTest::keyClick(search->searchField(), Qt::Key_Return);
        ASSERT_EQ(search->shownItems().size(), 1u);
        EXPECT_EQ(search->shownItems().front().id, QStringLiteral("water"));
        closeOverlayDialogs();
        flushDeletes();

        // The add-ons' search.
        screen()->manageItemAdditives(lines().front().lineKey);
        auto *adds = openOverlayDialog<SelectItemAdds>();
        ASSERT_NE(adds, nullptr);
        adds->setSearchShown(true);
        auto *addsSearch = adds->findChild<QLineEdit *>(QStringLiteral("searchField"));
        const QString cheese = language == QLatin1String("ar") ? QStringLiteral("جبن") : QStringLiteral("Cheese");
        paste(addsSearch, withControls(cheese));
        EXPECT_EQ(addsSearch->text(), cheese);
        ASSERT_EQ(adds->filteredAdds().size(), 1u);
        EXPECT_EQ(adds->filteredAdds().front().id, QStringLiteral("cheese"));
        closeOverlayDialogs();
        flushDeletes();

        // The open service's name goes into the line plain.
        screen()->addService(optional);
        auto *service = openOverlayDialog<AddServiceDialog>();
        ASSERT_NE(service, nullptr);
        paste(service->nameField(), withControls(QStringLiteral("Ironing")));
        EXPECT_EQ(service->nameField()->text(), QStringLiteral("Ironing"));
        service->priceField()->setFocus();
        QTest::keyClicks(service->priceField(), QStringLiteral("10"));
        service->addService();
        flushDeletes();
        EXPECT_EQ(lines().front().name, QStringLiteral("Ironing"));
        EXPECT_EQ(lines().front().nameEn, QStringLiteral("Ironing"));
        screen()->removeItem(0);
    }
}
