/*
 * Connects the generic paged document list to the stored purchases. A fixed setup supplies the
 * columns, search fields and type filters, and the constructor adds callbacks that read a page,
 * keep it and build or refill rows from it. The kept page lives in the screen and rows are filled
 * from it by index, so a page must be kept before its rows are asked for. The list is started on
 * the first show, and the return dialog gets a callback that reloads it.
 */
#include "screens/purchases/purchases_screen.h"

#include "documents/printer_paper.h"
#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/purchases/purchase_return_dialog.h"
#include "screens/purchases/purchase_row.h"
#include "screens/router.h"
#include "services/database_service.h"
#include "services/store_rows.h"
#include "widgets/document_list.h"
#include "widgets/document_list_screen.h"
#include "widgets/invoice_preview.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QPointer>

using Theme::Swatch;

namespace {

DocumentList::Setup purchasesListSetup()
{
    DocumentList::Setup setup;
    setup.objectPrefix = QStringLiteral("purchases");
    setup.searchColumns = {QStringLiteral("invoiceNo"), QStringLiteral("supplierName"), QStringLiteral("userName")};
    setup.searchTable = "purchases";
    // The shown label and the last string can differ: "ePayment" reads "Deposit" but carries
    // "E-Payment", and "all" carries null.
    setup.types = {
        {"all", {"All Types", "جميع الأنواع"}, nullptr},
        {"cash", {"Cash", "نقدي"}, "Cash"},
        {"ePayment", {"Deposit", "دفع إلكتروني"}, "E-Payment"},
        {"delayed", {"Delayed", "مؤجل"}, "Delayed"},
        {"return", {"Return", "مرتجع"}, "Return"},
        {"dual", {"Dual", "مزدوج"}, "Dual"},
    };
    // With the weights 2, 2, 2, 2 and 1, Actions has 1 of 9 parts.
    setup.columns = {
        {{"Invoice No", "رقم الفاتورة"}, PurchaseRow::kWeights[0]},
        {{"Supplier", "المورد"}, PurchaseRow::kWeights[1]},
        {{"Payment Method", "طريقة الدفع"}, PurchaseRow::kWeights[2]},
        {{"Financial", "مالي"}, PurchaseRow::kWeights[3]},
        {{"Actions", "الخيارات"}, PurchaseRow::kWeights[4]},
    };
    setup.noun = {"Purchases", "مشتريات"};
    setup.emptySymbol = ShellIcons::pixmap(ShellIcon::ShoppingCart, Theme::shade(Swatch::Grey, 400), 64);
    return setup;
}

} // namespace

PurchasesScreen::PurchasesScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent), m_app(app), m_titleBar(new TitleBar(QString(), true, false, true, this))
{
    setObjectName(QStringLiteral("purchasesScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    DocumentList::Setup setup = purchasesListSetup();
    setup.reader = &m_app.listReader();
    setup.counter = &m_app.countReader();
    // This reader and the counter capture nothing and work through the StoreRows they are handed,
    // so they touch no screen state.
    setup.readPage = [](const StoreRows &rows, const Filter &filter, const ListOptions &options) {
        return std::any(rows.purchases().find(filter, options));
    };
    setup.count = [](const StoreRows &rows, const Filter &filter) { return rows.purchases().count(filter); };
    // The cast must name the exact type that readPage wrapped, or std::any_cast throws. The old
    // page is replaced here, so earlier indexes now mean other purchases.
    setup.keepPage = [this](std::any page) {
        m_documents = std::any_cast<std::vector<Buy>>(std::move(page));
        return int(m_documents.size());
    };
    setup.row = [this](int index) -> QWidget * {
        return new PurchaseRow(
            m_documents[size_t(index)], index, [this](const Buy &purchase) { openReturn(purchase); },
            [this](const Buy &purchase) { viewInvoice(purchase); });
    };
    setup.refill = [this](QWidget *row, int index) {
        // The cast is unchecked and relies on the widget having come from setup.row above.
        static_cast<PurchaseRow *>(row)->setPurchase(m_documents[size_t(index)]);
    };
    m_list = new DocumentList(std::move(setup), this);
    DocumentListScreen::place(this, m_titleBar, m_list);
    retranslate();
}

void PurchasesScreen::retranslate()
{
    m_titleBar->setName(S::t("Purchases", "مشتريات"));
    m_list->retranslate();
}

void PurchasesScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    DocumentListScreen::enter(m_list);
}

QString PurchasesScreen::writeInvoice(AppProvider &app, const Buy &purchase, const QString &path)
{
    return app.printerPaper().write(purchase, path);
}

ViewInvoice *PurchasesScreen::viewInvoice(const Buy &purchase)
{
    AppProvider *app = &m_app;
    // The writer captures the application and a copy of the purchase, so it does not depend on the
    // row or page that supplied it.
    return InvoicePreview::open(m_app, this, [app, purchase](const QString &path) { return writeInvoice(*app, purchase, path); });
}

PurchaseReturnDialog *PurchasesScreen::openReturn(const Buy &purchase)
{
    // The dialog belongs to the window and not to this screen, so the list may be gone when the
    // callback runs; the guarded pointer then makes it do nothing.
    QPointer<DocumentList> list = m_list;
    auto *dialog = new PurchaseReturnDialog(purchase, m_app.databaseService(), [list] {
        if (list)
            list->loadData();
    }, window());
    dialog->open();
    return dialog;
}
