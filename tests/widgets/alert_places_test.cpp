// Where toasts stand over small pages of a laid-out window, in both languages: clear of
// what is read (labels' texts, the rows of lists and tables in view) as of what is
// clicked; where no place is free, in the band the window gives them (the place the page
// keeps for it, else along the window's bottom edge), which the page and an open dialog's
// card leave empty and which goes with the last toast; and toasts follow the rows that
// fill a list under them.
#include "toast_cover_fixture.h"
#include "ui_fixture.h"

#include "app/alert_overlay.h"
#include "app/custom_snackbar_content.h"
#include "services/alert_stack.h"
#include "widgets/alert_band.h"
#include "widgets/card_effect.h"
#include "widgets/dialog_scroll_area.h"
#include "widgets/overlay_dialog.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

class AlertPlacesTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_window->resize(1024, 768);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        newPage();
        m_overlay = new AlertOverlay(m_stack, m_window.get());
    }
    // The page, laid out in the window, emptied.
    void newPage()
    {
        delete m_page;
        m_page = new QWidget;
        m_window->layout()->addWidget(m_page);
    }

    // An alert kept up however long the machine takes.
    QString show(const QString &message = QStringLiteral("Saved, but not printed: no printer"))
    {
        const QString id = m_stack.showAlert(MessageData{QStringLiteral("Printing"), message}, true);
        for (QTimer *timer : m_stack.findChildren<QTimer *>(QStringLiteral("alertTimer")))
            timer->stop();
        return id;
    }
    void removeAll()
    {
        for (const QString &id : m_stack.ids())
            m_stack.removeAlert(id);
        flushDeletes();
    }
    int band() const { return AlertBand::heightOf(m_window.get()); }
    // What the toasts cover of the page, or of the open dialog.
    QStringList covered(const QWidget *layer) const
    {
        return ToastCover::covered(ToastCover::alertsShown(m_window.get()), ToastCover::keptClear(layer));
    }
    bool atRest() const
    {
        const QList<CustomSnackbarContent *> toasts = m_window->findChildren<CustomSnackbarContent *>();
        return !toasts.isEmpty()
            && std::all_of(toasts.cbegin(), toasts.cend(), [](const CustomSnackbarContent *t) { return t->pos() == t->place(); });
    }
    // The toasts at rest covering nothing of `layer`; what they still cover fails.
    void expectClear(const QWidget *layer, const std::string &where)
    {
        eventually([&] { return atRest() && covered(layer).isEmpty(); });
        EXPECT_TRUE(atRest()) << where;
        for (const QString &what : covered(layer))
            ADD_FAILURE() << where << ": " << what.toStdString();
    }
    QRect pageRect() const { return ToastCover::inWindow(m_page); }

    AlertStack m_stack;
    AlertOverlay *m_overlay = nullptr;
    QWidget *m_page = nullptr;
};

} // namespace

TEST_F(AlertPlacesTest, ToastsCoverNoTextOrRowAndStandInABandWhereNoPlaceIsFree)
{
    struct Case
    {
        const char *name;
        std::function<void(QWidget *page)> build;
        bool band; // no place free on the page
    };
    const auto labels = [](QWidget *page) {
        // Figures down both sides, as a summary shows them; the middle is free.
        auto *grid = new QGridLayout(page);
        for (int row = 0; row < 14; ++row) {
            grid->addWidget(new QLabel(QStringLiteral("Subtotal of the day %1").arg(row)), row, 0);
            grid->addWidget(new QLabel(QStringLiteral("1,257.50")), row, 2, Qt::AlignRight);
        }
        grid->setColumnStretch(1, 1);
    };
    const auto listOverButtons = [](QWidget *page) {
        auto *layout = new QVBoxLayout(page);
        auto *list = new QListWidget;
        for (int i = 0; i < 80; ++i)
            list->addItem(QStringLiteral("Receipt %1 of the morning").arg(i));
        layout->addWidget(list, 1);
        auto *bar = new QHBoxLayout;
        for (int i = 0; i < 4; ++i)
            bar->addWidget(new QPushButton(QStringLiteral("Pay %1").arg(i)));
        layout->addLayout(bar);
    };
    const auto fullTable = [](QWidget *page) {
        auto *layout = new QVBoxLayout(page);
        auto *table = new QTableWidget(40, 4);
        for (int row = 0; row < 40; ++row)
            for (int column = 0; column < 4; ++column)
                table->setItem(row, column, new QTableWidgetItem(QStringLiteral("%1.50").arg(row * 4 + column)));
        table->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(table);
    };
    const Case cases[] = {{"labels down both sides", labels, false},
                          {"a list of rows over a button bar", listOverButtons, true},
                          {"a table whose rows fill the page", fullTable, true}};
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        for (const Case &c : cases) {
            const std::string where = std::string(language) + ": " + c.name;
            newPage();
            c.build(m_page);
            ASSERT_TRUE(eventually([this] { return m_page->height() == m_window->height(); })) << where;
            show();
            show(QStringLiteral("Water is running low"));
            expectClear(m_page, where);
            EXPECT_EQ(band() > 0, c.band) << where;
            if (c.band) {
                // The page gave the band room: the toasts stand under it, side by side.
                for (const CustomSnackbarContent *toast : m_window->findChildren<CustomSnackbarContent *>())
                    EXPECT_GT(toast->place().y(), pageRect().bottom()) << where;
                EXPECT_EQ(pageRect().height(), m_window->height() - band()) << where;
            }
            // The page has its room back once the toasts have gone.
            removeAll();
            EXPECT_EQ(band(), 0) << where;
            EXPECT_TRUE(eventually([this] { return pageRect().height() == m_window->height(); })) << where;
        }
    }
}

