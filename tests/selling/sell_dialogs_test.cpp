#include "sell_fixture.h"

#include "screens/selling/add_service_dialog.h"
#include "screens/selling/categorized_layout.h"
#include "screens/selling/item_discount_dialog.h"
#include "screens/selling/modern_keypad.h"
#include "screens/selling/select_item_adds.h"
#include "services/helpers/item_helper.h"
#include "screenshots.h"
#include "test_support.h"
#include "widgets/search_item_dialog.h"
#include "widgets/unit_selection_dialog.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>

#include <functional>

namespace {

class SellDialogsTest : public SellTest
{
};

SellItem discountLine(double price, double tax, double discount, double qty)
{
    SellItem line;
    line.item = QStringLiteral("water");
    line.name = QStringLiteral("مياه");
    line.unit = QStringLiteral("u-bottle");
    line.price = price;
    line.tax = tax;
    line.discount = discount;
    line.qty = qty;
    return line;
}

ItemUnit minimumUnit(double minSellPrice)
{
    ItemUnit unit;
    unit.id = QStringLiteral("u-bottle");
    unit.minSellPrice = minSellPrice;
    return unit;
}

} // namespace

TEST_F(SellDialogsTest, DiscountDialogKeepsToItsMaximum)
{
    open();
    QWidget *host = m_window.get();
    auto *dialog = new ItemDiscountDialog(discountLine(10, 1.5, 0, 2), minimumUnit(10), host);
    dialog->open();
    QSignalSpy applied(dialog, &ItemDiscountDialog::applied);
    EXPECT_NEAR(dialog->maxDiscount(), 1.5, 1e-12);
    EXPECT_TRUE(dialog->errorMessage().isEmpty());

    dialog->applyQuick(std::nullopt); // Max
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("1.50"));
    EXPECT_EQ(dialog->percentField()->text(), QStringLiteral("13.04"));
    EXPECT_TRUE(dialog->errorMessage().isEmpty());
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("finalTotal"))->text(), QStringLiteral("20.00 Currency"));
    // Percentage mode after Max: still no message.
    dialog->setPercentageMode(true);
    dialog->applyQuick(std::nullopt);
    EXPECT_TRUE(dialog->errorMessage().isEmpty());
    dialog->setPercentageMode(false);

    dialog->applyQuick(20.0); // 2.30 is above the maximum
    EXPECT_NEAR(dialog->currentDiscount(), 1.5, 1e-12);

    // A refused discount keeps "Apply" disabled, and it does nothing.
    auto *apply = dialog->findChild<QPushButton *>(QStringLiteral("applyButton"));
    dialog->amountField()->setText(QStringLiteral("2"));
    EXPECT_EQ(dialog->errorMessage(), QStringLiteral("Discount Exceeds Maximum"));
    EXPECT_FALSE(apply->isEnabled());
    dialog->apply();
    EXPECT_FALSE(dialog->isClosed());
    dialog->amountField()->setText(QStringLiteral("-1"));
    EXPECT_EQ(dialog->errorMessage(), QStringLiteral("Invalid Discount Amount"));
    EXPECT_FALSE(apply->isEnabled());
    dialog->apply();
    EXPECT_EQ(applied.count(), 0);

    dialog->amountField()->setText(QStringLiteral("1"));
    EXPECT_TRUE(apply->isEnabled());
    dialog->apply();
    ASSERT_EQ(applied.count(), 1);
    EXPECT_EQ(applied.front().front().toDouble(), 1.0);
    EXPECT_TRUE(dialog->isClosed());
}

// The preview's two figures are those the sale stores for the line: the discount with its
// tax and the total the line then shows, each rounded once. 1.00 off each of 1.256 units
// at 11.50 is 1.26 (1.256) off a line of 14.44, leaving 13.19 (13.188); it showed 1.25,
// the difference of the two totals, while the sale stored 1.26.
TEST_F(SellDialogsTest, DiscountPreviewShowsWhatTheSaleStores)
{
    struct Case
    {
        const char *name;
        double qty;
        const char *typed;
        const char *discount, *total;
    };
    const Case cases[] = {
        {"a weighed quantity", 1.256, "1", "1.26 Currency", "13.19 Currency"},
        {"whole units", 2, "1.5", "3.00 Currency", "20.00 Currency"},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SellItem line = discountLine(10, 1.5, 0, c.qty);
        auto *dialog = new ItemDiscountDialog(line, minimumUnit(10), m_window.get());
        dialog->open();
        dialog->amountField()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("totalDiscount"))->text(), QString::fromLatin1(c.discount));
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("finalTotal"))->text(), QString::fromLatin1(c.total));
        closeOverlayDialogs();
        flushDeletes();
    }
}

