/*
 * Shows the pages of a PDF in a dialog card, under a header and a preview strip and above two
 * buttons. Both public constructors wrap their input in a PdfPageSource and pass it to the private
 * one, which builds the widgets, connects the source and then fills in texts and icons. The
 * source's status picks the page of the stack: spinner, pages or message. The file path is a
 * separate state: while it is empty the document counts as being written, the strip shows progress
 * and the action is disabled. The action button closes the dialog before the caller's action runs.
 */
#include "widgets/document_viewer_dialog.h"

#include "widgets/theme.h"
#include "l10n/s.h"
#include "widgets/dialog_header.h"
#include "widgets/glyphs.h"
#include "widgets/pdf_page_source.h"
#include "widgets/pdf_pages_view.h"
#include "widgets/spinner.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using Theme::Swatch;

namespace {

constexpr int kHeaderHeight = 60;
constexpr int kStripHeight = 45;
constexpr int kButtonHeight = 50;
// Used both between pages and around them, so the gaps match.
constexpr int kPageMargin = 8;

// Small line pictures the shared symbol set does not hold: a printer and a magnifier.
QPixmap drawn(int size, const std::function<void(QPainter &)> &draw)
{
    // A fixed ratio of 2, whatever the screen: a 20 px picture holds 40 x 40 pixels.
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pictures below draw on a 24-unit grid. At size 14 the scale is about 0.58, so a pen of 2
    // units comes out near 1.2 px.
    painter.scale(size / 24.0, size / 24.0);
    // Runs before this function returns, which lets the callers' lambdas hold their colour by
    // reference.
    draw(painter);
    return pixmap;
}

QPixmap printerPixmap(const QColor &color, int size)
{
    return drawn(size, [&color](QPainter &p) {
        p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(7, 3, 10, 5));                  // paper in
        p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);     // body
        // The filled sheet covers the lower edge of the body, so it seems to come out in front.
        // Drawn in white, as on the action button, outline and filling merge into one white block.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 14, 10, 7));                 // paper out
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(17.5, 11), 1, 1);
    });
}

QPixmap magnifierPixmap(const QColor &color, int size)
{
    return drawn(size, [&color](QPainter &p) {
        p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The lens ends at about 14.2 on the diagonal (10 + 6 * 0.71), so the handle starts just
        // outside it.
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        // This line and the next cross at the lens centre and form the plus sign.
        p.drawLine(QPointF(7.5, 10), QPointF(12.5, 10));
        p.drawLine(QPointF(10, 7.5), QPointF(10, 12.5));
    });
}

QPixmap pdfPixmap(const QColor &color, int size)
{
    return drawn(size, [&color](QPainter &p) {
        QPainterPath sheet;
        sheet.moveTo(5, 2);
        sheet.lineTo(15, 2);
        // Cuts the top right corner off the sheet.
        sheet.lineTo(20, 7);
        sheet.lineTo(20, 22);
        sheet.lineTo(5, 22);
        sheet.closeSubpath();
        p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(sheet);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The band starts at x 2, left of the sheet's edge at 5, so it sticks out over the side.
        p.drawRoundedRect(QRectF(2, 11, 15, 7), 1.5, 1.5);
        QFont font;
        // In grid units, like the rest: at size 22 the letters are about 4.6 px high.
        font.setPixelSize(5);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(2, 11, 15, 7), Qt::AlignCenter, QStringLiteral("PDF"));
    });
}

} // namespace

// The source is made here without a parent; the private constructor takes it over.
ViewInvoice::ViewInvoice(const QString &file, Action onAction, const QString &actionLabel, QWidget *parent)
    : ViewInvoice(new PdfPageSource(file), file, std::move(onAction), actionLabel, parent)
{
}

// The empty path is what marks the document as still being written, until setFile() gives one.
ViewInvoice::ViewInvoice(std::shared_ptr<PdfParts> parts, Action onAction, const QString &actionLabel, QWidget *parent)
    : ViewInvoice(new PdfPageSource(std::move(parts)), QString(), std::move(onAction), actionLabel, parent)
{
}

