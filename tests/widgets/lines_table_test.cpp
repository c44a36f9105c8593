#include "ui_fixture.h"

#include "screens/purchases/buy_lines_table.h"
#include "screens/selling/invoice_lines_table.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace {

class LinesTableTest : public UiTest
{
protected:
    // Puts the table alone in the window, at `width` x 768, and waits for its layout.
    void host(LinesTable *table, int width)
    {
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(table);
        m_window->resize(width, 768);
        QTest::qWait(50);
    }

    // Each figure column of row 0 at least as wide as its heading, the columns filling the
    // viewport exactly (the name giving way, not below its least width), and no ink of
    // row 0 on the start border of any figure column.
    void expectFiguresWhole(LinesTable *table, const std::vector<int> &figures, const std::string &what)
    {
        int sum = 0;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            sum += table->isColumnHidden(column) ? 0 : table->columnWidth(column);
        EXPECT_EQ(sum, table->viewport()->width()) << what;
        EXPECT_GE(table->columnWidth(LinesModel::NameColumn), LinesTable::kMinNameWidth) << what;
        const QImage picture = table->viewport()->grab().toImage();
        const QRect row = table->visualRect(table->model()->index(0, LinesModel::NameColumn));
        const QColor ground = picture.pixelColor(row.center().x(), row.top() + 1);
        for (const int column : figures) {
            EXPECT_GE(table->columnWidth(column), table->horizontalHeader()->sectionSizeHint(column))
                << what << ": heading of column " << column;
            const int border = table->columnViewportPosition(column) + (table->isRightToLeft() ? table->columnWidth(column) - 1 : 0);
            int inked = 0;
            for (int y = row.top() + 1; y < row.bottom(); ++y)
                inked += qAbs(picture.pixelColor(border, y).lightness() - ground.lightness()) > 40 ? 1 : 0;
            EXPECT_EQ(inked, 0) << what << ": ink across the start border of column " << column;
        }
    }
};

} // namespace

// Both screens' tables keep large figures and their headings whole in a narrow window:
// the figure columns widen and the name column gives way.
TEST_F(LinesTableTest, LargeFiguresStayWholeInANarrowTable)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        {
            auto *table = new BuyLinesTable;
            host(table, 620);
            BuyItem line;
            line.item = QStringLiteral("water");
            line.name = QStringLiteral("Water");
            line.unitName = QStringLiteral("Box");
            line.qty = 1234.5;
            line.price = 123456.78;
            line.tax = 18518.52;
            table->setLines({line}, {true});
            expectFiguresWhole(table,
                               {BuyLinesModel::Quantity, BuyLinesModel::Price, BuyLinesModel::Tax, BuyLinesModel::Total,
                                BuyLinesModel::Expires},
                               "purchase " + language.toStdString());
            delete table;
            delete m_window->layout();
        }
        {
            auto *table = new InvoiceLinesTable;
            host(table, 520);
            SellItem line;
            line.item = QStringLiteral("water");
            line.name = QStringLiteral("Water");
            line.unitName = QStringLiteral("Box");
            line.qty = 1234.5;
            line.price = 123456.78;
            line.lineKey = 1;
            table->setLines({line});
            expectFiguresWhole(table, {InvoiceLinesModel::Quantity, InvoiceLinesModel::Price, InvoiceLinesModel::Total},
                               "selling " + language.toStdString());
            delete table;
            delete m_window->layout();
        }
    }
}
