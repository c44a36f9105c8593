#include "main_window_fixture.h"
#include "keyboard.h"
#include "money_checks.h"

#include "app/main_window.h"
#include "models/sell.h"
#include "models/unit.h"
#include "providers/sell_tabs_provider.h"
#include "screens/catalog/item_form.h"
#include "screens/catalog/products_screen.h"
#include "screens/router.h"
#include "screens/sales/credit_debit_return_option.h"
#include "screens/sales/price_adjustment_dialog.h"
#include "screens/sales/sale_return_dialog.h"
#include "screens/sales/sale_row.h"
#include "screens/sales/sales_screen.h"
#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/categorized_layout.h"
#include "screens/selling/invoice_lines_table.h"
#include "screens/selling/item_discount_dialog.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/price_preview_list_dialog.h"
#include "screens/selling/price_preview_save_dialog.h"
#include "screens/selling/question_dialog.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_print_action_dialog.h"
#include "screens/selling/sell_screen.h"
#include "services/helpers/sales_helper.h"
#include "utils/double_actions.h"
#include "utils/money.h"
#include "widgets/account_form.h"
#include "widgets/document_list.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/search_item_dialog.h"
#include "widgets/searchable_dropdown.h"
#include "widgets/unit_selection_dialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Barcodes of the day's two products.
const QString kRicePiece = QStringLiteral("6281000000011");
const QString kRiceBox = QStringLiteral("6281000000028");
const QString kTea = QStringLiteral("6281000000035");

// The figures of a summary as the screen wrote them, in cents.
struct Summary
{
    qint64 subtotal = 0;
    qint64 discount = 0;    // the field: what comes off the total, tax included (stored)
    qint64 netDiscount = 0; // the row's figure: the same without its tax
    qint64 tax = 0;
    qint64 total = 0;
};

qint64 centsOf(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return Money::cents(value);
}

// A day at the till as a new shop has it, through the real main window on a 1366 x 768
// screen and again on a 1024 x 768 one: sign in, two products through the item form, sales by scanner keys, search and
// grid with a line and an invoice discount, each payment type (the credit sale's customer
// picked from the suggestions before her items are scanned), a quotation saved, listed,
// loaded and deleted, then returns and notes from the sales list. Each document is stored
// with what the screen showed; every screen and dialog keeps its buttons on the screen.
// The day's language and the width of its 768 px high screen.
struct DayRun
{
    const char *language;
    int width;
};

class CashierDayTest : public MainWindowTest, public ::testing::WithParamInterface<DayRun>
{
protected:
    QString language() const { return QString::fromLatin1(GetParam().language); }
    // The English or the Arabic text, as the run's language shows it.
    QString t(const char *english, const char *arabic) const
    {
        return language() == QLatin1String("ar") ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }

    // What the shop set up before the day: a category and a second unit of measure.
    void seedShop()
    {
        addCategory(QStringLiteral("groceries"), QStringLiteral("مواد غذائية"), QStringLiteral("Groceries"));
        Unit box;
        box.id = QStringLiteral("unit-box");
        box.name = QStringLiteral("كرتون");
        box.nameEn = QStringLiteral("Box");
        db().insert("units", box.toMap());
    }

    // Every button of the screen and its open dialogs lies on the screen; a shot of it.
    void look(const QString &where)
    {
        flushDeletes();
        QTest::qWait(30);
        expectButtonsOnScreen(where);
        shoot(QStringLiteral("day-%1-%2-%3").arg(language()).arg(GetParam().width).arg(where));
    }

