#include "sales_screens_fixture.h"

#include "drawn_alike.h"
#include "screenshots.h"

#include "l10n/language.h"
#include "models/buy.h"
#include "models/pos_printer.h"
#include "pdf_reader_fixture.h"
#include "screens/purchases/purchase_row.h"
#include "screens/sales/credit_debit_return_option.h"
#include "screens/sales/price_adjustment_dialog.h"
#include "screens/sales/sale_return_dialog.h"
#include "services/helpers/device_helper.h"
#include "screens/sales/sale_row.h"
#include "screens/sales/sales_screen.h"
#include "services/database_service.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/helpers/sales_helper.h"
#include "utils/bson_id.h"
#include "widgets/document_list.h"
#include "widgets/document_type_badge.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/page_bar.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QGlyphRun>
#include <QTextLayout>

namespace {

// A label's text as it reads, without the direction isolates around its numbers.
QString withoutIsolates(QString text)
{
    text.remove(QChar(0x2066)).remove(QChar(0x2068)).remove(QChar(0x2069));
    return text;
}

QStringList salesListNumbers(DocumentList *list)
{
    QStringList out;
    for (QWidget *row : list->rows())
        out << qobject_cast<SaleRow *>(row)->sale().invoiceNo;
    return out;
}

SaleRow *salesListRow(DocumentList *list, int index)
{
    return qobject_cast<SaleRow *>(list->rows().value(index));
}

} // namespace

// Search, type and range become one condition with its arguments; the search stays an
// argument whatever it holds, and is bracketed when another condition follows.
TEST_F(SalesScreensTest, FiltersBecomeClauseAndArguments)
{
    openStore();
    openSales();
    DocumentList *l = list();
    const QStringList columns = {QStringLiteral("invoiceNo"), QStringLiteral("customerName"), QStringLiteral("userName")};
    struct Case
    {
        QString search;
        QString typeKey;
        std::optional<DateRange> range;
        std::string where;
        Json args;
    };
    const std::string like = "invoiceNo LIKE ? ESCAPE '\\' OR customerName LIKE ? ESCAPE '\\' OR userName LIKE ? ESCAPE '\\'";
    const std::vector<Case> cases = {
        {QString(), QStringLiteral("all"), std::nullopt, "", Json::array()},
        {QStringLiteral("12"), QStringLiteral("return"), std::nullopt, "(" + like + ") AND type = ?",
         Json::array({"%12%", "%12%", "%12%", "Return"})},
        {QStringLiteral("12"), QStringLiteral("all"), std::nullopt, like, Json::array({"%12%", "%12%", "%12%"})},
        {QStringLiteral("  "), QStringLiteral("all"), std::nullopt, like, Json::array({"%  %", "%  %", "%  %"})},
        {QStringLiteral("x' OR 1=1 --"), QStringLiteral("all"), std::nullopt, like,
         Json::array({"%x' OR 1=1 --%", "%x' OR 1=1 --%", "%x' OR 1=1 --%"})},
        {QString(), QStringLiteral("credit"), std::nullopt, "type = ?", Json::array({"CreditNote"})},
        {QString(), QStringLiteral("debit"), std::nullopt, "type = ?", Json::array({"DebitNote"})},
        {QString(), QStringLiteral("ePayment"), std::nullopt, "type = ?", Json::array({"E-Payment"})},
        {QString(), QStringLiteral("dual"), std::nullopt, "type = ?", Json::array({"Dual"})},
        {QString(), QStringLiteral("unknown"), std::nullopt, "type = ?", Json::array({"Cash"})},
        {QStringLiteral("a"), QStringLiteral("cash"), DateRange{QDate(2026, 3, 1), QDate(2026, 3, 15)},
         "(" + like + ") AND type = ? AND createdAt >= ? AND createdAt < ?",
         Json::array({"%a%", "%a%", "%a%", "Cash", "2026-03-01", "2026-03-16"})},
    };
    for (const Case &c : cases) {
        const Filter filter = Filters::documentsMatching(c.search, columns, l->typeCondition(c.typeKey), c.range);
        EXPECT_EQ(filter.clause, c.where) << c.search.toStdString() << " " << c.typeKey.toStdString();
        EXPECT_EQ(filter.args, c.args) << c.search.toStdString() << " " << c.typeKey.toStdString();
    }
    EXPECT_EQ(l->typeLabel(QStringLiteral("unknown")), QStringLiteral("All Types"));
    EXPECT_EQ(DocumentList::pageCount(0), 0);
    EXPECT_EQ(DocumentList::pageCount(24), 2);
    EXPECT_EQ(DocumentList::pageCount(25), 3);

    QStringList types;
    for (int i = 0; i < l->typeChoice()->count(); ++i)
        types << l->typeChoice()->itemText(i);
    EXPECT_EQ(types, (QStringList{"All Types", "Cash", "Deposit", "Delayed", "Return", "Credit Note", "Debit Note", "Dual"}));
    EXPECT_EQ(l->order(), ListOrder::NewestFirst);
    EXPECT_EQ(l->sortChoice()->currentText(), QStringLiteral("Newest First"));
}

