/*
 * Drives the purchases screen over a real store: a test stores purchases, opens the screen, acts
 * on its list, rows, date picker or dialogs and reads the widgets back. One test builds a single
 * row without any store. A reload ends later than the call that starts it, so rows and totals are
 * read after listSettles. Numbers start at 000000002 and rise by one with each stored purchase or
 * return, which is how the tests tell rows apart. Labels and buttons are looked up by object name,
 * so renaming one in the screen breaks its test.
 */
#include "purchase_screens_fixture.h"

#include "drawn_alike.h"

#include "screens/purchases/purchase_return_dialog.h"
#include "screens/purchases/purchase_row.h"
#include "services/database_service.h"
#include "services/helpers/device_helper.h"
#include "widgets/date_range_picker.h"
#include "widgets/document_list.h"
#include "widgets/document_type_badge.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/page_bar.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Gives the numbers from the top row down, so one comparison checks both which purchases are
// listed and their order. The list must hold PurchaseRow widgets, as the cast gives null for
// others.
QStringList invoiceNumbers(DocumentList *list)
{
    QStringList out;
    for (QWidget *row : list->rows())
        out << qobject_cast<PurchaseRow *>(row)->purchase().invoiceNo;
    return out;
}

} // namespace

TEST_F(PurchaseScreensTest, OpensNewestFirstWithSixTypesAndPages)
{
    openStore();
    // Even i is Delayed and odd i is Cash, which makes 7 Delayed and 6 Cash. The last one, i = 12,
    // is Delayed and gets 000000014; the type and search checks below rest on that.
    for (int i = 0; i < 13; ++i)
        storePurchase(i % 2 ? QStringLiteral("Cash") : QStringLiteral("Delayed"),
                      {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 1, 10 + i)});
    openPurchases();
    DocumentList *l = list();

    EXPECT_EQ(l->order(), ListOrder::NewestFirst);
    EXPECT_EQ(l->sortChoice()->currentText(), QStringLiteral("Newest First"));
    QStringList types;
    for (int i = 0; i < l->typeChoice()->count(); ++i)
        types << l->typeChoice()->itemText(i);
    EXPECT_EQ(types, (QStringList{"All Types", "Cash", "Deposit", "Delayed", "Return", "Dual"}));

    // 13 purchases numbered 000000002 .. 000000014: the newest on top, two pages.
    EXPECT_EQ(l->total(), 13);
    // A page takes 12 rows, so 13 purchases leave one for page 2. total() counts the matches over
    // both pages, rowCount() the rows now held.
    EXPECT_EQ(l->rowCount(), 12);
    EXPECT_EQ(invoiceNumbers(l).first(), QStringLiteral("000000014"));
    EXPECT_TRUE(l->pageBar()->isVisible());
    EXPECT_EQ(l->pageBar()->totalPages(), 2);
    l->setPage(2);
    ASSERT_TRUE(listSettles(l));
    EXPECT_EQ(invoiceNumbers(l), QStringList{QStringLiteral("000000002")});

    // A change of sort goes back to page 1.
    l->setSortIndex(1);
    // Read before the list settles: the page number goes back at once, the rows follow with the
    // reload.
    EXPECT_EQ(l->currentPage(), 1);
    ASSERT_TRUE(listSettles(l));
    EXPECT_EQ(invoiceNumbers(l).first(), QStringLiteral("000000002"));

    // Type and search together; a search that matches nothing shows the placeholder.
    l->setTypeKey(QStringLiteral("cash"));
    ASSERT_TRUE(listSettles(l));
    EXPECT_EQ(l->total(), 6);
    // 000000014 is a Delayed purchase, so under the Cash filter the search finds nothing although
    // the number is stored.
    l->searchField()->setText(QStringLiteral("000000014"));
    ASSERT_TRUE(listSettles(l));
    EXPECT_EQ(l->total(), 0);
    EXPECT_FALSE(l->pageBar()->isVisible());
    // A search that finds nothing says so, not that there are no purchases.
    EXPECT_EQ(l->findChild<QLabel *>(QStringLiteral("emptyText"))->text(), QStringLiteral("No results"));
    // The search text is still set, so changing the type alone brings the purchase up.
    l->setTypeKey(QStringLiteral("delayed"));
    ASSERT_TRUE(listSettles(l));
    EXPECT_EQ(invoiceNumbers(l), QStringList{QStringLiteral("000000014")});
}

