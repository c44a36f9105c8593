/*
 * Exercises saved quotations from storage to screen: reading them back with their lines, saving a
 * tab through a dialog, and paging, searching, deleting and loading them in a list. Quotations get
 * in either straight through the helper, as known rows, or through the save dialog, and the
 * results are checked in the widgets, the tab and the database tables. The checkout flow has one
 * entry for both dialogs: a tab with lines leads to saving, an empty one to the list. Tests going
 * through that entry therefore have to set up the tab's content first.
 */
#include "checkout_fixture.h"

#include "models/sell_item_list.h"
#include "screens/selling/checkout_flow.h"
#include "screens/selling/price_preview_list_dialog.h"
#include "screens/selling/price_preview_save_dialog.h"
#include "screens/selling/question_dialog.h"
#include "services/database_service.h"
#include "services/helpers/price_preview_helper.h"
#include "test_support.h"
#include "widgets/floating_message.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

class PricePreviewTest : public CheckoutTest
{
protected:
    // The numbers are set on the finished line, so price, tax and discount are exactly the ones
    // given and only the quantity goes through waterLine. The name doubles as the item id, which
    // lets a test recognise a line by one letter.
    static SellItem named(const QString &item, double qty, double price, double tax, double discount)
    {
        SellItem line = waterLine(qty, 0, 0, -1);
        line.item = item;
        line.name = item;
        line.price = price;
        line.tax = tax;
        line.discount = discount;
        return line;
    }
    // Writes through the helper, without any dialog. Only the customer's id is set, not
    // customerName, so a test that needs the name has to supply it. The returned record carries
    // the id given at storing.
    PricePreview store(const QList<SellItem> &lines, const std::optional<QString> &customer = std::nullopt)
    {
        PricePreview p;
        p.user = QStringLiteral("cashier");
        p.userName = QStringLiteral("Cashier");
        p.customer = customer;
        // The growing offset keeps quotations stored within the same moment at least a second
        // apart, so newest first has one possible order.
        p.createdAt = QDateTime::currentDateTime().addSecs(m_stored++);
        for (const SellItem &line : lines)
            p.items.append(PricePreviewItem::fromSellItem(line, QString()));
        return *m_svc->pricePreviewHelper().createPreview(p);
    }
    // ASSERT_NE needs a void function and leaves only this helper: after a missing button the
    // calling test records the failure and runs on.
    static void click(QWidget *in, const char *name)
    {
        auto *button = in->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Builds the dialog directly, past the checkout flow, so the tab's content does not matter
    // here. Loading ends after open() returns, hence the wait; it is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    PricePreviewListDialog *openList()
    {
        auto *dialog = new PricePreviewListDialog(*m_app, m_window.get());
        dialog->open();
        EXPECT_TRUE(eventually([&] { return !dialog->isLoading(); }));
        return dialog;
    }
    // Looks the cards up afresh at each call. Ask again after paging, searching or deleting
    // instead of holding on to an earlier list.
    QList<QPushButton *> cards(QWidget *dialog) const
    {
        return dialog->findChildren<QPushButton *>(QStringLiteral("previewCard"));
    }
    // Seconds added to the next quotation's time. GoogleTest builds a new fixture for each test,
    // so it starts from 0 every time.
    int m_stored = 0;
};

TEST_F(PricePreviewTest, FindPreviewsReadsEveryQuotationWithItsLines)
{
    const PricePreview first = store({named("a", 1, 10, 1.5, 0), named("b", 2, 20, 3, 1)});
    const PricePreview second = store({named("c", 3, 30, 0, 0)}, QStringLiteral("acc-125001"));
    const PricePreview bare = store({named("d", 1, 5, 0, 0)});
    // Leaves a quotation without any lines. It must still be found, with an empty list, and must
    // not take over the lines of its neighbours.
    db().execute("DELETE FROM price_preview_items WHERE previewId = ?", Json::array({ss(*bare.id)}));

    const std::vector<PricePreview> all = m_svc->rows().previews().find();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, bare.id); // newest first
    EXPECT_TRUE(all[0].items.isEmpty());
    EXPECT_EQ(all[1], second);
    EXPECT_EQ(all[2], first);
    ASSERT_EQ(all[2].items.size(), 2);
    EXPECT_EQ(all[2].items[0].item, QStringLiteral("a"));
    EXPECT_EQ(all[2].items[1].item, QStringLiteral("b"));
    // Reading many at once and reading one by its id have to give equal records, lines included.
    EXPECT_EQ(all[2], *m_svc->pricePreviewHelper().findPreview(*first.id));