TEST_F(SalesScreensTest, PagesSearchAndTypesOverStoredSales)
{
    openStore();
    for (int i = 0; i < 25; ++i)
        storeSale(i % 5 == 0 ? QStringLiteral("Delayed") : QStringLiteral("Cash"),
                  {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 10 + i, 1.5)});
    openSales();
    DocumentList *l = list();
    // 25 sales numbered 000000002 .. 000000026, newest first, three pages.
    EXPECT_EQ(l->total(), 25);
    EXPECT_EQ(salesListNumbers(l).first(), QStringLiteral("000000026"));
    EXPECT_EQ(l->pageBar()->totalPages(), 3);
    l->setPage(3);
    ASSERT_TRUE(listSettles(l));
    EXPECT_EQ(salesListNumbers(l), QStringList{QStringLiteral("000000002")});

    // Any change of sort, type or search goes back to page 1.
    l->setSortIndex(1);
    EXPECT_EQ(l->currentPage(), 1);
    ASSERT_TRUE(listSettles(l));
    EXPECT_EQ(salesListNumbers(l).first(), QStringLiteral("000000002"));
    l->setPage(2);
    l->searchField()->setText(QStringLiteral("Layla"));
    EXPECT_EQ(l->currentPage(), 1);
    ASSERT_TRUE(listSettles(l));
    EXPECT_EQ(l->total(), 5);
    l->setTypeKey(QStringLiteral("cash"));
    ASSERT_TRUE(listSettles(l));
    EXPECT_EQ(l->total(), 0);
    EXPECT_FALSE(l->pageBar()->isVisible());
    // A search and a type that find nothing say so, not that there are no sales.
    EXPECT_EQ(l->findChild<QLabel *>(QStringLiteral("emptyText"))->text(), QStringLiteral("No results"));
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(l->findChild<QLabel *>(QStringLiteral("emptyText"))->text(), QStringLiteral("لا توجد نتائج"));
}

