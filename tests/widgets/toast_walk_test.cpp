// A toast covers nothing a user clicks or reads while it shows, and moves nothing: on
// every screen and dialog that raises toasts and messages, in both languages on both shop
// screens, the alerts (the alert stack's toasts and the screens' messages) stand in the
// window's message strip, where they meet no button, field or scroll bar, no label's text
// and no row of a list or table in view, of the open dialog nor of the screen under it;
// and an alert raised over a screen or a dialog moves nothing of either. The toasts come
// from what the clerk does where the program raises them (a refused credit sale, a save,
// a return of more than is left); where that needs a failure of the store, the place
// raises its own text as it would. Through the whole program's window.
#include "main_window_fixture.h"
#include "keyboard.h"
#include "screen_steps.h"
#include "screenshots.h"
#include "toast_cover_fixture.h"

#include "app/main_window.h"
#include "models/category.h"
#include "providers/sell_tabs_provider.h"
#include "screens/catalog/catalog_forms.h"
#include "screens/catalog/data_export_dialog.h"
#include "screens/catalog/item_form.h"
#include "screens/finance/bond_screen.h"
#include "screens/purchases/buy_action_bar.h"
#include "screens/purchases/buy_screen.h"
#include "screens/purchases/purchase_return_dialog.h"
#include "screens/router.h"
#include "screens/sales/price_adjustment_dialog.h"
#include "screens/sales/sale_return_dialog.h"
#include "screens/selling/invoice_lines_table.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/price_preview_list_dialog.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_screen.h"
#include "screens/settings/settings_screen.h"
#include "screens/users/user_form.h"
#include "services/alert_stack.h"
#include "services/helpers/document_support.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "widgets/account_form.h"
#include "widgets/document_list.h"
#include "widgets/floating_message.h"
#include "widgets/lines_table.h"
#include "widgets/list_page.h"
#include "widgets/message_strip.h"
#include "widgets/search_item_dialog.h"
#include "widgets/searchable_dropdown.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

// Named: the folder's files are compiled together, and they name their helpers alike.
namespace ToastWalk {

struct WalkRun
{
    const char *language;
    int width;
};

void PrintTo(const WalkRun &run, std::ostream *out)
{
    *out << run.language << " " << run.width;
}

using ToastCover::inWindow;
using ToastCover::shownPart;

class ToastWalkTest : public MainWindowTest, public ::testing::WithParamInterface<WalkRun>
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Three more items (six lines to scan), an add-on (the lines then show their "+"
        // button), a customer with a limit of 10.00, a supplier and a category for the
        // item form.
        for (const char *id : {"tea", "rice", "sugar", "cheese"}) {
            const QString item = QString::fromLatin1(id);
            addItem(item, item, QStringLiteral("u-") + item, 50);
            addItemUnit(QStringLiteral("u-") + item, item, QStringLiteral("Piece"), 1);
        }
        db().execute("UPDATE items SET type = 'add' WHERE id = 'cheese'");
        db().execute("UPDATE item_units SET price = 11.5, purchasePrice = 5");
        addAccount(QStringLiteral("125001"), customer(), QStringLiteral("125"), QStringLiteral("debtor"), 10);
        addAccount(QStringLiteral("211001"), supplier(), QStringLiteral("211"), QStringLiteral("creditor"));
        addCategory(QStringLiteral("food"), QStringLiteral("طعام"), QStringLiteral("Food"));
        // The category grid shows the goods.
        db().execute("UPDATE items SET category = 'food' WHERE type = 'item'");
        svc().accountChart().reload();
        startProgram(language(), QSize(GetParam().width, 768));
        signIn(kAdmin, kAdminPassword);
    }

    QString language() const { return QString::fromLatin1(GetParam().language); }
    bool arabic() const { return language() == QLatin1String("ar"); }
    QString t(const char *english, const char *arabicText) const
    {
        return arabic() ? QString::fromUtf8(arabicText) : QString::fromUtf8(english);
    }
    QString customer() const { return arabic() ? QStringLiteral("سامي") : QStringLiteral("Sami"); }
    QString supplier() const { return arabic() ? QStringLiteral("مؤسسة النور") : QStringLiteral("Nour Trading"); }
    std::string where(const char *place) const
    {
        return std::string(GetParam().language) + " " + std::to_string(GetParam().width) + " " + place;
    }

