/*
 * Lists the stored price previews in a dialog where one can be searched for, chosen or deleted.
 * The first show starts a single read, which fills m_all; m_filtered holds the rows that match the
 * search, and m_page picks the slice of them on view. Searching, paging and deleting change only
 * this state and then call rebuildBody(), which draws the cards and the pager afresh from it.
 * Whoever changes m_filtered must therefore bring m_page back into range before the rebuild. A
 * choice leaves through the chosen signal, after which the dialog closes.
 */
#include "screens/selling/price_preview_list_dialog.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/selling/question_dialog.h"
#include "services/database_service.h"
#include "services/helpers/price_preview_helper.h"
#include "utils/double_actions.h"
#include "widgets/dialog_header.h"
#include "widgets/floating_message.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/list_row_parts.h"
#include "widgets/printing_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

// Builds the fixed frame only: header, search field, scroll area and pager. The widgets made here
// without a parent get one when a layout or the scroll area takes them in. The body stays empty
// until showEvent() asks for the rows.
PricePreviewListDialog::PricePreviewListDialog(AppProvider &app, QWidget *parent)
    : OverlayDialog(parent)
    , m_app(app)
    , m_title(new QLabel)
    , m_search(new QLineEdit)
    , m_bodyHost(new QWidget)
    , m_body(new QVBoxLayout(m_bodyHost))
    , m_pager(new QWidget)
    , m_prev(new QPushButton)
    , m_pageLabel(new QLabel)
    , m_next(new QPushButton)
{
    setObjectName(QStringLiteral("pricePreviewListDialog"));
    setCardWidthRange(520, 620);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));
    card()->setMaximumHeight(720);

    auto *headerIcon = new QLabel;
    headerIcon->setPixmap(PrintingIcons::pixmap(PrintingIcon::NumberedList, Qt::white, 24));
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    auto *close = new QPushButton;
    QFrame *header = DialogHeader::build(QStringLiteral("previewListHeader"), Theme::primary, Theme::primary, headerIcon,
                                         m_title, close, {.roundCloseMark = true});

    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->addAction(LineIcons::icon(LineIcon::Search, Theme::shade(Swatch::Grey, 600), 20), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 10px; padding: 6px 8px; font-size: 14px; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400))));

    m_bodyHost->setObjectName(QStringLiteral("previewBody"));
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("previewScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body grow to the size of the viewport. The stretches that rebuildBody() adds need
    // that height to centre the spinner or the empty text, and the cards need the width.
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(440);
    scroll->setWidget(m_bodyHost);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(6);

    m_pager->setObjectName(QStringLiteral("pager"));
    m_prev->setObjectName(QStringLiteral("previousPage"));
    m_next->setObjectName(QStringLiteral("nextPage"));
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px;"));
    for (QPushButton *b : {m_prev, m_next}) {
        b->setFixedSize(36, 36);
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 18px; font-size: 20px; color: %1; }"
                                        "QPushButton:hover { background: %2; } QPushButton:disabled { color: %3; }")
                             .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::shade(Swatch::Grey, 100)),
                                  Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    }
    auto *pagerLayout = new QHBoxLayout(m_pager);
    pagerLayout->setContentsMargins(0, 0, 0, 0);
    pagerLayout->addStretch(1);
    pagerLayout->addWidget(m_prev);
    pagerLayout->addWidget(m_pageLabel);
    pagerLayout->addWidget(m_next);
    pagerLayout->addStretch(1);
    // Stays hidden until rebuildBody() counts more than one page.
    m_pager->hide();

    auto *body = new QVBoxLayout;
    body->setContentsMargins(18, 14, 18, 14);
    body->setSpacing(10);
    body->addWidget(m_search);
    body->addWidget(scroll, 1);
    body->addWidget(m_pager);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body, 1);

    connect(close, &QPushButton::clicked, this, [this] { done(NoValue); });
    // Fires on each change of the text, so the list follows the typing without an Enter.
    connect(m_search, &QLineEdit::textChanged, this, &PricePreviewListDialog::filterPreviews);
    // No range check is needed at either arrow, since setPage() ignores a page that does not
    // exist.
    connect(m_prev, &QPushButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { setPage(m_page + 1); });
    retranslate();
}

