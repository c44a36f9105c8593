#include "widgets/change_quantity.h"

#include "widgets/theme.h"
#include "l10n/s.h"
#include "widgets/form_parts.h"
#include "widgets/glyphs.h"
#include "widgets/key_pad.h"
#include "widgets/number_entry.h"
#include "services/helpers/document_support.h"
#include "utils/amount_limit.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTimer>

#include <cmath>

using Theme::Swatch;

ChangeQuantity::ChangeQuantity(const QString &title, double value, bool isPrice, QWidget *parent)
    : OverlayDialog(parent)
    , m_titleText(title)
    , m_value(value)
    , m_isPrice(isPrice)
    , m_headerIcon(new QLabel)
    , m_title(new QLabel)
    , m_subtitle(new QLabel)
    , m_close(new QPushButton)
    , m_fieldFrame(new QFrame)
    , m_fieldIcon(new QLabel)
    , m_field(new QLineEdit)
    , m_clear(new QPushButton)
    , m_error(new QLabel)
    , m_currentRow(new QFrame)
    , m_currentIcon(new QLabel)
    , m_current(new QLabel)
    , m_keyPad(new KeyPad)
    , m_cancel(new QPushButton)
    , m_confirm(new QPushButton)
    , m_errorTime(new QTimer(this))
{
    setObjectName(QStringLiteral("changeQuantity"));
    setCardWidthRange(420, 480);
    setOpeningAnimation(300, QEasingCurve::OutCubic, 0.8, 300, QEasingCurve::OutBack);
    card()->setMaximumHeight(600);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 20px; }"));

    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("quantityHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#quantityHeader { background: %1; border-top-left-radius: 20px;"
                                         " border-top-right-radius: 20px; }")
                              .arg(Theme::cssColor(accentColor())));
    m_headerIcon->setFixedSize(44, 44);
    m_headerIcon->setAlignment(Qt::AlignCenter);
    m_headerIcon->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 50); border-radius: 12px;"));
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 700; background: transparent;"));
    m_subtitle->setObjectName(QStringLiteral("dialogSubtitle"));
    m_subtitle->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 210); font-size: 13px; background: transparent;"));
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setText(QStringLiteral("×"));
    m_close->setFixedSize(34, 34);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255, 255, 255, 40); border: none;"
                                          " border-radius: 17px; font-size: 22px; padding: 0 0 3px 0; }"
                                          "QPushButton:hover { background: rgba(255, 255, 255, 80); }"));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(20, 16, 16, 16);
    headerLayout->setSpacing(12);
    headerLayout->addWidget(m_headerIcon);
    headerLayout->addLayout(titles, 1);
    headerLayout->addWidget(m_close, 0, Qt::AlignTop);

    m_fieldFrame->setObjectName(QStringLiteral("fieldFrame"));
    m_field->setObjectName(QStringLiteral("valueField"));
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setPlaceholderText(isPrice ? QStringLiteral("0.00") : QStringLiteral("0"));
    // The number as the field's rule writes it (a price worked out from its tax may have
    // more decimals than can be typed); confirmed untouched, it is the number itself.
    m_startText = initialText(value);
    if (!NumberEntry(maxDecimals()).accepts(m_startText))
        m_startText = NumberEntry::text(value, maxDecimals());
    m_field->setText(m_startText);
    m_field->setLayoutDirection(Qt::LeftToRight);
    m_entry = NumberEntry::install(m_field, maxDecimals());
    // What the field does not take is told on the error line, under the field.
    m_entry->setTellsRefusals(false);
    connect(m_entry, &NumberEntry::refused, this, &ChangeQuantity::showEntryRefusal);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setFixedSize(32, 32);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: 16px; background: transparent; }"
                                          "QPushButton:hover { background: %1; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
    auto *fieldLayout = new QHBoxLayout(m_fieldFrame);
    fieldLayout->setContentsMargins(14, 6, 8, 6);
    fieldLayout->setSpacing(8);
    fieldLayout->addWidget(m_fieldIcon);
    fieldLayout->addWidget(m_field, 1);
    fieldLayout->addWidget(m_clear);

    m_error->setObjectName(QStringLiteral("errorLabel"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 500;")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Red, 700))));
    // Two lines of its own whether it shows or not: the keypad and Confirm never move.
    m_error->setWordWrap(true);
    FormParts::keepRoom(m_error, 2);
    m_error->hide();

    m_currentRow->setObjectName(QStringLiteral("currentRow"));
    m_current->setObjectName(QStringLiteral("currentLabel"));
    m_current->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    auto *currentLayout = new QHBoxLayout(m_currentRow);
    currentLayout->setContentsMargins(0, 0, 0, 0);
    currentLayout->setSpacing(6);
    currentLayout->addStretch(1);
    currentLayout->addWidget(m_currentIcon);
    currentLayout->addWidget(m_current);
    currentLayout->addStretch(1);
    // Hidden, never shown: shown before it has a parent it would open as a window.
    if (value <= 0)
        m_currentRow->hide();

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    for (QPushButton *button : {m_cancel, m_confirm}) {
        button->setMinimumHeight(46);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(20, 20));
    }
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                                           " font-size: 15px; font-weight: 600; padding: 6px 14px; }"
                                           "QPushButton:hover { background: %3; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200)),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 800)),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    // Disabled (a number refused) it is grey: it does nothing and looks it.
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
                                            " font-size: 15px; font-weight: 700; padding: 6px 14px; }"
                                            "QPushButton:hover { background: %2; }"
                                            "QPushButton:disabled { background: %3; }")
                                 .arg(Theme::cssColor(accentColor()), Theme::cssColor(accentColor().darker(115)),
                                      Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    QHBoxLayout *footer = FormParts::footerRow(m_cancel, m_confirm, {});

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(12);
    body->addWidget(m_fieldFrame);
    body->addWidget(m_error);
    body->addWidget(m_currentRow);
    body->addWidget(m_keyPad);
    body->addLayout(footer);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body);

    // A refusal at Confirm shows in the error look for half a second; the card stands
    // still (a shaken card moved under the hand).
    m_errorTime->setObjectName(QStringLiteral("errorTime"));
    m_errorTime->setSingleShot(true);
    m_errorTime->setInterval(500);
    connect(m_errorTime, &QTimer::timeout, this, [this] {
        // A refused number keeps its refusal in sight until it is changed, and so does
        // what was typed after a refused key.
        if (!m_refused && !typedOverRefusal())
            setHasError(false);
    });

    connect(m_keyPad, &KeyPad::numberPressed, this, &ChangeQuantity::onDigit);
    connect(m_keyPad, &KeyPad::decimalPressed, this, &ChangeQuantity::onDecimal);
    connect(m_keyPad, &KeyPad::clearPressed, this, &ChangeQuantity::onClear);
    connect(m_clear, &QPushButton::clicked, this, &ChangeQuantity::onClear);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        // A number that cannot be taken is refused as soon as it is typed, and stays
        // refused in sight until it is changed.
        m_refused.reset();
        m_entryRefusal.clear();
        if (const std::optional<double> number = NumberEntry::read(text); number && !refusalOf(*number).isEmpty())
            m_refused = number;
        m_error->setText(errorText());
        m_errorTime->stop();
        setHasError(m_refused.has_value() || typedOverRefusal());
        // A refused number cannot be confirmed, and Confirm says so by its look.
        m_confirm->setEnabled(!m_refused && !typedOverRefusal());
    });
    connect(m_field, &QLineEdit::returnPressed, this, &ChangeQuantity::validateAndSubmit);
    connect(m_confirm, &QPushButton::clicked, this, &ChangeQuantity::validateAndSubmit);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_close, &QPushButton::clicked, this, [this] { done(NoValue); });

    m_clear->setVisible(!m_field->text().isEmpty());
    retranslate();
}

