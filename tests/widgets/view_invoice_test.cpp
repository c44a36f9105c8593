#include "ui_fixture.h"
#include "screenshots.h"

#include "widgets/card_effect.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/pdf_page_source.h"
#include "widgets/pdf_pages_view.h"

#include <QFileInfo>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTemporaryDir>

#include <optional>

namespace {

// A PDF of the given number of A4 pages, each naming its number.
QString writePdf(const QString &path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(200, 400), QStringLiteral("Page %1").arg(page));
    }
    painter.end();
    return path;
}

// A PDF whose pages have the given sizes, each naming its number.
QString writeSheets(const QString &path, const std::vector<QPageSize> &sizes)
{
    QPdfWriter writer(path);
    writer.setPageSize(sizes.front());
    QPainter painter(&writer);
    for (size_t page = 0; page < sizes.size(); ++page) {
        if (page > 0) {
            writer.setPageSize(sizes[page]);
            writer.newPage();
        }
        painter.drawText(QPointF(200, 400), QStringLiteral("Page %1").arg(page + 1));
    }
    painter.end();
    return path;
}

// A PDF of one page too long to open at once: a picture of noise, which no compression
// makes small.
QString writeLongPdf(const QString &path)
{
    QImage noise(1400, 1400, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.drawImage(QRect(0, 0, writer.width(), writer.width()), noise);
    painter.end();
    return path;
}

} // namespace

class ViewInvoiceTest : public UiTest
{
protected:
    ViewInvoice *open(const QString &file, const QString &label = QStringLiteral("Print"))
    {
        m_dialog = new ViewInvoice(file, [this] {
            ++m_actions;
            // The dialog is already gone while the action runs.
            m_visibleDuringAction = m_dialog && m_dialog->isVisible();
        }, label, m_window.get());
        QObject::connect(m_dialog, &OverlayDialog::closedWith, m_window.get(), [this](std::optional<bool> value) {
            ++m_closes;
            m_value = value;
        });
        m_dialog->open();
        EXPECT_TRUE(eventually([this] { return m_dialog->isVisible(); }));
        return m_dialog;
    }

    QPushButton *button(const char *name) const { return child<QPushButton>(m_dialog, name); }
    QString label(const char *name) const { return child<QLabel>(m_dialog, name)->text(); }

    QTemporaryDir m_dir;
    QPointer<ViewInvoice> m_dialog;
    int m_actions = 0;
    int m_closes = 0;
    bool m_visibleDuringAction = true;
    std::optional<bool> m_value = true;
};