void PricePreviewListDialog::showEvent(QShowEvent *event)
{
    OverlayDialog::showEvent(event);
    // A widget can get several show events in its life; the rows are read on the first one only.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    m_loading = true;
    rebuildBody();
    // The read blocks, so it is put off until control is back in the event loop instead of running
    // inside the show event; the spinner is in place by then. With this as the context object, the
    // call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, &PricePreviewListDialog::loadPreviews);
}

void PricePreviewListDialog::loadPreviews()
{
    m_loading = true;
    try {
        // Reads the whole table at once; searching and paging then work in memory and do not go
        // back to the database.
        m_all = m_app.databaseService().rows().previews().find();
        m_filtered = m_all;
    } catch (const std::exception &) {
        // The dialog then shows its empty list; reopening it reads again.
    }
    // Cleared after a failed read too, and before the rebuild, which would otherwise draw the
    // spinner again.
    m_loading = false;
    m_page = 0;
    rebuildBody();
}

int PricePreviewListDialog::totalPages() const
{
    // Rounds up. With a page size of 10, 21 rows give (21 + 9) / 10 = 3 pages and 20 rows give 2.
    // An empty list gives 0 pages, not 1, which the callers have to allow for.
    return int((m_filtered.size() + kPageSize - 1) / kPageSize);
}

std::vector<PricePreview> PricePreviewListDialog::paginatedPreviews() const
{
    // With a page size of 10 and 21 rows, page 2 starts at 20 and ends at min(30, 21) = 21, so it
    // holds one row. An empty list returns at the check below, since 0 >= 0.
    const size_t from = size_t(m_page) * kPageSize;
    if (from >= m_filtered.size())
        return {};
    const size_t to = std::min(from + kPageSize, m_filtered.size());
    return std::vector<PricePreview>(m_filtered.begin() + qsizetype(from), m_filtered.begin() + qsizetype(to));
}

// Starts from m_all each time, not from the last result, so that shortening the search brings rows
// back. A row matches when its number or its customer's name contains the text in any case; a row
// without a customer can match by number only. Spaces are not trimmed and count as part of the
// search.
void PricePreviewListDialog::filterPreviews(const QString &text)
{
    if (text.isEmpty()) {
        m_filtered = m_all;
    } else {
        const QString q = text.toLower();
        m_filtered.clear();
        for (const PricePreview &p : m_all) {
            if (p.previewNo.toLower().contains(q) || (p.customerName && p.customerName->toLower().contains(q)))
                m_filtered.push_back(p);
        }
    }
    // The page on view may not exist in the new result, so each search starts at the first one.
    m_page = 0;
    rebuildBody();
}

void PricePreviewListDialog::setPage(int page)
{
    // With an empty list totalPages() is 0 and any page is refused here.
    if (page < 0 || page >= totalPages() || page == m_page)
        return;
    m_page = page;
    rebuildBody();
}

void PricePreviewListDialog::choose(const PricePreview &preview)
{
    // A second click that arrives while the dialog is closing must not report a second choice.
    if (m_chosen || isClosed())
        return;
    // Set before the signal, so that a slot which lets further clicks through cannot get in here
    // again. The receiver runs while the dialog is still open, as done() comes last.
    m_chosen = true;
    Q_EMIT chosen(preview);
    done(True);
}

