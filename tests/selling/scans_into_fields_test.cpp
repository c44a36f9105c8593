// A scan is a line wherever the focus is on the selling screen: a scanner's keys (5 ms
// apart, then Enter) typed while a text field has the focus make a line, and the field
// keeps exactly what it held: the invoice discount field empty or holding a discount, the
// customer field after its clear button or holding a name typed and not picked. Nothing
// that follows a change of the field's text runs (no discount spread over the lines, no
// customer search). Typed at a person's pace (120 ms a key) the keys go into the field:
// the discount applies and no line comes. Typed at the keyboard through the real main
// window, in both languages on both shop screens. The keys carry the times they were
// pressed, so a machine that stalls between them changes nothing.
#include "main_window_fixture.h"
#include "keyboard.h"
#include "pointer.h"

#include "providers/sell_tabs_provider.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/sell_screen.h"
#include "widgets/barcode_scanner_listener.h"
#include "widgets/searchable_dropdown.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <functional>

namespace {

struct FieldScanRun
{
    const char *language;
    int width;
};

class ScansIntoFieldsTest : public MainWindowTest, public ::testing::WithParamInterface<FieldScanRun>
{
protected:
    static inline const QString kBottleCode = QStringLiteral("serial-u-bottle");
    static inline const QString kCanCode = QStringLiteral("serial-u-can");

    QString language() const { return QString::fromLatin1(GetParam().language); }
    SellScreen *sell() const { return topAs<SellScreen>(); }
    const SellTab &tab() const { return *sellTabs().activeTab(); }
    QLineEdit *discountField() const
    {
        return sell()->invoicePanel()->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
    }
    SearchableDropdown *picker() const
    {
        return sell()->invoicePanel()->findChild<SearchableDropdown *>(QStringLiteral("customerPicker"));
    }
    QString customer() const { return language() == QLatin1String("ar") ? QStringLiteral("سامي") : QStringLiteral("Sami"); }
    // A name no customer has.
    QString stranger() const { return language() == QLatin1String("ar") ? QStringLiteral("علي") : QStringLiteral("Ali"); }
    double quantityOf(const QString &unit) const
    {
        double qty = 0;
        for (const SellItem &line : tab().sellItems())
            if (line.unit == unit)
                qty += line.qty;
        return qty;
    }
    double lineDiscounts() const
    {
        double off = 0;
        for (const SellItem &line : tab().sellItems())
            off += line.discount * line.qty;
        return off;
    }
    // Clicks into a field and waits for its focus.
    static void focusByClick(QLineEdit *field)
    {
        clickThroughWindow(field);
        ASSERT_TRUE(eventually([field] { return field->hasFocus(); }));
    }
    // A click on the label beside the discount field: the focus stays in the field.
    void clickBesideDiscount()
    {
        QWidget *row = discountField()->parentWidget();
        QLabel *label = nullptr;
        for (QLabel *l : row->findChildren<QLabel *>())
            if (l->text() == (language() == QLatin1String("ar") ? QStringLiteral("تخفيض") : QStringLiteral("Discount")))
                label = l;
        ASSERT_TRUE(label);
        clickThroughWindow(label);
    }
};

} // namespace

