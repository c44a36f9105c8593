// The purchase screen as a purchase is completed: its discount and summary, the supplier
// added and picked, its look in both languages, and its print.
#include "buy_screen_fixture.h"
#include "keyboard.h"
#include "screen_steps.h"
#include "screenshots.h"
#include "seeded_store_fixture.h"

#include "models/stock_movement.h"
#include "screens/purchases/buy_action_bar.h"
#include "screens/purchases/buy_lines_table.h"
#include "screens/purchases/buy_screen.h"
#include "screens/purchases/expiry_inventory_alert.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/device_helper.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/print_runner.h"
#include "utils/date_time.h"
#include "utils/double_actions.h"
#include "widgets/account_form.h"
#include "widgets/change_quantity.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/floating_message.h"
#include "widgets/search_item_dialog.h"
#include "widgets/searchable_dropdown.h"
#include "widgets/theme.h"
#include "widgets/unit_selection_dialog.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>

#include <algorithm>

namespace {

using ScreenSteps::answerNumber;

} // namespace

// A discount above the purchase is refused where it is typed, key by key, with its reason
// under the field: the field keeps the amount it had, and the tax and the total never
// turn negative (14 digits once showed a tax of -14,999,999,985.13). A discount the
// purchase stops covering later (its price lowered) says so under the field, and the grey
// payment buttons say why above them, in both languages and at both sizes.
TEST_F(BuyScreenTest, ADiscountAboveThePurchaseIsRefusedAtTheField)
{
    openBuy({QStringLiteral("sellEdit")});
    const struct
    {
        const char *language;
        QString refusal, lowered, noLines;
    } languages[] = {
        {"en", QStringLiteral("The discount cannot be more than the total net (4.35)"),
         QStringLiteral("The discount cannot be more than the total net (0.50)"), QStringLiteral("No items in cart")},
        {"ar", QStringLiteral("لا يمكن أن يزيد التخفيض عن مجموع الصافي (4.35)"),
         QStringLiteral("لا يمكن أن يزيد التخفيض عن مجموع الصافي (0.50)"), QStringLiteral("لا توجد عناصر في السلة")},
    };
    for (const auto &language : languages) {
        SCOPED_TRACE(language.language);
        setLanguage(QString::fromLatin1(language.language));
        for (const QSize size : kScreenSizes) {
            SCOPED_TRACE(size.width());
            m_window->resize(size);
            QApplication::processEvents();
            auto *note = buy()->findChild<QLabel *>(QStringLiteral("discountNote"));
            auto *reason = buy()->findChild<QLabel *>(QStringLiteral("paymentReason"));
            ASSERT_TRUE(note && reason);
            scan(QStringLiteral("serial-u-can")); // 4.35 and 0.65 tax
            buy()->updateSupplier(supplier());
            QLineEdit *discount = buy()->discountField();
            discount->setFocus(Qt::MouseFocusReason);
            discount->selectAll();
            QTest::keyClicks(discount, QStringLiteral("100"));
            EXPECT_EQ(discount->text(), QStringLiteral("1.00"));
            EXPECT_FALSE(note->isVisible());
            // One digit more would be 10.00, then 14 digits of a hundred thousand billion.
            QTest::keyClicks(discount, QStringLiteral("0") + QString(14, QLatin1Char('9')));
            EXPECT_EQ(discount->text(), QStringLiteral("1.00"));
            EXPECT_EQ(buy()->entry().discountText(), QStringLiteral("1.00"));
            EXPECT_TRUE(note->isVisible());
            EXPECT_EQ(note->text(), language.refusal);
            EXPECT_GE(buy()->entry().taxAmount(), 0);
            EXPECT_NEAR(buy()->entry().totalPrice(), 5.00 - 1.15, 1e-9);
            EXPECT_EQ(buy()->findChild<QLabel *>(QStringLiteral("totalValue"))->text(), QStringLiteral("3.85"));
            for (const QString &type : BuyActionBar::paymentTypes())
                EXPECT_TRUE(buy()->actionBar()->isPaymentUsable(type)) << type.toStdString();
            EXPECT_FALSE(reason->isVisible());
            // Deleting a digit is kept, and the reason goes.
            QTest::keyClick(discount, Qt::Key_Backspace);
            EXPECT_EQ(discount->text(), QStringLiteral("0.10"));
            EXPECT_FALSE(note->isVisible());

            // The price lowered under the discount: the field says why, and so do the grey
            // buttons; a tap says it again.
            QTest::keyClicks(discount, QStringLiteral("0"));
            ASSERT_EQ(discount->text(), QStringLiteral("1.00"));
            buy()->changeItemPrice(0);
            ScreenSteps::answerNumber(QStringLiteral("0.5"));
            EXPECT_TRUE(note->isVisible());
            EXPECT_EQ(note->text(), language.lowered);
            EXPECT_TRUE(discount->property("invalid").toBool());
            // Meanwhile the discount takes the whole net amount: no negative tax or total.
            EXPECT_EQ(buy()->findChild<QLabel *>(QStringLiteral("taxValue"))->text(), QStringLiteral("0.00"));
            EXPECT_EQ(buy()->findChild<QLabel *>(QStringLiteral("totalValue"))->text(), QStringLiteral("0.00"));
            for (const QString &type : BuyActionBar::paymentTypes())
                EXPECT_FALSE(buy()->actionBar()->isPaymentUsable(type)) << type.toStdString();
            EXPECT_TRUE(reason->isVisible());
            EXPECT_EQ(reason->text(), language.lowered);
            EXPECT_TRUE(QRect(QPoint(0, 0), m_window->size())
                            .contains(QRect(reason->mapTo(m_window.get(), QPoint(0, 0)), reason->size())));
            press("cashButton");
            EXPECT_EQ(floatingText(), language.lowered);
            shootAtScreenSizes(QStringLiteral("buy_discount_refused_") + QString::fromLatin1(language.language), 300);
            EXPECT_EQ(purchaseCount(), 0);

            // Nothing on the screen: the grey buttons still say why.
            press("resetButton");
            EXPECT_FALSE(note->isVisible());
            EXPECT_TRUE(reason->isVisible());
            EXPECT_EQ(reason->text(), language.noLines);
        }
    }
}