// A row shows the customer or "Cash Customer", the time on a 12-hour clock in English,
// the discount only above 0; returns and notes keep "View Invoice" but offer no options.
TEST_F(SalesScreensTest, RowsShowTheirDocumentAndItsActions)
{
    openStore();
    const Sell cash = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 4, 10, 1.5)},
                                QDateTime(QDate::currentDate(), QTime(14, 5, 30)));
    const Sell credit = storeSale(QStringLiteral("Delayed"),
                                  {line(QStringLiteral("juice"), QStringLiteral("u-can"), 2, 50, 7.5, 2.5)});
    SalesHelper &helper = m_service->salesHelper();
    ASSERT_TRUE(helper.processReturn(false, *cash.id, QString(), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 10, 1.5)},
                                     QStringLiteral("u"), QStringLiteral("Clerk")));
    ASSERT_TRUE(helper.createDebitNote({line(QStringLiteral("juice"), QStringLiteral("u-can"), 2, 1, 0.15)}, *credit.id, QString(),
                                       QStringLiteral("u"), QStringLiteral("Clerk")));
    openSales();
    ASSERT_EQ(list()->rows().size(), 4);

    SaleRow *debit = salesListRow(list(), 0);
    SaleRow *returned = salesListRow(list(), 1);
    SaleRow *delayed = salesListRow(list(), 2);
    SaleRow *plain = salesListRow(list(), 3);
    EXPECT_EQ(plain->findChild<QLabel *>(QStringLiteral("customerText"))->text(), QStringLiteral("Cash Customer"));
    EXPECT_EQ(plain->findChild<QLabel *>(QStringLiteral("timeText"))->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 02:05 PM"));
    EXPECT_EQ(plain->findChild<QLabel *>(QStringLiteral("totalText"))->text(), QStringLiteral("46.00"));
    EXPECT_FALSE(plain->findChild<QLabel *>(QStringLiteral("discountText"))->isVisibleTo(plain));
    EXPECT_EQ(delayed->findChild<QLabel *>(QStringLiteral("customerText"))->text(), QStringLiteral("Layla Stores"));
    EXPECT_TRUE(delayed->findChild<QLabel *>(QStringLiteral("discountText"))->isVisibleTo(delayed));
    EXPECT_EQ(returned->findChild<DocumentTypeBadge *>()->text(), QStringLiteral("Return"));
    EXPECT_EQ(debit->findChild<DocumentTypeBadge *>()->text(), QStringLiteral("Debit Note"));
    for (SaleRow *row : {plain, delayed})
        EXPECT_TRUE(row->findChild<QPushButton *>(QStringLiteral("optionsButton"))->isVisibleTo(row));
    for (SaleRow *row : {returned, debit}) {
        EXPECT_FALSE(row->findChild<QPushButton *>(QStringLiteral("optionsButton"))->isVisibleTo(row));
        EXPECT_TRUE(row->findChild<QPushButton *>(QStringLiteral("viewInvoiceButton"))->isVisibleTo(row));
    }
    // "Lowest Amount" lists the return first: its total is negative.
    list()->setSortIndex(3);
    ASSERT_TRUE(listSettles(list()));
    EXPECT_EQ(salesListRow(list(), 0)->sale().type, QStringLiteral("Return"));

    // A click on a return's row opens its preview.
    QTest::mouseClick(salesListRow(list(), 0), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(openOverlayDialog<ViewInvoice>());
    closeOverlayDialogs();
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(salesListRow(list(), 2)->findChild<QLabel *>(QStringLiteral("customerText"))->text(), QStringLiteral("عميل نقدي"));
}

// A new page fills the rows the list holds and makes only those it lacks (making and
// styling rows took most of the time a search waited for its page). A row filled again
// with another sale is drawn as a row made for it (its type's badge, the total's colour,
// the options and the discount shown or not, the times and texts of the language shown),
// and its buttons act on the sale it shows.
TEST_F(SalesScreensTest, ANewPageFillsTheRowsTheListHolds)
{
    openStore();
    const Sell cash = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 4, 10, 1.5)},
                                QDateTime(QDate::currentDate().addDays(-2), QTime(9, 5)));
    const Sell credit = storeSale(QStringLiteral("Delayed"),
                                  {line(QStringLiteral("juice"), QStringLiteral("u-can"), 2, 50, 7.5, 2.5)},
                                  QDateTime(QDate::currentDate().addDays(-1), QTime(14, 30)));
    SalesHelper &helper = m_service->salesHelper();
    ASSERT_TRUE(helper.processReturn(false, *cash.id, QString(), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 10, 1.5)},
                                     QStringLiteral("u"), QStringLiteral("Clerk")));
    ASSERT_TRUE(helper.createCreditNote({line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 2, 0.3)}, *cash.id,
                                        QString(), QStringLiteral("u"), QStringLiteral("Clerk")));
    ASSERT_TRUE(helper.createDebitNote({line(QStringLiteral("juice"), QStringLiteral("u-can"), 2, 1, 0.15)}, *credit.id,
                                       QString(), QStringLiteral("u"), QStringLiteral("Clerk")));
    openSales();
    DocumentList *l = list();
    const QList<QWidget *> held = l->rows();
    ASSERT_EQ(held.size(), 5);
    const auto drawnAsNew = [l] {
        expectRowsDrawnAsNew(l->rows(), [l](QWidget *, int i) {
            return std::make_unique<SaleRow>(salesListRow(l, i)->sale(), i, nullptr, nullptr);
        });
    };
    // Oldest first, then by the highest amount, in Arabic: each place shows another type.
    const QStringList newest = salesListNumbers(l);
    l->setSortIndex(1);
    ASSERT_TRUE(listSettles(l));
    EXPECT_NE(salesListNumbers(l), newest);
    EXPECT_EQ(l->rows(), held);
    drawnAsNew();
    setLanguage(QStringLiteral("ar"));
    l->setSortIndex(2);
    ASSERT_TRUE(listSettles(l));
    EXPECT_EQ(l->rows(), held);
    EXPECT_EQ(salesListRow(l, 0)->sale().type, QStringLiteral("Delayed"));
    drawnAsNew();
    setLanguage(QStringLiteral("en"));

    // A page of fewer sales keeps the first rows; one of more makes the rows it lacks.
    l->searchField()->setText(QStringLiteral("Layla"));
    ASSERT_TRUE(listSettles(l));
    ASSERT_EQ(l->rows().size(), 2);
    EXPECT_EQ(l->rows(), held.mid(0, 2));
    drawnAsNew();
    l->searchField()->clear();
    ASSERT_TRUE(listSettles(l));
    ASSERT_EQ(l->rows().size(), 5);
    EXPECT_EQ(l->rows().mid(0, 2), held.mid(0, 2));
    drawnAsNew();

    // The options of the row that now shows the credit sale open its return.
    l->setSortIndex(1);
    ASSERT_TRUE(listSettles(l));
    SaleRow *second = salesListRow(l, 1);
    ASSERT_EQ(second->sale().invoiceNo, credit.invoiceNo);
    second->findChild<QPushButton *>(QStringLiteral("optionsButton"))->click();
    auto *chooser = openOverlayDialog<CreditDebitReturnOption>();
    ASSERT_TRUE(chooser);
    QTest::mouseClick(chooser->optionCard(QStringLiteral("return")), Qt::LeftButton);
    auto *dialog = openOverlayDialog<SaleReturnDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("invoiceNoText"))->text().endsWith(QStringLiteral("#") + credit.invoiceNo));
    closeOverlayDialogs();
}

