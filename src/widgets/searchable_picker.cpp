/*
 * Shows a one-line field that opens a searchable list dialog and takes over the entry picked
 * there. The field passes the dialog a set of callbacks; the dialog calls the filter with the
 * search text, gets back only a row count, and has the rows painted by index. A click or Enter
 * goes through the dialog's pick, whose signal makes the field choose the entry before the dialog
 * closes. The search text is written back to the field at each change, so the next dialog starts
 * from it. The callbacks check that the field still exists, because the dialog hangs on the window
 * and not on the field.
 */
#include "widgets/searchable_picker.h"

#include "l10n/s.h"
#include "widgets/form_parts.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using Theme::Swatch;

// A list model of nothing but a row count: the rows are drawn by the caller.
class SearchablePickerModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Resets the model even when the count stays the same: two searches with 5 matches each can
    // stand for different entries, and the reset makes the view draw them afresh.
    void setCount(int count)
    {
        beginResetModel();
        m_count = count;
        endResetModel();
    }
    // A valid parent asks for the children of a row; a flat list has none.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_count; }
    // Empty for each role, as the delegate draws rows through the source and does not read the
    // model's data.
    QVariant data(const QModelIndex &, int) const override { return {}; }

private:
    int m_count = 0;
};

namespace {

// Draws each row by handing its index and state to the source's paint callback, without the
// standard item drawing of the base class.
class SearchablePickerDelegate : public QStyledItemDelegate
{
public:
    SearchablePickerDelegate(const SearchablePickerDialog::Source *source, QObject *parent)
        : QStyledItemDelegate(parent), m_source(source)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        PickerEntryState state;
        // Without an isChosen callback no row counts as chosen.
        state.chosen = m_source->isChosen && m_source->isChosen(index.row());
        state.hovered = option.state.testFlag(QStyle::State_MouseOver);
        state.direction = option.direction;
        // The callback may change pen, font or clipping; save and restore keep that from leaking
        // into the next row, as the view uses one painter for them.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (m_source->paint)
            m_source->paint(*painter, option.rect, index.row(), state);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The row height is the source's; the list is set to uniform sizes, so a height that
        // differs between entries would not be honoured.
        return QSize(100, m_source->entryHeight);
    }

private:
    // Not owned: the address of the dialog's own m_source member, which has to stay in place as
    // long as the list paints.
    const SearchablePickerDialog::Source *m_source;
};

} // namespace