// A discount typed into the summary that leaves the tax or the total on a half cent:
// the summary shows the header the purchase helper stores, to the cent, and the store's
// check reads the stored purchase as its lines (a check that worked out the tax after
// the discount its own way read 1.34 and 14.79 where 1.35 and 14.80 were stored).
TEST_F(BuyScreenTest, TheStoredPurchaseIsWhatTheSummaryShowed)
{
    openBuy();
    Database &db = m_service->database();
    db.execute("UPDATE items SET taxPerc = 0 WHERE id = 'juice'");
    struct Case
    {
        const char *name;
        double bottlePrice; // with 15 % tax in it
        int bottles, cans;  // a can at 5.00 without tax
        const char *discountKeys, *net, *tax, *total, *button;
        double cash, ePayment;
    };
    const Case cases[] = {
        // 1.5 tax on 15.00, less 1.55: 1.345 and 14.795.
        {"15 % and 0 %", 5.75, 2, 1, "155", "15.00", "1.35", "14.80", "cashButton", 14.80, 0},
        {"split", 5.75, 2, 1, "155", "15.00", "1.35", "14.80", "dualButton", 7.40, 7.40},
        // 0.72 tax on 4.80, less 1.70: 0.465 and 3.565, half of it 1.7825.
        {"a tax on a half cent, split", 1.84, 3, 0, "170", "4.80", "0.47", "3.57", "dualButton", 1.78, 1.79},
        // 6 at 5.15, less 2.50: a total of 28.025.
        {"a total on a half cent", 5.15, 6, 0, "250", "26.87", "3.66", "28.03", "depositButton", 0, 28.03},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("UPDATE item_units SET purchasePrice = ? WHERE id = 'u-bottle'", Json::array({c.bottlePrice}));
        for (int i = 0; i < c.bottles; ++i)
            scan(QStringLiteral("serial-u-bottle"));
        for (int i = 0; i < c.cans; ++i)
            scan(QStringLiteral("serial-u-can"));
        ASSERT_EQ(lines().size(), c.cans > 0 ? 2 : 1);
        buy()->updateSupplier(supplier());
        QLineEdit *discount = buy()->discountField();
        discount->setFocus(Qt::MouseFocusReason);
        discount->selectAll();
        QTest::keyClicks(discount, QString::fromLatin1(c.discountKeys));
        const auto shown = [this](const char *name) {
            return buy()->findChild<QLabel *>(QString::fromLatin1(name))->text();
        };
        EXPECT_EQ(shown("netValue"), QString::fromLatin1(c.net));
        EXPECT_EQ(shown("taxValue"), QString::fromLatin1(c.tax));
        EXPECT_EQ(shown("totalValue"), QString::fromLatin1(c.total));
        const QString typed = discount->text();
        if (&c == cases) {
            // The same figures in the other language.
            shootAtScreenSizes(QStringLiteral("buy_half_cent_en"), 300);
            setLanguage(QStringLiteral("ar"));
            EXPECT_EQ(shown("taxValue"), QString::fromLatin1(c.tax));
            EXPECT_EQ(shown("totalValue"), QString::fromLatin1(c.total));
            shootAtScreenSizes(QStringLiteral("buy_half_cent_ar"), 300);
            setLanguage(QStringLiteral("en"));
        }

        const int before = purchaseCount();
        press(c.button);
        ASSERT_TRUE(eventually([&] { return purchaseCount() == before + 1; })) << floatingText().toStdString();
        ListOptions newest;
        newest.orderBy = "rowid DESC";
        newest.limit = 1;
        const Buy stored = m_service->rows().purchases().find({}, newest).front();
        EXPECT_EQ(DoubleActions::formatCurrency(stored.tax), QString::fromLatin1(c.tax));
        EXPECT_EQ(DoubleActions::formatCurrency(stored.total), QString::fromLatin1(c.total));
        EXPECT_EQ(DoubleActions::formatCurrency(stored.discount), typed);
        EXPECT_EQ(stored.cash, c.cash);
        EXPECT_EQ(stored.ePayment, c.ePayment);
        EXPECT_TRUE(DocumentSupport::linesAddUp(stored))
            << FineAmount::text(DocumentSupport::linesTax(stored)) << " " << FineAmount::text(DocumentSupport::linesTotal(stored));
        EXPECT_TRUE(lines().isEmpty());
    }
}