    // The same read narrowed by a condition, its value bound to the question mark: one of the
    // three quotations has this customer.
    const std::vector<PricePreview> some =
        m_svc->rows().previews().find(Filter("customer = ?", Json::array({"acc-125001"})));
    ASSERT_EQ(some.size(), 1u);
    EXPECT_EQ(some[0], second);
}

TEST_F(PricePreviewTest, SaveDialogStoresTheTabOnceWithTheLinesDiscount)
{
    EXPECT_EQ(PricePreviewSaveDialog::customerChoices(*m_app).size(), 1u); // Sami, under "125"
    // The first line comes to 2 × (100 + 15) = 230, less a discount of 23 is 207; the second adds
    // 2 × 50 = 100, the third nothing. That gives the total of 307 expected below. The third
    // line's zero price is there for the tax percentage, which must come out as 0 although there
    // is no price to divide by.
    const QList<SellItem> lines = {named("a", 2, 100, 15, 10), named("b", 2, 50, 0, 0), named("c", 2, 0, 0, 0)};
    auto *dialog = new PricePreviewSaveDialog(*m_app, lines, std::nullopt, m_window.get());
    std::vector<PricePreview> saved;
    QObject::connect(dialog, &PricePreviewSaveDialog::saved, dialog, [&](const PricePreview &p) { saved.push_back(p); });
    dialog->open();
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("itemsValue"))->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("totalValue"))->text(), QStringLiteral("307.00"));
    dialog->setCustomer(*m_svc->accountByNo(QStringLiteral("125001")));
    dialog->findChild<QPlainTextEdit *>(QStringLiteral("notesField"))->setPlainText(QStringLiteral("  call back  "));
    click(dialog, "saveButton");
    // A second save right after the click must neither store another quotation nor emit saved
    // again; both counts below stay at 1.
    dialog->save();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(count("price_previews"), 1);
    const PricePreview &p = saved.front();
    EXPECT_TRUE(p.previewNo.startsWith(QStringLiteral("PV-")));
    // The spaces typed around the note are trimmed before it is stored.
    EXPECT_EQ(p.notes, QStringLiteral("call back"));
    EXPECT_EQ(p.customerName, QStringLiteral("Sami"));
    EXPECT_NEAR(p.discount, 23, 1e-9);
    EXPECT_NEAR(p.total, 307, 1e-9);
    EXPECT_EQ(p.items.size(), 3);
    EXPECT_EQ(p.items[2].taxPerc, 0);

    // Without a signed-in user nothing is stored and the dialog stays.
    m_svc->setUser(std::nullopt);
    dialog = new PricePreviewSaveDialog(*m_app, lines, std::nullopt, m_window.get());
    dialog->open();
    click(dialog, "saveButton");
    EXPECT_FALSE(dialog->isClosed());
    // The saving state has to end after a failure too, not only the dialog stay open.
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_EQ(FloatingMessage::current(dialog)->text(), QStringLiteral("Error saving data"));
    // The one row is from the first dialog; the failed attempt added none.
    EXPECT_EQ(count("price_previews"), 1);
}