    void open(const QString &route)
    {
        ASSERT_TRUE(router().push(route)) << route.toStdString();
        ASSERT_TRUE(eventually([&] { return router().currentRoute() == route; }));
    }
    template<typename Dialog>
    Dialog *waitForDialog()
    {
        Dialog *dialog = nullptr;
        eventually([&dialog] { return (dialog = openOverlayDialog<Dialog>()) != nullptr; });
        return dialog && opened(dialog) ? dialog : nullptr;
    }
    // Past its opening: the card drawn whole where it stands.
    static bool opened(OverlayDialog *dialog)
    {
        return eventually([dialog] { return dialog->cardEffect()->opacity() == 1.0 && dialog->cardEffect()->scale() == 1.0; });
    }
    // An alert of the stack, as the services raise them on any screen (a print that did
    // not come out, a low stock); what the screen and an open dialog show is noted first,
    // to tell whether the alert moved any of it.
    void raiseAlert()
    {
        // Noted once the screen has come to rest (a grid filling with its goods).
        waitUntilAtRest(QString::fromStdString(where("before the alert")));
        const auto places = [this] {
            QList<ToastCover::Place> places = ToastCover::placesOf(top());
            if (layer() != top())
                places += ToastCover::placesOf(layer());
            return places;
        };
        m_before = places();
        eventually([&] {
            QCoreApplication::processEvents();
            if (ToastCover::moved(m_before).isEmpty())
                return true;
            m_before = places();
            return false;
        });
        svc().alertStack().showAlert({t("Printing", "الطباعة"), t("Saved, but not printed: no printer",
                                                                  "تم الحفظ ولم تتم الطباعة: لا توجد طابعة")},
                                     true);
    }

    ToastCover::Named alertsShown() const { return ToastCover::alertsShown(&window()); }
    // However long the machine takes, the alerts stay up until taken away.
    void keepAlertsUp()
    {
        for (QTimer *timer : svc().alertStack().findChildren<QTimer *>(QStringLiteral("alertTimer")))
            timer->stop();
        for (QTimer *timer : window().findChildren<QTimer *>(QStringLiteral("floatingMessageTimer")))
            timer->stop();
    }
    void clearAlerts()
    {
        AlertStack &alerts = svc().alertStack();
        for (const QString &id : alerts.ids())
            alerts.removeAlert(id);
        if (FloatingMessage *message = FloatingMessage::current(&window()))
            window().messageStrip()->remove(message);
        flushDeletes();
    }

    // What takes the clicks: the topmost open dialog over the window, else the screen.
    QWidget *layer() const
    {
        QWidget *layer = top();
        for (OverlayDialog *dialog : openOverlayDialogs()) {
            if (dialog->parentWidget() == &window() && dialog->isVisible() && !dialog->isClosed())
                layer = dialog;
        }
        return layer;
    }
    // What the alerts cover of the open dialog and of the screen under it.
    QStringList covered() const
    {
        ToastCover::Named kept = ToastCover::keptClear(top());
        if (layer() != top())
            kept += ToastCover::keptClear(layer());
        return ToastCover::covered(alertsShown(), kept);
    }

    // Waits for at least `least` alerts to show, then fails for each thing they cover, for
    // an alert outside the message strip, and for what moved since the alert was raised.
    void expectNothingCovered(const char *place, int least = 1)
    {
        const std::string at = where(place);
        eventually([&] {
            keepAlertsUp();
            return alertsShown().size() >= least;
        });
        // What the step still had to lay out.
        QCoreApplication::processEvents();
        waitUntilAtRest(QString::fromStdString(at));
        keepAlertsUp();
        const ToastCover::Named alerts = alertsShown();
        EXPECT_GE(alerts.size(), least) << at << ": alerts shown";
        for (const QString &what : covered())
            ADD_FAILURE() << at << ": " << what.toStdString();
        const QRect strip = inWindow(window().messageStrip());
        for (const auto &[alert, rect] : alerts) {
            EXPECT_TRUE(strip.contains(rect)) << at << ": " << alert.toStdString() << " outside the message strip";
            EXPECT_FALSE(rect.intersects(shownPart(layer()))) << at << ": " << alert.toStdString() << " over the dialog";
        }
        for (const QString &what : ToastCover::moved(m_before))
            ADD_FAILURE() << at << ": " << what.toStdString() << " moved under the alert";
        m_before.clear();
        saveScreenshot(&window(), QStringLiteral("toast_walk_%1_%2_%3").arg(language()).arg(GetParam().width)
                                      .arg(QString::fromLatin1(place)), 100);
    }

