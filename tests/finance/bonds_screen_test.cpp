/*
 * Checks the voucher list against an opened store: search, type and date filters, paging, sorting,
 * row drawing, a failed load and the preview. The fixture writes rows into the bonds table, opens
 * the screen through the router, and the tests then drive the list's own widgets. A load ends
 * later than the call that starts it, so a test changes the list, waits with listSettles and then
 * reads rows or totals. The clause test needs no screen: it compares the SQL condition built for a
 * search with the number and values of its arguments.
 */
#include "finance_fixture.h"

#include "drawn_alike.h"

#include "screens/finance/bond_row.h"
#include "screens/finance/bonds_screen.h"
#include "services/database_service.h"
#include "services/helpers/list_filters.h"
#include "widgets/document_list.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/page_bar.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class BondsScreenTest : public FinanceScreensTest
{
protected:
    void SetUp() override
    {
        FinanceScreensTest::SetUp();
        openStore();
    }

    // Stores a voucher as a row of its own: id "b" + four digits (so the ids sort by n),
    // serial number n, amount 10 n, made n hours before now.
    void storeBond(int n, const QString &type = QStringLiteral("incoming"), const QString &fromName = QStringLiteral("Salem"))
    {
        Bond b;
        b.id = QStringLiteral("b%1").arg(n, 4, 10, QLatin1Char('0'));
        // Nine digits with leading zeros, so 17 becomes "000000017". Tests search for this text
        // and compare its last two digits.
        b.serialNo = QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'));
        b.fromAccount = QStringLiteral("acc-from");
        b.fromName = fromName;
        b.toAccount = QStringLiteral("acc-to");
        b.toName = QStringLiteral("Main cash box");
        b.user = QStringLiteral("u1");
        b.userName = QStringLiteral("Accountant");
        b.type = type;
        b.price = 10.0 * n;
        // A fixed clock keeps the dates in the tests exact: voucher n is made n hours after 08:00
        // on 1 March 2026, so a higher n is newer. Voucher 1 is made at 09:00 that day and voucher
        // 16 at midnight, the first moment of 2 March.
        b.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(qint64(n) * 3600);
        // The row goes straight into the table, not through the bond helper. Store vouchers before
        // openBonds, so that the screen's first load finds them.
        m_service->database().insert("bonds", b.toMap());
    }
    // Waits until the screen is visible and its first load has ended, so callers can read rows at
    // once. If the router's top is another kind of screen, the cast gives null, the check fails
    // without touching it, and null is returned.
    BondsScreen *openBonds()
    {
        EXPECT_TRUE(m_router->push(QStringLiteral("/bonds")));
        auto *screen = qobject_cast<BondsScreen *>(m_router->top());
        EXPECT_TRUE(screen && eventually([screen] { return screen->isVisible() && !screen->list()->isLoading(); }));
        return screen;
    }
    // The last two digits, in the order shown, are enough to tell vouchers apart while n stays
    // below 100.
    static QStringList serials(BondsScreen *screen)
    {
        QStringList out;
        for (const Bond &b : screen->bonds())
            out << b.serialNo.right(2);
        return out;
    }
};