// The labels, buttons and stack pages start without a parent and get one from the layout or stack
// that they are added to below.
ViewInvoice::ViewInvoice(PdfPageSource *source, const QString &file, Action onAction, const QString &actionLabel,
                         QWidget *parent)
    : OverlayDialog(parent)
    , m_file(file)
    , m_onAction(std::move(onAction))
    , m_actionLabel(actionLabel)
    , m_source(source)
    , m_headerIcon(new QLabel)
    , m_title(new QLabel)
    , m_close(new QPushButton)
    , m_stripIcon(new QLabel)
    , m_stripTitle(new QLabel)
    , m_writing(new QLabel)
    , m_zoomIcon(new QLabel)
    , m_zoomHint(new QLabel)
    , m_pages(new QStackedWidget)
    , m_view(new PdfPagesView)
    , m_unreadable(new QLabel)
    , m_opening(new QWidget)
    , m_openingSpinner(new Spinner(Theme::primary, 36))
    , m_openingText(new QLabel)
    , m_cancel(new QPushButton)
    , m_action(new QPushButton)
{
    setObjectName(QStringLiteral("viewInvoice"));
    // Ties the source's life to the dialog's: it is deleted along with it.
    m_source->setParent(this);
    setCardWidthRange(kMinWidth, kMaxWidth);
    setOpeningAnimation(400, QEasingCurve::OutCubic, 0.8, 400, QEasingCurve::OutBack);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    // Header: document symbol, "File", close mark at the end.
    m_title->setObjectName(QStringLiteral("headerTitle"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: 16px;"
                                          " background: rgba(255, 255, 255, 40); }"
                                          "QPushButton:hover { background: rgba(255, 255, 255, 80); }"));
    QFrame *header = DialogHeader::build(QStringLiteral("viewerHeader"), Theme::primary, Theme::primaryDark, m_headerIcon,
                                         m_title, m_close, 0);
    header->setFixedHeight(kHeaderHeight);

    // Content: a framed area with the preview strip over the pages.
    auto *content = new QFrame;
    content->setObjectName(QStringLiteral("viewerContent"));
    // Selected by object name because a QLabel is a QFrame too: a plain QFrame rule would put this
    // border round the labels inside.
    content->setStyleSheet(QStringLiteral("QFrame#viewerContent { background: white; border: 1px solid %1;"
                                          " border-radius: 12px; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    auto *strip = new QFrame;
    strip->setObjectName(QStringLiteral("previewStrip"));
    strip->setFixedHeight(kStripHeight);
    // The upper corners repeat the content frame's radius of 12 px, so the grey strip does not
    // fill the frame's rounded corners.
    strip->setStyleSheet(QStringLiteral("QFrame#previewStrip { background: %1; border: none;"
                                        " border-bottom: 1px solid %2; border-top-left-radius: 12px;"
                                        " border-top-right-radius: 12px; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100)),
                                  Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_stripIcon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_stripTitle->setObjectName(QStringLiteral("stripTitle"));
    m_stripTitle->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 600; background: transparent;"
                                               " border: none;")
                                    .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    m_writing->setObjectName(QStringLiteral("writingPages"));
    m_writing->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; background: transparent; border: none;")
                                 .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    auto *chip = new QFrame;
    chip->setObjectName(QStringLiteral("zoomChip"));
    chip->setStyleSheet(QStringLiteral("QFrame#zoomChip { background: %1; border: none; border-radius: 10px; }")
                            .arg(Theme::cssColor(Theme::primaryLight)));
    m_zoomIcon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_zoomHint->setObjectName(QStringLiteral("zoomHint"));
    m_zoomHint->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; background: transparent; border: none;")
                                  .arg(Theme::cssColor(Theme::primaryDark)));
    chip->setFixedHeight(26);
    auto *chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(8, 3, 10, 3);
    chipLayout->setSpacing(4);
    chipLayout->addWidget(m_zoomIcon);
    chipLayout->addWidget(m_zoomHint);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(14, 0, 12, 0);
    stripLayout->setSpacing(8);
    stripLayout->addWidget(m_stripIcon);
    // The title takes the spare width, which pushes the progress text and the zoom chip to the end
    // of the strip.
    stripLayout->addWidget(m_stripTitle, 1);
    stripLayout->addWidget(m_writing);
    stripLayout->addWidget(chip);

    m_view->setObjectName(QStringLiteral("pdfView"));
    m_view->setPageSpacing(kPageMargin);
    m_view->setDocumentMargins(QMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin));
    m_view->setFrameShape(QFrame::NoFrame);
    // The pages stand on a white ground.
    QPalette ground = m_view->palette();
    ground.setColor(QPalette::Dark, Qt::white);
    ground.setColor(QPalette::Window, Qt::white);
    m_view->setPalette(ground);
    m_view->viewport()->setPalette(ground);
    // A scroll area receives mouse events on its viewport, so the double click is caught there and
    // not on the view.
    m_view->viewport()->installEventFilter(this);
    m_view->setSource(m_source);
    m_unreadable->setObjectName(QStringLiteral("unreadableText"));
    m_unreadable->setAlignment(Qt::AlignCenter);
    m_unreadable->setWordWrap(true);
    m_unreadable->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: white; border: none;")
                                    .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_openingText->setObjectName(QStringLiteral("openingText"));
    m_openingText->setAlignment(Qt::AlignCenter);
    m_openingText->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: white; border: none;")
                                     .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_opening->setObjectName(QStringLiteral("openingPages"));
    auto *openingLayout = new QVBoxLayout(m_opening);
    openingLayout->addStretch(1);
    openingLayout->addWidget(m_openingSpinner, 0, Qt::AlignHCenter);
    openingLayout->addSpacing(12);
    openingLayout->addWidget(m_openingText);
    openingLayout->addStretch(1);
    m_pages->addWidget(m_view);
    m_pages->addWidget(m_unreadable);
    m_pages->addWidget(m_opening);
    m_pages->setStyleSheet(QStringLiteral("background: white; border: none;"));

    auto *contentLayout = new QVBoxLayout(content);
    // One pixel on each side keeps the strip and the pages off the frame's 1 px border.
    contentLayout->setContentsMargins(1, 1, 1, 1);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(strip);
    contentLayout->addWidget(m_pages, 1);

    // Action bar: "Cancel" a third of the width, the caller's action two thirds.
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_action->setObjectName(QStringLiteral("actionButton"));
    for (QPushButton *button : {m_cancel, m_action}) {
        button->setFixedHeight(kButtonHeight);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(20, 20));
    }
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 10px;"
                                           " color: %2; font-size: 15px; font-weight: 600; padding: 6px 14px; }"
                                           "QPushButton:hover { background: %3; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 800)),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    m_action->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 10px;"
                                           " color: white; font-size: 15px; font-weight: 700; padding: 6px 14px; }"
                                           "QPushButton:hover { background: %2; }"
                                           "QPushButton:disabled { background: %3; color: %4; }")
                                .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::primaryDark),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(12);
    // The stretches share what the margins and spacing leave: in a card 600 px wide that is 600 -
    // 32 - 12 = 556, or about 185 and 371.
    actions->addWidget(m_cancel, 1);
    actions->addWidget(m_action, 2);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(14);
    body->addWidget(content, 1);
    body->addLayout(actions);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body, 1);

    connect(m_action, &QPushButton::clicked, this, &ViewInvoice::runAction);
    // Cancelling closes without touching m_onAction; only runAction() calls it.
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_close, &QPushButton::clicked, this, [this] { done(NoValue); });

    connect(m_source, &PdfPageSource::opened, this, &ViewInvoice::showPages);
    connect(m_source, &PdfPageSource::grown, this, &ViewInvoice::refreshWriting);
    // Called directly as well as by the signal: a short file may have been read before the
    // connection above was made, and its signal would then have been missed.
    showPages();
    // Holds until the first show or resize, when fitCardHeight() sets a fixed height in its place.
    card()->setMinimumHeight(kMinHeight);

    // Comes last because it writes to widgets built above. It also runs refreshWriting(), which
    // gives the action button its first enabled state.
    retranslate();
    refreshIcons();
}