TEST_F(PricePreviewTest, SaveDialogRefusesAmountsAboveTheLargest)
{
    // 1e300 is still a finite double, so it is the limit on amounts that stops it, not an overflow
    // to infinity.
    auto *dialog = new PricePreviewSaveDialog(*m_app, {named("a", 1, 1e300, 0, 0)}, std::nullopt, m_window.get());
    dialog->open();
    click(dialog, "saveButton");
    EXPECT_FALSE(dialog->isClosed());
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_EQ(FloatingMessage::current(dialog)->text(),
              QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000"));
    EXPECT_EQ(count("price_previews"), 0);
}

TEST_F(PricePreviewTest, ListPagesSearchesAndDeletes)
{
    for (int i = 0; i < 25; ++i)
        store({named("a", 1, 10, 0, 0)}, i == 3 ? std::optional<QString>(QStringLiteral("acc-125001")) : std::nullopt);
    // The search below goes by the customer's name, which store() leaves unset. It is written
    // before the list opens, so the dialog loads it with the rest.
    db().execute("UPDATE price_previews SET customerName = 'Sami' WHERE customer = 'acc-125001'");
    auto *dialog = openList();
    // 25 quotations at ten a page make pages of 10, 10 and 5.
    EXPECT_EQ(dialog->totalPages(), 3);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("pageLabel"))->text(), QStringLiteral("1 / 3"));
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("previousPage"))->isEnabled());
    EXPECT_EQ(cards(dialog).size(), 10);
    EXPECT_EQ(cards(dialog).front()->property("previewNo").toString(), dialog->allPreviews().front().previewNo);
    click(dialog, "nextPage");
    click(dialog, "nextPage");
    EXPECT_EQ(cards(dialog).size(), 5);
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("nextPage"))->isEnabled());

    // A search returns to the first page of its matches.
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("searchField")), QStringLiteral("sAM"));
    // currentPage() counts from 0 while the label counts from 1. The search was typed on the third
    // page, and "sAM" finds "Sami" whatever the case.
    EXPECT_EQ(dialog->currentPage(), 0);
    EXPECT_EQ(cards(dialog).size(), 1);
    // A single page of matches needs no pager.
    EXPECT_FALSE(dialog->findChild<QWidget *>(QStringLiteral("pager"))->isVisible());
    dialog->findChild<QLineEdit *>(QStringLiteral("searchField"))->setText(QStringLiteral("nothing"));
    EXPECT_TRUE(cards(dialog).isEmpty());
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("emptyLabel"))->text(), QStringLiteral("No previews found"));
    dialog->findChild<QLineEdit *>(QStringLiteral("searchField"))->clear();

    // Deleting the only card of the last page shows the page before; "Cancel" keeps it.
    for (int i = 0; i < 4; ++i)
        dialog->deletePreview(dialog->allPreviews().back()), click(openOverlayDialog<QuestionDialog>(), "yesButton");
    // Four deletions leave 21 quotations, in pages of 10, 10 and 1, so two steps forward reach the
    // page with a single card.
    click(dialog, "nextPage");
    click(dialog, "nextPage");
    ASSERT_EQ(dialog->currentPage(), 2);
    ASSERT_EQ(cards(dialog).size(), 1);
    click(cards(dialog).front(), "deleteButton");
    click(openOverlayDialog<QuestionDialog>(), "noButton");
    EXPECT_EQ(cards(dialog).size(), 1);
    click(cards(dialog).front(), "deleteButton");
    click(openOverlayDialog<QuestionDialog>(), "yesButton");
    // With 20 left there are two pages and index 2 no longer exists, so the dialog steps back to
    // index 1, which is full.
    EXPECT_EQ(dialog->currentPage(), 1);
    EXPECT_EQ(cards(dialog).size(), 10);
    EXPECT_EQ(count("price_previews"), 20);
    EXPECT_EQ(FloatingMessage::current(dialog)->text(), QStringLiteral("Preview deleted successfully"));
}

TEST_F(PricePreviewTest, ALoadedQuotationFillsTheTabInReverseOrder)
{
    const PricePreview stored = store({named("A", 1, 10, 1.5, 0.5), named("B", 2, 20, 3, 0), named("C", 3, 30, 0, 2)},
                                      QStringLiteral("acc-125001"));
    // The tab is still empty, so this opens the list and not the save dialog.
    m_flow->handlePricePreview();
    auto *dialog = openOverlayDialog<PricePreviewListDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(eventually([&] { return cards(dialog).size() == 1; }));
    QTest::mouseClick(cards(dialog).front(), Qt::LeftButton);
    ASSERT_EQ(m_tab.itemCount(), 3);
    const QList<SellItem> lines = m_tab.sellItems();
    // The quotation keeps its lines as A, B, C, and loading turns them round. Each line's own
    // numbers must move with it: C comes first with quantity 3 and discount 2, A last with tax
    // 1.5.
    EXPECT_EQ(lines[0].item, QStringLiteral("C"));
    EXPECT_EQ(lines[1].item, QStringLiteral("B"));
    EXPECT_EQ(lines[2].item, QStringLiteral("A"));
    EXPECT_EQ(lines[0].qty, 3);
    EXPECT_EQ(lines[0].discount, 2);
    EXPECT_EQ(lines[2].tax, 1.5);
    EXPECT_FALSE(lines[0].itemUnit.has_value());
    EXPECT_EQ(m_tab.customer()->accountNo, QStringLiteral("125001"));
    EXPECT_EQ(FloatingMessage::current(m_window.get())->text(), QStringLiteral("Preview loaded successfully"));

    // A customer that no longer exists is left out; a line without quantity loads nothing.
    m_tab.clearItems();
    // Without this the customer from the first load would still be in the tab, and the check that
    // none is set could not tell a skipped customer from an old one.
    m_tab.setCustomer(std::nullopt);
    removeAccount(QStringLiteral("125001"));
    m_flow->handlePricePreview();
    ASSERT_TRUE(eventually([&] { return openOverlayDialog<PricePreviewListDialog>() && cards(openOverlayDialog<PricePreviewListDialog>()).size() == 1; }));
    QTest::mouseClick(cards(openOverlayDialog<PricePreviewListDialog>()).front(), Qt::LeftButton);
    EXPECT_EQ(m_tab.itemCount(), 3);
    EXPECT_FALSE(m_tab.customer().has_value());

    m_tab.clearItems();
    // Only the middle line is spoiled. A and C are still good, yet the tab must stay empty: a
    // quotation loads whole or not at all.
    db().execute("UPDATE price_preview_items SET qty = 0 WHERE item = 'B'");
    m_flow->handlePricePreview();
    ASSERT_TRUE(eventually([&] { return openOverlayDialog<PricePreviewListDialog>() && cards(openOverlayDialog<PricePreviewListDialog>()).size() == 1; }));
    QTest::mouseClick(cards(openOverlayDialog<PricePreviewListDialog>()).front(), Qt::LeftButton);
    EXPECT_EQ(m_tab.itemCount(), 0);
    EXPECT_EQ(alertTexts().back(), QStringLiteral("Sales: Failed to load price preview"));
}