// Builds header, search box, list and "no results" label, then fills them. The order at the end
// matters: seed the search text, connect the signals, then call refresh and retranslate.
SearchablePickerDialog::SearchablePickerDialog(Source source, QWidget *parent)
    : OverlayDialog(parent)
    , m_source(std::move(source))
    , m_model(new SearchablePickerModel(this))
    , m_title(new QLabel)
    , m_search(new QLineEdit)
    , m_list(new QListView)
    , m_empty(new QLabel)
{
    setObjectName(QStringLiteral("searchablePicker"));
    setCardWidthRange(320, kWidth);
    setOpeningAnimation(250, QEasingCurve::OutCubic, 0.95, 250, QEasingCurve::OutCubic);
    card()->setMaximumHeight(kMaxHeight);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 12px; }"));
    // Reads m_source, since the parameter has been moved from by now. An invalid colour stands for
    // the theme's primary.
    const QColor band = m_source.band.isValid() ? m_source.band : Theme::primary;

    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("pickerHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#pickerHeader { background: %1; border-top-left-radius: 12px;"
                                         " border-top-right-radius: 12px; }")
                              .arg(Theme::cssColor(band)));
    m_title->setObjectName(QStringLiteral("pickerTitle"));
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: 700; background: transparent;"));
    auto *close = new QPushButton(QStringLiteral("×"));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFixedSize(32, 32);
    close->setFocusPolicy(Qt::NoFocus);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255, 255, 255, 40); border: none;"
                                        " border-radius: 16px; font-size: 20px; padding: 0 0 3px 0; }"
                                        "QPushButton:hover { background: rgba(255, 255, 255, 80); }"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(18, 12, 12, 12);
    headerLayout->addWidget(m_title, 1);
    headerLayout->addWidget(close);

    m_search->setObjectName(QStringLiteral("pickerSearch"));
    m_search->addAction(LineIcons::icon(LineIcon::Search, Theme::shade(Swatch::Grey, 600), 20), QLineEdit::LeadingPosition);
    // The focused border is 1px wider and the padding 1px smaller, so the text does not jump: 1 +
    // 8 = 2 + 7 above and below, 1 + 10 = 2 + 9 at the sides.
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid %1; border-radius: 10px;"
                                           " padding: 8px 10px; font-size: 14px; }"
                                           "QLineEdit:focus { border: 2px solid %2; padding: 7px 9px; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300)), Theme::cssColor(band)));

    m_list->setObjectName(QStringLiteral("pickerList"));
    m_list->setModel(m_model);
    // The delegate gets the member's address and not that of the constructor's parameter, which is
    // gone once the constructor returns.
    m_list->setItemDelegate(new SearchablePickerDelegate(&m_source, m_list));
    m_list->setMouseTracking(true);
    m_list->viewport()->setAttribute(Qt::WA_Hover); // entries light up under the pointer
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Neither the list nor the close button takes the focus, so a click on them leaves the typing
    // in the search box.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setStyleSheet(QStringLiteral("QListView { background: white; }"));
    // A steady height while the entries change under the search.
    m_list->setMinimumHeight(qMin(7 * m_source.entryHeight, kMaxHeight - 150));

    m_empty->setObjectName(QStringLiteral("pickerEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; padding: 24px;")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_empty->hide();

    auto *body = new QVBoxLayout;
    body->setContentsMargins(14, 12, 14, 12);
    body->setSpacing(8);
    body->addWidget(m_search);
    body->addWidget(m_list, 1);
    body->addWidget(m_empty);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body, 1);

    // Set before textChanged is connected, so restoring the earlier search neither filters twice
    // nor reports itself as a change.
    m_search->setText(m_source.search);
    connect(close, &QPushButton::clicked, this, [this] { done(NoValue); });
    // Also fires when code changes the text, as clearSearch does. The list is refreshed first, so
    // searchChanged runs with the new matches in place.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        refresh();
        if (m_source.searchChanged)
            m_source.searchChanged(text);
    });
    // Enter in the search box picks the first entry left.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { pick(0); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { pick(index.row()); });
    // The first fill. It comes after the layouts are attached to the card, because showing a label
    // or list that has no parent yet would open it as a window of its own.
    refresh();
    retranslate();
}

SearchablePickerDialog::~SearchablePickerDialog() = default;

int SearchablePickerDialog::entryCount() const
{
    return m_model->rowCount();
}

QString SearchablePickerDialog::title() const
{
    return m_title->text();
}

// Asks the title callback again for the current language and repaints the visible rows. The filter
// is not run again, so the row count stays as it was.
void SearchablePickerDialog::retranslate()
{
    m_title->setText(m_source.title ? m_source.title() : QString());
    m_search->setPlaceholderText(S::t("Search...", "بحث..."));
    m_empty->setText(S::t("No results found", "لا توجد نتائج"));
    m_list->viewport()->update();
}

// Runs the filter and shows either the list or the "no results" label, never both. Row indexes run
// from 0 to count - 1 of this latest filter call, so a kept index loses its meaning at the next
// one. Without a filter the count is 0.
void SearchablePickerDialog::refresh()
{
    const int count = m_source.filter ? m_source.filter(m_search->text()) : 0;
    m_model->setCount(count);
    m_empty->setVisible(count == 0);
    m_list->setVisible(count > 0);
}

// Refuses an index outside the current rows, which covers Enter on an empty list: pick(0) with 0
// entries does nothing. With 3 entries 0 to 2 pass. The closed check keeps a further click from
// picking a second time.
void SearchablePickerDialog::pick(int index)
{
    if (isClosed() || index < 0 || index >= entryCount())
        return;
    // Emitted before done, so the receiver handles the index while the filter result it refers to
    // is still the current one.
    Q_EMIT picked(index);
    done(True);
}