// A toast over the empty part of a list moves when the rows fill the list under it (a
// sale's lines scanned one after the other), and covers none of them.
TEST_F(AlertPlacesTest, AToastFollowsTheRowsThatFillAListUnderIt)
{
    auto *layout = new QVBoxLayout(m_page);
    auto *list = new QListWidget;
    layout->addWidget(list, 1);
    layout->addWidget(new QPushButton(QStringLiteral("Cash")), 0, Qt::AlignLeft);
    list->addItem(QStringLiteral("Water (Bottle)"));
    show();
    expectClear(m_page, "one row");
    EXPECT_EQ(band(), 0) << "the list's empty part holds it";
    for (int i = 0; i < 40; ++i) {
        list->addItem(QStringLiteral("Line %1").arg(i));
        QCoreApplication::processEvents();
    }
    expectClear(m_page, "the list filled");
    EXPECT_GT(band(), 0);
}

// With a dialog open whose card takes the window's height, the card gives the band room:
// the toast stands under it, over nothing of the card, and the card is as it opened once
// the toast has gone.
TEST_F(AlertPlacesTest, AnOpenDialogKeepsItsCardAboveTheBand)
{
    auto *opener = new QPushButton(QStringLiteral("Open"), m_page);
    auto *dialog = new OverlayDialog(opener);
    dialog->setCardWidthRange(900, 900);
    // A line's new price, field after field across the card.
    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    for (int i = 0; i < 30; ++i)
        rows->addWidget(new QLineEdit(QStringLiteral("11.50")));
    auto *layout = new QVBoxLayout(dialog->card());
    layout->addWidget(new QLabel(QStringLiteral("Create Credit Note")));
    layout->addWidget(new DialogScrollArea(content), 1);
    layout->addWidget(new QPushButton(QStringLiteral("Create")));
    dialog->open();
    ASSERT_TRUE(eventually([dialog] { return dialog->cardEffect()->opacity() == 1.0 && dialog->cardEffect()->scale() == 1.0; }));
    const QRect opened = dialog->card()->geometry();
    ASSERT_GT(opened.height(), m_window->height() - 100) << "a card of the window's height";
    show();
    expectClear(dialog, "over the dialog");
    EXPECT_GT(band(), 0);
    const QRect card = ToastCover::inWindow(dialog->card());
    for (const CustomSnackbarContent *toast : m_window->findChildren<CustomSnackbarContent *>())
        EXPECT_GT(toast->place().y(), card.bottom());
    removeAll();
    EXPECT_TRUE(eventually([&] { return dialog->card()->geometry() == opened; }));
}

// A page that keeps a place for the band between its list and its checkout bar: the list
// gives the room, the bar stays where it is, and the place closes with the last toast.
// With a dialog open the band goes to the window's bottom edge, and back once it closes.
TEST_F(AlertPlacesTest, APagesPlaceForTheBandOpensAndItsBarStaysPut)
{
    auto *layout = new QVBoxLayout(m_page);
    auto *list = new QListWidget;
    for (int i = 0; i < 60; ++i)
        list->addItem(QStringLiteral("Line %1").arg(i));
    layout->addWidget(list, 1);
    auto *place = new QWidget;
    place->setProperty(AlertBand::kPlaceProperty, true);
    place->hide();
    layout->addWidget(place);
    auto *cash = new QPushButton(QStringLiteral("Cash"));
    layout->addWidget(cash);
    ASSERT_TRUE(eventually([&] { return m_page->height() == m_window->height() && cash->isVisible(); }));
    const QRect bar = ToastCover::inWindow(cash);
    const int lines = list->height();
    show();
    expectClear(m_page, "in the page's place");
    EXPECT_TRUE(place->isVisible());
    EXPECT_EQ(band(), 0) << "no strip along the window's edge";
    EXPECT_EQ(ToastCover::inWindow(cash), bar);
    EXPECT_LT(list->height(), lines);
    const QRect toast = ToastCover::alertsShown(m_window.get()).first().second;
    EXPECT_TRUE(ToastCover::inWindow(place).contains(toast));

    auto *dialog = new OverlayDialog(cash);
    auto *form = new QVBoxLayout(dialog->card());
    for (int i = 0; i < 30; ++i)
        form->addWidget(new QLineEdit(QStringLiteral("11.50")));
    dialog->setCardWidthRange(900, 900);
    dialog->open();
    expectClear(dialog, "over a dialog");
    EXPECT_GT(band(), 0) << "the strip along the window's edge";
    EXPECT_FALSE(place->isVisible());
    dialog->done(OverlayDialog::NoValue);
    flushDeletes();
    expectClear(m_page, "the dialog closed");
    EXPECT_EQ(band(), 0);
    EXPECT_EQ(ToastCover::inWindow(cash), bar);

    removeAll();
    EXPECT_FALSE(place->isVisible());
    EXPECT_TRUE(eventually([&] { return list->height() == lines; }));
}