TEST_P(ScansIntoFieldsTest, AScanIsALineAndTheFocusedFieldKeepsItsText)
{
    db().execute("UPDATE items SET taxPerc = 15 WHERE id = 'water'");
    db().execute("UPDATE item_units SET price = 115, minSellPrice = 50 WHERE id = 'u-bottle'");
    db().execute("UPDATE item_units SET price = 5 WHERE id = 'u-can'");
    addAccount(QStringLiteral("125001"), QStringLiteral("Sami"), QStringLiteral("125"), QStringLiteral("debtor"));
    addAccount(QStringLiteral("125002"), QStringLiteral("سامي"), QStringLiteral("125"), QStringLiteral("debtor"));
    svc().accountChart().reload();
    startProgram(language(), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    typeKeys(nullptr, kBottleCode, Qt::Key_Return);
    ASSERT_EQ(tab().sellItems().size(), 1);
    ASSERT_TRUE(eventually([&] { return discountField()->isVisible(); }));

    // Typed at a person's pace, a discount goes into the field and is spread over the
    // lines; Enter there hands the focus back and makes no line.
    ASSERT_NO_FATAL_FAILURE(focusByClick(discountField()));
    typeKeys(nullptr, QStringLiteral("300"), std::nullopt, kPersonKeyMs);
    ASSERT_TRUE(eventually([&] { return discountField()->text() == QStringLiteral("3.00"); })) << discountField()->text().toStdString();
    EXPECT_NEAR(lineDiscounts() * 1.15, 3.00, 0.005);
    typeKeys(nullptr, QStringLiteral("5"), Qt::Key_Return, kPersonKeyMs);
    ASSERT_TRUE(eventually([&] { return sell()->actionButtons()->hasFocus(); }));
    EXPECT_EQ(discountField()->text(), QStringLiteral("30.05"));
    EXPECT_NEAR(lineDiscounts() * 1.15, 30.05, 0.005);
    EXPECT_EQ(tab().sellItems().size(), 1);
    EXPECT_TRUE(alertTexts().isEmpty()) << alertTexts().join(QLatin1Char('|')).toStdString();

    struct Field
    {
        const char *what;
        std::function<void()> focus;
        std::function<QLineEdit *()> field;
    };
    const Field fields[] = {
        {"the discount field emptied, then a click beside it",
         [&] {
             ASSERT_NO_FATAL_FAILURE(focusByClick(discountField()));
             discountField()->selectAll();
             QTest::keyClick(discountField(), Qt::Key_Backspace);
             ASSERT_TRUE(eventually([&] { return lineDiscounts() == 0; }));
             ASSERT_NO_FATAL_FAILURE(clickBesideDiscount());
         },
         [&] { return discountField(); }},
        {"the discount field holding 3.00 typed, then a click beside it",
         [&] {
             ASSERT_NO_FATAL_FAILURE(focusByClick(discountField()));
             discountField()->selectAll();
             QTest::keyClick(discountField(), Qt::Key_Backspace);
             typeKeys(nullptr, QStringLiteral("300"), std::nullopt, kPersonKeyMs);
             ASSERT_TRUE(eventually([&] { return discountField()->text() == QStringLiteral("3.00"); }));
             ASSERT_NO_FATAL_FAILURE(clickBesideDiscount());
         },
         [&] { return discountField(); }},
        {"the customer field after its clear button",
         [&] {
             sellTabs().updateActiveTabCustomer(*svc().accountByNo(QStringLiteral("125001")));
             ASSERT_TRUE(eventually([&] { return !picker()->field()->text().isEmpty(); }));
             QToolButton *clear = nullptr;
             for (QToolButton *button : picker()->field()->findChildren<QToolButton *>())
                 if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String("dropdownClear"))
                     clear = button;
             ASSERT_TRUE(clear && clear->isVisible());
             clickThroughWindow(clear);
             ASSERT_FALSE(tab().customer().has_value());
             ASSERT_TRUE(eventually([&] { return picker()->field()->hasFocus() && picker()->isOpen(); }));
         },
         [&] { return picker()->field(); }},
        {"the customer field holding a name typed, not picked",
         [&] {
             ASSERT_NO_FATAL_FAILURE(focusByClick(picker()->field()));
             typeKeys(nullptr, stranger(), std::nullopt, kPersonKeyMs);
             ASSERT_TRUE(eventually([&] { return picker()->field()->text() == stranger() && picker()->isOpen(); }));
         },
         [&] { return picker()->field(); }},
    };
    for (const Field &f : fields) {
        SCOPED_TRACE(f.what);
        ASSERT_NO_FATAL_FAILURE(f.focus());
        QLineEdit *field = f.field();
        ASSERT_TRUE(field->hasFocus());
        const QString text = field->text();
        const double discount = tab().discountAmount();
        const double discounts = lineDiscounts();
        const std::optional<Account> customer = tab().customer();
        const double cans = quantityOf(QStringLiteral("u-can"));
        const int alerts = int(alertTexts().size());
        QSignalSpy edits(field, &QLineEdit::textChanged);

        typeKeys(nullptr, kCanCode, Qt::Key_Return);
        EXPECT_EQ(quantityOf(QStringLiteral("u-can")), cans + 1) << alertTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(sell()->scanner()->held().isEmpty()) << "nothing is left to go into the field later";
        EXPECT_EQ(field->text(), text);
        EXPECT_EQ(edits.count(), 0);
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(tab().discountAmount(), discount);
        EXPECT_NEAR(lineDiscounts(), discounts, 1e-9);
        EXPECT_EQ(tab().customer().has_value(), customer.has_value());
        EXPECT_EQ(alertTexts().size(), alerts) << alertTexts().join(QLatin1Char('|')).toStdString();
        if (field == discountField() && !text.isEmpty())
            shoot(QStringLiteral("scan-into-discount-%1-%2").arg(language()).arg(GetParam().width));
        // A second scan right after the first is a line too.
        typeKeys(nullptr, kCanCode, Qt::Key_Return);
        EXPECT_EQ(quantityOf(QStringLiteral("u-can")), cans + 2);
        EXPECT_EQ(field->text(), text);
        EXPECT_EQ(edits.count(), 0);
        EXPECT_EQ(tab().discountAmount(), discount);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScansIntoFieldsTest,
                         ::testing::Values(FieldScanRun{"en", 1366}, FieldScanRun{"ar", 1366}, FieldScanRun{"en", 1024}, FieldScanRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<FieldScanRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