// Without a primary printer, or with an "80mm" one, the preview is the 80 mm receipt; an
// "A4" printer gives the A4 invoice. Each preview writes a file of its own, removed with it.
TEST_F(SalesScreensTest, PreviewFollowsThePrimaryPrinter)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 50, 7.5)});
    openSales();
    ViewInvoice *preview = salesScreen()->viewInvoice(sale);
    ASSERT_TRUE(preview);
    const QString roll = preview->file();
    ASSERT_TRUE(QFileInfo::exists(roll));
    EXPECT_NEAR(readPdf(roll).sizes.value(0).width(), 227, 1);
    closeOverlayDialogs();
    ASSERT_TRUE(eventually([&] { return !QFileInfo::exists(roll); }));

    PosPrinter printer;
    printer.id = BsonId::generate();
    printer.name = QStringLiteral("Office");
    printer.address = QStringLiteral("office-queue");
    printer.type = QStringLiteral("A4");
    printer.isPrimary = true;
    ASSERT_TRUE(m_service->posPrinterHelper().createPosPrinter(printer));
    preview = salesScreen()->viewInvoice(sale);
    ASSERT_TRUE(preview);
    EXPECT_NE(preview->file(), roll);
    EXPECT_NEAR(readPdf(preview->file()).sizes.value(0).width(), 595, 1);
    closeOverlayDialogs();

    m_service->database().execute("DELETE FROM device");
    m_service->deviceHelper().reloadCachedDevice();
    EXPECT_EQ(salesScreen()->viewInvoice(sale), nullptr);
    EXPECT_EQ(floatingText(), QStringLiteral("Error generating"));
}