// "Add Supplier" stores a supplier through the account form, selects it and lists it;
// the picker's filter is case-sensitive over name, number, phone and tax number.
TEST_F(BuyScreenTest, AddSupplierSelectsTheNewOne)
{
    openBuy();
    AccountForm *form = buy()->addSupplier();
    ASSERT_TRUE(form);
    QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("nameField")), QStringLiteral("Ali Foods"));
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    ASSERT_TRUE(buy()->entry().supplier().has_value());
    EXPECT_EQ(buy()->entry().supplier()->name, QStringLiteral("Ali Foods"));
    EXPECT_EQ(buy()->entry().supplier()->parentNo, QStringLiteral("211"));
    ASSERT_EQ(buy()->suppliers().size(), 2u);
    EXPECT_GT(buy()->suppliers()[0].id, buy()->suppliers()[1].id); // "id DESC"
    EXPECT_EQ(buy()->supplierPicker()->field()->text(), QStringLiteral("Ali Foods"));

    // Chosen from the picker's list: the bar takes the focus back for the scanner.
    ASSERT_TRUE(eventually([] { return openOverlayDialogs().isEmpty(); }));
    flushDeletes();
    QLineEdit *pickerField = buy()->supplierPicker()->field();
    pickerField->setFocus(Qt::MouseFocusReason);
    pickerField->selectAll();
    QTest::keyClicks(pickerField, QStringLiteral("Nour"));
    const auto rows = [this] {
        QFrame *card = buy()->supplierPicker()->listCard();
        return card ? card->findChildren<QFrame *>(QStringLiteral("dropdownRow")) : QList<QFrame *>();
    };
    QTest::qWait(SearchableDropdown::kSearchDelayMs + 100);
    ASSERT_EQ(buy()->supplierPicker()->matches().size(), 1u);
    ASSERT_EQ(rows().size(), 1);
    QTest::mouseClick(rows().front(), Qt::LeftButton);
    EXPECT_EQ(buy()->entry().supplier()->name, QStringLiteral("Nour Trading"));
    EXPECT_TRUE(eventually([this] { return QApplication::focusWidget() == buy()->actionBar(); }));

    const std::vector<Account> all = buy()->suppliers();
    EXPECT_TRUE(Account::matching(QStringLiteral("ali"), all).empty());
    EXPECT_EQ(Account::matching(QStringLiteral("Ali"), all).size(), 1u);
    EXPECT_EQ(Account::matching(QStringLiteral("211001"), all).front().name, QStringLiteral("Nour Trading"));
    EXPECT_EQ(Account::matching(QString(), all).size(), 2u);
}