TEST_F(PurchaseScreensTest, RowShowsTwentyFourHourTimeAndTypeBadge)
{
    openStore();
    // The total includes tax: 2 x (50 + 7.5) = 115.00. The 30 seconds are there to show that the
    // row's time leaves them out.
    storePurchase(QStringLiteral("Dual"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2, 50, 7.5)},
                  QDateTime(QDate(2026, 3, 15), QTime(14, 5, 30)));
    openPurchases();
    ASSERT_EQ(list()->rows().size(), 1);
    QWidget *row = list()->rows().first();
    EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("timeText"))->text(), QStringLiteral("2026-03-15 14:05"));
    EXPECT_EQ(row->findChild<DocumentTypeBadge *>()->text(), QStringLiteral("Dual"));
    EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("totalText"))->text(), QStringLiteral("115.00"));
    // isVisibleTo(row) tells whether the label would show along with its row, so the answer
    // depends on the row's own choice and not on the window being shown.
    EXPECT_FALSE(row->findChild<QLabel *>(QStringLiteral("discountText"))->isVisibleTo(row));
    // The row is not fetched again: a change of language has to reach the widgets already on the
    // screen.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(row->findChild<DocumentTypeBadge *>()->text(), QStringLiteral("مزدوج"));
    EXPECT_EQ(list()->typeChoice()->itemText(0), QStringLiteral("جميع الأنواع"));
}

// A new page fills the rows the list holds and makes only those it lacks; a row filled
// again with another purchase is drawn as a row made for it (its type's badge, the
// discount shown or not, the time of the language shown), and its "Return" opens the
// return of the purchase it shows.
TEST_F(PurchaseScreensTest, ANewPageFillsTheRowsTheListHolds)
{
    openStore();
    const QDate day = QDate::currentDate().addDays(-3);
    const QString types[] = {QStringLiteral("Cash"), QStringLiteral("Delayed"), QStringLiteral("Dual"), QStringLiteral("E-Payment")};
    std::vector<Buy> stored;
    // Every purchase gets its own type, time and total, so a label left from the former purchase
    // shows up as a difference. With quantities 1 to 4 and prices 10, 17, 24, 10 the totals are
    // 11.5, 37, 76.5 and 46.
    for (int i = 0; i < 4; ++i)
        stored.push_back(storePurchase(types[i], {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"),
                                                       1 + i, 10 + 7 * (i % 3), 1.5)},
                                       QDateTime(day, QTime(8 + 3 * i, 15))));
    // Written straight to the table before the screen loads it. With one discounted purchase among
    // four, refilled rows have to show the discount label in one place and hide it in another.
    m_service->database().execute("UPDATE purchases SET discount = 2.5 WHERE id = ?", Json::array({ss(*stored[1].id)}));
    openPurchases();
    DocumentList *l = list();
    // Widget pointers, so the later comparisons with this list check that the same row objects
    // stand in the same places, whatever purchases they show.
    const QList<QWidget *> held = l->rows();
    ASSERT_EQ(held.size(), 4);
    // Makes a new row from the purchase and position of a held one and compares how the two are
    // drawn. The callbacks are null because these rows are never clicked.
    const auto drawnAsNew = [l] {
        expectRowsDrawnAsNew(l->rows(), [](QWidget *row, int i) {
            return std::make_unique<PurchaseRow>(qobject_cast<PurchaseRow *>(row)->purchase(), i, nullptr, nullptr);
        });
    };
    const QStringList newest = invoiceNumbers(l);
    l->setSortIndex(1);
    ASSERT_TRUE(listSettles(l));
    // Makes sure the sort really moved the purchases; otherwise the reuse checks would pass on
    // rows that were never filled again.
    EXPECT_NE(invoiceNumbers(l), newest);
    EXPECT_EQ(l->rows(), held);
    drawnAsNew();
    // The next sort fills the rows while Arabic is shown, so their texts must come out in that
    // language and not in the one the rows were made in.
    setLanguage(QStringLiteral("ar"));
    l->setSortIndex(2);
    ASSERT_TRUE(listSettles(l));
    EXPECT_EQ(l->rows(), held);
    drawnAsNew();
    setLanguage(QStringLiteral("en"));

    // Index 1 is oldest first, so position 1 holds stored[1]. Under newest first the same widget
    // showed stored[2], so a button that kept its first purchase would open the wrong return.
    l->setSortIndex(1);
    ASSERT_TRUE(listSettles(l));
    QWidget *second = l->rows().at(1);
    ASSERT_EQ(qobject_cast<PurchaseRow *>(second)->purchase().invoiceNo, stored[1].invoiceNo);
    second->findChild<QPushButton *>(QStringLiteral("returnButton"))->click();
    auto *dialog = openOverlayDialog<PurchaseReturnDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("invoiceNoText"))->text().contains(stored[1].invoiceNo));
    closeOverlayDialogs();
}