TEST_F(ViewInvoiceTest, ActionClosesFirstAndRunsOnce)
{
    const QString file = writePdf(m_dir.filePath(QStringLiteral("invoice.pdf")), 3);
    open(file);
    EXPECT_TRUE(m_dialog->documentLoaded());
    EXPECT_EQ(m_dialog->pageCount(), 3);
    EXPECT_EQ(button("actionButton")->text(), QStringLiteral("Print"));

    QTest::mouseClick(button("actionButton"), Qt::LeftButton);
    EXPECT_EQ(m_actions, 1);
    EXPECT_FALSE(m_visibleDuringAction);
    EXPECT_EQ(m_closes, 1);
    EXPECT_EQ(m_value, std::nullopt);
    // A second press (a queued click) does nothing.
    if (m_dialog)
        m_dialog->runAction();
    EXPECT_EQ(m_actions, 1);
    flushDeletes();
    EXPECT_TRUE(m_dialog.isNull());
    // The file is the caller's: still there.
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(ViewInvoiceTest, CancelAndCloseMarkNeverRunTheAction)
{
    const QString file = writePdf(m_dir.filePath(QStringLiteral("invoice.pdf")), 1);
    for (const char *name : {"cancelButton", "closeButton"}) {
        m_closes = 0;
        open(file);
        QTest::mouseClick(button(name), Qt::LeftButton);
        EXPECT_EQ(m_closes, 1) << name;
        EXPECT_EQ(m_value, std::nullopt) << name;
        flushDeletes();
    }
    // Escape and a tap outside the card close it the same way.
    m_closes = 0;
    open(file);
    QTest::keyClick(m_dialog, Qt::Key_Escape);
    EXPECT_EQ(m_closes, 1);
    flushDeletes();
    open(file);
    QTest::mouseClick(m_dialog, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(m_closes, 2);
    EXPECT_EQ(m_actions, 0);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(ViewInvoiceTest, TextsFollowTheLanguageButTheStrip)
{
    const QString file = writePdf(m_dir.filePath(QStringLiteral("invoice.pdf")), 1);
    setLanguage(QStringLiteral("ar"));
    open(file, QStringLiteral("إغلاق الجلسة"));
    EXPECT_EQ(label("headerTitle"), QStringLiteral("ملف"));
    EXPECT_EQ(button("cancelButton")->text(), QStringLiteral("إلغاء"));
    EXPECT_EQ(label("stripTitle"), QStringLiteral("PDF Preview"));
    EXPECT_EQ(label("zoomHint"), QStringLiteral("Double tap to zoom"));
    EXPECT_EQ(button("actionButton")->text(), QStringLiteral("إغلاق الجلسة"));

    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(label("headerTitle"), QStringLiteral("File"));
    EXPECT_EQ(button("cancelButton")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(button("actionButton")->text(), QStringLiteral("إغلاق الجلسة"));
}

TEST_F(ViewInvoiceTest, SizeAtTheSmallestWindow)
{
    const QString file = writePdf(m_dir.filePath(QStringLiteral("invoice.pdf")), 2);
    open(file);
    QWidget *card = m_dialog->card();
    ASSERT_TRUE(eventually([card] { return card->height() >= ViewInvoice::kMinHeight; }));
    EXPECT_LE(card->width(), 600);
    EXPECT_GE(card->width(), 480);
    EXPECT_GE(card->height(), 600);
    EXPECT_LE(card->height(), 720);
    // The action button takes twice the width of "Cancel".
    const double ratio = double(button("actionButton")->width()) / button("cancelButton")->width();
    EXPECT_NEAR(ratio, 2.0, 0.15);
    EXPECT_EQ(button("actionButton")->height(), 50);
}

TEST_F(ViewInvoiceTest, DoubleClickZoomsInAndBack)
{
    const QString file = writePdf(m_dir.filePath(QStringLiteral("invoice.pdf")), 2);
    open(file);
    auto *view = m_dialog->findChild<PdfPagesView *>(QStringLiteral("pdfView"));
    ASSERT_NE(view, nullptr);
    // The pages fill the view's width, inside its margins, one under the other.
    const int fit = view->viewport()->width() - 16;
    EXPECT_EQ(view->pageRect(0).width(), fit);
    EXPECT_NEAR(double(view->pageRect(0).height()) / fit, 841.89 / 595.28, 0.01);
    EXPECT_EQ(view->pageRect(1).top(), view->pageRect(0).bottom() + 1 + 8);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton);
    EXPECT_TRUE(m_dialog->isZoomed());
    EXPECT_EQ(view->zoom(), 2.0);
    EXPECT_EQ(view->pageRect(0).width(), 2 * (view->viewport()->width() - 16));
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton);
    EXPECT_FALSE(m_dialog->isZoomed());
    EXPECT_EQ(view->pageRect(0).width(), fit);
    EXPECT_EQ(m_actions, 0);
}

TEST_F(ViewInvoiceTest, ALongFileOpensWhileThePreviewShows)
{
    const QString file = writeLongPdf(m_dir.filePath(QStringLiteral("long.pdf")));
    ASSERT_GT(QFileInfo(file).size(), PdfPageSource::kOpenAtOnceBytes);
    open(file);
    // The dialog is up before the file is read: a turning arc stands in for the pages.
    EXPECT_TRUE(m_dialog->isOpening());
    EXPECT_FALSE(m_dialog->documentLoaded());
    EXPECT_EQ(m_dialog->pageCount(), 0);
    EXPECT_TRUE(child<QWidget>(m_dialog, "openingPages")->isVisible());
    QTest::mouseDClick(m_dialog->view()->viewport(), Qt::LeftButton);
    EXPECT_FALSE(m_dialog->isZoomed());

    ASSERT_TRUE(eventually([this] { return m_dialog->documentLoaded(); }));
    EXPECT_EQ(m_dialog->pageCount(), 1);
    EXPECT_TRUE(m_dialog->view()->isVisible());
    EXPECT_TRUE(eventually([this] { return m_dialog->view()->isPageShown(0); }));

    // Closed while its file is still being opened: nothing is left waiting for it.
    open(file);
    ASSERT_TRUE(m_dialog->isOpening());
    QTest::mouseClick(button("cancelButton"), Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(m_dialog.isNull());
    QTest::qWait(50);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(m_actions, 0);
}

TEST_F(ViewInvoiceTest, PagesAreMeasuredAndRenderedAsTheyComeIntoView)
{
    const int count = 400;
    const QString file = writePdf(m_dir.filePath(QStringLiteral("report.pdf")), count);
    open(file);
    ASSERT_TRUE(m_dialog->documentLoaded());
    EXPECT_EQ(m_dialog->pageCount(), count);
    PdfPagesView *view = m_dialog->view();
    PdfPageSource *source = m_dialog->source();
    ASSERT_TRUE(eventually([view] { return view->isPageShown(0); }));
    auto [first, last] = view->pagesInView();
    EXPECT_EQ(first, 0);
    // Only the pages in view and the one after them were asked for.
    EXPECT_LE(source->renderedCount(), last - first + 2);
    EXPECT_LE(source->measuredCount(), last - first + 2);

    // To the end, and to a page in the middle: each is shown where it was scrolled to.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    std::tie(first, last) = view->pagesInView();
    EXPECT_EQ(last, count - 1);
    EXPECT_EQ(view->currentPage(), count - 1);
    EXPECT_TRUE(eventually([view, last] { return view->isPageShown(last); }));
    view->scrollToPage(217);
    EXPECT_EQ(view->pagesInView().first, 217);
    EXPECT_EQ(view->currentPage(), 217);
    EXPECT_TRUE(eventually([view] { return view->isPageShown(217); }));
    // The keys page through it too.
    view->setFocus();
    const int before = view->verticalScrollBar()->value();
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(view->verticalScrollBar()->value(), before + view->viewport()->height());
    EXPECT_LE(source->measuredCount(), 24);
}

// Where the handle of a scroll bar stands, as the bar itself works it out.
QRect scrollHandle(QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

// What a preview's view drew at its last paint: the pages then in view, and whether each
// of them had its picture.
class LastPaint : public QObject
{
public:
    explicit LastPaint(PdfPagesView *view) : m_view(view) { view->viewport()->installEventFilter(this); }
    std::pair<int, int> pages{0, -1};
    bool whole = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            pages = m_view->pagesInView();
            whole = true;
            for (int page = pages.first; page <= pages.second; ++page)
                whole = whole && m_view->isPageShown(page);
        }
        return false;
    }

private:
    PdfPagesView *m_view;
};

TEST_F(ViewInvoiceTest, PagesInViewAfterADragToTheEndAreDrawnWithoutAnotherScroll)
{
    const int count = 600;
    open(writePdf(m_dir.filePath(QStringLiteral("report.pdf")), count));
    ASSERT_TRUE(m_dialog->documentLoaded());
    PdfPagesView *view = m_dialog->view();
    ASSERT_TRUE(eventually([view] { return view->isPageShown(0); }));
    LastPaint painted(view);
    // The handle held and moved down the bar in steps, as a hand drags it, and let go
    // past its end.
    QScrollBar *bar = view->verticalScrollBar();
    const QPoint start = scrollHandle(bar).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    ASSERT_TRUE(bar->isSliderDown());
    const int steps = 24;
    for (int step = 1; step <= steps; ++step) {
        QTest::mouseMove(bar, QPoint(start.x(), start.y() + (bar->height() - start.y() + 20) * step / steps));
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(start.x(), bar->height() + 20));
    ASSERT_EQ(bar->value(), bar->maximum());
    const auto [first, last] = view->pagesInView();
    EXPECT_EQ(last, count - 1);
    // Nothing more is done: the view paints the pages in view, each with its picture for
    // the view's width.
    EXPECT_TRUE(eventually([&] { return painted.pages == view->pagesInView() && painted.whole; }, 20000));
    EXPECT_EQ(view->pagesInView(), std::make_pair(first, last)) << "the view stays where it was dragged to";
}

TEST_F(ViewInvoiceTest, APageTakesItsOwnSizeOnceRendered)
{
    // More pages than are measured on opening: page 40 is smaller than the ones before.
    std::vector<QPageSize> sizes(PdfPageSource::kMeasuredOnOpening + 8, QPageSize(QPageSize::A4));
    sizes.push_back(QPageSize(QPageSize::A6));
    sizes.push_back(QPageSize(QPageSize::A4));
    const QString file = writeSheets(m_dir.filePath(QStringLiteral("mixed.pdf")), sizes);
    open(file);
    ASSERT_TRUE(m_dialog->documentLoaded());
    PdfPagesView *view = m_dialog->view();
    const int small = int(sizes.size()) - 2;
    const double a4 = 841.89 / 595.28;
    const double a6 = QPageSize(QPageSize::A6).sizePoints().height() / double(QPageSize(QPageSize::A6).sizePoints().width());
    const auto ratio = [view](int page) { return double(view->pageRect(page).height()) / view->pageRect(page).width(); };
    // Not seen yet: it counts as the page before it.
    EXPECT_NEAR(ratio(small), a4, 0.01);
    view->scrollToPage(small);
    ASSERT_TRUE(eventually([view, small] { return view->isPageShown(small) && view->isPageShown(small + 1); }));
    EXPECT_NEAR(ratio(small), a6, 0.01);
    EXPECT_NEAR(ratio(small + 1), a4, 0.01);
    // The page scrolled to stays at the top while the pages around it change size.
    EXPECT_EQ(view->pagesInView().first, small);
    EXPECT_EQ(view->pageRect(small + 1).top(), view->pageRect(small).bottom() + 1 + 8);
}

TEST_F(ViewInvoiceTest, AFileThatIsNoPdfShowsAMessage)
{
    const QString file = m_dir.filePath(QStringLiteral("broken.pdf"));
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a document");
    broken.close();
    open(file);
    EXPECT_FALSE(m_dialog->documentLoaded());
    EXPECT_TRUE(child<QLabel>(m_dialog, "unreadableText")->isVisible());
    // The action still belongs to the caller.
    QTest::mouseClick(button("actionButton"), Qt::LeftButton);
    EXPECT_EQ(m_actions, 1);
}

// Pictures of the dialog for looking at (not run by default): the document of
// VIEW_INVOICE_PDF (a two-page one without it) in both languages at 1366 x 768 and
// 1024 x 768, at its first page, at its last page zoomed in, and while a long file opens.
TEST_F(ViewInvoiceTest, DISABLED_Screenshots)
{
    const QString file = qEnvironmentVariable("VIEW_INVOICE_PDF",
                                              writePdf(m_dir.filePath(QStringLiteral("invoice.pdf")), 2));
    const QString longFile = writeLongPdf(m_dir.filePath(QStringLiteral("long.pdf")));
    for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
        m_window->resize(size);
        for (const QString code : {QStringLiteral("en"), QStringLiteral("ar")}) {
            setLanguage(code);
            QApplication::setLayoutDirection(code == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
            const QString name = QStringLiteral("docs-viewer-%1-%2").arg(size.width()).arg(code);
            const QString folder = QStringLiteral("/tmp");
            open(file, code == QLatin1String("en") ? QStringLiteral("Print") : QStringLiteral("طباعه"));
            if (m_dialog->isOpening()) {
                // As it stands once its opening animation is over.
                m_dialog->cardEffect()->setOpacity(1);
                m_dialog->cardEffect()->setScale(1);
                saveScreenshot(m_window.get(), name + QStringLiteral("-opening"), 0, folder);
            }
            eventually([this] { return m_dialog->documentLoaded() && m_dialog->view()->isPageShown(0); }, 60000);
            saveScreenshot(m_window.get(), name, 700, folder);
            PdfPagesView *view = m_dialog->view();
            m_dialog->toggleZoom();
            view->scrollToPage(m_dialog->pageCount() - 1);
            eventually([view] { return view->isPageShown(view->pagesInView().first); }, 10000);
            saveScreenshot(m_window.get(), name + QStringLiteral("-last-zoomed"), 100, folder);
            m_dialog->close();
            flushDeletes();
            open(longFile);
            saveScreenshot(m_window.get(), name + QStringLiteral("-long-opening"), 450, folder);
            m_dialog->close();
            flushDeletes();
        }
    }
}