QString ChangeQuantity::initialText(double value)
{
    if (!std::isfinite(value))
        return QString();
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QColor ChangeQuantity::accentColor() const
{
    if (m_isPrice)
        return Theme::main(Swatch::Green);
    if (m_titleText.contains(QStringLiteral("tax"), Qt::CaseInsensitive))
        return Theme::main(Swatch::Orange);
    return Theme::main(Swatch::Blue);
}

void ChangeQuantity::retranslate()
{
    m_title->setText(m_titleText);
    m_subtitle->setText(m_isPrice ? S::t("Enter price amount", "أدخل السعر") : S::t("Enter quantity value", "أدخل الكمية"));
    m_error->setText(errorText());
    m_current->setText(S::t("Current", "حالي") + QStringLiteral(": ") + initialText(m_value));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_confirm->setText(S::t("Confirm", "تأكيد"));
    refreshLook();
}

void ChangeQuantity::showEvent(QShowEvent *event)
{
    OverlayDialog::showEvent(event);
    m_field->setFocus();
    m_field->selectAll();
}

void ChangeQuantity::changeEvent(QEvent *event)
{
    OverlayDialog::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        refreshLook();
}

void ChangeQuantity::onDigit(int digit)
{
    m_field->setFocus();
    // At the end of the text, as the mode's rule takes it: a decimal too many is not
    // taken, and says so, and nothing typed is rewritten.
    m_entry->typeKey(m_field->text() + QString::number(digit));
}

void ChangeQuantity::onDecimal()
{
    m_field->setFocus();
    // A second point changes nothing.
    if (!m_field->text().contains(QLatin1Char('.')))
        m_entry->typeKey(m_field->text() + QLatin1Char('.'));
}

void ChangeQuantity::showEntryRefusal(const QString &reason)
{
    if (reason.isEmpty() || isClosed())
        return;
    // The field keeps its text, and its look: the line says why until the field changes,
    // or, for a key, until it is cleared back to what it holds now (the field's rule holds).
    m_entryRefusal = reason;
    m_error->setText(errorText());
    m_error->show();
    m_errorTime->start();
}

bool ChangeQuantity::typedOverRefusal() const
{
    return m_entry->typedOverRefusal();
}

void ChangeQuantity::onClear()
{
    m_field->setFocus();
    m_entryRefusal.clear();
    // A text put in by the program: it ends what the field's rule holds.
    m_field->clear();
    setHasError(false);
}

void ChangeQuantity::validateAndSubmit()
{
    if (m_submitted || isClosed())
        return;
    // What was typed after a refused key is no number: its refusal stays told.
    if (typedOverRefusal()) {
        showError();
        return;
    }
    // What is told now is about the number in the field.
    m_entryRefusal.clear();
    m_error->setText(errorText());
    const QString text = m_field->text();
    if (text.isEmpty()) {
        showError();
        return;
    }
    const std::optional<double> read = text == m_startText ? std::optional<double>(m_value) : NumberEntry::read(text);
    if (!read || !(*read >= 0)) {
        showError();
        return;
    }
    const double number = *read;
    if (!refusalOf(number).isEmpty()) {
        m_refused = number;
        m_confirm->setEnabled(false);
        m_error->setText(errorText());
        showError();
        return;
    }
    m_submitted = true;
    Q_EMIT submitted(number);
    done(True);
}

QString ChangeQuantity::refusalOf(double number) const
{
    // The helpers' own words for an amount or a quantity they would refuse at Save.
    if (!AmountLimit::within(number))
        return DocumentSupport::amountLimitText();
    return m_check ? m_check(number) : QString();
}

QString ChangeQuantity::errorText() const
{
    // The latest first: what was just not taken (and, once keys were typed after it, how
    // to type the number again), then the number the field holds.
    if (typedOverRefusal())
        return m_entry->heldReason();
    if (!m_entryRefusal.isEmpty())
        return m_entryRefusal;
    if (m_refused)
        return refusalOf(*m_refused);
    return m_isPrice ? S::t("Please enter a valid price", "يرجى إدخال سعر صحيح")
                     : S::t("Please enter a valid quantity", "يرجى إدخال كمية صحيحة");
}

void ChangeQuantity::showError()
{
    setHasError(true);
    m_errorTime->start();
}

void ChangeQuantity::setHasError(bool hasError)
{
    // What the field did not take stays told after the error look's time.
    m_error->setVisible(hasError || !m_entryRefusal.isEmpty());
    if (m_hasError == hasError)
        return;
    m_hasError = hasError;
    refreshLook();
}

void ChangeQuantity::refreshLook()
{
    const qreal dpr = devicePixelRatio();
    const QColor accent = accentColor();
    const QColor red = Theme::shade(Swatch::Red, 600);
    const Glyph modeGlyph = m_isPrice ? Glyph::Money
                            : m_titleText.contains(QStringLiteral("tax"), Qt::CaseInsensitive) ? Glyph::Receipt
                                                                                                : Glyph::Inventory;
    m_headerIcon->setPixmap(Glyphs::pixmap(modeGlyph, Qt::white, 26, dpr));
    m_fieldIcon->setPixmap(Glyphs::pixmap(modeGlyph, m_hasError ? red : accent, 28, dpr));
    m_clear->setIcon(Glyphs::icon(Glyph::Close, Theme::shade(Swatch::Grey, 600), 18));
    m_currentIcon->setPixmap(Glyphs::pixmap(Glyph::History, Theme::shade(Swatch::Grey, 600), 18, dpr));
    m_cancel->setIcon(Glyphs::icon(Glyph::Close, Theme::shade(Swatch::Grey, 800), 20));
    m_confirm->setIcon(Glyphs::icon(Glyph::Check, Qt::white, 20));
    QColor faint = accent;
    faint.setAlphaF(0.08);
    m_fieldFrame->setStyleSheet(QStringLiteral("QFrame#fieldFrame { background: %1; border: 2px solid %2; border-radius: 14px; }")
                                    .arg(Theme::cssColor(m_hasError ? Theme::shade(Swatch::Red, 50) : faint),
                                         Theme::cssColor(m_hasError ? red : accent)));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 4px;"
                                          " font-size: 30px; font-weight: 700; color: %1; }")
                               .arg(Theme::cssColor(m_hasError ? red : Theme::shade(Swatch::Grey, 900))));
}