// Asks first and deletes in the slot that receives the answer. The stored row goes first and the
// two lists follow only if that worked, so a failed delete leaves the card in place.
void PricePreviewListDialog::deletePreview(const PricePreview &preview)
{
    const QString words = S::t("Delete Preview", "حذف عرض السعر");
    // The same words serve as the title and, with the number and a question mark added, as the
    // question: for number 15, "Delete Preview 15?".
    auto *question = new QuestionDialog(words, words + QLatin1Char(' ') + preview.previewNo + S::t("?", "؟"),
                                        S::t("Cancel", "إلغاء"), S::t("Delete", "حذف"), Theme::shade(Swatch::Red, 600),
                                        this);
    question->setObjectName(QStringLiteral("deletePreviewQuestion"));
    QPointer<PricePreviewListDialog> self(this);
    // The preview is captured by value because the card it came from can be rebuilt before the
    // answer arrives. A question closed without an answer counts as a no, and a preview without an
    // id has no stored row to delete.
    connect(question, &OverlayDialog::closedWith, this, [self, preview](std::optional<bool> yes) {
        if (!self || !yes.value_or(false) || !preview.id)
            return;
        if (!self->m_app.databaseService().pricePreviewHelper().deletePreview(*preview.id))
            return;
        // Taking the row out of both lists, instead of reading again, keeps the search and the
        // page as they are.
        const auto drop = [&](std::vector<PricePreview> &list) {
            std::erase_if(list, [&](const PricePreview &p) { return p.id == preview.id; });
        };
        drop(self->m_all);
        // If this empties the last page, the step below moves back. With a page size of 10,
        // deleting row 21 on page 2 leaves 2 pages, and 2 >= 2 sets the page to 1. On page 0
        // nothing moves, so an emptied list cannot lead to page -1.
        drop(self->m_filtered);
        // The last card of the last page gone: show the page before.
        if (self->m_page > 0 && self->m_page >= self->totalPages())
            self->m_page = self->totalPages() - 1;
        self->rebuildBody();
        FloatingMessage::show(self, S::t("Preview deleted successfully", "تم حذف عرض السعر بنجاح"),
                              FloatingMessage::Kind::Success);
    });
    question->open();
}

// The whole card is one push button with labels and a smaller delete button laid out inside it. A
// click on the delete button is handled by that button and does not also choose the preview.
QWidget *PricePreviewListDialog::buildCard(const PricePreview &preview)
{
    auto *cardButton = new QPushButton;
    cardButton->setObjectName(QStringLiteral("previewCard"));
    cardButton->setProperty("previewNo", preview.previewNo);
    cardButton->setCursor(Qt::PointingHandCursor);
    cardButton->setAutoDefault(false);
    cardButton->setMinimumHeight(76);
    // The selector names the card, because a plain QPushButton rule would also apply to the delete
    // button inside it.
    cardButton->setStyleSheet(QStringLiteral("QPushButton#previewCard { background: white; border: 1px solid %1; border-radius: 12px; }"
                                             "QPushButton#previewCard:hover { background: %2; }")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
                                       Theme::cssColor(Theme::shade(Swatch::Blue, 50))));
    auto *icon = new QLabel;
    icon->setPixmap(PrintingIcons::pixmap(PrintingIcon::Document, Theme::primary, 26));
    auto *number = new QLabel(preview.previewNo);
    number->setObjectName(QStringLiteral("previewNo"));
    number->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px; background: transparent;"));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(number);
    if (preview.customerName) {
        auto *customer = new QLabel(*preview.customerName);
        customer->setObjectName(QStringLiteral("customerName"));
        customer->setStyleSheet(QStringLiteral("font-size: 13px; background: transparent;"));
        texts->addWidget(customer);
    }
    // The time as the title bar's clock writes it in Arabic.
    auto *created = new QLabel(ListRowParts::dateTimeText(preview.createdAt, ListRowParts::EnglishClock::TwentyFourHour));
    created->setObjectName(QStringLiteral("createdAt"));
    created->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent;")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    texts->addWidget(created);
    auto *total = new QLabel(DoubleActions::formatCurrency(preview.total));
    total->setObjectName(QStringLiteral("previewTotal"));
    total->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px; color: %1; background: transparent;")
                             .arg(Theme::cssColor(Theme::primary)));
    auto *remove = new QPushButton;
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setIcon(Glyphs::icon(Glyph::Delete, Theme::shade(Swatch::Red, 600), 20));
    remove->setFixedSize(32, 32);
    remove->setAutoDefault(false);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 16px; background: transparent; }"
                                         "QPushButton:hover { background: %1; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Red, 50))));
    // These labels let the mouse through, so that a click on them reaches the card below as a
    // click on its empty part does.
    for (QLabel *l : {icon, number, created, total})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Each text starts at the row's leading side, whatever its own script (a Latin
    // number or name would otherwise keep to the left of an Arabic row).
    for (int i = 0; i < texts->count(); ++i) {
        if (auto *text = qobject_cast<QLabel *>(texts->itemAt(i)->widget()))
            ListRowParts::alignLeading(text);
    }
    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    // Layouts mirror AlignRight in a right-to-left direction, so the total and the delete button
    // keep to the trailing edge in Arabic as well.
    right->addWidget(total, 0, Qt::AlignRight);
    right->addWidget(remove, 0, Qt::AlignRight);
    auto *row = new QHBoxLayout(cardButton);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(icon);
    row->addLayout(texts, 1);
    row->addLayout(right);
    // Both slots hold their own copy of the preview, as a search or a deletion can move or drop
    // the list element while this card still exists.
    connect(cardButton, &QPushButton::clicked, this, [this, preview] { choose(preview); });
    connect(remove, &QPushButton::clicked, this, [this, preview] { deletePreview(preview); });
    return cardButton;
}