    // A return dialog's message shows in the strip, beside the dialog, over none of what
    // the return comes to ("Total Return Amount").
    void expectBesideTheDialog(OverlayDialog *dialog)
    {
        const FloatingMessage *message = FloatingMessage::current(dialog);
        ASSERT_TRUE(message) << where("return");
        EXPECT_EQ(message->parentWidget(), window().messageStrip()) << where("return");
        EXPECT_FALSE(inWindow(message).intersects(inWindow(dialog))) << where("return") << ": over the dialog";
    }

    void leave()
    {
        clearAlerts();
        closeOverlayDialogs();
        flushDeletes();
        backToHome();
        flushDeletes();
    }

    // --- selling ---
    SellScreen *sell() const { return topAs<SellScreen>(); }
    void pickCustomer()
    {
        auto *picker = sell()->invoicePanel()->findChild<SearchableDropdown *>(QStringLiteral("customerPicker"));
        ASSERT_TRUE(picker);
        QLineEdit *field = picker->field();
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(eventually([field] { return field->hasFocus(); }));
        typeKeys(field, customer().left(2));
        ASSERT_TRUE(eventually([picker] {
            return picker->isOpen() && picker->listCard()
                && picker->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow")).size() == 1;
        }));
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(eventually([this] { return sellTabs().activeTab()->customer().has_value(); }));
        ASSERT_TRUE(eventually([picker] { return !picker->isOpen() && !picker->field()->hasFocus(); }));
    }
    // The six items' codes, each a line of its own: a tab whose lines fill the table.
    static QStringList codes()
    {
        return {QStringLiteral("serial-u-bottle"), QStringLiteral("serial-u-box"), QStringLiteral("serial-u-can"),
                QStringLiteral("serial-u-tea"), QStringLiteral("serial-u-rice"), QStringLiteral("serial-u-sugar")};
    }
    void scanLines()
    {
        for (const QString &code : codes())
            typeKeys(nullptr, code, Qt::Key_Return);
        ASSERT_TRUE(eventually([&] { return sellTabs().activeTab()->sellItems().size() == codes().size(); }));
    }

    // --- purchases ---
    BuyScreen *buy() const { return topAs<BuyScreen>(); }
    void chooseSupplier()
    {
        QLineEdit *field = buy()->supplierPicker()->field();
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        typeKeys(field, supplier().left(3));
        SearchableDropdown *picker = buy()->supplierPicker();
        ASSERT_TRUE(eventually([picker] {
            return picker->isOpen() && picker->listCard()
                && picker->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow")).size() == 1;
        }));
        const auto rows = picker->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow"));
        QTest::mouseClick(rows.front(), Qt::LeftButton);
        ASSERT_TRUE(buy()->entry().supplier().has_value());
    }
    void pressBuy(const char *button)
    {
        auto *b = buy()->actionBar()->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    QList<ToastCover::Place> m_before;
};

} // namespace ToastWalk

using ToastWalk::ToastWalkTest;
using ToastWalk::WalkRun;

// The selling screen with lines, their add-ons and delete buttons down the table: errors
// on unknown codes over a tab of six lines, the refusal of a credit sale over the
// customer's limit (a long text), an alert over the payment dialog, the saved message
// after a cash sale while the next tab fills with lines under it; the screen with its
// category grid beside the lines, and "Search Items" over it.
TEST_P(ToastWalkTest, SellingScreen)
{
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    ASSERT_NO_FATAL_FAILURE(scanLines());
    for (int i = 0; i < 2; ++i)
        typeKeys(nullptr, QStringLiteral("999"), Qt::Key_Return);
    expectNothingCovered("sell_unknown_codes", 2);
    clearAlerts();

    ASSERT_NO_FATAL_FAILURE(pickCustomer());
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F10);
    ASSERT_TRUE(eventually([this] { return svc().alertStack().count() == 1; })) << where("credit limit");
    expectNothingCovered("sell_credit_limit");
    clearAlerts();

    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F7);
    auto *payment = waitForDialog<SellActionDialog>();
    ASSERT_TRUE(payment);
    raiseAlert();
    expectNothingCovered("sell_payment_dialog");
    clearAlerts();
    QTest::mouseClick(payment->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return count("sales") == 1; }));
    expectNothingCovered("sell_saved");
    // The message stays up while the next sale's lines fill the table under it.
    ASSERT_NO_FATAL_FAILURE(scanLines());
    ASSERT_TRUE(FloatingMessage::current(top())) << where("saved");
    expectNothingCovered("sell_saved_next_lines");
    leave();

    // The same six lines beside the category grid.
    m_app->setIsCategorized(true);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    ASSERT_TRUE(sell()->categorizedLayout());
    raiseAlert();
    expectNothingCovered("sell_grid");
    clearAlerts();
    Q_EMIT sell()->findChild<InvoiceLinesTable *>()->addItemRequested();
    auto *search = waitForDialog<SearchItemDialog>();
    ASSERT_TRUE(search);
    ASSERT_TRUE(eventually([search] { return !search->shownItems().empty(); }));
    raiseAlert();
    expectNothingCovered("search_items");
    leave();
}

