/*
 * Shows the shop's printer records as cards and carries out what is asked of them. loadPrinters is
 * the one path by which records enter: it reads the rows into m_printers, rebuilds the cards and
 * lets refreshBody pick one of three bodies. A card only sends requests; the page answers them
 * through the database helper, the form or the printer check, and after a stored change loads
 * everything again instead of altering a card in place. m_loading and m_printers together decide
 * the visible body, so refreshBody has to follow a change to either.
 */
#include "screens/settings/printers_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/settings/printer_card.h"
#include "screens/settings/printer_check.h"
#include "screens/settings/printer_delete_dialog.h"
#include "screens/settings/printer_form.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/save_failure.h"
#include "utils/log_categories.h"
#include "widgets/floating_message.h"
#include "widgets/printing_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {
// The values are the indexes of the stacked widget: the constructor inserts each body at its value
// and refreshBody selects by it, so a new body needs both a value here and an insertWidget in the
// same order.
enum BodyPage { Loading, Empty, List };

// The button is made without a parent. The caller has to put it into a layout, which hands it to
// the page, and sets its text in retranslate.
QPushButton *addButton(const QString &name)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(PrintingIcons::icon(PrintingIcon::Add, Qt::white, 18));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                         " padding: 8px 20px; font-size: 14px; font-weight: 700; }")
                              .arg(Theme::cssColor(Theme::primary)));
    return button;
}

// Reads the exception text as UTF-8, so that Arabic or other non-Latin characters in it survive.
QString what(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}
} // namespace