TEST_F(SellDialogsTest, NoMinimumOrNoUnitAllowsNoDiscount)
{
    open();
    const std::optional<ItemUnit> units[] = {std::nullopt, minimumUnit(0), minimumUnit(11.5), minimumUnit(20)};
    for (const auto &unit : units) {
        auto *dialog = new ItemDiscountDialog(discountLine(10, 1.5, 0, 1), unit, m_window.get());
        dialog->open();
        EXPECT_EQ(dialog->maxDiscount(), 0.0);
        EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("applyButton"))->isEnabled());
        EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("noDiscountNotice"))->isHidden());
        closeOverlayDialogs();
        flushDeletes();
    }
}

TEST_F(SellDialogsTest, LineDiscountThroughTheScreenIsStoredNet)
{
    openSell();
    scan(QStringLiteral("111"));
    scan(QStringLiteral("111"));
    screen()->changeItemDiscount(lines().front().lineKey);
    auto *dialog = openOverlayDialog<ItemDiscountDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->amountField()->setText(QStringLiteral("11.5"));
    dialog->apply();
    EXPECT_NEAR(lines().front().discount, 10.0, 1e-9);
    EXPECT_EQ(tab().discountText(), QStringLiteral("23.00"));
    flushDeletes();

    // Reopened, it shows the discount with tax and hands it back unchanged.
    screen()->changeItemDiscount(lines().front().lineKey);
    dialog = openOverlayDialog<ItemDiscountDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("11.50"));
    dialog->apply();
    EXPECT_NEAR(lines().front().discount, 10.0, 1e-9);
}

TEST_F(SellDialogsTest, ServiceEntryBuildsTheLineAndRefusesWithoutAPrice)
{
    openSell();
    const auto services = m_service->rows().items().find(Filter("type = ?", Json::array({"service"})));
    const Item wash = *std::find_if(services.begin(), services.end(), [](const Item &i) { return *i.id == "wash"; });
    const Item optional = *std::find_if(services.begin(), services.end(), [](const Item &i) { return *i.id == "optional"; });

    screen()->addService(wash);
    auto *dialog = openOverlayDialog<AddServiceDialog>();
    ASSERT_NE(dialog, nullptr);
    auto *add = dialog->findChild<QPushButton *>(QStringLiteral("addButton"));
    EXPECT_FALSE(add->isEnabled());
    dialog->priceField()->setText(QStringLiteral("0"));
    EXPECT_FALSE(add->isEnabled());
    // The keypad writes the price: 1 . 5, a second point ignored, backspace, clear.
    dialog->priceField()->clear();
    Q_EMIT dialog->keypad()->numberPressed(QStringLiteral("1"));
    Q_EMIT dialog->keypad()->decimalPressed();
    Q_EMIT dialog->keypad()->numberPressed(QStringLiteral("5"));
    Q_EMIT dialog->keypad()->decimalPressed();
    EXPECT_EQ(dialog->priceField()->text(), QStringLiteral("1.5"));
    Q_EMIT dialog->keypad()->backspacePressed();
    EXPECT_EQ(dialog->priceField()->text(), QStringLiteral("1."));
    Q_EMIT dialog->keypad()->clearPressed();
    EXPECT_TRUE(dialog->priceField()->text().isEmpty());

    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("minusButton"))->isEnabled());
    dialog->increaseQuantity();
    EXPECT_EQ(dialog->quantityField()->text(), QStringLiteral("2.0"));
    dialog->priceField()->setText(QStringLiteral("115"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("summarySubtotal"))->text(), QStringLiteral("200.00"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("summaryTax"))->text(), QStringLiteral("30.00"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("summaryTotal"))->text(), QStringLiteral("230.00"));
    EXPECT_TRUE(add->isEnabled());
    add->click();
    ASSERT_EQ(lines().size(), 1);
    EXPECT_NEAR(lines().front().price, 100, 1e-9);
    EXPECT_NEAR(lines().front().tax, 15, 1e-9);
    EXPECT_EQ(lines().front().qty, 2.0);
    EXPECT_EQ(lines().front().unit, QString());
    flushDeletes();

    // The open service needs a name; its line carries the typed name twice.
    screen()->addService(optional);
    dialog = openOverlayDialog<AddServiceDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isOptional());
    EXPECT_TRUE(dialog->nameField()->text().isEmpty());
    dialog->priceField()->setText(QStringLiteral("10"));
    EXPECT_FALSE(dialog->canAddService());
    dialog->nameField()->setText(QStringLiteral("  Ironing  "));
    dialog->addService();
    ASSERT_EQ(lines().size(), 2);
    EXPECT_EQ(lines().front().name, QStringLiteral("Ironing"));
    EXPECT_EQ(lines().front().nameEn, QStringLiteral("Ironing"));
    EXPECT_NEAR(lines().front().price, 10 * 100 / 115.0, 1e-9);
    flushDeletes();

    // The same service twice: two lines.
    for (int i = 0; i < 2; ++i) {
        screen()->addService(wash);
        dialog = openOverlayDialog<AddServiceDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->priceField()->setText(QStringLiteral("11.5"));
        dialog->addService();
        flushDeletes();
    }
    ASSERT_EQ(lines().size(), 4);
    EXPECT_EQ(lines()[0].item, lines()[1].item);
    EXPECT_EQ(lines()[0].price, lines()[1].price);
    EXPECT_NE(lines()[0].lineKey, lines()[1].lineKey);
}