    template<typename T>
    T *dialog(const QString &name = QString())
    {
        T *found = nullptr;
        EXPECT_TRUE(eventually([&] { return (found = openOverlayDialog<T>(name)) != nullptr; }))
            << T::staticMetaObject.className();
        return found;
    }
    static void click(QWidget *in, const QString &name)
    {
        auto *button = in->findChild<QAbstractButton *>(name);
        ASSERT_TRUE(button) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        field->del();
        typeKeys(field, text);
    }
    static void chooseIn(QComboBox *box, const QString &text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    // --- Catalog ---------------------------------------------------------------------------

    struct Variation
    {
        QString unit;
        QString barcode;
        QString conversion;
        QString price;
        QString minimum;
    };
    void addProduct(const QString &name, const QString &nameEn, const QList<Variation> &variations)
    {
        auto *products = topAs<ProductsScreen>();
        ASSERT_TRUE(products);
        ASSERT_TRUE(eventually([&] { return !products->isLoading(); }));
        click(products, QStringLiteral("addButton"));
        auto *form = dialog<ItemForm>();
        ASSERT_TRUE(form);
        ASSERT_TRUE(eventually([&] { return !form->isLoading(); }));
        type(form->findChild<QLineEdit *>(QStringLiteral("nameField")), name);
        type(form->findChild<QLineEdit *>(QStringLiteral("nameEnField")), nameEn);
        chooseIn(form->findChild<QComboBox *>(QStringLiteral("categoryChoice")), t("Groceries", "مواد غذائية"));
        type(form->findChild<QLineEdit *>(QStringLiteral("stockField")), QStringLiteral("50"));
        for (int i = 0; i < variations.size(); ++i) {
            if (i > 0)
                click(form, QStringLiteral("addVariationButton"));
            auto *card = form->findChild<QWidget *>(QStringLiteral("variationCard_%1").arg(i));
            ASSERT_TRUE(card);
            const Variation &v = variations[i];
            chooseIn(card->findChild<QComboBox *>(QStringLiteral("unitChoice")), v.unit);
            type(card->findChild<QLineEdit *>(QStringLiteral("serialField")), v.barcode);
            type(card->findChild<QLineEdit *>(QStringLiteral("conversionField")), v.conversion);
            type(card->findChild<QLineEdit *>(QStringLiteral("priceField")), v.price);
            type(card->findChild<QLineEdit *>(QStringLiteral("minPriceField")), v.minimum);
        }
        look(QStringLiteral("item-form-") + nameEn);
        click(form, QStringLiteral("saveButton"));
        ASSERT_TRUE(eventually([&] { return form->isClosed(); })) << alertTexts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(form->storedItem());
        flushDeletes();
    }

    // --- Selling ---------------------------------------------------------------------------

    SellScreen *sell() const { return topAs<SellScreen>(); }
    QList<SellItem> lines() const { return sellTabs().activeTab()->sellItems(); }
    // Types a code on the selling screen as a keyboard-wedge scanner does: fast keys, Enter,
    // to wherever the keyboard sends them (the focused control, or the window when none
    // has the focus, as after a picked customer); never into a text field.
    void scan(const QString &code)
    {
        ASSERT_FALSE(qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            << QApplication::focusWidget()->objectName().toStdString();
        typeKeys(nullptr, code, Qt::Key_Return);
    }
    void press(int key) { QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key(key)); }
    // Clears the customer picker with its clear mark, types the start of the name and
    // clicks the one suggestion.
    void pickCustomer(const QString &typed)
    {
        auto *picker = sell()->invoicePanel()->findChild<SearchableDropdown *>(QStringLiteral("customerPicker"));
        ASSERT_TRUE(picker);
        QLineEdit *field = picker->field();
        auto *clear = field->findChild<QAction *>(QStringLiteral("dropdownClear"));
        ASSERT_TRUE(clear && clear->isVisible());
        for (QToolButton *button : field->findChildren<QToolButton *>())
            if (button->defaultAction() == clear)
                QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(sellTabs().activeTab()->customer().has_value());
        ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
        typeKeys(field, typed);
        ASSERT_TRUE(eventually([&] {
            return picker->isOpen() && picker->listCard()
                && picker->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow")).size() == 1;
        }));
        look(QStringLiteral("customer-suggestions"));
        QTest::mouseClick(picker->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow")).front(), Qt::LeftButton);
        ASSERT_TRUE(eventually([&] { return !picker->isOpen(); }));
        EXPECT_FALSE(field->hasFocus());
    }
    void focusCheckoutBar()
    {
        sell()->actionButtons()->setFocus();
        ASSERT_TRUE(eventually([&] { return sell()->actionButtons()->hasFocus(); }));
    }
    // The line of the item (by English name) in the tab.
    std::optional<SellItem> lineOf(const QString &nameEn) const
    {
        for (const SellItem &line : lines())
            if (line.nameEn == nameEn)
                return line;
        return std::nullopt;
    }
    QString panelText(const char *name) const
    {
        return sell()->invoicePanel()->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    QLineEdit *discountField() const
    {
        return sell()->invoicePanel()->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
    }
    Summary summary() const
    {
        Summary s;
        s.subtotal = centsOf(panelText("subtotalValue"));
        s.tax = centsOf(panelText("taxValue"));
        s.total = centsOf(panelText("totalValue"));
        const bool discounted = discountField()->isVisible();
        s.discount = discounted && !discountField()->text().isEmpty() ? centsOf(discountField()->text()) : 0;
        s.netDiscount = discounted ? centsOf(panelText("discountValue")) : 0;
        EXPECT_EQ(s.subtotal - s.netDiscount + s.tax, s.total) << "the summary adds up";
        // The subtotal is the lines' net amount, before the discount.
        double net = 0;
        for (const SellItem &line : lines())
            net += line.price * line.qty;
        EXPECT_EQ(s.subtotal, Money::cents(net));
        return s;
    }
    int storedSales() { return count("sales"); }
    Sell newestSale()
    {
        const auto sales = svc().rows().sales().find({}, ListOptions{.limit = 1, .offset = std::nullopt, .orderBy = "rowid DESC"});
        EXPECT_FALSE(sales.empty());
        return sales.empty() ? Sell() : sales.front();
    }
    // The newest sale is the one the screen showed: its type, total, tax and discount.
    void expectStoredAsShown(const QString &type, const Summary &shown)
    {
        const Sell sale = newestSale();
        EXPECT_EQ(sale.type, type);
        EXPECT_EQ(Money::cents(sale.total), shown.total) << type.toStdString();
        EXPECT_EQ(Money::cents(sale.tax), shown.tax) << type.toStdString();
        EXPECT_EQ(Money::cents(sale.discount), shown.discount) << type.toStdString();
    }
    // The search dialog: types the name and picks its first result.
    void addBySearch(const QString &name)
    {
        sell()->searchAndAddItem();
        auto *search = dialog<SearchItemDialog>();
        ASSERT_TRUE(search);
        look(QStringLiteral("search"));
        typeKeys(search->searchField(), name);
        search->performSearch();
        ASSERT_TRUE(eventually([&] { return search->shownItems().size() == 1u; }));
        auto *results = search->findChild<QListView *>(QStringLiteral("resultsList"));
        const QModelIndex first = results->model()->index(0, 0);
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualRect(first).center());
        ASSERT_TRUE(eventually([&] { return search->isClosed(); }));
        flushDeletes();
    }
    // Change Price / Change Discount, Max, Apply on the line.
    void maxLineDiscount(const SellItem &line)
    {
        sell()->linesTable()->showPriceOptionsDialog(line.lineKey);
        QTest::qWait(20);
        for (OverlayDialog *open : openOverlayDialogs())
            if (QAbstractButton *option = open->findChild<QAbstractButton *>(QStringLiteral("changeDiscountOption"))) {
                look(QStringLiteral("price-options"));
                QTest::mouseClick(option, Qt::LeftButton);
            }
        if (!openOverlayDialog<ItemDiscountDialog>())
            sell()->changeItemDiscount(line.lineKey);
        auto *discount = dialog<ItemDiscountDialog>();
        ASSERT_TRUE(discount);
        click(discount, QStringLiteral("quickMax"));
        look(QStringLiteral("line-discount"));
        click(discount, QStringLiteral("applyButton"));
        ASSERT_TRUE(discount->isClosed());
        flushDeletes();
    }
    void typeInvoiceDiscount(const QString &digits)
    {
        QLineEdit *field = discountField();
        ASSERT_TRUE(field->isVisible());
        field->setFocus();
        ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
        field->selectAll();
        QTest::keyClicks(field, digits);
        QTest::keyClick(field, Qt::Key_Return); // hands the focus back to the checkout bar
        ASSERT_TRUE(eventually([&] { return sell()->actionButtons()->hasFocus(); }));
    }

    // --- Sales list ------------------------------------------------------------------------

    SalesScreen *sales() const { return topAs<SalesScreen>(); }
    SaleRow *rowOf(const QString &invoiceNo) const
    {
        for (QWidget *w : sales()->list()->rows())
            if (auto *row = qobject_cast<SaleRow *>(w); row && row->sale().invoiceNo == invoiceNo)
                return row;
        return nullptr;
    }
    template<typename T>
    T *adjust(const QString &invoiceNo, const char *card)
    {
        SaleRow *row = rowOf(invoiceNo);
        EXPECT_TRUE(row) << invoiceNo.toStdString();
        if (!row)
            return nullptr;
        QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("optionsButton")), Qt::LeftButton);
        auto *chooser = dialog<CreditDebitReturnOption>();
        if (!chooser)
            return nullptr;
        look(QStringLiteral("adjust-") + invoiceNo);
        QTest::mouseClick(chooser->optionCard(QString::fromLatin1(card)), Qt::LeftButton);
        return dialog<T>();
    }
    // A credit or a debit note on the sale's first line at the new price: the total the
    // dialog showed, once stored; its reason field stays in view.
    template<typename T>
    qint64 priceNote(const QString &invoiceNo, const char *card, const QString &price)
    {
        auto *note = adjust<T>(invoiceNo, card);
        EXPECT_TRUE(note);
        if (!note)
            return 0;
        QTest::keyClicks(note->priceField(0), price);
        const qint64 shown = centsOf(note->template findChild<QLabel *>(QStringLiteral("totalValue"))->text());
        EXPECT_TRUE(shownWhole(note->reasonField()));
        look(QString::fromLatin1(card) + QStringLiteral("-note"));
        click(note, QStringLiteral("createButton"));
        EXPECT_TRUE(eventually([&] { return note->isClosed(); }));
        flushDeletes();
        return shown;
    }
    void reloadSales()
    {
        sales()->list()->loadData();
        ASSERT_TRUE(eventually([&] { return !sales()->list()->isLoading(); }));
    }

