/*
 * Drives the return, credit note and debit note dialogs through scripted typing and clicks, and
 * compares where their named controls stand after each step with where they stood once the dialog
 * had settled. Each test opens the store and hands walk() two callbacks: one builds the dialog for
 * a sale, the other lists the steps to play on it. The steps run in order on one dialog, so each
 * starts from the text and mode the previous one left. None presses the button that would process
 * a return or create a note, so one stored sale serves every language and size.
 */
#include "dialog_places.h"
#include "sales_screens_fixture.h"
#include "screenshots.h"

#include "screens/sales/price_adjustment_dialog.h"
#include "screens/sales/sale_return_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

// The sale return, credit note and debit note keep their buttons and fields where they
// were when they opened while the clerk types, from the first key on, and while the
// return switches between full and partial: what grows (a line's return amount, the
// summary, an error under a price) has its place kept or scrolls inside. Both languages,
// both window sizes, sales that open shorter than the window and one as tall as it.

namespace {

class SaleAdjustmentGeometryTest : public SalesScreensTest
{
protected:
    // One, two and four lines, so the dialogs open with different amounts of content. The first
    // line's quantity (8, 6, 10) stays below the 15 and 150 that the return test types.
    std::vector<Sell> storeSales()
    {
        return {storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 8, 10, 1.5)}),
                storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 6, 20, 3, 2),
                                                   line(QStringLiteral("juice"), QStringLiteral("u-can"), 4, 10, 1.5)}),
                storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 10, 10, 1.5),
                                                   line(QStringLiteral("juice"), QStringLiteral("u-can"), 10, 5, 0, 1),
                                                   line(QStringLiteral("water"), QStringLiteral("u-box"), 2, 100, 15),
                                                   line(QStringLiteral("juice"), QStringLiteral("u-can"), 20, 4, 0.6)})};
    }

    // Runs `steps` on a dialog opened by `open` for each sale, language and window size,
    // after checking that the named controls stand where they stood when it had opened.
    struct Step
    {
        const char *what;
        std::function<void(OverlayDialog *)> act;
        // Names are the controls' object names. List only what must still be in place after this
        // step: a control left out is not compared.
        QStringList names; // what must not have moved; empty: the step's own names
    };
    // `open` only constructs the dialog; walk() shows it, waits for it to settle and closes it.
    // Sales are stored anew on each call, so the debit walk does not reuse the credit walk's
    // sales.
    void walk(const char *kind, const std::function<OverlayDialog *(const Sell &)> &open,
              const std::function<std::vector<Step>(OverlayDialog *, const Sell &)> &stepsOf)
    {
        const std::vector<Sell> sales = storeSales();
        for (const Sell &sale : sales) {
            for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
                setLanguage(language);
                for (const QSize &size : kScreenSizes) {
                    m_window->resize(size);
                    QTest::qWait(50);
                    // Serves as failure trace and, with underscores for spaces, as screenshot
                    // name, such as return_2_lines_en_ followed by the width. Sizes are told apart
                    // by width alone.
                    const QString where = QStringLiteral("%1 %2 lines %3 %4").arg(QString::fromLatin1(kind)).arg(sale.items.size()).arg(language).arg(size.width());
                    SCOPED_TRACE(where.toStdString());
                    OverlayDialog *dialog = open(sale);
                    dialog->open();
                    settleDialog(dialog);
                    const std::vector<Step> steps = stepsOf(dialog, sale);
                    QStringList all;
                    for (const Step &step : steps)
                        for (const QString &name : step.names)
                            if (!all.contains(name))
                                all << name;
                    // Taken once, after settling and before the first step, for the union of all
                    // steps' names. Comparing with this rather than with the previous step also
                    // catches small shifts that add up.
                    const DialogPlaces opened = dialogPlaces(dialog, all);
                    for (const Step &step : steps) {
                        step.act(dialog);
                        // Lets the event loop run, so a layout change set off by the step has
                        // happened before the places are read.
                        QTest::qWait(20);
                        DialogPlaces before = opened;
                        for (auto it = before.controls.begin(); it != before.controls.end();)
                            it = step.names.contains(it.key()) ? std::next(it) : before.controls.erase(it);
                        EXPECT_EQ(movedPlaces(before, dialogPlaces(dialog, step.names), dialog), "") << step.what;
                    }
                    // Must come before the dialog is closed; it shows the state after the last
                    // step.
                    saveScreenshot(m_window.get(), QString(where).replace(QLatin1Char(' '), QLatin1Char('_')), 0);
                    closeOverlayDialogs();
                    flushDeletes();
                }
            }
        }
    }

    // Keys typed one at a time into a field, as the clerk types them.
    static std::function<void(OverlayDialog *)> typeInto(const QString &field, const QString &key)
    {
        // Clicks only when the field lacks focus, since another click would move the cursor and
        // the next key could land inside the earlier ones. A missing field fails the test but ends
        // only this step; walk() goes on.
        return [field, key](OverlayDialog *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>(field);
            ASSERT_TRUE(edit) << field.toStdString();
            if (!edit->hasFocus())
                QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClicks(edit, key);
        };
    }
};

} // namespace