// The line discount's and the service's fields take a paste as every amount field does:
// a line end, a tab, a leading space or a thousands separator read as nothing; what they
// cannot take (a third decimal, a letter) keeps the field as it was and says why.
TEST_F(SellDialogsTest, DiscountAndServiceFieldsTakePastesAsTheAmountFieldsDo)
{
    openSell();
    const Item wash = *m_service->itemHelper().findItemById(QStringLiteral("wash"));
    const struct
    {
        const char *pasted;
        const char *shown; // "" when refused: the field keeps what it had
        const char *reason;
        const char *arabicReason;
    } cases[] = {
        {"1.5\n", "1.5", "", ""},
        {" 1.25", "1.25", "", ""},
        {"\t2\t", "2", "", ""},
        {"1,000", "1000", "", ""},
        {"١٫٥", "1.5", "", ""},
        {"12.345", "", "At most 2 decimals can be entered", "يمكن إدخال منزلتين عشريتين على الأكثر"},
        {"a12", "", "Only digits and one decimal point can be entered", "يمكن إدخال الأرقام وفاصلة عشرية واحدة فقط"},
    };
    const auto pasteInto = [](QLineEdit *field, const QString &text) {
        QGuiApplication::clipboard()->setText(text);
        field->setFocus();
        field->selectAll();
        QTest::keySequence(field, QKeySequence::Paste);
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        // Each field of each dialog, and where the dialog says why.
        const auto check = [&](QLineEdit *field, const std::function<QString()> &told) {
            for (const auto &c : cases) {
                SCOPED_TRACE(language.toStdString() + " " + c.pasted + " into " + field->objectName().toStdString());
                // Typed, so that the dialog takes it as the clerk's.
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, QStringLiteral("7"));
                pasteInto(field, QString::fromUtf8(c.pasted));
                EXPECT_EQ(field->text(), *c.shown ? QString::fromLatin1(c.shown) : QStringLiteral("7"));
                if (*c.reason) {
                    const QString reason = QString::fromUtf8(language == QLatin1String("en") ? c.reason : c.arabicReason);
                    EXPECT_TRUE(eventually([&] { return told() == reason; })) << told().toStdString();
                }
            }
        };
        auto *discount = new ItemDiscountDialog(discountLine(10, 1.5, 0, 2), minimumUnit(10), m_window.get());
        discount->open();
        // On the caption line, over the refusal of the discount ("7" is above its maximum).
        const auto caption = [discount] {
            auto *line = discount->findChild<QLabel *>(QStringLiteral("discountError"));
            return line->isVisible() ? line->text() : QString();
        };
        check(discount->amountField(), caption);
        saveScreenshot(m_window.get(), QStringLiteral("discount_paste_refused_") + language, 300, screenshotFolder(), kScreenSizes);
        discount->setPercentageMode(true);
        check(discount->percentField(), caption);
        closeOverlayDialogs();
        flushDeletes();

        // The service's fields say why on the summary's title line, and "Add" stays as it was.
        screen()->addService(wash);
        auto *service = openOverlayDialog<AddServiceDialog>();
        ASSERT_NE(service, nullptr);
        check(service->priceField(), [service] { return service->entryMessage(); });
        EXPECT_TRUE(service->canAddService());
        // The price taken again: the line tells the quantity's refusals, not the price's last.
        service->priceField()->setFocus();
        service->priceField()->selectAll();
        QTest::keyClicks(service->priceField(), QStringLiteral("7"));
        ASSERT_TRUE(eventually([service] { return service->entryMessage().isEmpty(); }));
        check(service->quantityField(), [service] { return service->entryMessage(); });
        EXPECT_TRUE(service->canAddService());
        EXPECT_EQ(service->quantity(), 7); // the quantity the field kept
        saveScreenshot(m_window.get(), QStringLiteral("service_paste_refused_") + language, 300, screenshotFolder(), kScreenSizes);
        closeOverlayDialogs();
        flushDeletes();
    }
}