TEST(BondListFilter, Clauses)
{
    struct Case
    {
        const char *search;
        // Without a value the type adds no condition and no argument.
        std::optional<const char *> type;
        std::optional<DateRange> range;
        const char *clause;
        // One argument for each "?" in the clause: "1a2F" with a type needs one for id, three for
        // the names and one for the type, so 5.
        int arguments;
    };
    // The text decides which columns are searched. Digits alone may be part of an id, a serial
    // number or a name; hexadecimal text with letters may be an id or a name; other text is looked
    // for in the three names. The OR group gets parentheses once a type follows, since AND binds
    // tighter than OR and would otherwise apply to the last name column alone.
    const Case cases[] = {
        {"", std::nullopt, std::nullopt, "", 0},
        {"000012", std::nullopt, std::nullopt,
         "id LIKE ? ESCAPE '\\' OR serialNo LIKE ? ESCAPE '\\' OR fromName LIKE ? ESCAPE '\\' OR toName LIKE ? ESCAPE '\\' OR userName LIKE ? ESCAPE '\\'", 5},
        {"", "incoming", std::nullopt, "type = ?", 1},
        {"Sal", "incoming", std::nullopt, "(fromName LIKE ? ESCAPE '\\' OR toName LIKE ? ESCAPE '\\' OR userName LIKE ? ESCAPE '\\') AND type = ?", 4},
        {"1a2F", "outgoing", std::nullopt,
         "(id LIKE ? ESCAPE '\\' OR fromName LIKE ? ESCAPE '\\' OR toName LIKE ? ESCAPE '\\' OR userName LIKE ? ESCAPE '\\') AND type = ?", 5}, // hexadecimal only
        // "%" is no digit: it can only be in a name.
        {"12%4", std::nullopt, std::nullopt,
         "fromName LIKE ? ESCAPE '\\' OR toName LIKE ? ESCAPE '\\' OR userName LIKE ? ESCAPE '\\'", 3},
        {"محمد", std::nullopt, std::nullopt, "fromName LIKE ? ESCAPE '\\' OR toName LIKE ? ESCAPE '\\' OR userName LIKE ? ESCAPE '\\'", 3},
        {"", std::nullopt, DateRange{QDate(2026, 3, 1), QDate(2026, 3, 2)}, "createdAt >= ? AND createdAt < ?", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clause);
        // Read as UTF-8 because one of the searches is Arabic; the type codes are plain ASCII.
        const QString text = QString::fromUtf8(c.search);
        const Filter filter = Filters::documentsMatching(text, BondsScreen::searchColumnsFor(text),
                                                        c.type ? std::optional<QString>(QString::fromLatin1(*c.type)) : std::nullopt,
                                                        c.range);
        EXPECT_EQ(filter.clause, c.clause);
        EXPECT_EQ(int(filter.args.size()), c.arguments);
    }
    // The typed text untrimmed between "%"; the range from the first day to before the day after the last.
    const Filter search = Filters::documentsMatching(QStringLiteral(" a"), BondsScreen::searchColumnsFor(QStringLiteral(" a")),
                                                    QStringLiteral("transfer"), std::nullopt);
    EXPECT_EQ(search.args[0].get<std::string>(), "% a%");
    EXPECT_EQ(search.args[3].get<std::string>(), "transfer");
    // Empty text adds no search condition, whatever columns are passed, so the two dates are the
    // first arguments. The upper bound is exclusive and one day on, which keeps vouchers made late
    // on 2 March.
    const Filter range = Filters::documentsMatching(QString(), BondsScreen::searchColumns(), std::nullopt,
                                                   DateRange{QDate(2026, 3, 1), QDate(2026, 3, 2)});
    EXPECT_EQ(range.args[0].get<std::string>(), "2026-03-01");
    EXPECT_EQ(range.args[1].get<std::string>(), "2026-03-03");
}