// The purchase screen with lines: a payment pressed before a supplier is chosen, an alert
// of the stack, and the saved message once the purchase is stored.
TEST_P(ToastWalkTest, PurchaseScreen)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("/buy")));
    ASSERT_TRUE(eventually([this] { return buy() && !buy()->isLoadingSuppliers(); }));
    for (const QString &code : codes())
        typeKeys(buy()->actionBar(), code, Qt::Key_Return);
    ASSERT_TRUE(eventually([this] { return buy()->entry().lines().size() == codes().size(); }));
    ASSERT_NO_FATAL_FAILURE(pressBuy("cashButton"));
    expectNothingCovered("buy_no_supplier");
    clearAlerts();
    raiseAlert();
    expectNothingCovered("buy_alert");
    clearAlerts();
    ASSERT_NO_FATAL_FAILURE(chooseSupplier());
    ASSERT_NO_FATAL_FAILURE(pressBuy("cashButton"));
    ASSERT_TRUE(eventually([this] { return count("purchases") == 1; }));
    expectNothingCovered("buy_saved");
    leave();
}

// The voucher screen: "Bond created successfully" once a voucher is saved, also while the
// next voucher is typed and its Save buttons come on under the message.
TEST_P(ToastWalkTest, VoucherScreen)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("/bond")));
    auto *screen = topAs<BondScreen>();
    ASSERT_TRUE(screen);
    const auto typeVoucher = [&] {
        ScreenSteps::pickAccount(screen->fromPicker(), QStringLiteral("12101"));
        ScreenSteps::pickAccount(screen->toPicker(), QStringLiteral("125001"));
        screen->amountField()->selectAll();
        QTest::keyClicks(screen->amountField(), QStringLiteral("500"));
    };
    typeVoucher();
    ASSERT_TRUE(screen->saveButton()->isEnabled());
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return FloatingMessage::current(top()) != nullptr; }));
    expectNothingCovered("voucher_saved");
    typeVoucher();
    ASSERT_TRUE(screen->saveButton()->isEnabled() && screen->printButton()->isEnabled());
    expectNothingCovered("voucher_next");
    clearAlerts();
    raiseAlert();
    expectNothingCovered("voucher_alert");
    leave();
}

// The item form: a save without a category, then the saved message over the products.
TEST_P(ToastWalkTest, ItemForm)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("/products")));
    auto *products = topAs<ListPage>();
    ASSERT_TRUE(products);
    ASSERT_TRUE(eventually([products] { return !products->isLoading(); }));
    QTest::mouseClick(products->addButton(), Qt::LeftButton);
    auto *form = waitForDialog<ItemForm>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(eventually([form] { return !form->isLoading(); }));
    auto *name = form->findChild<QLineEdit *>(QStringLiteral("nameField"));
    ASSERT_TRUE(name);
    typeKeys(name, t("Rice", "أرز"));
    auto *save = form->findChild<QPushButton *>(QStringLiteral("saveButton"));
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton);
    expectNothingCovered("item_form_no_category");
    clearAlerts();
    raiseAlert();
    expectNothingCovered("item_form_alert");
    clearAlerts();
    Category food;
    food.id = QStringLiteral("food");
    food.name = QStringLiteral("طعام");
    food.nameEn = QStringLiteral("Food");
    food.type = QStringLiteral("sellAndPurchase");
    form->selectCategory(food);
    const int items = count("items");
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return count("items") == items + 1; }));
    expectNothingCovered("item_form_saved");
    leave();
}