// A key the discount's or the service's figure field refuses holds what is typed after it,
// as the quantity dialog does: "1e1" is no discount of 11, nor "ab9" a price of 9. The
// field's line says to clear it, "Apply" and "Add" wait, and the preview keeps the figures
// of what was typed before; cleared back, the field takes a figure again.
TEST_F(SellDialogsTest, KeysTypedAfterARefusedOneMakeNoDiscountOrPrice)
{
    openSell();
    const Item wash = *m_service->itemHelper().findItemById(QStringLiteral("wash"));
    const QString retype = QStringLiteral("Clear the field to type the number again");
    auto *discount = new ItemDiscountDialog(discountLine(10, 1.5, 0, 2), minimumUnit(10), m_window.get());
    discount->open();
    auto *apply = discount->findChild<QPushButton *>(QStringLiteral("applyButton"));
    auto *caption = discount->findChild<QLabel *>(QStringLiteral("discountError"));
    QLineEdit *amount = discount->amountField();
    amount->setFocus();
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("1e"));
    EXPECT_EQ(caption->text(), QStringLiteral("Only digits and one decimal point can be entered"));
    EXPECT_TRUE(apply->isEnabled());
    QTest::keyClicks(amount, QStringLiteral("1"));
    EXPECT_EQ(amount->text(), QStringLiteral("11"));
    EXPECT_EQ(caption->text(), retype);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_DOUBLE_EQ(discount->currentDiscount(), 1);
    EXPECT_EQ(discount->findChild<QLabel *>(QStringLiteral("totalDiscount"))->text(), QStringLiteral("2.00 Currency"));
    discount->apply();
    EXPECT_FALSE(discount->isClosed());
    QTest::keyClick(amount, Qt::Key_Backspace);
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_FALSE(caption->isVisible());
    closeOverlayDialogs();
    flushDeletes();

    screen()->addService(wash);
    auto *service = openOverlayDialog<AddServiceDialog>();
    ASSERT_NE(service, nullptr);
    service->priceField()->setFocus();
    QTest::keyClicks(service->priceField(), QStringLiteral("ab9"));
    EXPECT_EQ(service->priceField()->text(), QStringLiteral("9"));
    EXPECT_EQ(service->entryMessage(), retype);
    EXPECT_FALSE(service->canAddService());
    QTest::keyClick(service->priceField(), Qt::Key_Backspace);
    QTest::keyClicks(service->priceField(), QStringLiteral("9"));
    EXPECT_TRUE(service->canAddService());
    EXPECT_TRUE(service->entryMessage().isEmpty());
    closeOverlayDialogs();
    flushDeletes();
}