// A supplier added while the picker's list was open: once the form is gone the list is
// closed, the picker shows the new supplier, and the next scanned code reaches the screen
// (the field took the focus back from the form and opened its list on the new name).
TEST_F(BuyScreenTest, AfterAddSupplierTheListClosesAndTheScannerWorks)
{
    openBuy();
    const QStringList names = {QStringLiteral("Ali Foods"), QStringLiteral("علي للأغذية")};
    for (int round = 0; round < 2; ++round) {
        setLanguage(round == 0 ? QStringLiteral("en") : QStringLiteral("ar"));
        QLineEdit *pickerField = buy()->supplierPicker()->field();
        pickerField->setFocus(Qt::MouseFocusReason);
        pickerField->selectAll();
        QTest::keyClicks(pickerField, QStringLiteral("N"));
        ASSERT_TRUE(eventually([this] { return buy()->supplierPicker()->isOpen(); }));
        QTest::mouseClick(buy()->findChild<QPushButton *>(QStringLiteral("addSupplierButton")), Qt::LeftButton);
        AccountForm *form = nullptr;
        ASSERT_TRUE(eventually([&] { return (form = openOverlayDialog<AccountForm>()) != nullptr; }));
        typeKeys(form->findChild<QLineEdit *>(QStringLiteral("nameField")), names[round]);
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
        ASSERT_TRUE(eventually([] { return openOverlayDialogs().isEmpty(); }));
        EXPECT_TRUE(eventually([this] { return !buy()->supplierPicker()->isOpen(); })) << round;
        EXPECT_EQ(pickerField->text(), names[round]);
        EXPECT_EQ(buy()->entry().supplier()->name, names[round]);

        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        typeKeys(focus, QStringLiteral("serial-u-box"), Qt::Key_Return);
        ASSERT_TRUE(eventually([this, round] { return !lines().isEmpty() && lines()[0].qty == round + 1; })) << round;
        EXPECT_EQ(pickerField->text(), names[round]);
    }
}

// Pictures of the purchase screen (SARVO_SCREENSHOTS=folder), in both languages: lines,
// a supplier, an expiry date and a discount; the supplier list open; a line swiped
// aside; the expiry picker; and the screen after "Dual" saved it. Beside them the store
// as it is afterwards ("buy_store.db"), for the consistency check. Without the variable
// it only walks the screen.
TEST_F(BuyScreenTest, Screenshots)
{
    const QString folder = screenshotFolder();
    openBuy();
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        QLineEdit *pickerField = buy()->supplierPicker()->field();
        pickerField->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(pickerField, QStringLiteral("2"));
        EXPECT_TRUE(eventually([this] { return buy()->supplierPicker()->isOpen(); }));
        saveScreenshot(m_window.get(), QStringLiteral("buy_suppliers_") + language, 500);
        pickerField->clear();
        buy()->actionBar()->setFocus(Qt::MouseFocusReason);
        scan(QStringLiteral("serial-u-can"));
        scan(QStringLiteral("serial-u-bottle"));
        scan(QStringLiteral("serial-u-bottle"));
        scan(QStringLiteral("serial-u-box"));
        buy()->validateAndSetExpiryDate(BuyEntry::keyOf(lines()[1]), QDateTime(QDate::currentDate().addDays(400), QTime(0, 0)));
        buy()->updateSupplier(supplier());
        buy()->discountField()->setText(QStringLiteral("25.00"));
        Q_EMIT buy()->discountField()->textEdited(QStringLiteral("25.00"));
        saveScreenshot(m_window.get(), QStringLiteral("buy_") + language, 500);

        buy()->changeItemExpiryDate(0);
        saveScreenshot(m_window.get(), QStringLiteral("buy_expiry_") + language, 500);
        closeOverlayDialogs();
        flushDeletes();

        QWidget *viewport = buy()->linesTable()->viewport();
        const QPoint from(viewport->width() / 2, buy()->linesTable()->rowViewportPosition(2) + 20);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, from + QPoint(language == QLatin1String("ar") ? 20 : -20, 0));
        QTest::mouseMove(viewport, from + QPoint(language == QLatin1String("ar") ? 160 : -160, 0));
        saveScreenshot(m_window.get(), QStringLiteral("buy_swipe_") + language, 500);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(language == QLatin1String("ar") ? 160 : -160, 0));

        press("dualButton");
        EXPECT_TRUE(lines().isEmpty());
        saveScreenshot(m_window.get(), QStringLiteral("buy_saved_") + language, 500);
        if (!folder.isEmpty())
            QTest::qWait(FloatingMessage::kLifetimeMs); // the message goes before the next pictures
    }
    EXPECT_EQ(purchaseCount(), 2);
    if (!folder.isEmpty()) {
        const QString copy = QDir(folder).filePath(QStringLiteral("buy_store.db"));
        QFile::remove(copy);
        m_service->database().execute("VACUUM INTO ?", Json::array({ss(copy)}));
    }
}