// A return takes its share of the purchase's discount, stored below zero like its total
// and tax: its row shows the three of them, as the sales list does.
TEST(PurchaseRowTest, AReturnsRowShowsItsShareOfTheDiscount)
{
    Buy back;
    back.type = QStringLiteral("Return");
    back.invoiceNo = QStringLiteral("000000003");
    back.total = back.cash = -36.44;
    back.tax = -4.75;
    back.discount = -5.09;
    back.createdAt = QDateTime(QDate(2026, 3, 15), QTime(14, 5));
    // The row is never shown and nothing clicks it, so empty callbacks are enough.
    PurchaseRow row(back, 0, {}, {});
    EXPECT_EQ(row.findChild<QLabel *>(QStringLiteral("totalText"))->text(), QStringLiteral("-36.44"));
    EXPECT_TRUE(row.findChild<QLabel *>(QStringLiteral("taxText"))->text().contains(QStringLiteral("-4.75")));
    QLabel *discount = row.findChild<QLabel *>(QStringLiteral("discountText"));
    // The label depends on the discount being other than zero: a check for more than zero would
    // hide -5.09.
    EXPECT_TRUE(discount->isVisibleTo(&row));
    EXPECT_TRUE(discount->text().contains(QStringLiteral("-5.09")));
}

// The last day counts up to its end; the next day's midnight is out. "Clear" drops the range.
TEST_F(PurchaseScreensTest, DateRangeKeepsWholeDays)
{
    openStore();
    const QDate today = QDate::currentDate();
    const QDate first = today.addDays(-20);
    const QDate last = today.addDays(-10);
    const auto at = [](const QDate &d, int h, int m) { return QDateTime(d, QTime(h, m)); };
    // The four purchases sit on both sides of each edge of the range and take the numbers
    // 000000002 to 000000005 in this order. The first two are the earliest and the latest minute
    // inside it, the other two lie just outside.
    storePurchase(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 1, 1)},
                  at(first, 0, 0));
    storePurchase(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 1, 2)},
                  at(last, 23, 59));
    storePurchase(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 1, 3)},
                  at(last.addDays(1), 0, 0));
    storePurchase(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 1, 4)},
                  at(first.addDays(-1), 23, 59));
    openPurchases();
    ASSERT_EQ(list()->total(), 4);

    DateRangePicker *picker = list()->selectDateRange();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->firstSelectable(), today.addDays(-DateRangePicker::kDaysBack));
    EXPECT_EQ(picker->lastSelectable(), today);
    // The first pick becomes the start and the second the end; save() then hands the range to the
    // list.
    picker->pickDay(first);
    picker->pickDay(last);
    picker->save();
    ASSERT_TRUE(listSettles(list()));
    EXPECT_EQ(list()->total(), 2);
    EXPECT_EQ(invoiceNumbers(list()), (QStringList{"000000003", "000000002"}));
    EXPECT_EQ(list()->dateRangeButton()->text(), DateRangePicker::shortText({first, last}));

    // Reopened, the picker holds the range; "Clear" lists everything again.
    picker = list()->selectDateRange();
    EXPECT_EQ(picker->start(), first);
    EXPECT_EQ(picker->end(), last);
    // No save() is needed here. The range is gone at once, while the rows and the total follow
    // with the reload.
    picker->clear();
    EXPECT_FALSE(list()->dateRange().has_value());
    ASSERT_TRUE(listSettles(list()));
    EXPECT_EQ(list()->total(), 4);
    EXPECT_EQ(list()->dateRangeButton()->text(), QStringLiteral("Date Range"));
    // Day before month, without leading zeros or the year: 1 March gives "1/3".
    EXPECT_EQ(DateRangePicker::shortText({QDate(2026, 3, 1), QDate(2026, 3, 15)}), QStringLiteral("1/3 - 15/3"));
}