bool ViewInvoice::documentLoaded() const
{
    // Asked of the source each time, so the dialog keeps no copy of the status that could fall
    // behind.
    return m_source->status() == PdfPageSource::Status::Ready;
}

bool ViewInvoice::isOpening() const
{
    return m_source->status() == PdfPageSource::Status::Opening;
}

int ViewInvoice::pageCount() const
{
    return m_source->pageCount();
}

// Changes only the path and what hangs on it: the action is enabled and the progress text hidden.
// The pages go on coming from the same source, and an empty path would put the dialog back into
// its writing state.
void ViewInvoice::setFile(const QString &file)
{
    m_file = file;
    refreshWriting();
}

// Runs whenever the source grows, the file is set or the language changes, so it works everything
// out afresh from the path and the source.
void ViewInvoice::refreshWriting()
{
    m_action->setEnabled(!m_file.isEmpty());
    const bool writing = m_file.isEmpty();
    m_writing->setVisible(writing);
    // With a file there is no progress to tell; the hidden label keeps its old text.
    if (!writing)
        return;
    const int written = m_source->writtenCount();
    // "12 / 3126": how many pages are written of those the document will have.
    m_writing->setText(S::t("Writing pages", "جارٍ كتابة الصفحات") + QStringLiteral(" ")
                       + QStringLiteral("\u2066%1 / %2\u2069").arg(written).arg(m_source->pageCount()));
}

