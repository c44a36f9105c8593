/*
 * Shows the categories with check marks, lets the user change which ids are selected and reports
 * the result through a signal. The constructor builds the fixed frame of header, scroll area and
 * footer; retranslate() then sets the wording and calls refreshRows() for the list. A tap goes
 * through toggle(), which changes m_selected and rebuilds the rows, so ticks and count are drawn
 * from that one list and no row holds a state of its own. Done emits the list before closing,
 * while the other two buttons close with NoValue.
 */
#include "screens/settings/category_selection_dialog.h"

#include "l10n/s.h"
#include "widgets/printing_icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme::Swatch;

// m_list is declared before m_rows in the class, so it exists when the row layout is constructed
// on it; keep that order. The widgets start without a parent and get one when their layout is
// installed on card() or, for m_list, when the scroll area takes it.
CategorySelectionDialog::CategorySelectionDialog(const std::vector<Category> &categories, const QStringList &selected,
                                                 QWidget *parent)
    : OverlayDialog(parent)
    , m_categories(categories)
    , m_selected(selected)
    , m_headerIcon(new QLabel)
    , m_title(new QLabel)
    , m_close(new QPushButton)
    , m_list(new QWidget)
    , m_rows(new QVBoxLayout(m_list))
    , m_count(new QLabel)
    , m_cancel(new QPushButton)
    , m_done(new QPushButton)
{
    setObjectName(QStringLiteral("categorySelectionDialog"));
    setCardWidthRange(400, 500);
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(Theme::cssColor(Theme::primaryDark)));
    m_headerIcon->setPixmap(PrintingIcons::pixmap(PrintingIcon::Category, Theme::primary, 24, devicePixelRatioF()));
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFlat(true);
    m_close->setFixedSize(32, 32);
    m_close->setIcon(PrintingIcons::icon(PrintingIcon::Close, Theme::shade(Swatch::Grey, 700), 18));
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(m_headerIcon);
    header->addWidget(m_title, 1);
    header->addWidget(m_close);

    m_list->setObjectName(QStringLiteral("categoryList"));
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of m_list, which already has its layout by now; with a
    // layout added only afterwards the list could stay invisible. Being resizable, the list
    // follows the width of the area, and rows beyond the height limit are reached by scrolling.
    scroll->setWidget(m_list);
    scroll->setMaximumHeight(340);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #categoryList { background: white; }"));

    m_count->setObjectName(QStringLiteral("selectedCount"));
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_done->setObjectName(QStringLiteral("doneButton"));
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 8px; padding: 8px 18px; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    m_done->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                         " padding: 8px 22px; font-weight: 700; }")
                              .arg(Theme::cssColor(Theme::primary)));
    auto *footer = new QHBoxLayout;
    footer->addWidget(m_count, 1);
    footer->addWidget(m_cancel);
    footer->addWidget(m_done);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(scroll, 1);
    layout->addLayout(footer);

    connect(m_close, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_done, &QPushButton::clicked, this, [this] {
        // A click that arrives after closing must not report the selection a second time.
        if (isClosed())
            return;
        Q_EMIT selectionDone(m_selected);
        done(True);
    });
    retranslate();
}

// An id that is removed loses its place: with A and B selected, a tap on A leaves B, and another
// tap on A gives B, A.
void CategorySelectionDialog::toggle(const QString &id)
{
    if (m_selected.contains(id))
        m_selected.removeOne(id);
    else
        m_selected.append(id);
    refreshRows();
}

// Rebuilds the whole list from m_categories and m_selected instead of altering single rows, so one
// method serves a changed selection and a changed language alike.
void CategorySelectionDialog::refreshRows()
{
    // takeAt() hands over the layout item, which is therefore deleted here, but the widget stays a
    // child of m_list. It may be the very button whose click led here through toggle(), so it is
    // deleted later, from the event loop. Until then it is hidden, and its name is cleared so that
    // a search by object name finds the new row.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->setObjectName(QString());
            old->deleteLater();
        }
        delete item;
    }
    const qreal dpr = devicePixelRatioF();
    // The placeholder goes into the same layout as the rows, so the next rebuild clears it in the
    // same way.
    if (m_categories.empty()) {
        auto *icon = new QLabel;
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(PrintingIcons::pixmap(PrintingIcon::Category, Theme::shade(Swatch::Grey, 400), 64, dpr));
        auto *text = new QLabel(S::t("No categories available", "لا توجد فئات متاحة"));
        text->setObjectName(QStringLiteral("noCategories"));
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
        m_rows->addSpacing(20);
        m_rows->addWidget(icon);
        m_rows->addWidget(text);
        m_rows->addSpacing(20);
    } else {
        for (const Category &category : m_categories) {
            const QString id = category.id.value_or(QString());
            const bool ticked = m_selected.contains(id);
            auto *row = new QPushButton;
            row->setObjectName(QStringLiteral("categoryRow_") + id);
            row->setCursor(Qt::PointingHandCursor);
            row->setIcon(PrintingIcons::icon(ticked ? PrintingIcon::CheckBoxOn : PrintingIcon::CheckBoxOff,
                                             ticked ? Theme::primary : Theme::shade(Swatch::Grey, 600), 22));
            row->setIconSize(QSize(22, 22));
            row->setText(category.displayName());
            // The text side is picked from the layout direction, so names start at the right edge
            // in a right-to-left layout.
            row->setStyleSheet(QStringLiteral("QPushButton { text-align: %1; border: none; border-radius: 8px; padding: 8px 10px;"
                                              " font-size: 14px; background: %2; }"
                                              "QPushButton:hover { background: %3; }")
                                   .arg(layoutDirection() == Qt::RightToLeft ? QStringLiteral("right") : QStringLiteral("left"),
                                        Theme::cssColor(ticked ? Theme::shade(Swatch::Blue, 50) : QColor(Qt::white)),
                                        Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
            // The id is captured by value, because the loop's variables are gone when the click
            // comes.
            connect(row, &QPushButton::clicked, this, [this, id] { toggle(id); });
            m_rows->addWidget(row);
        }
        // Takes the spare height, so a few rows stay together at the top.
        m_rows->addStretch(1);
    }
    m_count->setText(QString::number(m_selected.size()) + QLatin1Char(' ') + S::t("selected", "تم اختياره"));
}

void CategorySelectionDialog::retranslate()
{
    m_title->setText(S::t("Select Categories", "اختيار الفئات"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_done->setText(S::t("Done", "تم"));
    refreshRows();
}