TEST_F(BondsScreenTest, PagesNewestFirstAndResetsToTheFirstPage)
{
    // Each third voucher is outgoing, which gives 10 outgoing and 20 incoming.
    for (int n = 1; n <= 30; ++n)
        storeBond(n, n % 3 == 0 ? QStringLiteral("outgoing") : QStringLiteral("incoming"));
    BondsScreen *screen = openBonds();
    ASSERT_TRUE(screen);
    DocumentList *list = screen->list();
    EXPECT_EQ(list->order(), ListOrder::NewestFirst);
    EXPECT_EQ(list->sortChoice()->currentText(), QStringLiteral("Newest First"));
    // Thirty vouchers at 12 a page make pages of 12, 12 and 6.
    EXPECT_EQ(list->rowCount(), 12);
    EXPECT_EQ(serials(screen).first(), QStringLiteral("30"));
    EXPECT_EQ(list->pageBar()->totalPages(), 3);
    EXPECT_EQ(list->pageBar()->totalCount(), 30);
    list->setPage(3);
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(list->rowCount(), 6);
    // A sort or a type choice goes back to page 1.
    list->setSortIndex(1); // Oldest First
    // Order and page number change at once, before the load ends; the rows may be read only after
    // the list has settled.
    EXPECT_EQ(list->order(), ListOrder::OldestFirst);
    EXPECT_EQ(list->currentPage(), 1);
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(serials(screen).first(), QStringLiteral("01"));
    list->setSortIndex(2);
    EXPECT_EQ(list->order(), ListOrder::PriceDescending);
    ASSERT_TRUE(listSettles(list));
    // The amount is 10 n, so voucher 30 is also the dearest.
    EXPECT_EQ(serials(screen).first(), QStringLiteral("30"));
    list->setSortIndex(3);
    EXPECT_EQ(list->order(), ListOrder::PriceAscending);
    // Page and type change here without waiting for the sort's load. The list must end up showing
    // the last choice, from page 1.
    list->setPage(2);
    list->setTypeKey(QStringLiteral("outgoing"));
    EXPECT_EQ(list->currentPage(), 1);
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(list->total(), 10);
    EXPECT_EQ(list->pageBar()->totalPages(), 1);
    // The serial number the rows show finds its voucher.
    list->setTypeKey(QStringLiteral("all"));
    list->searchField()->setText(QStringLiteral("000000017"));
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(list->total(), 1);
    EXPECT_EQ(serials(screen), QStringList({"17"}));
    // A date range keeps the vouchers made on its days: n = 16 .. 39 fall on 2 March.
    list->searchField()->clear();
    list->setDateRange(DateRange{QDate(2026, 3, 2), QDate(2026, 3, 2)});
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(list->total(), 15);
    EXPECT_EQ(list->dateRangeButton()->text(), QStringLiteral("2/3 - 2/3"));
}

TEST_F(BondsScreenTest, RowsLabelsAndEmptyList)
{
    storeBond(1, QStringLiteral("sale_cash"), QStringLiteral("Sales account with a rather long name that cannot fit the cell"));
    storeBond(2, QStringLiteral("mystery_code"));
    storeBond(3, QStringLiteral("outgoing"));
    BondsScreen *screen = openBonds();
    // Newest first puts voucher 3 in row 0 and voucher 1 in row 2.
    const QList<QWidget *> rows = screen->list()->rows();
    ASSERT_EQ(rows.size(), 3);
    auto *outgoing = qobject_cast<BondRow *>(rows[0]);
    auto *mystery = qobject_cast<BondRow *>(rows[1]);
    auto *sale = qobject_cast<BondRow *>(rows[2]);
    EXPECT_EQ(outgoing->findChild<QLabel *>(QStringLiteral("typeChip"))->text(), QStringLiteral("Bill of exchange"));
    // A type without a label of its own shows its stored code, and takes the same colour as
    // sale_cash.
    EXPECT_EQ(mystery->findChild<QLabel *>(QStringLiteral("typeChip"))->text(), QStringLiteral("mystery_code"));
    EXPECT_EQ(BondRow::typeColour(QStringLiteral("mystery_code")), BondRow::typeColour(QStringLiteral("sale_cash")));
    EXPECT_NE(BondRow::typeColour(QStringLiteral("incoming")), BondRow::typeColour(QStringLiteral("outgoing")));
    EXPECT_EQ(sale->findChild<QLabel *>(QStringLiteral("typeChip"))->text(), QStringLiteral("Sale Cash"));
    EXPECT_TRUE(sale->findChild<QLabel *>(QStringLiteral("fromText"))->text().endsWith(QStringLiteral("…")));
    EXPECT_EQ(sale->findChild<QLabel *>(QStringLiteral("amountText"))->text(), QStringLiteral("10.00"));
    EXPECT_EQ(sale->findChild<QLabel *>(QStringLiteral("timeText"))->text(), QStringLiteral("2026-03-01   09:00 AM"));
    // The row widgets stay in place when the language changes: the same pointer must now show the
    // Arabic texts.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(sale->findChild<QLabel *>(QStringLiteral("typeChip"))->text(), QStringLiteral("بيع نقدي"));
    EXPECT_EQ(sale->findChild<QPushButton *>(QStringLiteral("viewBondButton"))->toolTip(), QStringLiteral("عرض السند"));
    screen->list()->searchField()->setText(QStringLiteral("nothing like it"));
    ASSERT_TRUE(listSettles(screen->list()));
    EXPECT_EQ(screen->list()->rowCount(), 0);
    EXPECT_FALSE(screen->list()->pageBar()->isVisible());
    // A search that finds nothing says so, not that there are no vouchers.
    EXPECT_EQ(screen->list()->findChild<QLabel *>(QStringLiteral("emptyText"))->text(), QStringLiteral("لا توجد نتائج"));
}