// The return and note dialogs over the sales and purchases lists, for a sale of six lines
// (the dialogs' lines scroll at 1024): a quantity above what is left to return, the
// refusal notices of the credit and debit notes, and the saved message of a credit note
// over the list.
TEST_P(ToastWalkTest, ReturnAndNoteDialogs)
{
    const QString admin = m_app->user()->id.value_or(QString());
    QList<SellItem> lines{seededLine<SellItem>(kWater, kBottle, QStringLiteral("Bottle"), 12, 10, 1.5),
                          seededLine<SellItem>(kWater, kBox, QStringLiteral("Box"), 2, 100),
                          seededLine<SellItem>(kJuice, kCan, QStringLiteral("Can"), 2, 4)};
    for (const char *id : {"tea", "rice", "sugar"})
        lines.append(seededLine<SellItem>(QString::fromLatin1(id), QStringLiteral("u-") + QString::fromLatin1(id),
                                          QStringLiteral("Piece"), 2, 11.5));
    const std::optional<Sell> sale =
        svc().salesHelper().createSale(paidSale(QStringLiteral("Cash"), lines, admin, QStringLiteral("Admin")));
    ASSERT_TRUE(sale);
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("/sales")));
    auto *back = new SaleReturnDialog(*sale, svc(), &window());
    back->open();
    ASSERT_TRUE(opened(back));
    QTest::keyClicks(back->quantityField(0), QStringLiteral("20"));
    expectNothingCovered("sale_return_left");
    expectBesideTheDialog(back);
    clearAlerts();
    raiseAlert();
    expectNothingCovered("sale_return_alert");
    clearAlerts();
    closeOverlayDialogs();
    flushDeletes();

    // The notes' refusals, as their dialogs raise them, with an alert of the stack.
    const auto refuse = [&](OverlayDialog *dialog, const char *name, const QString &refusal) {
        ASSERT_TRUE(opened(dialog));
        raiseAlert();
        FloatingMessage::show(dialog, refusal, FloatingMessage::Kind::Error);
        expectNothingCovered(name, 2);
        clearAlerts();
    };
    auto *debit = new DebitNoteDialog(*sale, svc(), &window());
    debit->open();
    ASSERT_NO_FATAL_FAILURE(refuse(debit, "debit_note_refused", DocumentSupport::amountLimitText()));
    closeOverlayDialogs();
    flushDeletes();

    auto *note = new CreditNoteDialog(*sale, svc(), &window());
    note->open();
    ASSERT_NO_FATAL_FAILURE(refuse(note, "credit_note_refused",
                                   t("Credit amount cannot exceed original sale total",
                                     "لا يمكن أن يتجاوز مبلغ الإشعار الدائن إجمالي البيع الأصلي")));
    QTest::keyClicks(note->priceField(0), QStringLiteral("5")); // under the 10.00 sold
    ASSERT_TRUE(eventually([note] { return note->createButton()->isEnabled(); })) << note->priceField(0)->text().toStdString();
    QTest::mouseClick(note->createButton(), Qt::LeftButton);
    expectNothingCovered("credit_note_done");
    clearAlerts();
    closeOverlayDialogs();
    backToHome();

    addAccount(QStringLiteral("211002"), QStringLiteral("Bahr"), QStringLiteral("211"), QStringLiteral("creditor"));
    const std::optional<Buy> purchase = svc().purchaseHelper().createPurchase(
        paidPurchase(QStringLiteral("Cash"), {seededLine<BuyItem>(kWater, kBottle, QStringLiteral("Bottle"), 12, 8)},
                     accountId(QStringLiteral("211002")), admin, QStringLiteral("Admin")));
    ASSERT_TRUE(purchase);
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("/purchases")));
    auto *purchaseBack = new PurchaseReturnDialog(*purchase, svc(), [] {}, &window());
    purchaseBack->open();
    ASSERT_TRUE(opened(purchaseBack));
    auto *field = purchaseBack->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("20"));
    expectNothingCovered("purchase_return_left");
    expectBesideTheDialog(purchaseBack);
    leave();
}

