/*
 * Feeds the paged document list with sales and turns clicks on its rows into invoice previews and
 * adjustments. The screen hands the list a set of callbacks: a page read from the store travels
 * through the list as std::any, is unpacked into m_documents, and is then read by index to build
 * or refill rows. A row's two actions come back as viewInvoice and viewOptions; the chooser's
 * answer goes on to openAdjustment, whose dialogs reload the list once they have stored something.
 * The list is entered only when the screen is first shown.
 */
#include "screens/sales/sales_screen.h"

#include "documents/printer_paper.h"
#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/router.h"
#include "screens/sales/credit_debit_return_option.h"
#include "screens/sales/price_adjustment_dialog.h"
#include "screens/sales/sale_return_dialog.h"
#include "screens/sales/sale_row.h"
#include "services/database_service.h"
#include "services/store_rows.h"
#include "widgets/document_list.h"
#include "widgets/document_list_screen.h"
#include "widgets/document_type_badge.h"
#include "widgets/invoice_preview.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QPointer>

using Theme::Swatch;

namespace {

DocumentList::Setup salesListSetup()
{
    DocumentList::Setup setup;
    setup.objectPrefix = QStringLiteral("sales");
    setup.searchColumns = {QStringLiteral("invoiceNo"), QStringLiteral("customerName"), QStringLiteral("userName")};
    setup.searchTable = "sales";
    // Each entry pairs a key and its two captions with the type's value, and the caption may
    // differ from that value: "Deposit" stands for "E-Payment". "All Types" carries a null value
    // because it names no single type.
    setup.types = {
        {"all", {"All Types", "جميع الأنواع"}, nullptr},
        {"cash", {"Cash", "نقدي"}, "Cash"},
        {"ePayment", {"Deposit", "دفع إلكتروني"}, "E-Payment"},
        {"delayed", {"Delayed", "مؤجل"}, "Delayed"},
        {"return", {"Return", "مرتجع"}, "Return"},
        {"credit", {"Credit Note", "إشعار دائن"}, "CreditNote"},
        {"debit", {"Debit Note", "إشعار مدين"}, "DebitNote"},
        {"dual", {"Dual", "مزدوج"}, "Dual"},
    };
    // The headings take the weights the rows use, so a weight changed in SaleRow moves both and
    // the columns stay in line.
    setup.columns = {
        {{"Invoice No", "رقم الفاتورة"}, SaleRow::kWeights[0]},
        {{"Customer", "عميل"}, SaleRow::kWeights[1]},
        {{"Payment Method", "طريقة الدفع"}, SaleRow::kWeights[2]},
        {{"Financial", "مالي"}, SaleRow::kWeights[3]},
        {{"Actions", "الخيارات"}, SaleRow::kWeights[4]},
    };
    setup.noun = {"Sales", "مبيعات"};
    setup.emptySymbol = DocumentTypes::pixmap(DocumentTypes::Symbol::Receipt, Theme::shade(Swatch::Grey, 400), 64);
    setup.failure = {"Error loading data", "خطأ في تحميل البيانات"};
    return setup;
}

} // namespace

SalesScreen::SalesScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent), m_app(app), m_titleBar(new TitleBar(QString(), true, false, true, this))
{
    setObjectName(QStringLiteral("salesScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    DocumentList::Setup setup = salesListSetup();
    setup.reader = &m_app.listReader();
    setup.counter = &m_app.countReader();
    // The list knows nothing of Sell, so the page crosses it as std::any. What is wrapped here
    // must be exactly the type keepPage unwraps, or any_cast throws. The reading callbacks capture
    // nothing of the screen and use only the rows they are given.
    setup.readPage = [](const StoreRows &rows, const Filter &filter, const ListOptions &options) {
        return std::any(rows.sales().find(filter, options));
    };
    setup.count = [](const StoreRows &rows, const Filter &filter) { return rows.sales().count(filter); };
    // Replaces the whole page, so an index is good only for the page kept last. The returned size
    // is the number of documents now held.
    setup.keepPage = [this](std::any page) {
        m_documents = std::any_cast<std::vector<Sell>>(std::move(page));
        return int(m_documents.size());
    };
    setup.row = [this](int index) -> QWidget * {
        return new SaleRow(
            m_documents[size_t(index)], index, [this](const Sell &sale) { viewOptions(sale); },
            [this](const Sell &sale) { viewInvoice(sale); });
    };
    // The cast is unchecked: it holds because the row callback above makes nothing but SaleRow
    // widgets.
    setup.refill = [this](QWidget *row, int index) { static_cast<SaleRow *>(row)->setSale(m_documents[size_t(index)]); };
    m_list = new DocumentList(std::move(setup), this);
    DocumentListScreen::place(this, m_titleBar, m_list);
    retranslate();
}

void SalesScreen::retranslate()
{
    m_titleBar->setName(S::t("Sales", "مبيعات"));
    m_list->retranslate();
}

void SalesScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    // Set before entering, so a show event arriving meanwhile does not enter the list twice. Later
    // shows keep the list as it was left.
    m_shownOnce = true;
    DocumentListScreen::enter(m_list);
}

QString SalesScreen::writeInvoice(AppProvider &app, const Sell &sale, const QString &path)
{
    return app.printerPaper().write(sale, path);
}

ViewInvoice *SalesScreen::viewInvoice(const Sell &sale)
{
    AppProvider *app = &m_app;
    // The writer holds its own copy of the sale, since the row that passed the reference may be
    // refilled with another one. It takes the provider's pointer instead of the screen's, so
    // writing does not depend on the screen.
    return InvoicePreview::open(m_app, this, [app, sale](const QString &path) { return writeInvoice(*app, sale, path); });
}

CreditDebitReturnOption *SalesScreen::viewOptions(const Sell &sale)
{
    // Returns and notes get no chooser, so callers must expect null.
    if (!SaleRow::offersOptions(sale.type))
        return nullptr;
    auto *chooser = new CreditDebitReturnOption(window());
    QPointer<SalesScreen> screen = this;
    // The sale is copied because the answer comes after this call, when the row may show another
    // document.
    connect(chooser, &CreditDebitReturnOption::chosen, this, [screen, sale](const QString &choice) {
        if (screen)
            screen->openAdjustment(sale, choice);
    });
    chooser->open();
    return chooser;
}

void SalesScreen::openAdjustment(const Sell &sale, const QString &choice)
{
    DatabaseService &service = m_app.databaseService();
    // Every document made from the list shows in it at once: a return as a note.
    QPointer<DocumentList> list = m_list;
    // Shared by the dialogs below; the guarded pointer makes a late signal harmless once the list
    // is gone.
    const auto reload = [list] {
        if (list)
            list->loadData();
    };
    if (choice == QLatin1String("return")) {
        auto *dialog = new SaleReturnDialog(sale, service, window());
        connect(dialog, &SaleReturnDialog::returned, this, reload);
        dialog->open();
    } else if (choice == QLatin1String("credit") || choice == QLatin1String("debit")) {
        // Both branches of the conditional need one type, hence the cast to the common base, which
        // also carries the stored signal. An answer other than the three handled here opens
        // nothing.
        PriceAdjustmentDialog *dialog = choice == QLatin1String("credit")
                                            ? static_cast<PriceAdjustmentDialog *>(new CreditNoteDialog(sale, service, window()))
                                            : new DebitNoteDialog(sale, service, window());
        connect(dialog, &PriceAdjustmentDialog::stored, this, reload);
        dialog->open();
    }
}