    void day();
};

} // namespace

void CashierDayTest::day()
{
    seedShop();
    startProgram(language(), QSize(GetParam().width, 768));
    look(QStringLiteral("login"));
    signIn(kAdmin, kAdminPassword);
    look(QStringLiteral("home"));

    // Two products through the item form: rice in pieces and boxes, tea with a minimum price
    // (the form lists the units by their names in the interface's language).
    openFromHome(QStringLiteral("products"), QStringLiteral("/products"));
    look(QStringLiteral("products"));
    const QString piece = t("Peice", "قطعة");
    addProduct(QStringLiteral("أرز"), QStringLiteral("Rice"),
               {{piece, kRicePiece, QStringLiteral("1"), QStringLiteral("11.50"), QString()},
                {t("Box", "كرتون"), kRiceBox, QStringLiteral("10"), QStringLiteral("110"), QStringLiteral("100")}});
    addProduct(QStringLiteral("شاي"), QStringLiteral("Tea"), {{piece, kTea, QStringLiteral("1"), QStringLiteral("23"), QStringLiteral("20")}});
    backToHome();

    // The selling layout with the grid, chosen in the settings.
    openFromHome(QStringLiteral("settings"), QStringLiteral("/settings"));
    click(top(), QStringLiteral("settingsTab_screenLayout"));
    look(QStringLiteral("settings-layout"));
    click(top(), QStringLiteral("categorizedLayoutCard"));
    ASSERT_TRUE(m_app->isCategorized());
    backToHome();

    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    focusCheckoutBar();
    look(QStringLiteral("sell"));

    // Cash: rice scanned twice, tea found by its name and given its largest line discount.
    scan(kRicePiece);
    scan(kRicePiece);
    addBySearch(QStringLiteral("شاي"));
    ASSERT_EQ(lines().size(), 2);
    ASSERT_TRUE(lineOf(QStringLiteral("Rice")));
    EXPECT_EQ(lineOf(QStringLiteral("Rice"))->qty, 2);
    maxLineDiscount(*lineOf(QStringLiteral("Tea")));
    ASSERT_TRUE(lineOf(QStringLiteral("Tea")));
    EXPECT_TRUE(lineOf(QStringLiteral("Tea"))->itemUnit.has_value());
    EXPECT_EQ(sell()->linesTable()->linesModel()->index(0, InvoiceLinesModel::Name).data().toString(),
              t("Tea (Peice)", "شاي (قطعة)"));
    focusCheckoutBar();
    Summary shown = summary();
    const Summary cashShown = shown;
    EXPECT_EQ(shown.total, 4300); // 2 x 11.50 + 23.00 - 3.00
    EXPECT_EQ(shown.discount, 300);
    look(QStringLiteral("sell-cash"));
    press(Qt::Key_F7);
    auto *payment = dialog<SellActionDialog>();
    ASSERT_TRUE(payment);
    EXPECT_EQ(centsOf(payment->findChild<QLabel *>(QStringLiteral("totalValue"))->text()), shown.total);
    look(QStringLiteral("payment-cash"));
    click(payment, QStringLiteral("saveButton"));
    ASSERT_TRUE(eventually([&] { return storedSales() == 1 && lines().isEmpty(); }));
    expectStoredAsShown(QStringLiteral("Cash"), shown);
    const QString cashNo = newestSale().invoiceNo;

    // E-Payment: a box of rice from the grid, tea scanned, an invoice discount; printed
    // without a printer: it says so after the saved message.
    CategorizedLayout *grid = sell()->categorizedLayout();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(eventually([&] { return grid->shownItems().size() == 2u; }));
    QListView *gridView = grid->itemsView();
    int riceRow = -1;
    for (int i = 0; i < int(grid->shownItems().size()); ++i)
        if (grid->shownItems()[size_t(i)].nameEn == QStringLiteral("Rice"))
            riceRow = i;
    ASSERT_GE(riceRow, 0);
    const QModelIndex rice = gridView->model()->index(riceRow, 0);
    gridView->scrollTo(rice);
    QTest::mouseClick(gridView->viewport(), Qt::LeftButton, {}, gridView->visualRect(rice).center());
    auto *units = dialog<UnitSelectionDialog>();
    ASSERT_TRUE(units);
    look(QStringLiteral("units"));
    click(units, QStringLiteral("unitCard1"));
    click(units, QStringLiteral("confirmButton"));
    flushDeletes();
    focusCheckoutBar();
    scan(kTea);
    ASSERT_EQ(lines().size(), 2);
    // At most 10.00 on the box and 3.00 on the tea.
    typeInvoiceDiscount(QStringLiteral("650"));
    shown = summary();
    EXPECT_EQ(shown.discount, 650);
    EXPECT_EQ(shown.total, 11000 + 2300 - 650);
    look(QStringLiteral("sell-invoice-discount"));
    press(Qt::Key_F8);
    auto *choice = dialog<SellPrintActionDialog>();
    ASSERT_TRUE(choice);
    look(QStringLiteral("print-choice"));
    click(choice, QStringLiteral("option_saveAndPrint"));
    click(choice, QStringLiteral("confirmButton"));
    ASSERT_TRUE(eventually([&] { return storedSales() == 2 && lines().isEmpty(); }));
    expectStoredAsShown(QStringLiteral("E-Payment"), shown);
    const QString ePaymentNo = newestSale().invoiceNo;
    EXPECT_EQ(floatingText(), t("Saved successfully", "تم الحفظ بنجاح"));
    EXPECT_TRUE(eventually([&] {
        return alertTexts().contains(t("Printing: Saved, but not printed: no printer is set up",
                                       "الطباعة: تم الحفظ دون طباعة: لا توجد طابعة"));
    })) << alertTexts().join(QLatin1Char('|')).toStdString();

    // Dual: a box of rice, 50.00 in cash, the rest electronic.
    focusCheckoutBar();
    scan(kRiceBox);
    shown = summary();
    press(Qt::Key_F9);
    payment = dialog<SellActionDialog>();
    ASSERT_TRUE(payment);
    auto *cashPart = payment->findChild<QLineEdit *>(QStringLiteral("amountField"));
    ASSERT_TRUE(eventually([&] { return cashPart->hasFocus(); }));
    cashPart->selectAll();
    QTest::keyClicks(cashPart, QStringLiteral("5000"));
    look(QStringLiteral("payment-dual"));
    click(payment, QStringLiteral("saveButton"));
    ASSERT_TRUE(eventually([&] { return storedSales() == 3 && lines().isEmpty(); }));
    expectStoredAsShown(QStringLiteral("Dual"), shown);
    EXPECT_EQ(Money::cents(newestSale().cash), 5000);
    EXPECT_EQ(Money::cents(newestSale().ePayment), shown.total - 5000);
    const QString dualNo = newestSale().invoiceNo;

    // Delayed: a customer added on the spot, then picked from the suggestions before her
    // two teas are scanned: the scanner and F10 work on after the pick.
    focusCheckoutBar();
    click(sell()->invoicePanel(), QStringLiteral("addCustomerButton"));
    auto *customerForm = dialog<AccountForm>();
    ASSERT_TRUE(customerForm);
    type(customerForm->findChild<QLineEdit *>(QStringLiteral("nameField")), t("Huda", "هدى"));
    type(customerForm->findChild<QLineEdit *>(QStringLiteral("phoneField")), QStringLiteral("0500000002"));
    look(QStringLiteral("add-customer"));
    click(customerForm, QStringLiteral("saveButton"));
    ASSERT_TRUE(eventually([&] { return sellTabs().activeTab()->customer().has_value(); }));
    EXPECT_EQ(sellTabs().activeTab()->customer()->name, t("Huda", "هدى"));
    flushDeletes();
    pickCustomer(t("Hu", "هد"));
    ASSERT_TRUE(sellTabs().activeTab()->customer().has_value());
    EXPECT_EQ(sellTabs().activeTab()->customer()->name, t("Huda", "هدى"));
    scan(kTea);
    scan(kTea);
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().front().qty, 2);
    shown = summary();
    press(Qt::Key_F10);
    choice = dialog<SellPrintActionDialog>();
    ASSERT_TRUE(choice);
    click(choice, QStringLiteral("option_saveOnly"));
    click(choice, QStringLiteral("confirmButton"));
    ASSERT_TRUE(eventually([&] { return storedSales() == 4 && lines().isEmpty(); }));
    expectStoredAsShown(QStringLiteral("Delayed"), shown);
    EXPECT_EQ(newestSale().customerName, t("Huda", "هدى"));
    const QString delayedNo = newestSale().invoiceNo;

    // A quotation: saved (the tab cleared), listed, loaded back, cleared, deleted.
    focusCheckoutBar();
    scan(kRicePiece);
    scan(kTea);
    maxLineDiscount(*lineOf(QStringLiteral("Tea")));
    focusCheckoutBar();
    const Summary quoted = summary();
    press(Qt::Key_F6);
    auto *save = dialog<PricePreviewSaveDialog>();
    ASSERT_TRUE(save);
    look(QStringLiteral("quotation-save"));
    click(save, QStringLiteral("saveButton"));
    auto *question = dialog<QuestionDialog>();
    ASSERT_TRUE(question);
    click(question, QStringLiteral("yesButton"));
    ASSERT_TRUE(eventually([&] { return lines().isEmpty(); }));
    flushDeletes();
    focusCheckoutBar();
    press(Qt::Key_F6);
    auto *list = dialog<PricePreviewListDialog>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(eventually([&] { return list->findChildren<QPushButton *>(QStringLiteral("previewCard")).size() == 1; }));
    look(QStringLiteral("quotation-list"));
    QTest::mouseClick(list->findChildren<QPushButton *>(QStringLiteral("previewCard")).front(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return lines().size() == 2; }));
    flushDeletes();
    EXPECT_EQ(sell()->linesTable()->linesModel()->index(0, InvoiceLinesModel::Name).data().toString(),
              t("Rice (Peice)", "أرز (قطعة)"));
    const Summary loaded = summary();
    EXPECT_EQ(loaded.total, quoted.total);
    EXPECT_EQ(loaded.discount, quoted.discount);
    focusCheckoutBar();
    press(Qt::Key_Escape);
    ASSERT_TRUE(lines().isEmpty());
    press(Qt::Key_F6);
    list = dialog<PricePreviewListDialog>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(eventually([&] { return list->findChildren<QPushButton *>(QStringLiteral("deleteButton")).size() == 1; }));
    QTest::mouseClick(list->findChildren<QPushButton *>(QStringLiteral("deleteButton")).front(), Qt::LeftButton);
    question = dialog<QuestionDialog>(QStringLiteral("deletePreviewQuestion"));
    ASSERT_TRUE(question);
    click(question, QStringLiteral("yesButton"));
    ASSERT_TRUE(eventually([&] { return count("price_previews") == 0; }));
    closeOverlayDialogs();
    flushDeletes();
    backToHome();

    // The sales list: part of the cash sale back, then the rest.
    openFromHome(QStringLiteral("sales"), QStringLiteral("/sales"));
    ASSERT_TRUE(eventually([&] { return sales() && !sales()->list()->isLoading() && sales()->list()->total() == 4; }));
    look(QStringLiteral("sales"));
    auto *back = adjust<SaleReturnDialog>(cashNo, "return");
    ASSERT_TRUE(back);
    // The return dialog reads the sale's figures as the selling screen and the paper show them.
    EXPECT_EQ(centsOf(back->findChild<QLabel *>(QStringLiteral("saleSubtotalValue"))->text()), cashShown.subtotal);
    EXPECT_EQ(centsOf(back->findChild<QLabel *>(QStringLiteral("saleDiscountValue"))->text()), -cashShown.netDiscount);
    int riceEntry = -1;
    for (int i = 0; i < back->entryCount(); ++i)
        if (back->quantityField(i)->isEnabled() && back->maxQuantity(i) == 2)
            riceEntry = i;
    ASSERT_GE(riceEntry, 0);
    QTest::keyClicks(back->quantityField(riceEntry), QStringLiteral("1"));
    const qint64 firstRefund = centsOf(back->findChild<QLabel *>(QStringLiteral("totalValue"))->text());
    EXPECT_EQ(firstRefund, 1150);
    look(QStringLiteral("return-part"));
    click(back, QStringLiteral("processButton"));
    ASSERT_TRUE(eventually([&] { return back->isClosed(); }));
    flushDeletes();
    reloadSales();
    ASSERT_EQ(sales()->list()->total(), 5);
    const Sell firstReturn = sales()->documents().front();
    EXPECT_EQ(firstReturn.type, QStringLiteral("Return"));
    EXPECT_EQ(Money::cents(firstReturn.total), -firstRefund);

    // The rest at once: a whole return after a part takes back what the customer kept.
    back = adjust<SaleReturnDialog>(cashNo, "return");
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->fullReturnAvailable());
    QTest::mouseClick(back->fullReturnSwitch(), Qt::LeftButton);
    ASSERT_TRUE(back->isFullReturn());
    look(QStringLiteral("return-rest"));
    const qint64 restRefund = centsOf(back->findChild<QLabel *>(QStringLiteral("totalValue"))->text());
    EXPECT_EQ(firstRefund + restRefund, 4300);
    click(back, QStringLiteral("processButton"));
    ASSERT_TRUE(eventually([&] { return back->isClosed(); }));
    flushDeletes();
    reloadSales();
    EXPECT_EQ(Money::cents(sales()->documents().front().total), -restRefund);

    // One line of the e-payment sale back: the refund leaves the e-payment account.
    back = adjust<SaleReturnDialog>(ePaymentNo, "return");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->entryCount(), 2); // one tile per sold line
    QTest::keyClicks(back->quantityField(0), QStringLiteral("1"));
    const qint64 cardRefund = centsOf(back->findChild<QLabel *>(QStringLiteral("totalValue"))->text());
    EXPECT_GT(cardRefund, 0);
    click(back, QStringLiteral("processButton"));
    ASSERT_TRUE(eventually([&] { return back->isClosed(); }));
    flushDeletes();
    reloadSales();
    const Sell cardReturn = sales()->documents().front();
    EXPECT_EQ(Money::cents(cardReturn.total), -cardRefund);
    EXPECT_EQ(Money::cents(cardReturn.ePayment), -cardRefund);
    EXPECT_EQ(cardReturn.cash, 0);

    // A credit note on the split sale, more than its cash part: the cash first, then the
    // e-payment; a debit note on the customer's.
    const qint64 credited = priceNote<CreditNoteDialog>(dualNo, "credit", QStringLiteral("40"));
    const qint64 debited = priceNote<DebitNoteDialog>(delayedNo, "debit", QStringLiteral("22"));
    EXPECT_GT(credited, 5000);
    EXPECT_GT(debited, 0);
    reloadSales();
    ASSERT_EQ(sales()->list()->total(), 9);
    const std::vector<Sell> &documents = sales()->documents();
    EXPECT_EQ(documents[0].type, QStringLiteral("DebitNote"));
    EXPECT_EQ(Money::cents(documents[0].total), debited);
    EXPECT_EQ(documents[1].type, QStringLiteral("CreditNote"));
    EXPECT_EQ(Money::cents(documents[1].total), credited);
    EXPECT_EQ(Money::cents(documents[1].cash), -5000);
    EXPECT_EQ(Money::cents(documents[1].ePayment), 5000 - credited);
    // The list shows the refunds below zero.
    EXPECT_EQ(centsOf(rowOf(documents[1].invoiceNo)->findChild<QLabel *>(QStringLiteral("totalText"))->text()), -credited);
    EXPECT_EQ(centsOf(rowOf(firstReturn.invoiceNo)->findChild<QLabel *>(QStringLiteral("totalText"))->text()), -firstRefund);
    look(QStringLiteral("sales-after"));

    // A return printed from its preview without a printer says so.
    QTest::mouseClick(rowOf(firstReturn.invoiceNo)->findChild<QPushButton *>(QStringLiteral("viewInvoiceButton")),
                      Qt::LeftButton);
    auto *preview = dialog<ViewInvoice>();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(eventually([&] { return preview->documentLoaded(); }));
    look(QStringLiteral("return-preview"));
    preview->runAction();
    EXPECT_TRUE(eventually([&] {
        return alertTexts().contains(t("Printing: Not printed: no printer is set up", "الطباعة: لم تتم الطباعة: لا توجد طابعة"));
    })) << alertTexts().join(QLatin1Char('|')).toStdString();
    closeOverlayDialogs();
    flushDeletes();
    backToHome();

    // The shift closed: its paper's cash and e-payment are what the day's sales, returns
    // and notes moved into and out of the cash box and the e-payment account.
    const ShiftPaper paper = endShift();
    const MoneyChecks::Drawer moved = MoneyChecks::vouchers(svc(), paper.started);
    EXPECT_EQ(MoneyChecks::shiftSummary(svc(), paper.started), moved);
    EXPECT_NE(moved.ePayment, 0);
    ASSERT_EQ(paper.pdf.pages, 1);
    for (const qint64 figure : {moved.cash, moved.ePayment})
        EXPECT_TRUE(paper.pdf.pageHasFigure(0, DoubleActions::formatCurrency(double(figure) / 100)))
            << figure << "\n" << paper.pdf.texts[0].toStdString();
    if (language() == QLatin1String("en")) {
        EXPECT_TRUE(paper.pdf.pageHas(0, QStringLiteral("Cash ") + DoubleActions::formatCurrency(double(moved.cash) / 100)));
        EXPECT_TRUE(paper.pdf.pageHas(
            0, QStringLiteral("E-Payment ") + DoubleActions::formatCurrency(double(moved.ePayment) / 100)));
    }
    MoneyChecks::expectLinesAddUp(svc());

    expectConsistentStore();
}

TEST_P(CashierDayTest, ADayAtTheTill)
{
    day();
}

INSTANTIATE_TEST_SUITE_P(Languages, CashierDayTest,
                         ::testing::Values(DayRun{"en", 1366}, DayRun{"ar", 1366}, DayRun{"en", 1024}, DayRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<DayRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
