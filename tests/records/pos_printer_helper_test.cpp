/*
 * Checks that no more than one printer is primary through creating, updating, choosing and
 * deleting, and that a refused or failed call leaves the flag where it was. After nearly every
 * step the table and the service's own list are compared, since each helper call has to keep the
 * two in step. The last test covers a query that fails.
 */
#include "records_fixture.h"
#include "services/helpers/pos_printer_helper.h"

namespace {
// Derives name and address from the id, so printers with different ids differ in all three.
PosPrinter printer(const QString &id, bool primary)
{
    PosPrinter p;
    p.id = id;
    p.name = QStringLiteral("Printer ") + id;
    p.address = QStringLiteral("queue-") + id;
    p.type = QStringLiteral("80mm");
    p.isPrimary = primary;
    p.categories = {QStringLiteral("c1"), QStringLiteral("c2")};
    return p;
}

// The primary printers as "A B", in the table and in the service's list.
std::string primaries(const std::vector<PosPrinter> &list)
{
    // Joins the ids of all primary printers, so a second one by mistake reads "A B" instead of
    // hiding behind the first. Every printer in the list needs an id.
    std::string out;
    for (const PosPrinter &p : list) {
        if (p.isPrimary)
            out += (out.empty() ? "" : " ") + ss(*p.id);
    }
    return out;
}

// Checks the flag in both places first, so a failure says which one is wrong, then compares the
// whole lists, which also catches a name or an order that was not reloaded.
void expectPrimaries(RecordsStore &s, const std::string &expected)
{
    EXPECT_EQ(primaries(s.svc->posPrinterHelper().getAvailablePrinters()), expected) << "table";
    EXPECT_EQ(primaries(s.svc->printers()), expected) << "service list";
    EXPECT_EQ(s.svc->printers(), s.svc->posPrinterHelper().getAvailablePrinters());
}
} // namespace

TEST(PosPrinterHelper, AtMostOnePrimary)
{
    RecordsStore s;
    PosPrinterHelper &printers = s.svc->posPrinterHelper();
    ASSERT_TRUE(printers.createPosPrinter(printer(QStringLiteral("A"), true)));
    ASSERT_TRUE(printers.createPosPrinter(printer(QStringLiteral("B"), false)));
    expectPrimaries(s, "A");

    const auto b = printers.setPrimaryPrinter(QStringLiteral("B"));
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->isPrimary);
    expectPrimaries(s, "B");

    // An unknown id must be noticed before B loses its flag, or the store would be left with no
    // primary printer.
    EXPECT_FALSE(printers.setPrimaryPrinter(QStringLiteral("nope")));
    expectPrimaries(s, "B");

    // Creating a printer as primary takes the flag from the one that had it, as updating one to
    // primary does below.
    ASSERT_TRUE(printers.createPosPrinter(printer(QStringLiteral("C"), true)));
    expectPrimaries(s, "C");

    PosPrinter a = printer(QStringLiteral("A"), true);
    a.name = QStringLiteral("Front desk");
    const auto updatedA = printers.updatePosPrinter(a);
    ASSERT_TRUE(updatedA);
    EXPECT_EQ(updatedA->name, QStringLiteral("Front desk"));
    expectPrimaries(s, "A");

    // An update of a printer that is not stored changes nothing.
    EXPECT_FALSE(printers.updatePosPrinter(printer(QStringLiteral("ghost"), true)));
    expectPrimaries(s, "A");

    // Demoting the primary printer leaves none primary.
    ASSERT_TRUE(printers.updatePosPrinter(printer(QStringLiteral("A"), false)));
    expectPrimaries(s, "");
    // A, B and C are left: the update of "ghost" did not add it.
    EXPECT_EQ(s.svc->printers().size(), 3u);
    EXPECT_TRUE(s.queue().empty());
}

TEST(PosPrinterHelper, CreatingANonPrimaryPrinterLeavesTheFlags)
{
    RecordsStore s;
    PosPrinterHelper &printers = s.svc->posPrinterHelper();
    ASSERT_TRUE(printers.createPosPrinter(printer(QStringLiteral("A"), false)));
    ASSERT_TRUE(printers.createPosPrinter(printer(QStringLiteral("B"), false)));
    expectPrimaries(s, "");
    ASSERT_TRUE(printers.setPrimaryPrinter(QStringLiteral("A")));
    ASSERT_TRUE(printers.createPosPrinter(printer(QStringLiteral("C"), false)));
    expectPrimaries(s, "A");
}

TEST(PosPrinterHelper, DeletingThePrimaryPromotesNoOther)
{
    RecordsStore s;
    PosPrinterHelper &printers = s.svc->posPrinterHelper();
    const auto a = printers.createPosPrinter(printer(QStringLiteral("A"), true));
    ASSERT_TRUE(a);
    ASSERT_TRUE(printers.createPosPrinter(printer(QStringLiteral("B"), false)));
    // The result is the number of rows removed: 1 now, and 0 when the same printer is deleted
    // again below.
    EXPECT_EQ(printers.deletePosPrinter(*a), 1);
    expectPrimaries(s, "");
    ASSERT_EQ(s.svc->printers().size(), 1u);
    EXPECT_EQ(s.svc->printers()[0].id, QStringLiteral("B"));
    EXPECT_EQ(printers.deletePosPrinter(*a), 0);
}

TEST(PosPrinterHelper, AFailedCreateKeepsThePrimary)
{
    RecordsStore s;
    PosPrinterHelper &printers = s.svc->posPrinterHelper();
    ASSERT_TRUE(printers.createPosPrinter(printer(QStringLiteral("A"), true)));
    // Same id: the insert fails, and the flag it was about to take stays put.
    EXPECT_THROW(printers.createPosPrinter(printer(QStringLiteral("A"), true)), DatabaseError);
    // Taking the flag from the old primary and inserting the new printer must succeed or fail
    // together. If the first step stayed, this would read "" instead of "A".
    expectPrimaries(s, "A");
}

TEST(PosPrinterHelper, FindingFailuresGiveAnEmptyList)
{
    RecordsStore s;
    std::vector<PosPrinter> list;
    // consoleOf returns the printed text, so the result of find leaves the lambda through list.
    // Unlike a failed create, a failed find does not throw: it prints the error and gives no
    // printers.
    const std::string out = consoleOf(
        [&] { list = s.svc->rows().printers().find(Filter("missing_column = 1")); });
    EXPECT_TRUE(list.empty());
    // rfind with position 0 tests for a prefix; the database's own wording after it is left open.
    EXPECT_EQ(out.rfind("Error finding pos printers: ", 0), 0u) << out;
}