TEST_F(PricePreviewTest, SavingFromATabAsksWhetherToClearIt)
{
    m_tab.addItem(named("a", 1, 10, 0, 0));
    // "No" goes first because it keeps the line, which the second round needs to reach the save
    // dialog again; "Yes" then empties the tab.
    for (const bool yes : {false, true}) {
        m_flow->handlePricePreview();
        auto *dialog = openOverlayDialog<PricePreviewSaveDialog>();
        ASSERT_NE(dialog, nullptr);
        click(dialog, "saveButton");
        auto *question = openOverlayDialog<QuestionDialog>(QStringLiteral("resetTabQuestion"));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->findChild<QLabel *>(QStringLiteral("dialogQuestion"))->text(), QStringLiteral("Reset current tab?"));
        click(question, yes ? "yesButton" : "noButton");
        EXPECT_EQ(m_tab.itemCount(), yes ? 0 : 1);
    }
    // Both rounds stored a quotation: the answer decides about the tab, not about the saving.
    EXPECT_EQ(count("price_previews"), 2);

    // Closing the save dialog asks nothing.
    m_tab.addItem(named("a", 1, 10, 0, 0));
    m_flow->handlePricePreview();
    click(openOverlayDialog<PricePreviewSaveDialog>(), "cancelButton");
    EXPECT_TRUE(openOverlayDialogs().isEmpty());
    EXPECT_EQ(m_tab.itemCount(), 1);
}

// The questions of the quotations read in the interface's language to their end: the
// Arabic ones close with the Arabic question mark, never a Latin one.
TEST_F(PricePreviewTest, TheQuestionsEndWithTheMarkOfTheirLanguage)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        const QChar mark = language == QLatin1String("ar") ? QChar(0x061F) : QLatin1Char('?');
        const QChar other = language == QLatin1String("ar") ? QLatin1Char('?') : QChar(0x061F);
        m_tab.addItem(named("a", 1, 10, 0, 0));
        m_flow->handlePricePreview();
        click(openOverlayDialog<PricePreviewSaveDialog>(), "saveButton");
        auto *reset = openOverlayDialog<QuestionDialog>(QStringLiteral("resetTabQuestion"));
        ASSERT_NE(reset, nullptr);
        const QString resetText = reset->findChild<QLabel *>(QStringLiteral("dialogQuestion"))->text();
        // Checks the other language's mark anywhere in the text, not just at its end, so a
        // question closing with both marks fails as well.
        EXPECT_TRUE(resetText.endsWith(mark) && !resetText.contains(other)) << resetText.toStdString();
        if (language == QLatin1String("ar"))
            EXPECT_EQ(resetText, QStringLiteral("إعادة ضبط التبويب الحالي؟"));
        // "Yes" empties the tab, which makes the next call open the list with the quotation just
        // saved.
        click(reset, "yesButton");
        flushDeletes();

        m_flow->handlePricePreview();
        PricePreviewListDialog *list = nullptr;
        // Waits for at least one card and not an exact number: the delete question is never
        // answered, so the second round finds the first round's quotation too.
        ASSERT_TRUE(eventually([&] { return (list = openOverlayDialog<PricePreviewListDialog>()) && !cards(list).isEmpty(); }));
        QTest::mouseClick(list->findChildren<QPushButton *>(QStringLiteral("deleteButton")).front(), Qt::LeftButton);
        auto *remove = openOverlayDialog<QuestionDialog>(QStringLiteral("deletePreviewQuestion"));
        ASSERT_NE(remove, nullptr);
        const QString removeText = remove->findChild<QLabel *>(QStringLiteral("dialogQuestion"))->text();
        EXPECT_TRUE(removeText.endsWith(mark) && !removeText.contains(other)) << removeText.toStdString();
        closeOverlayDialogs();
        flushDeletes();
    }
}