PrintersPage::PrintersPage(AppProvider &app, SystemPrinters::Lister lister, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_lister(std::move(lister))
{
    setObjectName(QStringLiteral("printersPage"));

    // The header.
    m_headerIcon = new QLabel;
    m_title = new QLabel;
    m_title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700; color: %1;").arg(Theme::cssColor(Theme::primaryDark)));
    m_subtitle = new QLabel;
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_add = addButton(QStringLiteral("addPrinterButton"));
    connect(m_add, &QPushButton::clicked, this, &PrintersPage::showAddPrinterDialog);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(m_headerIcon);
    header->addLayout(titles, 1);
    header->addWidget(m_add);

    // The three bodies: loading, empty, list.
    m_body = new QStackedWidget;
    auto *loading = new QWidget;
    m_loadingText = new QLabel;
    m_loadingText->setObjectName(QStringLiteral("loadingText"));
    m_loadingText->setAlignment(Qt::AlignCenter);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new Spinner(Theme::primary, 40), 0, Qt::AlignHCenter);
    loadingLayout->addWidget(m_loadingText);
    // One part of the spare height goes above the spinner and two below, so the content sits above
    // the middle: of 300 spare pixels, 100 are above and 200 below. The empty state does the same.
    loadingLayout->addStretch(2);

    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyState"));
    m_emptyIcon = new QLabel;
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyTitle = new QLabel;
    m_emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_emptyText = new QLabel;
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_emptyAdd = addButton(QStringLiteral("emptyAddButton"));
    connect(m_emptyAdd, &QPushButton::clicked, this, &PrintersPage::showAddPrinterDialog);
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setSpacing(10);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(m_emptyIcon);
    emptyLayout->addWidget(m_emptyTitle);
    emptyLayout->addWidget(m_emptyText);
    emptyLayout->addSpacing(8);
    emptyLayout->addWidget(m_emptyAdd, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(2);

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("printerList"));
    m_cards = new QVBoxLayout(list);
    // The margin on the right keeps the cards clear of the vertical scroll bar.
    m_cards->setContentsMargins(0, 0, 6, 0);
    m_cards->setSpacing(12);
    auto *scroll = new QScrollArea;
    // The list takes the width of the viewport, which is why the horizontal scroll bar can be
    // switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list is matched by its object name; renaming it without changing this selector loses its
    // transparent background.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #printerList { background: transparent; }"));
    scroll->setWidget(list);

    m_body->insertWidget(Loading, loading);
    m_body->insertWidget(Empty, empty);
    m_body->insertWidget(List, scroll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addLayout(header);
    layout->addWidget(m_body, 1);

    // m_loading is still true here, so this sets the texts only and builds no cards.
    retranslate();
    // The first read follows the first drawing, which shows the loading state.
    QTimer::singleShot(0, this, &PrintersPage::loadPrinters);
}

// Runs for the first read and after each stored change. Both reads happen within this call, so the
// new cards are in place when it returns.
void PrintersPage::loadPrinters()
{
    m_loading = true;
    refreshBody();
    DatabaseService &service = m_app.databaseService();
    // Held in a local until the categories are there too: if reading those fails, m_printers still
    // matches the cards on the page.
    std::vector<PosPrinter> printers = service.rows().printers().find();
    // The categories are kept between reloads. While the stored list is empty it is read again
    // each time, so categories added later are picked up until the first successful non-empty
    // read; after that, changes to them do not reach this page.
    if (m_categories.empty()) {
        try {
            m_categories = service.rows().categories().find();
        } catch (const std::exception &e) {
            qCWarning(lcSettings, "Error loading categories: %s", e.what());
            m_loading = false;
            refreshBody();
            return;
        }
    }
    m_printers = std::move(printers);
    m_loading = false;
    rebuildCards();
    refreshBody();
}

// Replaces all cards with new ones made from m_printers and m_categories, without touching the
// database. Both have to be set before the call.
void PrintersPage::rebuildCards()
{
    // Taking item 0 until nothing is left also removes the stretch added at the end, which has no
    // widget. Otherwise each rebuild would leave another stretch behind.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // A rebuild can be started by a signal of one of these very cards (setPrimaryRequested
            // leads to setPrimary and loadPrinters), so the card must outlive the call and is
            // deleted later. Until then it is hidden and loses its name, so that a search by
            // object name does not find the outgoing card.
            old->hide();
            old->setObjectName(QString());
            old->deleteLater();
        }
        // Deleting a layout item does not delete its widget, so the two are released separately.
        delete item;
    }
    for (const PosPrinter &printer : m_printers) {
        auto *card = new PrinterCard(printer, m_categories);
        // Each handler holds its own copy of the record. A reference into m_printers would dangle
        // once a reload replaces the vector.
        connect(card, &PrinterCard::setPrimaryRequested, this, [this, printer] { setPrimary(printer); });
        connect(card, &PrinterCard::editRequested, this, [this, printer] { showEditPrinterDialog(printer); });
        connect(card, &PrinterCard::testRequested, this, [this, printer] { testPrinter(printer); });
        connect(card, &PrinterCard::deleteRequested, this, [this, printer] { deletePrinter(printer); });
        m_cards->addWidget(card);
    }
    // Takes up the spare height, so that a few cards stay at the top at their own height.
    m_cards->addStretch(1);
}

void PrintersPage::refreshBody()
{
    // Loading comes first: while it is set, an empty m_printers means that nothing has been read
    // yet, not that there are no printers.
    m_body->setCurrentIndex(m_loading ? Loading : m_printers.empty() ? Empty : List);
}

// Opens the form for a new record (nullopt) or an existing one. The form stores the record itself,
// so the page only has to load again once it reports a save.
void PrintersPage::openForm(std::optional<PosPrinter> printer)
{
    auto *form = new PrinterForm(m_app, std::move(printer), m_categories, m_lister, this);
    connect(form, &PrinterForm::printerSaved, this, [this] { loadPrinters(); });
    form->open();
}

void PrintersPage::showAddPrinterDialog()
{
    openForm(std::nullopt);
}

void PrintersPage::showEditPrinterDialog(const PosPrinter &printer)
{
    openForm(printer);
}