// The service's price is bounded where it is typed: a digit that would take it, or the
// line it makes, beyond the largest amount the program takes is not taken, and the field
// says why, in the interface's language; nothing typed before is lost, and nothing is
// added while the refusal shows.
TEST_F(SellDialogsTest, ServiceEntryBoundsItsPriceAtTheField)
{
    openSell();
    const Item wash = *m_service->itemHelper().findItemById(QStringLiteral("wash"));
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        SCOPED_TRACE(language.toStdString());
        const QString refusal = language == QLatin1String("en")
            ? QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000")
            : QStringLiteral("لا يمكن أن تتجاوز المبالغ والكميات 1,000,000,000,000");
        screen()->addService(wash);
        auto *dialog = openOverlayDialog<AddServiceDialog>();
        ASSERT_NE(dialog, nullptr);
        auto *add = dialog->findChild<QPushButton *>(QStringLiteral("addButton"));
        dialog->priceField()->setFocus();
        // 1 and thirteen zeros: the last zero would make 10,000,000,000,000.
        QTest::keyClicks(dialog->priceField(), QStringLiteral("1") + QString(13, QLatin1Char('0')));
        EXPECT_EQ(dialog->priceField()->text(), QStringLiteral("1") + QString(12, QLatin1Char('0')));
        EXPECT_EQ(dialog->limitMessage(), refusal);
        // While the refusal shows, nothing is added, by the button or by Enter.
        EXPECT_FALSE(add->isEnabled());
        const qsizetype before = lines().size();
        QTest::keyClick(dialog->priceField(), Qt::Key_Return);
        EXPECT_EQ(lines().size(), before);
        ASSERT_FALSE(dialog->isClosed());
        dialog->priceField()->setFocus();
        QTest::qWait(400); // the opening animation
        saveScreenshot(m_window.get(), QStringLiteral("service_limit_") + language, 0, screenshotFolder(), kScreenSizes);
        // The refusal takes no room from the summary: its total stays in sight.
        const QWidget *viewport = dialog->findChild<QAbstractScrollArea *>()->viewport();
        const QWidget *total = dialog->findChild<QWidget *>(QStringLiteral("summaryTotal"));
        EXPECT_TRUE(viewport->rect().contains(QRect(total->mapTo(viewport, QPoint(0, 0)), total->size())));
        // Neither the keypad nor a second unit takes it further.
        Q_EMIT dialog->keypad()->numberPressed(QStringLiteral("5"));
        EXPECT_EQ(dialog->priceField()->text(), QStringLiteral("1") + QString(12, QLatin1Char('0')));
        dialog->increaseQuantity();
        EXPECT_EQ(dialog->quantity(), 1.0);
        EXPECT_EQ(dialog->limitMessage(), refusal);
        QTest::keyClicks(dialog->quantityField(), QStringLiteral("3"));
        EXPECT_EQ(dialog->quantity(), 1.0);
        EXPECT_EQ(dialog->quantityField()->text(), QStringLiteral("1.0"));
        EXPECT_FALSE(add->isEnabled());
        // A digit less: taken, the message gone, and two units fit.
        QTest::keyClick(dialog->priceField(), Qt::Key_Backspace);
        EXPECT_EQ(dialog->limitMessage(), QString());
        EXPECT_TRUE(add->isEnabled());
        dialog->increaseQuantity();
        EXPECT_EQ(dialog->quantity(), 2.0);
        add->click();
        ASSERT_FALSE(lines().isEmpty());
        EXPECT_NEAR(lines().front().totalPrice(), 2e11, 1e-3);
        flushDeletes();
    }
}