// A new page fills the rows the list holds and makes only those it lacks; a row filled
// again with another voucher is drawn as a row made for it (its type's chip and colour,
// its names, the time of the language shown).
TEST_F(BondsScreenTest, ANewPageFillsTheRowsTheListHolds)
{
    // Voucher n takes types[n - 1], so the five rows differ in type. Voucher 2 alone lacks "Salem"
    // in its name, which the search below relies on.
    const char *types[] = {"incoming", "outgoing", "transfer", "sale_cash", "opening_balance"};
    for (int n = 1; n <= 5; ++n)
        storeBond(n, QString::fromLatin1(types[n - 1]), n == 2 ? QStringLiteral("Sales account with a rather long name that cannot fit the cell")
                                                               : QStringLiteral("Salem %1").arg(n));
    BondsScreen *screen = openBonds();
    DocumentList *l = screen->list();
    // A copy of the widget pointers. Comparing it with later rows shows that the same widgets were
    // filled again and not replaced by equal ones.
    const QList<QWidget *> held = l->rows();
    ASSERT_EQ(held.size(), 5);
    // Builds a fresh row from the voucher and index each held row has now, and compares how the
    // two are drawn. Anything left over from the row's previous voucher would show as a
    // difference.
    const auto drawnAsNew = [l] {
        expectRowsDrawnAsNew(l->rows(), [](QWidget *row, int i) {
            return std::make_unique<BondRow>(qobject_cast<BondRow *>(row)->bond(), i, nullptr);
        });
    };
    // Turning the order round gives four of the five rows another voucher; 03 stays in the middle.
    l->setSortIndex(1);
    ASSERT_TRUE(listSettles(l));
    EXPECT_EQ(serials(screen), QStringList({"01", "02", "03", "04", "05"}));
    EXPECT_EQ(l->rows(), held);
    drawnAsNew();
    setLanguage(QStringLiteral("ar"));
    l->searchField()->setText(QStringLiteral("Salem"));
    ASSERT_TRUE(listSettles(l));
    EXPECT_EQ(serials(screen), QStringList({"01", "03", "04", "05"}));
    // Four results use the first four widgets, in their old places.
    EXPECT_EQ(l->rows(), held.mid(0, 4));
    drawnAsNew();
}

TEST_F(BondsScreenTest, AFailedLoadSaysSoAndEndsLoading)
{
    storeBond(1);
    BondsScreen *screen = openBonds();
    // With the table renamed, the next query fails as a real database error would.
    m_service->database().execute("ALTER TABLE bonds RENAME TO bonds_gone");
    // Asking for the page already shown loads it again, which is what meets the missing table.
    screen->list()->setPage(1);
    ASSERT_TRUE(listSettles(screen->list()));
    EXPECT_EQ(screen->list()->rowCount(), 0);
    EXPECT_EQ(floatingText(), QStringLiteral("Error loading data"));
    m_service->database().execute("ALTER TABLE bonds_gone RENAME TO bonds");
}

TEST_F(BondsScreenTest, ViewsAVoucherAndPrintClosesThePreview)
{
    storeBond(7, QStringLiteral("outgoing"));
    BondsScreen *screen = openBonds();
    QTest::mouseClick(screen->list()->rows().front()->findChild<QPushButton *>(QStringLiteral("viewBondButton")),
                      Qt::LeftButton);
    auto *preview = openOverlayDialog<ViewInvoice>();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->documentLoaded());
    // The path is copied while the preview is open, since the file is checked again after it has
    // closed.
    const QString file = preview->file();
    EXPECT_TRUE(QFile::exists(file));
    preview->runAction(); // no primary printer: nothing printed, the file goes
    EXPECT_TRUE(preview->isClosed());
    // The file may go a little later than the preview closes, so its removal is waited for.
    EXPECT_TRUE(eventually([file] { return !QFile::exists(file); }));
}
