#include "ui_fixture.h"

#include "widgets/document_viewer_dialog.h"

#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QPushButton>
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
    auto *view = m_dialog->findChild<QPdfView *>(QStringLiteral("pdfView"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pageMode(), QPdfView::PageMode::MultiPage);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton);
    EXPECT_TRUE(m_dialog->isZoomed());
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton);
    EXPECT_FALSE(m_dialog->isZoomed());
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    EXPECT_EQ(m_actions, 0);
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

// Pictures of the dialog for looking at (not run by default).
TEST_F(ViewInvoiceTest, DISABLED_Screenshots)
{
    const QString file = qEnvironmentVariable("VIEW_INVOICE_PDF",
                                              writePdf(m_dir.filePath(QStringLiteral("invoice.pdf")), 2));
    for (const QString code : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(code);
        open(file, code == QLatin1String("en") ? QStringLiteral("Print") : QStringLiteral("طباعه"));
        QTest::qWait(700);
        m_dialog->grab().save(QStringLiteral("/tmp/docs-viewer-%1.png").arg(code));
        m_dialog->close();
        flushDeletes();
    }
}