// Lays out caption, box and error label. The shown text, and whether the clear button or the arrow
// stands beside it, are settled in showSelection, which runs from the setters and retranslate and
// not from here.
SearchablePickerField::SearchablePickerField(QWidget *parent)
    : QWidget(parent)
    , m_captionLabel(new QLabel)
    , m_box(new QFrame)
    , m_text(new QLabel)
    , m_clear(new QPushButton(QStringLiteral("×")))
    , m_arrow(new QLabel)
    , m_error(FormParts::errorLabel(QStringLiteral("pickerError")))
{
    m_captionLabel->setObjectName(QStringLiteral("pickerCaption"));
    m_captionLabel->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 600; color: %1;")
                                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    m_box->setObjectName(QStringLiteral("pickerBox"));
    m_box->setCursor(Qt::PointingHandCursor);
    m_box->setMinimumHeight(42);
    m_box->setAttribute(Qt::WA_Hover);
    // A QFrame has no clicked signal, so the box's mouse releases are caught in eventFilter.
    m_box->installEventFilter(this);
    m_box->setStyleSheet(QStringLiteral("QFrame#pickerBox { background: white; border: 1px solid %1; border-radius: 8px; }"
                                        "QFrame#pickerBox:hover { border: 1px solid %2; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)), Theme::cssColor(Theme::primary)));
    m_text->setObjectName(QStringLiteral("pickerText"));
    // Keeps a name containing characters such as "<" from being read as rich text.
    m_text->setTextFormat(Qt::PlainText);
    // The text's own width is ignored, so a long name is cut off instead of widening the form.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_text->setStyleSheet(QStringLiteral("background: transparent; border: none; font-size: 14px;"));
    m_clear->setObjectName(QStringLiteral("pickerClear"));
    m_clear->setFixedSize(26, 26);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 13px;"
                                          " font-size: 17px; padding: 0 0 2px 0; }"
                                          "QPushButton:hover { background: %3; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700)),
                                    Theme::cssColor(Theme::shade(Swatch::Grey, 200)),
                                    Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_arrow->setObjectName(QStringLiteral("pickerArrow"));
    m_arrow->setPixmap(LineIcons::pixmap(LineIcon::ExpandMore, Theme::shade(Swatch::Grey, 700), 22));
    m_arrow->setStyleSheet(QStringLiteral("background: transparent; border: none;"));

    auto *boxLayout = new QHBoxLayout(m_box);
    boxLayout->setContentsMargins(12, 4, 8, 4);
    boxLayout->setSpacing(6);
    boxLayout->addWidget(m_text, 1);
    boxLayout->addWidget(m_clear);
    boxLayout->addWidget(m_arrow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_captionLabel);
    layout->addWidget(m_box);
    layout->addWidget(m_error);

    connect(m_clear, &QPushButton::clicked, this, [this] { clearSelection(); });
}

// The dialog has the window as its parent and would stay open after the field is gone, so it is
// closed here without a pick.
SearchablePickerField::~SearchablePickerField()
{
    if (m_dialog)
        m_dialog->done(OverlayDialog::NoValue);
}

// Takes a function and not a text, so that retranslate can ask for the caption again after a
// language change. The dialog falls back on it for its title.
void SearchablePickerField::setCaption(std::function<QString()> caption)
{
    m_caption = std::move(caption);
    retranslate();
}

void SearchablePickerField::setHint(std::function<QString()> hint)
{
    m_hint = std::move(hint);
    showSelection();
}

void SearchablePickerField::setCaptionShown(bool shown)
{
    m_captionShown = shown;
    retranslate();
}

// An empty text hides the label and brings back the normal border colours. The whole style sheet
// is replaced, so its border width and radius have to match those set in the constructor.
void SearchablePickerField::setError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
    m_box->setStyleSheet(QStringLiteral("QFrame#pickerBox { background: white; border: 1px solid %1; border-radius: 8px; }"
                                        "QFrame#pickerBox:hover { border: 1px solid %2; }")
                             .arg(Theme::cssColor(text.isEmpty() ? Theme::shade(Swatch::Grey, 400) : Theme::shade(Swatch::Red, 700)),
                                  Theme::cssColor(text.isEmpty() ? Theme::primary : Theme::shade(Swatch::Red, 700))));
}

QString SearchablePickerField::error() const
{
    // isHidden tells whether the label itself was hidden, so an error is reported even while the
    // field's window is not on screen; isVisible would be false there.
    return m_error->isHidden() ? QString() : m_error->text();
}

// Empty without a selection, so that the hint standing in the same label is not taken for a chosen
// value.
QString SearchablePickerField::shownText() const
{
    return hasSelection() ? m_text->text() : QString();
}

void SearchablePickerField::retranslate()
{
    const QString caption = m_caption ? m_caption() : QString();
    m_captionLabel->setText(caption);
    m_captionLabel->setVisible(m_captionShown && !caption.isEmpty());
    m_clear->setToolTip(S::t("Clear", "مسح"));
    showSelection();
}

// Shows the selection in dark grey with the clear button, or the hint in lighter grey with the
// arrow. It has to be called after each change of the selection, since the label holds a copy of
// the text. AlignAbsolute is needed because Qt otherwise mirrors left and right in a right-to-left
// layout, which would undo the side chosen here.
void SearchablePickerField::showSelection()
{
    const bool chosen = hasSelection();
    m_text->setText(chosen ? selectionText() : (m_hint ? m_hint() : QString()));
    m_text->setStyleSheet(QStringLiteral("background: transparent; border: none; font-size: 14px; color: %1;")
                              .arg(Theme::cssColor(chosen ? Theme::shade(Swatch::Grey, 900) : Theme::shade(Swatch::Grey, 500))));
    m_clear->setVisible(chosen);
    m_arrow->setVisible(!chosen);
    // Names in either script start at the reading-start side.
    m_text->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                         | (S::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

bool SearchablePickerField::eventFilter(QObject *watched, QEvent *event)
{
    // Releases over the text or the arrow arrive here too, as labels pass unused mouse events to
    // their parent; the clear button keeps its own.
    if (watched == m_box && event->type() == QEvent::MouseButtonRelease && isEnabled()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A press dragged off the box and let go outside does not open the dialog.
        if (mouse->button() == Qt::LeftButton && m_box->rect().contains(mouse->position().toPoint()))
            openDialog();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns the dialog already open, so repeated clicks do not stack a second one. Otherwise it
// builds the source, whose height, band colour and search text are copied now; later changes to
// these members reach the next dialog.
SearchablePickerDialog *SearchablePickerField::openDialog()
{
    if (m_dialog && !m_dialog->isClosed())
        return m_dialog;
    // The callbacks hold this guarded pointer, which turns null with the field; a dialog that
    // still repaints after that gets an empty title, no rows and no painting.
    QPointer<SearchablePickerField> self(this);
    SearchablePickerDialog::Source source;
    source.title = [self] {
        if (!self)
            return QString();
        if (self->m_dialogTitle)
            return self->m_dialogTitle();
        return self->m_caption ? self->m_caption() : QString();
    };
    source.filter = [self](const QString &search) { return self ? self->filterEntries(search) : 0; };
    source.paint = [self](QPainter &painter, const QRect &rect, int index, const PickerEntryState &state) {
        if (self)
            self->paintEntry(painter, rect, index, state);
    };
    source.isChosen = [self](int index) { return self && self->entryIsChosen(index); };
    source.entryHeight = m_entryHeight;
    source.band = m_band;
    source.search = m_searchText;
    // Remembers the search while it is typed, so it survives however the dialog is closed.
    source.searchChanged = [self](const QString &search) {
        if (self)
            self->m_searchText = search;
    };
    auto *dialog = new SearchablePickerDialog(std::move(source), window());
    connect(dialog, &SearchablePickerDialog::picked, this, [this](int index) { chooseEntry(index); });
    m_dialog = dialog;
    dialog->open();
    return dialog;
}

// Forgets the remembered search and empties the box of a dialog still there. Clearing just the
// member would not last: the next key typed in that dialog would write its old text back.
void SearchablePickerField::clearSearch()
{
    m_searchText.clear();
    if (m_dialog)
        m_dialog->searchField()->clear();
}
