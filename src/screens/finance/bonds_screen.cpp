/*
 * Shows stored vouchers by giving a shared document list one setup of plain data (texts, types,
 * columns) and callbacks. Two callbacks read a page and a count from the store rows they receive;
 * keepPage then puts the page into m_bonds, and the row callbacks build or refill widgets from
 * that vector by index. The list is entered on the first show only. Viewing a row opens a preview
 * that gets a copy of the voucher and writes it through the app's printer paper.
 */
#include "screens/finance/bonds_screen.h"

#include "documents/printer_paper.h"
#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/bond_row.h"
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


using Theme::Swatch;

namespace {

// Holds the part of the setup that needs no screen object; the constructor adds the callbacks,
// which depend on the app's readers and on m_bonds.
DocumentList::Setup bondsListSetup()
{
    DocumentList::Setup setup;
    setup.objectPrefix = QStringLiteral("bonds");
    setup.searchColumns = BondsScreen::searchColumns();
    setup.searchTable = "bonds";
    setup.searchColumnsFor = &BondsScreen::searchColumnsFor;
    setup.types = {
        {"all", {"All Types", "جميع الأنواع"}, nullptr},
        {"incoming", {"Receipt voucher", "سند قبض"}, "incoming"},
        {"outgoing", {"Bill of exchange", "سند صرف"}, "outgoing"},
        {"transfer", {"Transfer", "تحويل"}, "transfer"},
    };
    // The weights are the ones BondRow uses, so headings and cells share their proportions; the
    // order here must follow the indexes of kWeights.
    setup.columns = {
        {{"Bond", "سند"}, BondRow::kWeights[0]},
        {{"Transfer", "تحويل"}, BondRow::kWeights[1]},
        {{"User", "المستخدم"}, BondRow::kWeights[2]},
        {{"Amount", "المبلغ"}, BondRow::kWeights[3]},
        {{"Actions", "الخيارات"}, BondRow::kWeights[4]},
    };
    setup.noun = {"Bonds", "السندات"};
    setup.emptySymbol = ShellIcons::pixmap(ShellIcon::ReceiptLong, Theme::shade(Swatch::Grey, 400), 64);
    setup.highestAmount = ListOrder::PriceDescending;
    setup.lowestAmount = ListOrder::PriceAscending;
    setup.failure = {"Error loading data", "خطأ في تحميل البيانات"};
    return setup;
}

} // namespace

const QStringList &BondsScreen::searchColumns()
{
    // The serial number is what the rows show, so it is searched beside the record id.
    static const QStringList columns = {QStringLiteral("id"), QStringLiteral("serialNo"), QStringLiteral("fromName"),
                                        QStringLiteral("toName"), QStringLiteral("userName")};
    return columns;
}

// Both flags start true and one unfitting character clears them for good. "12" keeps all five
// columns, "a1" drops serialNo, and "Ali" drops id as well because of the l. An empty text returns
// the full list.
QStringList BondsScreen::searchColumnsFor(const QString &search)
{
    // A voucher list search reads every voucher: a column the text cannot occur in is
    // not compared at all (the same vouchers match, sooner).
    bool hex = true;
    bool decimal = true;
    for (const QChar c : search) {
        const char16_t u = c.unicode();
        // Only ASCII digits count, so a text in Arabic-Indic digits is compared with the names
        // alone.
        const bool digit = u >= u'0' && u <= u'9';
        decimal = decimal && digit;
        hex = hex && (digit || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'));
    }
    QStringList columns;
    for (const QString &column : searchColumns()) {
        if ((column == QLatin1String("id") && !hex) || (column == QLatin1String("serialNo") && !decimal))
            continue;
        columns << column;
    }
    return columns;
}

BondsScreen::BondsScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent), m_app(app), m_titleBar(new TitleBar(QString(), true, false, true, this))
{
    setObjectName(QStringLiteral("bondsScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    DocumentList::Setup setup = bondsListSetup();
    setup.reader = &m_app.listReader();
    setup.counter = &m_app.countReader();
    // Reads only through its arguments and captures nothing of the screen. The std::any must hold
    // exactly the vector type that keepPage casts to, or the cast throws.
    setup.readPage = [](const StoreRows &rows, const Filter &filter, const ListOptions &options) {
        return std::any(rows.bonds().find(filter, options));
    };
    setup.count = [](const StoreRows &rows, const Filter &filter) { return rows.bonds().count(filter); };
    // Replaces the previous page, so the indexes given to row and refill refer to the page kept
    // last.
    setup.keepPage = [this](std::any page) {
        m_bonds = std::any_cast<std::vector<Bond>>(std::move(page));
        return int(m_bonds.size());
    };
    setup.row = [this](int index) -> QWidget * {
        return new BondRow(m_bonds[size_t(index)], index, [this](const Bond &bond) { viewBond(bond); });
    };
    // The cast holds because the row callback above creates nothing but BondRow widgets.
    setup.refill = [this](QWidget *row, int index) { static_cast<BondRow *>(row)->setBond(m_bonds[size_t(index)]); };
    m_list = new DocumentList(std::move(setup), this);
    DocumentListScreen::place(this, m_titleBar, m_list);
    // Must follow the creation of m_list, which it uses; it also gives the title bar its name,
    // empty until now.
    retranslate();
}

void BondsScreen::retranslate()
{
    m_titleBar->setName(S::t("Bonds", "السندات"));
    m_list->retranslate();
}

void BondsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the widget reappears; the flag keeps a return to the screen
    // from entering the list again.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    DocumentListScreen::enter(m_list);
}

QString BondsScreen::writeBond(AppProvider &app, const Bond &bond, const QString &path)
{
    return app.printerPaper().write(bond, path);
}

ViewInvoice *BondsScreen::viewBond(const Bond &bond)
{
    // The writer captures the app pointer and a copy of the voucher, so it stays valid when
    // keepPage replaces m_bonds while the preview is open.
    AppProvider *app = &m_app;
    return InvoicePreview::open(m_app, this, [app, bond](const QString &path) { return writeBond(*app, bond, path); });
}