// Other places that raise a message, each as it raises it, with an alert of the stack:
// the lists, the forms over them, the settings pages and the reports.
TEST_P(ToastWalkTest, OtherScreensAndDialogs)
{
    struct Place
    {
        const char *name;
        const char *route;
        // Opens the dialog of the place over the screen (none: the screen itself); gives
        // the widget the place raises its message over.
        std::function<QWidget *()> open;
        const char *english;
        const char *arabic;
        FloatingMessage::Kind kind;
    };
    const auto listForm = [this]() -> QWidget * {
        auto *list = topAs<ListPage>();
        if (!list || !eventually([list] { return !list->isLoading(); }))
            return nullptr;
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        return waitForDialog<OverlayDialog>();
    };
    // The page has read what it shows.
    const auto screen = [this]() -> QWidget * {
        eventually([this] {
            const auto loading = [](const auto *list) { return list->isLoading(); };
            const QList<ListPage *> lists = top()->findChildren<ListPage *>();
            const QList<DocumentList *> documents = top()->findChildren<DocumentList *>();
            const auto *page = topAs<ListPage>();
            return !(page && page->isLoading()) && std::none_of(lists.cbegin(), lists.cend(), loading)
                && std::none_of(documents.cbegin(), documents.cend(), loading);
        });
        return top();
    };
    const Place places[] = {
        {"products", "/products", screen, "No units available for this item", "لا توجد وحدات متاحة لهذا العنصر",
         FloatingMessage::Kind::Warning},
        {"category_form", "/categories", listForm, "This name already exists", "هذا الاسم موجود مسبقاً",
         FloatingMessage::Kind::Error},
        {"unit_form", "/units", listForm, "This name already exists", "هذا الاسم موجود مسبقاً", FloatingMessage::Kind::Error},
        {"customers", "/customers", screen, "This account has a balance or transactions and cannot be deleted",
         "لا يمكن حذف هذا الحساب لوجود رصيد أو معاملات عليه", FloatingMessage::Kind::Error},
        {"customer_form", "/customers", listForm, "Error saving data", "خطأ في حفظ البيانات", FloatingMessage::Kind::Error},
        {"users", "/users", screen, "Saved successfully", "تم الحفظ بنجاح", FloatingMessage::Kind::Success},
        {"user_form", "/users", listForm, "You do not have permission to manage users", "ليس لديك صلاحية إدارة المستخدمين",
         FloatingMessage::Kind::Error},
        {"sales", "/sales", screen, "Error loading data", "خطأ في تحميل البيانات", FloatingMessage::Kind::Error},
        {"bonds", "/bonds", screen, "Error loading data", "خطأ في تحميل البيانات", FloatingMessage::Kind::Error},
        {"finance", "/finance", screen, "Error loading data", "خطأ في تحميل البيانات", FloatingMessage::Kind::Error},
        {"reports", "/reports", screen, "Error loading data", "خطأ في تحميل البيانات", FloatingMessage::Kind::Error},
        {"settings", "/settings", screen, "Saved successfully", "تم الحفظ بنجاح", FloatingMessage::Kind::Success},
        {"data_export", "/products",
         [this]() -> QWidget * {
             auto *dialog = new DataExportDialog(*m_app, &window());
             dialog->open();
             return waitForDialog<DataExportDialog>();
         },
         "Please enter a file name", "الرجاء إدخال اسم الملف", FloatingMessage::Kind::Warning},
        {"price_previews", "/sell",
         [this]() -> QWidget * {
             if (!eventually([this] { return sell() && !sell()->isLoadingCategories(); }))
                 return nullptr;
             auto *dialog = new PricePreviewListDialog(*m_app, &window());
             dialog->open();
             return waitForDialog<PricePreviewListDialog>();
         },
         "Preview deleted successfully", "تم حذف عرض السعر بنجاح", FloatingMessage::Kind::Success},
    };
    for (const Place &place : places) {
        ASSERT_NO_FATAL_FAILURE(open(QString::fromLatin1(place.route))) << place.name;
        QWidget *near = place.open();
        ASSERT_TRUE(near) << where(place.name);
        raiseAlert();
        FloatingMessage::show(near, t(place.english, place.arabic), place.kind);
        expectNothingCovered(place.name, 2);
        leave();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ToastWalkTest,
                         ::testing::Values(WalkRun{"en", 1366}, WalkRun{"ar", 1366}, WalkRun{"en", 1024},
                                           WalkRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<WalkRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