void PrintersPage::setPrimary(const PosPrinter &printer)
{
    try {
        // The id is optional in the record; one without an id is passed on as an empty string.
        m_app.databaseService().posPrinterHelper().setPrimaryPrinter(printer.id.value_or(QString()));
        showSuccess(printer.name + QLatin1Char(' ') + S::t("set as primary printer", "تم تعيين كطابعة رئيسية"));
        loadPrinters();
    } catch (const std::exception &e) {
        showError(SaveFailure::textOr(e, [](const std::exception &refusal) {
            return S::t("Error setting primary printer", "خطأ في تعيين الطابعة الرئيسية") + QStringLiteral(": ")
                   + what(refusal);
        }));
    }
}

// Checks the record as stored, with its name, address and type, and changes nothing, so no reload
// follows.
void PrintersPage::testPrinter(const PosPrinter &printer)
{
    try {
        // The answer may come after the page has been closed. The guarded pointer is then null and
        // the answer is dropped.
        QPointer<PrintersPage> self(this);
        PrinterCheck::run(m_app, printer.name, printer.address, printer.type, this, [self](const PrinterCheck::Answer &answer) {
            if (!self)
                return;
            if (answer.ok)
                self->showSuccess(PrinterCheck::message(answer));
            else
                self->showError(PrinterCheck::message(answer));
        });
    } catch (const std::exception &e) {
        showError(S::t("Error testing printer", "خطأ في اختبار الطابعة") + QStringLiteral(": ") + what(e));
    }
}

void PrintersPage::deletePrinter(const PosPrinter &printer)
{
    auto *dialog = new PrinterDeleteDialog(printer.name, this);
    // The record is copied because the dialog is answered after this method has returned. A dialog
    // closed without an answer gives nullopt, which counts as a refusal just like false.
    connect(dialog, &OverlayDialog::closedWith, this, [this, printer](std::optional<bool> answer) {
        if (!answer.value_or(false))
            return;
        try {
            m_app.databaseService().posPrinterHelper().deletePosPrinter(printer);
            showSuccess(S::t("Printer deleted successfully", "تم حذف الطابعة بنجاح"));
            loadPrinters();
        } catch (const std::exception &e) {
            showError(SaveFailure::textOr(e, [](const std::exception &refusal) {
                return S::t("Error deleting printer", "خطأ في حذف الطابعة") + QStringLiteral(": ") + what(refusal);
            }));
        }
    });
    dialog->open();
}

void PrintersPage::showSuccess(const QString &text)
{
    FloatingMessage::show(this, text, FloatingMessage::Kind::Success);
}

void PrintersPage::showError(const QString &text)
{
    // A failure stays until it is read.
    FloatingMessage::show(this, text, FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
}

void PrintersPage::retranslate()
{
    // The pixmaps are drawn for the screen's pixel ratio at this moment, so they are made anew
    // here together with the texts.
    const qreal dpr = devicePixelRatioF();
    m_headerIcon->setPixmap(PrintingIcons::pixmap(PrintingIcon::Printer, Theme::primary, 34, dpr));
    m_title->setText(S::t("Printer Settings", "إعدادات الطابعة"));
    m_subtitle->setText(S::t("Manage your POS printers", "إدارة طابعات نقاط البيع"));
    m_add->setText(S::t("Add", "إضافة"));
    m_loadingText->setText(S::t("Loading printers...", "تحميل الطابعات..."));
    m_emptyIcon->setPixmap(PrintingIcons::pixmap(PrintingIcon::PrinterOff, Theme::shade(Swatch::Grey, 400), 72, dpr));
    m_emptyTitle->setText(S::t("No printers configured", "لا توجد طابعات مهيأة"));
    m_emptyText->setText(S::t("Add your first printer to get started", "أضف طابعتك الأولى للبدء"));
    m_emptyAdd->setText(S::t("Add", "إضافة"));
    // The cards take the new language by being built again. During a load they are left alone,
    // because loadPrinters builds them at its end.
    if (!m_loading)
        rebuildCards();
}