TEST_F(SalesScreensTest, FailingQueryShowsErrorLoadingData)
{
    openStore();
    storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 10)});
    openSales();
    ASSERT_EQ(list()->total(), 1);
    m_service->database().execute("ALTER TABLE sales RENAME TO sales_away");
    list()->loadData();
    ASSERT_TRUE(listSettles(list()));
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_EQ(floatingText(), QStringLiteral("Error loading data"));
    m_service->database().execute("ALTER TABLE sales_away RENAME TO sales");
    list()->loadData();
    ASSERT_TRUE(listSettles(list()));
    EXPECT_EQ(list()->rowCount(), 1);
}

// The chooser's "return" on a row, a partial return stored: the list reloads and shows
// the return on top. A return dialog closed without storing reloads nothing.
// Refunds read as refunds: a return's and a credit note's total and tax below zero in
// the refund colour, a debit note in its own type's colour, a sale in green.
TEST_F(SalesScreensTest, RefundsShowBelowZeroInTheRefundColour)
{
    openStore();
    const Sell cash = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 4, 10, 1.5)});
    SalesHelper &helper = m_service->salesHelper();
    ASSERT_TRUE(helper.processReturn(false, *cash.id, QString(), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 10, 1.5)},
                                     QStringLiteral("u"), QStringLiteral("Clerk")));
    ASSERT_TRUE(helper.createCreditNote({line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 2, 0.3)}, *cash.id,
                                        QString(), QStringLiteral("u"), QStringLiteral("Clerk")));
    ASSERT_TRUE(helper.createDebitNote({line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 1, 0.15)}, *cash.id,
                                       QString(), QStringLiteral("u"), QStringLiteral("Clerk")));
    openSales();
    ASSERT_EQ(list()->rows().size(), 4);
    struct Case
    {
        const char *type;
        const char *total;
        const char *tax;
        QColor colour;
    };
    const Case cases[] = {
        {"DebitNote", "1.15", "Tax : 0.15", QColor(0x60, 0x7D, 0x8B)},
        {"CreditNote", "-2.30", "Tax : -0.30", Theme::shade(Theme::Swatch::Red, 700)},
        {"Return", "-11.50", "Tax : -1.50", Theme::shade(Theme::Swatch::Red, 700)},
        {"Cash", "46.00", "Tax : 6.00", Theme::shade(Theme::Swatch::Green, 700)},
    };
    for (int i = 0; i < 4; ++i) {
        const Case &c = cases[i];
        SaleRow *row = salesListRow(list(), i);
        ASSERT_EQ(row->sale().type, QString::fromLatin1(c.type));
        auto *total = row->findChild<QLabel *>(QStringLiteral("totalText"));
        EXPECT_EQ(total->text(), QString::fromLatin1(c.total)) << c.type;
        EXPECT_TRUE(total->styleSheet().contains(Theme::cssColor(c.colour))) << c.type;
        EXPECT_EQ(withoutIsolates(row->findChild<QLabel *>(QStringLiteral("taxText"))->text()), QString::fromLatin1(c.tax))
            << c.type;
    }
}