// Empties the body and draws one of three states: the spinner, the empty text or the cards of the
// current page. It reads the state and never corrects it, so m_page has to be valid beforehand.
void PricePreviewListDialog::rebuildBody()
{
    // takeAt() hands the layout item over to the caller, hence the delete at the end of the loop.
    // Deleting the item leaves its widget alone, and a stretch has no widget.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Out of the dialog at once (a search finds only what is shown), deleted later.
            w->hide();
            // A widget without a parent counts as a window, which is why it is hidden first; from
            // here on only deleteLater() frees it.
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // There is no page count to show yet, so this state hides the pager and returns before the
    // pager code.
    if (m_loading) {
        auto *spinner = new Spinner(Theme::primary, 40);
        spinner->setObjectName(QStringLiteral("loadingSpinner"));
        m_body->addStretch(1);
        m_body->addWidget(spinner, 0, Qt::AlignCenter);
        m_body->addStretch(1);
        m_pager->hide();
        return;
    }
    // Reached when nothing is stored, when the search matches nothing and when the read failed.
    if (m_filtered.empty()) {
        auto *icon = new QLabel;
        icon->setPixmap(PrintingIcons::pixmap(PrintingIcon::Document, Theme::shade(Swatch::Grey, 400), 64));
        auto *text = new QLabel(S::t("No previews found", "لا توجد عروض أسعار"));
        text->setObjectName(QStringLiteral("emptyLabel"));
        text->setStyleSheet(QStringLiteral("font-size: 15px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
        m_body->addStretch(1);
        m_body->addWidget(icon, 0, Qt::AlignCenter);
        m_body->addWidget(text, 0, Qt::AlignCenter);
        m_body->addStretch(1);
    } else {
        for (const PricePreview &p : paginatedPreviews())
            m_body->addWidget(buildCard(p));
        // Takes up the spare height, so that a short page keeps its cards at the top.
        m_body->addStretch(1);
    }
    // On the last of 3 pages m_page is 2: the label reads "3 / 3", and next is off because 2 < 2
    // is false. With no rows the count is 0, which hides the pager and the text written to its
    // label.
    const int pages = totalPages();
    m_pager->setVisible(pages > 1);
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < pages - 1);
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(m_page + 1).arg(pages));
}

void PricePreviewListDialog::retranslate()
{
    m_title->setText(S::t("Price Previews", "عروض الأسعار"));
    m_search->setPlaceholderText(S::t("Search...", "بحث...") + QStringLiteral("..."));
    // In a right-to-left row the previous button stands on the right, so the two marks are swapped
    // to keep both pointing outwards.
    const bool rtl = S::layoutDirection() == Qt::RightToLeft;
    m_prev->setText(rtl ? QStringLiteral("›") : QStringLiteral("‹"));
    m_next->setText(rtl ? QStringLiteral("‹") : QStringLiteral("›"));
    // The cards and the empty text hold translated words and must be built again. Before the first
    // show there is no body yet, and while loading it holds only the spinner, which has no words.
    if (!m_loading && m_loadStarted)
        rebuildBody();
}