// The shop's logo is tiled faintly behind the purchase only where a whole tile is free of
// the panels: a tile the panels cut would leave stains in the strips between them, which
// stay the plain ground colour at both screen sizes and in both languages.
TEST_F(BuyScreenTest, TheLogoLeavesNoStainsBetweenThePanels)
{
    openBuy();
    scan(QStringLiteral("serial-u-bottle"));
    const QSize tile = QPixmap(QStringLiteral(":/assets/logo.jpg")).scaledToWidth(160, Qt::SmoothTransformation).size();
    ASSERT_FALSE(tile.isEmpty());
    const QRgb ground = Theme::shade(Theme::Swatch::Grey, 50).rgb();
    QWidget *page = buy()->findChild<QWidget *>(QStringLiteral("buyContent"));
    ASSERT_TRUE(page);
    const auto panelsOf = [page] { return page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly); };
    // The panels' entrance motion draws them off their places until it ends.
    ASSERT_TRUE(eventually([&] {
        const QList<QWidget *> panels = panelsOf();
        return std::none_of(panels.cbegin(), panels.cend(), [](const QWidget *panel) { return panel->graphicsEffect(); });
    }));
    for (const QSize &size : kScreenSizes) {
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            SCOPED_TRACE(language.toStdString() + " " + std::to_string(size.width()));
            setLanguage(language);
            m_window->resize(size);
            QTest::qWait(100);
            QRegion panels;
            for (const QWidget *child : panelsOf())
                if (child->isVisible())
                    panels += child->geometry();
            ASSERT_FALSE(panels.isEmpty());
            const QRegion strips = QRegion(page->rect()) - panels;
            // Where a logo may show: the tiles wholly inside the strips.
            QRegion wholeTiles;
            for (int y = 0; y + tile.height() <= page->height(); y += tile.height())
                for (int x = 0; x + tile.width() <= page->width(); x += tile.width())
                    if ((QRegion(QRect(QPoint(x, y), tile)) - strips).isEmpty())
                        wholeTiles += QRect(QPoint(x, y), tile);
            const QImage picture = page->grab().toImage();
            int stains = 0;
            for (const QRect &strip : strips - wholeTiles)
                for (int y = strip.top(); y <= strip.bottom(); ++y)
                    for (int x = strip.left(); x <= strip.right(); ++x)
                        stains += picture.pixel(x, y) != ground ? 1 : 0;
            EXPECT_EQ(stains, 0);
        }
    }
}

// A stored purchase goes to the primary printer, numbered; without one nothing prints.
TEST_F(BuyScreenTest, StoredPurchaseIsPrintedOnThePrimaryPrinter)
{
    openBuy();
    const QString log = m_dir->file(QStringLiteral("printed.log"));
    const QString script = m_dir->file(QStringLiteral("fake_printer.sh"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\n[ -f \"$1\" ] && e=yes || e=no\necho \"$2|$e\" >> '%1'\n").arg(log).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_app->printRunner().setProgram(script);
    const auto printed = [&] {
        EXPECT_TRUE(eventually([this] { return m_app->printRunner().idle(); }, 20000));
        QFile read(log);
        return read.open(QIODevice::ReadOnly) ? QString::fromUtf8(read.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                              : QStringList();
    };

    scan(QStringLiteral("serial-u-can"));
    buy()->updateSupplier(supplier());
    press("cashButton");
    EXPECT_EQ(purchaseCount(), 1);
    EXPECT_TRUE(printed().isEmpty());

    m_service->database().insert("pos_printers", Json{{"id", "p1"}, {"name", "Front"}, {"address", "printer-1"},
                                                     {"type", "80mm"}, {"isPrimary", 1}, {"categories", ""}});
    m_service->posPrinterHelper().reloadPrinters();
    scan(QStringLiteral("serial-u-can"));
    buy()->updateSupplier(supplier());
    press("depositButton");
    EXPECT_EQ(purchaseCount(), 2);
    EXPECT_EQ(printed(), QStringList{QStringLiteral("printer-1|yes")});
    EXPECT_EQ(floatingText(), QStringLiteral("Saved successfully"));
}

// The supplier picker's notes read Arabic on an Arabic screen.
TEST_F(BuyScreenTest, TheSupplierPickerSpeaksTheInterfaceLanguage)
{
    openBuy();
    setLanguage(QStringLiteral("ar"));
    QLineEdit *field = buy()->supplierPicker()->field();
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, QStringLiteral("zzz"));
    QLabel *none = nullptr;
    ASSERT_TRUE(eventually([this, &none] {
        QFrame *card = buy()->supplierPicker()->listCard();
        none = card ? card->findChild<QLabel *>(QStringLiteral("noResultsText")) : nullptr;
        return none != nullptr;
    }));
    EXPECT_EQ(none->text(), QStringLiteral("لا توجد نتائج"));
    EXPECT_EQ(SearchableDropdown::moreText(8), QStringLiteral("+3 أخرى"));
}