// In a right-to-left row the minus of a refund's tax and discount stands in front of the
// digits, to their left, as the total's does (it went to their right, "1.50-"), on the
// sales and the purchases lists.
TEST(ListRowAmounts, ARefundsMinusStaysInFrontOfItsDigitsRightToLeft)
{
    Language::setCurrent(QStringLiteral("ar"));
    auto returnOf = [](auto document, double total, double tax, double discount) {
        document.type = QStringLiteral("Return");
        document.invoiceNo = QStringLiteral("000000002");
        document.total = total;
        document.tax = tax;
        document.discount = discount;
        document.createdAt = QDateTime(QDate(2026, 3, 15), QTime(14, 5));
        return document;
    };
    SaleRow saleRow(returnOf(Sell(), -11.5, -1.5, -3), 0, {}, {});
    PurchaseRow purchaseRow(returnOf(Buy(), -36.44, -4.75, -5.09), 0, {}, {});
    for (QWidget *row : {static_cast<QWidget *>(&saleRow), static_cast<QWidget *>(&purchaseRow)}) {
        for (const char *name : {"taxText", "discountText"}) {
            const QLabel *label = row->findChild<QLabel *>(QString::fromLatin1(name));
            ASSERT_NE(label, nullptr) << name;
            const QString text = label->text();
            // Laid out as the label lays it out in a right-to-left row.
            QTextLayout layout(text, label->font());
            QTextOption option;
            option.setTextDirection(Qt::RightToLeft);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(2000);
            layout.endLayout();
            const int minus = text.indexOf(QLatin1Char('-'));
            ASSERT_GE(minus, 0) << text.toStdString();
            int digit = minus + 1;
            while (digit < text.size() && !text[digit].isDigit())
                ++digit;
            // Where each of the two characters is drawn.
            auto drawnAt = [&line](int index) {
                const QList<QGlyphRun> runs = line.glyphRuns(index, 1);
                return runs.isEmpty() || runs.first().positions().isEmpty() ? -1.0 : runs.first().positions().first().x();
            };
            ASSERT_GE(drawnAt(minus), 0) << name;
            EXPECT_LT(drawnAt(minus), drawnAt(digit)) << name << " " << text.toStdString();
        }
    }
    Language::setCurrent(QStringLiteral("en"));
}

TEST_F(SalesScreensTest, ListToChooserToReturnShowsTheReturn)
{
    openStore();
    storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 4, 10, 1.5)});
    openSales();
    QSignalSpy loads(list(), &DocumentList::loaded);

    salesListRow(list(), 0)->findChild<QPushButton *>(QStringLiteral("optionsButton"))->click();
    auto *chooser = openOverlayDialog<CreditDebitReturnOption>();
    ASSERT_TRUE(chooser);
    QTest::mouseClick(chooser->optionCard(QStringLiteral("return")), Qt::LeftButton);
    auto *dialog = openOverlayDialog<SaleReturnDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(openOverlayDialog<CreditDebitReturnOption>());
    dialog->cancelButton()->click();
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(loads.count(), 0);

    salesScreen()->viewOptions(salesListRow(list(), 0)->sale())->choose(QStringLiteral("return"));
    dialog = openOverlayDialog<SaleReturnDialog>();
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->quantityField(0), QStringLiteral("1"));
    EXPECT_EQ(dialog->processText(), QStringLiteral("Process Return (11.50)"));
    dialog->processButton()->click();
    EXPECT_TRUE(dialog->isClosed());
    ASSERT_TRUE(listSettles(list()));
    EXPECT_EQ(loads.count(), 1);
    ASSERT_EQ(list()->total(), 2);
    const Sell &top = salesListRow(list(), 0)->sale();
    EXPECT_EQ(top.type, QStringLiteral("Return"));
    EXPECT_DOUBLE_EQ(top.total, -11.5);
    EXPECT_EQ(floatingText(), QStringLiteral("Return processed successfully. Refund amount: 11.50"));

    // A credit note stored from the chooser is listed at once, as the return is.
    salesScreen()->viewOptions(salesListRow(list(), 1)->sale())->choose(QStringLiteral("credit"));
    auto *credit = openOverlayDialog<CreditNoteDialog>();
    ASSERT_TRUE(credit);
    credit->enterPrice(0, QStringLiteral("9"));
    credit->process();
    EXPECT_TRUE(credit->isClosed());
    ASSERT_TRUE(listSettles(list()));
    EXPECT_EQ(loads.count(), 2);
    ASSERT_EQ(list()->total(), 3);
    EXPECT_EQ(salesListRow(list(), 0)->sale().type, QStringLiteral("CreditNote"));
}