// The service entry at both shop sizes, in both languages, for a service and for the open
// one (with its name field): with the keypad up, the whole summary shows, Total included,
// and the category reads in the interface's language. Once a price is typed a click beside
// the card keeps the dialog and the price; before anything is typed it closes the dialog.
TEST_F(SellDialogsTest, ServiceEntryShowsItsWholeSummaryAndKeepsATypedPrice)
{
    openSell();
    const Item wash = *m_service->itemHelper().findItemById(QStringLiteral("wash"));
    const Item optional = *m_service->itemHelper().findItemById(QStringLiteral("optional"));
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
            m_window->resize(size);
            QApplication::processEvents();
            for (const Item &service : {wash, optional}) {
                const std::string where = language.toStdString() + " " + std::to_string(size.width()) + " "
                    + service.nameEn.value_or(QString()).toStdString();
                screen()->addService(service);
                auto *dialog = openOverlayDialog<AddServiceDialog>();
                ASSERT_NE(dialog, nullptr) << where;
                ASSERT_TRUE(eventually([&] { return dialog->card()->isVisible() && dialog->card()->height() > 0; }));
                if (dialog->isOptional())
                    QTest::keyClicks(dialog->nameField(), QStringLiteral("Ironing"));
                dialog->priceField()->setFocus();
                ASSERT_TRUE(eventually([&] { return dialog->keypadShown(); })) << where;
                QTest::keyClicks(dialog->priceField(), QStringLiteral("115"));
                QTest::qWait(400); // the opening animation
                saveScreenshot(m_window.get(),
                               QStringLiteral("service_%1_%2_%3").arg(language).arg(size.width()).arg(*service.id), 0);
                const auto *scroll = dialog->findChild<QAbstractScrollArea *>();
                ASSERT_NE(scroll, nullptr);
                const QWidget *viewport = scroll->viewport();
                for (const char *name : {"serviceSummary", "summaryTotal", "priceField"}) {
                    const auto *part = dialog->findChild<QWidget *>(QString::fromLatin1(name));
                    ASSERT_NE(part, nullptr) << name;
                    const QRect shown(part->mapTo(viewport, QPoint(0, 0)), part->size());
                    EXPECT_TRUE(viewport->rect().contains(shown)) << where << ": " << name << " cut";
                }
                // A click beside the card keeps the typed price.
                QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
                EXPECT_FALSE(dialog->isClosed()) << where;
                EXPECT_EQ(dialog->priceField()->text(), QStringLiteral("115")) << where;
                const auto *category = dialog->findChild<QLabel *>(QStringLiteral("serviceCategory"));
                EXPECT_EQ(category ? category->text() : QString(),
                          language == QLatin1String("en") ? QStringLiteral("Services") : QStringLiteral("خدمات"))
                    << where;
                closeOverlayDialogs();
                flushDeletes();
            }
        }
    }
    // Nothing typed: a click beside the card closes it.
    screen()->addService(wash);
    auto *dialog = openOverlayDialog<AddServiceDialog>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(SellDialogsTest, UnitChoiceAddsTheChosenUnitOrNothing)
{
    openSell();
    const Item water = *m_service->itemHelper().findItemById(QStringLiteral("water"));
    screen()->addItemToActiveTab(water);
    auto *dialog = openOverlayDialog<UnitSelectionDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->selectedUnit()->id, QStringLiteral("u-bottle"));
    dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    EXPECT_TRUE(lines().isEmpty());
    flushDeletes();

    screen()->addItemToActiveTab(water);
    dialog = openOverlayDialog<UnitSelectionDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->selectUnit(1);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("summaryUnit"))->text(), QStringLiteral("Box"));
    dialog->confirmSelection();
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().front().unit, QStringLiteral("u-box"));
    EXPECT_NEAR(lines().front().price + lines().front().tax, 1150, 1e-9);
}

TEST_F(SellDialogsTest, SearchFindsGoodsByNameOrCategoryAndMarksTheName)
{
    openSell();
    using Marks = QList<QPair<int, int>>;
    EXPECT_EQ(CatalogSearchDialog::marks(QStringLiteral("aaa"), QStringLiteral("aa")), (Marks{{0, 2}}));
    EXPECT_EQ(CatalogSearchDialog::marks(QStringLiteral("abcab"), QStringLiteral("ab")), (Marks{{0, 2}, {3, 2}}));
    EXPECT_EQ(CatalogSearchDialog::marks(QStringLiteral("Water"), QStringLiteral("WAT")), (Marks{{0, 3}}));
    EXPECT_TRUE(CatalogSearchDialog::marks(QStringLiteral("Water"), QString()).isEmpty());

    screen()->searchAndAddItem();
    auto *dialog = openOverlayDialog<SearchItemDialog>();
    ASSERT_NE(dialog, nullptr);
    // The newest goods first; services and add-ons never.
    ASSERT_EQ(dialog->shownItems().size(), 2u);
    EXPECT_EQ(dialog->shownItems()[0].id, QStringLiteral("water"));

    struct Case
    {
        QString text;
        QStringList ids;
    };
    const Case cases[] = {
        {QStringLiteral("DRINK"), {QStringLiteral("juice"), QStringLiteral("water")}}, // category, any case
        {QStringLiteral("مياه"), {QStringLiteral("water")}},
        {QStringLiteral("%"), {}}, // no name holds a "%": the text is found as typed
        {QStringLiteral("Water"), {QStringLiteral("water")}}, // the English name, as the English screen shows it
        {QStringLiteral("222"), {QStringLiteral("water")}},   // a barcode typed whole
        {QStringLiteral("22"), {}},                           // a part of a barcode is no barcode
        {QStringLiteral("wash"), {}},  // a service
    };
    for (const Case &c : cases) {
        dialog->searchField()->setText(c.text);
        Q_EMIT dialog->searchField()->textEdited(c.text);
        dialog->performSearch();
        QStringList ids;
        for (const Item &i : dialog->shownItems())
            ids << *i.id;
        EXPECT_EQ(ids, c.ids) << c.text.toStdString();
    }
    // Spaces alone search nothing: the list stays.
    dialog->searchField()->setText(QStringLiteral("   "));
    Q_EMIT dialog->searchField()->textEdited(QStringLiteral("   "));
    dialog->performSearch();
    EXPECT_TRUE(dialog->shownItems().empty());
    dialog->clearSearch();
    EXPECT_EQ(dialog->shownItems().size(), 2u);
    EXPECT_FALSE(dialog->hasSearched());

    dialog->selectItem(1); // juice, one unit: added at once
    EXPECT_TRUE(eventually([this] { return lines().size() == 1; }));
    EXPECT_EQ(lines().front().item, QStringLiteral("juice"));
}