TEST_F(SaleAdjustmentGeometryTest, TheReturnKeepsItsButtonsAndFieldsInPlace)
{
    openStore();
    walk("return", [this](const Sell &sale) { return new SaleReturnDialog(sale, *m_service, m_window.get()); },
         [](OverlayDialog *, const Sell &sale) {
             QStringList fields;
             // At most the first two lines are followed, even in the sale of four. With one line,
             // `last` below is quantityField_0 again.
             for (int i = 0; i < std::min<int>(int(sale.items.size()), 2); ++i)
                 fields << QStringLiteral("quantityField_%1").arg(i);
             const QStringList buttons = {QStringLiteral("processButton"), QStringLiteral("cancelButton"), QStringLiteral("returnHeader")};
             const QStringList all = buttons + fields;
             const QString last = QStringLiteral("quantityField_%1").arg(fields.size() - 1);
             // The first three steps type 1, 5 and 0 into the same field. The full return compares
             // only the buttons and header; switching back must put the quantity fields where they
             // were at opening. The cast holds because this test opens nothing but
             // SaleReturnDialog.
             std::vector<Step> steps = {{"first key", typeInto(QStringLiteral("quantityField_0"), QStringLiteral("1")), all},
                                        {"second key", typeInto(QStringLiteral("quantityField_0"), QStringLiteral("5")), all},
                                        {"third key, more than is left", typeInto(QStringLiteral("quantityField_0"), QStringLiteral("0")), all},
                                        {"into the last field", typeInto(last, QStringLiteral("2")), all},
                                        {"full return", [](OverlayDialog *d) { QTest::mouseClick(static_cast<SaleReturnDialog *>(d)->fullReturnSwitch(), Qt::LeftButton); }, buttons},
                                        {"partial again", [](OverlayDialog *d) { QTest::mouseClick(static_cast<SaleReturnDialog *>(d)->fullReturnSwitch(), Qt::LeftButton); }, all},
                                        {"a key after switching", typeInto(QStringLiteral("quantityField_0"), QStringLiteral("3")), all}};
             return steps;
         });
}

TEST_F(SaleAdjustmentGeometryTest, TheNotesKeepTheirButtonsAndFieldsInPlace)
{
    openStore();
    for (const bool credit : {true, false}) {
        // The return type is spelled out because the two branches return different dialog classes.
        walk(credit ? "credit" : "debit",
             [this, credit](const Sell &sale) -> OverlayDialog * {
                 if (credit)
                     return new CreditNoteDialog(sale, *m_service, m_window.get());
                 return new DebitNoteDialog(sale, *m_service, m_window.get());
             },
             [credit](OverlayDialog *, const Sell &sale) {
                 QStringList names = {QStringLiteral("createButton"), QStringLiteral("cancelButton"), QStringLiteral("reasonField"),
                                      QStringLiteral("titleText"), QStringLiteral("priceField_0")};
                 if (sale.items.size() > 1)
                     names << QStringLiteral("priceField_1");
                 // Relies on the price fields being added last: priceField_1, or priceField_0 for
                 // a sale of one line.
                 const QString last = names.last();
                 // A credit lowers the price (20 -> 5), a debit raises it (to 40 and more).
                 const QString first = credit ? QStringLiteral("5") : QStringLiteral("4");
                 std::vector<Step> steps = {{"first key", typeInto(QStringLiteral("priceField_0"), first), names},
                                            {"second key", typeInto(QStringLiteral("priceField_0"), QStringLiteral("0")), names},
                                            {"a price no note can carry", typeInto(QStringLiteral("priceField_0"), QStringLiteral("000000000000")), names},
                                            {"taken back", [](OverlayDialog *d) {
                                                 auto *edit = d->findChild<QLineEdit *>(QStringLiteral("priceField_0"));
                                                 // Twelve backspaces for the twelve zeros of the step
                                                 // before; change both together.
                                                 for (int i = 0; i < 12; ++i)
                                                     QTest::keyClick(edit, Qt::Key_Backspace);
                                             }, names},
                                            {"into the last field", typeInto(last, QStringLiteral("7")), names}};
                 return steps;
             });
    }
}