// A document made from a row the user scrolled down to (a return, a credit note, a debit
// note): the list reads its page again and shows it from the top, the new document in
// sight as its first row. The notes were listed only once the page was opened again.
TEST_F(SalesScreensTest, EveryDocumentMadeFromTheListReloadsItAtItsTop)
{
    struct Case
    {
        const char *choice;
        const char *type;
        const char *entered; // the quantity returned, or the line's new price
    };
    const Case cases[] = {{"return", "Return", "1"}, {"credit", "CreditNote", "9"}, {"debit", "DebitNote", "20"}};
    openStore();
    for (int i = 0; i < 12; ++i)
        storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 10 + i, 1.5)});
    m_window->resize(1024, 600);
    openSales();
    auto *scroll = list()->findChild<QScrollArea *>(QStringLiteral("documentScroll"));
    ASSERT_TRUE(scroll);
    QScrollBar *bar = scroll->verticalScrollBar();
    ASSERT_TRUE(eventually([bar] { return bar->maximum() > 0; }));
    const Sell lowest = salesListRow(list(), 11)->sale();
    int total = 12;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        const QString choice = QString::fromLatin1(c.choice);
        ASSERT_TRUE(eventually([bar] { return bar->maximum() > 0; }));
        bar->setValue(bar->maximum());
        salesScreen()->openAdjustment(lowest, choice);
        if (choice == QLatin1String("return")) {
            auto *dialog = openOverlayDialog<SaleReturnDialog>();
            ASSERT_TRUE(dialog);
            dialog->enterQuantity(0, QString::fromLatin1(c.entered));
            dialog->processButton()->click();
            ASSERT_TRUE(dialog->isClosed());
        } else {
            auto *note = openOverlayDialog<PriceAdjustmentDialog>();
            ASSERT_TRUE(note);
            note->enterPrice(0, QString::fromLatin1(c.entered));
            note->process();
            ASSERT_TRUE(note->isClosed());
        }
        ++total;
        ASSERT_TRUE(eventually([&] { return !list()->isLoading() && list()->total() == total; })) << list()->total();
        SaleRow *top = salesListRow(list(), 0);
        EXPECT_EQ(top->sale().type, QString::fromLatin1(c.type));
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), 0);
        const QRect shown(top->mapTo(scroll->viewport(), QPoint(0, 0)), top->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown));
        flushDeletes();
    }
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        saveScreenshot(m_window.get(), QStringLiteral("sales_after_notes_%1").arg(language), 300, screenshotFolder(),
                       kScreenSizes);
    }
    setLanguage(QStringLiteral("en"));
}

// "Cancel" and a tap outside the chooser open nothing.
TEST_F(SalesScreensTest, ChooserOffersThreeCardsInReadingOrder)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 10)});
    openSales();
    CreditDebitReturnOption *chooser = salesScreen()->viewOptions(sale);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->optionCard(QStringLiteral("credit"))->title(), QStringLiteral("Credit Note"));
    EXPECT_EQ(chooser->optionCard(QStringLiteral("debit"))->subtitle(), QStringLiteral("Additional charges\nor corrections"));
    QTest::qWait(50);
    const auto x = [&chooser](const char *key) { return chooser->optionCard(QString::fromLatin1(key))->mapTo(chooser, QPoint()).x(); };
    EXPECT_LT(x("credit"), x("debit"));
    EXPECT_LT(x("debit"), x("return"));
    chooser->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    EXPECT_TRUE(chooser->isClosed());
    EXPECT_TRUE(openOverlayDialogs().isEmpty());

    setLanguage(QStringLiteral("ar"));
    chooser = salesScreen()->viewOptions(sale);
    QTest::qWait(50);
    EXPECT_EQ(chooser->optionCard(QStringLiteral("return"))->title(), QStringLiteral("إرجاع"));
    EXPECT_GT(x("credit"), x("debit"));
    EXPECT_GT(x("debit"), x("return"));
    // A tap outside the card.
    QTest::mouseClick(chooser, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(chooser->isClosed());
    EXPECT_TRUE(openOverlayDialogs().isEmpty());

    // Returns and notes are not offered the chooser at all.
    Sell returned = sale;
    returned.type = QStringLiteral("Return");
    EXPECT_EQ(salesScreen()->viewOptions(returned), nullptr);
}