// An opening list that cannot be read is said on the console, in the words of the goods'
// dialog or of the services' one, and the dialog opens on an empty list.
TEST_F(SellDialogsTest, AnOpeningListThatCannotBeReadIsAConsoleLine)
{
    openSell();
    // A view of the same name hides the table from the connection: every read of it fails.
    m_service->database().exec("CREATE TEMP VIEW items AS SELECT 1 AS unreadable");
    struct Case
    {
        const char *line;
        std::function<CatalogSearchDialog *()> open;
    };
    const Case cases[] = {
        {"Failed to load recent items: ", [this] { return new SearchItemDialog(*m_app, screen()); }},
        {"Failed to load popular services: ", [this] { return new SearchServiceDialog(*m_app, screen()); }},
    };
    for (const Case &c : cases) {
        CatalogSearchDialog *dialog = nullptr;
        const std::string said = consoleOf([&] { dialog = c.open(); });
        EXPECT_EQ(said.rfind(c.line, 0), 0u) << said;
        EXPECT_NE(said.find(": no such column"), std::string::npos) << said; // the store's own words follow
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_TRUE(dialog->shownItems().empty());
        delete dialog;
    }
    m_service->database().exec("DROP VIEW temp.items");
}

TEST_F(SellDialogsTest, TheSearchIndexFollowsTheCatalog)
{
    openSell();
    // Rare texts go through the trigram index, frequent and short ones through the scan;
    // both must agree with LIKE as items come, change and go.
    const ItemRows items = m_service->rows().items();
    addItem(QStringLiteral("tea"), QStringLiteral("شاي أخضر"), QStringLiteral("Green Tea"), QStringLiteral("item"), 15,
            QStringLiteral("drinks"));
    EXPECT_EQ(items.search(QStringLiteral("item"), QStringLiteral("أخضر"), ListOrder::OldestFirst, 100).size(), 1u);
    m_service->database().exec("UPDATE items SET name = 'شاي أحمر' WHERE id = 'tea'");
    EXPECT_TRUE(items.search(QStringLiteral("item"), QStringLiteral("أخضر"), ListOrder::OldestFirst, 100).empty());
    EXPECT_EQ(items.search(QStringLiteral("item"), QStringLiteral("أحمر"), ListOrder::OldestFirst, 100).size(), 1u);
    EXPECT_EQ(items.search(QStringLiteral("item"), QStringLiteral("Green Tea"), ListOrder::OldestFirst, 100).size(), 1u);
    m_service->database().exec("UPDATE items SET nameEn = 'Red Tea' WHERE id = 'tea'");
    EXPECT_TRUE(items.search(QStringLiteral("item"), QStringLiteral("Green Tea"), ListOrder::OldestFirst, 100).empty());
    EXPECT_EQ(items.search(QStringLiteral("item"), QStringLiteral("red tea"), ListOrder::OldestFirst, 100).size(), 1u);
    EXPECT_EQ(items.search(QStringLiteral("item"), QStringLiteral("dRiNkS"), ListOrder::OldestFirst, 100).size(), 3u);
    EXPECT_TRUE(items.search(QStringLiteral("item"), QStringLiteral("d_inks"), ListOrder::OldestFirst, 100).empty());
    m_service->database().exec("DELETE FROM items WHERE id = 'tea'");
    EXPECT_TRUE(items.search(QStringLiteral("item"), QStringLiteral("أحمر"), ListOrder::OldestFirst, 100).empty());
    EXPECT_EQ(items.search(QStringLiteral("service"), QStringLiteral("ERVICE"), ListOrder::NameAscending, 100).size(), 2u);
}