void ViewInvoice::showPages()
{
    // Opening is asked first, since a file still being opened is not loaded either and would
    // otherwise show the unreadable message. The cast gives the two inner branches a common
    // pointer type.
    QWidget *shown = isOpening() ? m_opening : documentLoaded() ? static_cast<QWidget *>(m_view) : m_unreadable;
    m_pages->setCurrentWidget(shown);
}

void ViewInvoice::retranslate()
{
    m_title->setText(S::t("File", "ملف"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    // The caller's text as given to the constructor; a change of language does not translate it.
    m_action->setText(m_actionLabel);
    // The preview strip reads the same in both languages.
    m_stripTitle->setText(QStringLiteral("PDF Preview"));
    m_zoomHint->setText(QStringLiteral("Double tap to zoom"));
    m_unreadable->setText(S::t("This file cannot be shown", "لا يمكن عرض هذا الملف"));
    m_openingText->setText(S::t("Opening the document ...", "جارٍ فتح المستند..."));
    // The progress text holds a translated phrase too, so it is written again.
    refreshWriting();
}

void ViewInvoice::runAction()
{
    // A second click during the closing must not run the action twice. The path is checked as well
    // as the button's state, because this slot is public and can be called without the button.
    if (isClosed() || m_file.isEmpty())
        return;
    // Close first: the dialog is gone while the action runs, however long it takes.
    const Action action = m_onAction;
    done(NoValue);
    // Calling an empty std::function throws, so a dialog given no action just closes.
    if (action)
        action();
}

void ViewInvoice::toggleZoom()
{
    // Leaves the flag alone while there are no pages, so m_zoomed keeps matching the zoom last set
    // on the view.
    if (!documentLoaded())
        return;
    m_zoomed = !m_zoomed;
    m_view->setZoom(m_zoomed ? 2.0 : 1.0);
}

bool ViewInvoice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        toggleZoom();
        // The double click ends here, even when toggleZoom() had nothing to zoom; the viewport
        // does not see it. Other events go on to the base class, which may have filters of its
        // own.
        return true;
    }
    return OverlayDialog::eventFilter(watched, event);
}

void ViewInvoice::fitCardHeight()
{
    // Before the dialog has a size its height can be 0; the minimum then stands in for it.
    const int windowHeight = height() > 0 ? height() : kMinHeight;
    // A window 1000 px high gives a card of 900. Below 667 px nine tenths come to less than 600,
    // and the minimum wins.
    card()->setFixedHeight(std::max(kMinHeight, int(windowHeight * kMaxHeightShare)));
}

void ViewInvoice::showEvent(QShowEvent *event)
{
    OverlayDialog::showEvent(event);
    // The base class handles the event first, here and in resizeEvent(), so the card's height is
    // set last.
    fitCardHeight();
}

void ViewInvoice::resizeEvent(QResizeEvent *event)
{
    OverlayDialog::resizeEvent(event);
    fitCardHeight();
}

void ViewInvoice::changeEvent(QEvent *event)
{
    OverlayDialog::changeEvent(event);
    // Only the pictures are renewed here; texts change through retranslate().
    if (event->type() == QEvent::LayoutDirectionChange)
        refreshIcons();
}

// Can be called any number of times: each call replaces the pictures with freshly drawn ones.
void ViewInvoice::refreshIcons()
{
    m_headerIcon->setPixmap(Glyphs::pixmap(Glyph::Receipt, Qt::white, 24));
    m_close->setIcon(Glyphs::icon(Glyph::Close, Qt::white, 18));
    m_close->setIconSize(QSize(18, 18));
    m_stripIcon->setPixmap(pdfPixmap(Theme::shade(Swatch::Red, 600), 22));
    m_zoomIcon->setPixmap(magnifierPixmap(Theme::primaryDark, 14));
    m_cancel->setIcon(Glyphs::icon(Glyph::Close, Theme::shade(Swatch::Grey, 800), 20));
    QIcon print;
    // Only the normal picture is given; Qt derives the greyed one for the disabled button from it.
    print.addPixmap(printerPixmap(Qt::white, 20));
    m_action->setIcon(print);
}