TEST_F(PurchaseScreensTest, PreviewFileGoesWithThePreview)
{
    openStore();
    const Buy bought = storePurchase(QStringLiteral("Cash"),
                                     {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2, 50, 7.5)});
    openPurchases();

    // Closed without printing: its file is removed.
    ViewInvoice *preview = screen()->viewInvoice(bought);
    ASSERT_TRUE(preview);
    // The path is copied while the preview is open, as the checks on the file go on after it has
    // closed.
    const QString first = preview->file();
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(preview->documentLoaded());
    // A second preview writes a file of its own.
    closeOverlayDialogs();
    // The file may go a little after the dialog closes, so the test polls for it.
    ASSERT_TRUE(eventually([&] { return !QFileInfo::exists(first); }));

    // "Print" without a primary printer prints nothing and removes it as well.
    preview = screen()->viewInvoice(bought);
    ASSERT_TRUE(preview);
    const QString second = preview->file();
    EXPECT_NE(second, first);
    preview->runAction();
    ASSERT_TRUE(eventually([&] { return !QFileInfo::exists(second); }));
}

TEST_F(PurchaseScreensTest, PreviewWithoutDeviceShowsErrorGenerating)
{
    openStore();
    const Buy bought = storePurchase(QStringLiteral("Cash"),
                                     {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 1, 10)});
    openPurchases();
    // Plain SQL goes past the helper, and the service keeps a device of its own in memory. Without
    // the reload below, the preview could still work from that cached one.
    m_service->database().execute("DELETE FROM device");
    m_service->deviceHelper().reloadCachedDevice();
    EXPECT_EQ(screen()->viewInvoice(bought), nullptr);
    EXPECT_EQ(floatingText(), QStringLiteral("Error generating"));
    // A preview that can't be made must not leave an empty dialog behind.
    EXPECT_TRUE(openOverlayDialogs().isEmpty());
}

TEST_F(PurchaseScreensTest, FailingQueryEndsLoadingWithItsError)
{
    openStore();
    storePurchase(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 1, 10)});
    openPurchases();
    ASSERT_EQ(list()->total(), 1);
    // Renaming makes the list's query fail but keeps the stored rows, so the second half of the
    // test can bring them back.
    m_service->database().execute("ALTER TABLE purchases RENAME TO purchases_away");
    list()->loadData();
    // The failed load has to end its loading state too, or this wait would never succeed.
    ASSERT_TRUE(listSettles(list()));
    EXPECT_EQ(list()->rowCount(), 0);
    // The message passes on the database's own error, which names the table it could not find.
    EXPECT_TRUE(floatingText().contains(QStringLiteral("purchases")));
    m_service->database().execute("ALTER TABLE purchases_away RENAME TO purchases");
    // One failed load must not block the next: with the table back, the same call lists the
    // purchase again.
    list()->loadData();
    ASSERT_TRUE(listSettles(list()));
    EXPECT_EQ(list()->rowCount(), 1);
}

// A return stored from a row reloads the list on its page: the return is the newest row.
TEST_F(PurchaseScreensTest, StoredReturnReloadsTheList)
{
    openStore();
    storePurchase(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2, 50, 7.5)});
    openPurchases();
    QWidget *row = list()->rows().first();
    row->findChild<QPushButton *>(QStringLiteral("returnButton"))->click();
    auto *dialog = openOverlayDialog<PurchaseReturnDialog>();
    ASSERT_TRUE(dialog);
    dialog->updateQuantity(0, 1);
    dialog->processReturn();
    EXPECT_TRUE(dialog->isClosed());
    ASSERT_TRUE(listSettles(list()));
    ASSERT_EQ(list()->total(), 2);
    const Buy &top = qobject_cast<PurchaseRow *>(list()->rows().first())->purchase();
    EXPECT_EQ(top.type, QStringLiteral("Return"));
    // Returns are numbered in the same sequence as purchases: the purchase took 000000002, so its
    // return takes the next number.
    EXPECT_EQ(top.invoiceNo, QStringLiteral("000000003"));
    EXPECT_EQ(floatingText(), QStringLiteral("Saved successfully"));
}