TEST_F(SellDialogsTest, AddonSheetReportsEveryToggle)
{
    openSell();
    scan(QStringLiteral("111"));
    SellItem line = lines().front();
    line.extras = {QStringLiteral("gone"), QStringLiteral("cheese")};
    auto *sheet = new SelectItemAdds(line, screen()->additiveItems(), m_window.get());
    sheet->open();
    QSignalSpy added(sheet, &SelectItemAdds::addRequested);
    QSignalSpy removed(sheet, &SelectItemAdds::removeRequested);
    EXPECT_EQ(sheet->selectedAdds().size(), 2);
    EXPECT_EQ(sheet->additionalCost(), 23.0);
    ASSERT_EQ(sheet->filteredAdds().size(), 2u);
    EXPECT_EQ(sheet->filteredAdds()[0].id, QStringLiteral("cheese")); // by display name
    sheet->toggleSelection(QStringLiteral("cheese"));
    sheet->toggleSelection(QStringLiteral("cheese"));
    sheet->toggleSelection(QStringLiteral("sauce"));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(added.count(), 2);
    sheet->setSearchShown(true);
    sheet->setSearchText(QStringLiteral("SAU"));
    ASSERT_EQ(sheet->filteredAdds().size(), 1u);
    sheet->setSearchText(QStringLiteral("xyz"));
    EXPECT_TRUE(sheet->filteredAdds().empty());
    sheet->clearSearchKeepingBar();
    EXPECT_EQ(sheet->filteredAdds().size(), 2u);
    EXPECT_TRUE(sheet->showsSearch());
    removed.clear();
    sheet->clearAllSelections();
    QStringList order;
    for (const auto &args : removed)
        order << args.front().toString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("gone"), QStringLiteral("cheese"), QStringLiteral("sauce")}));
    EXPECT_TRUE(sheet->findChild<QPushButton *>(QStringLiteral("clearAllButton"))->isHidden());

    // Through the screen: each toggle changes the line at once.
    closeOverlayDialogs();
    flushDeletes();
    screen()->manageItemAdditives(lines().front().lineKey);
    sheet = openOverlayDialog<SelectItemAdds>();
    ASSERT_NE(sheet, nullptr);
    sheet->toggleSelection(QStringLiteral("cheese"));
    EXPECT_NEAR(lines().front().price, 120, 1e-9);
    sheet->findChild<QPushButton *>(QStringLiteral("doneButton"))->click();
    EXPECT_NEAR(lines().front().price, 120, 1e-9);
}

TEST_F(SellDialogsTest, GridShowsTheChosenCategorySortedAndAddsByTap)
{
    openSell();
    m_app->setIsCategorized(true);
    CategorizedLayout *grid = screen()->categorizedLayout();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->chips().size(), 2); // neither add-ons nor services
    EXPECT_TRUE(eventually([grid] { return grid->areaState() == QStringLiteral("items"); }));
    ASSERT_EQ(grid->shownItems().size(), 2u);
    EXPECT_EQ(grid->shownItems()[0].id, QStringLiteral("juice")); // Juice before Water
    grid->toggleDisplayMode();
    EXPECT_EQ(grid->shownItems().size(), 2u);
    grid->chips()[1]->click(); // food: empty
    EXPECT_TRUE(eventually([grid] { return grid->areaState() == QStringLiteral("empty"); }));
    EXPECT_EQ(screen()->selectedCategory()->id, QStringLiteral("food"));
    grid->chips()[0]->click();
    EXPECT_TRUE(eventually([grid] { return grid->shownItems().size() == 2u; }));
    Q_EMIT grid->itemsView()->clicked(grid->itemsView()->model()->index(0, 0));
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().front().item, QStringLiteral("juice"));
    m_app->setIsCategorized(false);
    EXPECT_EQ(screen()->categorizedLayout(), nullptr);

    std::vector<Item> names(3);
    names[0].name = QStringLiteral("apple");
    names[1].name = QStringLiteral("Zucchini");
    names[2].name = QStringLiteral("Mango");
    CategorizedLayout::sortByDisplayName(names);
    EXPECT_EQ(names[0].name, QStringLiteral("Mango"));
    EXPECT_EQ(names[2].name, QStringLiteral("apple"));
}
