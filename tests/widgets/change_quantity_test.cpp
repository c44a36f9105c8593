#include "dialog_places.h"
#include "keyboard.h"
#include "screenshots.h"
#include "ui_fixture.h"

#include "widgets/card_effect.h"
#include "widgets/change_quantity.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

class ChangeQuantityTest : public UiTest
{
protected:
    ChangeQuantity *open(const QString &title, double value, bool isPrice)
    {
        m_dialog = new ChangeQuantity(title, value, isPrice, m_window.get());
        QObject::connect(m_dialog, &ChangeQuantity::submitted, m_window.get(), [this](double v) { m_submitted.append(v); });
        QObject::connect(m_dialog, &OverlayDialog::closedWith, m_window.get(), [this](std::optional<bool>) { ++m_closes; });
        m_dialog->open();
        EXPECT_TRUE(eventually([this] { return m_dialog->isVisible() && field()->hasFocus(); }));
        return m_dialog;
    }

    QLineEdit *field() const { return child<QLineEdit>(m_dialog, "valueField"); }
    QLabel *errorLabel() const { return child<QLabel>(m_dialog, "errorLabel"); }

    void press(const char *key)
    {
        auto *button = child<QPushButton>(m_dialog, key);
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Keys of the keypad given as text: digits, "." and "C".
    void pressKeys(const QString &keys)
    {
        for (QChar c : keys) {
            if (c == QLatin1Char('.'))
                press("keyDecimal");
            else if (c == QLatin1Char('C'))
                press("keyClear");
            else
                press(QStringLiteral("key%1").arg(c).toLatin1().constData());
        }
    }

    void typeOnKeyboard(const QString &text) { QTest::keyClicks(field(), text); }

    // Pastes as Ctrl+V does, over everything the field holds.
    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        field()->selectAll();
        QTest::keySequence(field(), QKeySequence::Paste);
    }

    QPointer<ChangeQuantity> m_dialog;
    QList<double> m_submitted;
    int m_closes = 0;
};

TEST_F(ChangeQuantityTest, InitialTextIsTheShortestExactDecimalWithOneDecimalAtLeast)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {2, "2.0"}, {11.5, "11.5"}, {0, "0.0"}, {0.1, "0.1"}, {1234567.125, "1234567.125"}, {1e21, "1000000000000000000000.0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChangeQuantity::initialText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST_F(ChangeQuantityTest, OpensWithTheValueSelectedSoTypingReplacesItButTheKeypadAppends)
{
    open(QStringLiteral("Quantity"), 2, false);
    EXPECT_EQ(field()->text(), QStringLiteral("2.0"));
    EXPECT_EQ(field()->selectedText(), QStringLiteral("2.0"));
    typeOnKeyboard(QStringLiteral("5"));
    EXPECT_EQ(field()->text(), QStringLiteral("5"));
    m_dialog->done(OverlayDialog::NoValue);

    open(QStringLiteral("Quantity"), 2, false);
    pressKeys(QStringLiteral("5"));
    EXPECT_EQ(field()->text(), QStringLiteral("2.05"));
    EXPECT_TRUE(field()->hasFocus());
}

TEST_F(ChangeQuantityTest, KeyboardKeepsOnlyANumberWithTheModesDecimals)
{
    const struct
    {
        bool isPrice;
        const char *typed;
        const char *kept;
    } cases[] = {
        {false, "1.257", "1.257"},         // three decimals for a quantity
        {false, "1.2578", "1.257"},        // a fourth is dropped
        {false, "12a3e4", "1234"},         // each letter is dropped as it is typed
        {false, "1..5", "1.5"},            // a second point is dropped
        {false, "-4", "4"},                // no sign
        {true, "0.123456789", "0.123456789"},
        {true, "0.1234567891", "0.123456789"},
    };
    for (const auto &c : cases) {
        open(c.isPrice ? QStringLiteral("Price") : QStringLiteral("Quantity"), 0, c.isPrice);
        field()->clear();
        typeOnKeyboard(QString::fromLatin1(c.typed));
        EXPECT_EQ(field()->text(), QString::fromLatin1(c.kept)) << c.typed;
        m_dialog->done(OverlayDialog::NoValue);
    }
}

// The keypad's keys keep to the rule of the keyboard: a digit goes at the end as it is,
// one the mode's decimals leave no room for is not taken; nothing is rounded.
TEST_F(ChangeQuantityTest, KeypadDigitsAreTakenAsTyped)
{
    const struct
    {
        bool isPrice;
        const char *keys;
        const char *text;
    } cases[] = {
        {false, "C1.257", "1.257"},         // quantity: three decimals
        {false, "C1.2578", "1.257"},        // a fourth is not taken
        {false, "C0.125", "0.125"},
        {false, "C12", "12"},               // no point: digits are appended
        {false, "C1..5", "1.5"},            // the point key adds one point only
        {true, "C1.257", "1.257"},
        {true, "C0.1234567896", "0.123456789"},
        {false, "C.5", ".5"},
    };
    for (const auto &c : cases) {
        open(c.isPrice ? QStringLiteral("Price") : QStringLiteral("Quantity"), 3, c.isPrice);
        pressKeys(QString::fromLatin1(c.keys));
        EXPECT_EQ(field()->text().toStdString(), c.text) << c.keys;
        m_dialog->done(OverlayDialog::NoValue);
    }
}

// What is typed, on the keyboard or the keypad, is what is handed over: "15", "12",
// "1.26"; an Arabic-Indic digit as its digit.
TEST_F(ChangeQuantityTest, TypedNumbersAreHandedOverAsTyped)
{
    const struct
    {
        const char *typed;
        const char *shown;
        double value;
    } cases[] = {{"15", "15", 15}, {"12", "12", 12}, {"1.26", "1.26", 1.26}};
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const bool keypad : {false, true}) {
            for (const auto &c : cases) {
                SCOPED_TRACE(std::string(c.typed) + (keypad ? " keypad " : " keyboard ") + language.toStdString());
                m_submitted.clear();
                open(QStringLiteral("Quantity"), 2, false);
                if (keypad) {
                    pressKeys(QStringLiteral("C") + QString::fromLatin1(c.typed));
                } else {
                    QString shown;
                    for (const char key : std::string(c.typed)) {
                        QTest::keyClick(field(), key);
                        shown += QLatin1Char(key);
                        EXPECT_EQ(field()->text(), shown) << key;
                    }
                }
                EXPECT_EQ(field()->text().toStdString(), c.shown);
                press("confirmButton");
                EXPECT_EQ(m_submitted, QList<double>{c.value});
            }
        }
        m_submitted.clear();
        open(QStringLiteral("Quantity"), 2, false);
        typeKeys(field(), QStringLiteral("١٢٫٥"));
        EXPECT_EQ(field()->text(), QStringLiteral("12.5"));
        press("confirmButton");
        EXPECT_EQ(m_submitted, QList<double>{12.5});
    }
}

// A key typed that the field does not take is told as a refused paste is, on the error
// line, and what is typed after it is not taken as a number of its own: "1e13" shows 113
// and "ab9.5" 9.5 (the letters not taken), in the error look, with the refusal and how to
// go on, and neither Confirm nor Enter hands them over. They took 113 and 9.5 without a
// word. Cleared back, the field takes a number again; keys typed before the refused one
// are a number of their own ("12a" hands over 12).
TEST_F(ChangeQuantityTest, TypedLettersAreToldAndNotMergedIntoANumber)
{
    const struct
    {
        bool isPrice;
        const char *typed;
        const char *shown;
        const char *reason[2];
        bool merged; // keys were typed after the refused one
    } cases[] = {
        {false, "1e13", "113", {"Only digits and one decimal point can be entered", "يمكن إدخال الأرقام وفاصلة عشرية واحدة فقط"}, true},
        {true, "ab9.5", "9.5", {"Only digits and one decimal point can be entered", "يمكن إدخال الأرقام وفاصلة عشرية واحدة فقط"}, true},
        {false, "-4", "4", {"A negative number cannot be entered", "لا يمكن إدخال رقم سالب"}, true},
        {true, "2x", "2", {"Only digits and one decimal point can be entered", "يمكن إدخال الأرقام وفاصلة عشرية واحدة فقط"}, false},
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        const int ar = language == QLatin1String("ar") ? 1 : 0;
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " " + language.toStdString());
            m_submitted.clear();
            open(c.isPrice ? QStringLiteral("Price") : QStringLiteral("Quantity"), 1.256, c.isPrice);
            auto *confirm = child<QPushButton>(m_dialog, "confirmButton");
            typeOnKeyboard(QString::fromLatin1(c.typed));
            EXPECT_EQ(field()->text(), QString::fromLatin1(c.shown));
            ASSERT_TRUE(errorLabel()->isVisible());
            EXPECT_EQ(errorLabel()->text().section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.reason[ar]));
            if (!c.merged) {
                EXPECT_TRUE(confirm->isEnabled());
                QTest::keyClick(field(), Qt::Key_Return);
                EXPECT_EQ(m_submitted, QList<double>{QString::fromLatin1(c.shown).toDouble()});
                continue;
            }
            EXPECT_EQ(errorLabel()->text().count(QLatin1Char('\n')), 1) << "how to go on";
            EXPECT_TRUE(m_dialog->hasError());
            EXPECT_FALSE(confirm->isEnabled());
            QTest::keyClick(field(), Qt::Key_Return);
            EXPECT_TRUE(m_submitted.isEmpty());
            EXPECT_FALSE(m_dialog->isClosed());
            // Told past the error look's half second, and past another key.
            QTest::qWait(700);
            typeOnKeyboard(QStringLiteral("7"));
            EXPECT_TRUE(errorLabel()->isVisible());
            EXPECT_FALSE(confirm->isEnabled());
            if (c.isPrice)
                saveScreenshot(m_window.get(), QStringLiteral("change_quantity_typed_letters_%1").arg(language), 0);
            // Deleted back to nothing, the field takes a number again.
            while (!field()->text().isEmpty())
                QTest::keyClick(field(), Qt::Key_Backspace);
            EXPECT_FALSE(errorLabel()->isVisible());
            typeOnKeyboard(QStringLiteral("9.5"));
            EXPECT_TRUE(confirm->isEnabled());
            QTest::keyClick(field(), Qt::Key_Return);
            EXPECT_EQ(m_submitted, QList<double>{9.5});
        }
        // "C" clears it back too.
        open(QStringLiteral("Quantity"), 2, false);
        typeOnKeyboard(QStringLiteral("1e13"));
        EXPECT_FALSE(child<QPushButton>(m_dialog, "confirmButton")->isEnabled());
        pressKeys(QStringLiteral("C5"));
        EXPECT_FALSE(errorLabel()->isVisible());
        EXPECT_TRUE(child<QPushButton>(m_dialog, "confirmButton")->isEnabled());
        m_dialog->done(OverlayDialog::NoValue);
    }
}

TEST_F(ChangeQuantityTest, ConfirmHandsOverTheNumberOnceAndCloses)
{
    const struct
    {
        const char *keys;
        double value;
    } cases[] = {{"C0", 0.0}, {"C.5", 0.5}, {"C7.", 7.0}, {"C12.75", 12.75}};
    for (const auto &c : cases) {
        m_submitted.clear();
        m_closes = 0;
        open(QStringLiteral("Quantity"), 1, false);
        pressKeys(QString::fromLatin1(c.keys));
        press("confirmButton");
        ASSERT_EQ(m_submitted.size(), 1) << c.keys;
        EXPECT_DOUBLE_EQ(m_submitted.first(), c.value) << c.keys;
        EXPECT_EQ(m_closes, 1);
        EXPECT_TRUE(eventually([this] { return m_dialog.isNull() || !m_dialog->isVisible(); }));
    }
}

TEST_F(ChangeQuantityTest, EnterInTheFieldConfirmsAndASecondConfirmIsIgnored)
{
    open(QStringLiteral("Price"), 4.5, true);
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(m_submitted, QList<double>{4.5});
    if (m_dialog)
        m_dialog->validateAndSubmit();
    EXPECT_EQ(m_submitted.size(), 1);
    EXPECT_EQ(m_closes, 1);
}

TEST_F(ChangeQuantityTest, EmptyOrUnreadableEntryShowsTheErrorForAMomentAndStaysOpen)
{
    const struct
    {
        bool isPrice;
        const char *keys;
        const char *error;
    } cases[] = {
        {false, "C", "Please enter a valid quantity"},
        {true, "C", "Please enter a valid price"},
        {false, "C.", "Please enter a valid quantity"},
    };
    for (const auto &c : cases) {
        m_submitted.clear();
        open(c.isPrice ? QStringLiteral("Price") : QStringLiteral("Quantity"), 2, c.isPrice);
        pressKeys(QString::fromLatin1(c.keys));
        const QString before = field()->text();
        press("confirmButton");
        EXPECT_TRUE(m_dialog->hasError());
        EXPECT_TRUE(errorLabel()->isVisible());
        EXPECT_EQ(errorLabel()->text(), QString::fromLatin1(c.error));
        EXPECT_TRUE(m_submitted.isEmpty());
        // The error look goes away when its half second is up; the text stays as it was.
        EXPECT_TRUE(eventually([this] { return !m_dialog->hasError(); }));
        EXPECT_FALSE(errorLabel()->isVisible());
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_EQ(field()->text(), before);
        m_dialog->done(OverlayDialog::NoValue);
    }
}

// A number above the largest amount the program takes is refused where it is typed, in
// the helpers' words, and stays refused in sight until it is changed; so is one the
// caller's check refuses. The largest amount itself is taken.
TEST_F(ChangeQuantityTest, NumbersAboveTheLargestAmountAreRefusedWhereTheyAreTyped)
{
    const QString refusal = QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000");
    for (const bool isPrice : {false, true}) {
        m_submitted.clear();
        open(QStringLiteral("Quantity"), 2, isPrice);
        field()->selectAll();
        typeOnKeyboard(QStringLiteral("10000000000000"));
        // Refused as soon as it is typed, before any Confirm, which is disabled.
        EXPECT_TRUE(m_dialog->hasError());
        EXPECT_TRUE(errorLabel()->isVisible());
        EXPECT_EQ(errorLabel()->text(), refusal);
        EXPECT_FALSE(child<QPushButton>(m_dialog, "confirmButton")->isEnabled());
        QTest::keyClick(field(), Qt::Key_Return);
        EXPECT_TRUE(m_submitted.isEmpty()) << isPrice;
        press("confirmButton");
        EXPECT_TRUE(m_submitted.isEmpty()) << isPrice;
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_EQ(errorLabel()->text(), refusal);
        QTest::qWait(700); // the error look's time is over; the refusal stays
        EXPECT_TRUE(m_dialog->hasError());
        EXPECT_TRUE(errorLabel()->isVisible());
        setLanguage(QStringLiteral("ar"));
        EXPECT_EQ(errorLabel()->text(), QStringLiteral("لا يمكن أن تتجاوز المبالغ والكميات 1,000,000,000,000"));
        setLanguage(QStringLiteral("en"));
        QTest::keyClick(field(), Qt::Key_Backspace);
        EXPECT_FALSE(m_dialog->hasError());
        EXPECT_FALSE(errorLabel()->isVisible());
        EXPECT_TRUE(child<QPushButton>(m_dialog, "confirmButton")->isEnabled());
        press("confirmButton");
        EXPECT_EQ(m_submitted, QList<double>({1e12}));
    }

    // The caller's check: a line whose total would be too large.
    m_submitted.clear();
    open(QStringLiteral("Quantity"), 2, false);
    m_dialog->setCheck([](double qty) { return qty * 5.75 > 1e12 ? QStringLiteral("too large") : QString(); });
    field()->selectAll();
    typeOnKeyboard(QStringLiteral("200000000000"));
    EXPECT_EQ(errorLabel()->text(), QStringLiteral("too large"));
    EXPECT_TRUE(errorLabel()->isVisible());
    EXPECT_FALSE(child<QPushButton>(m_dialog, "confirmButton")->isEnabled());
    press("confirmButton");
    EXPECT_TRUE(m_submitted.isEmpty());
    EXPECT_EQ(errorLabel()->text(), QStringLiteral("too large"));
    field()->selectAll();
    typeOnKeyboard(QStringLiteral("100000000000"));
    EXPECT_EQ(errorLabel()->text(), QStringLiteral("Please enter a valid quantity"));
    press("confirmButton");
    EXPECT_EQ(m_submitted, QList<double>({1e11}));
}

TEST_F(ChangeQuantityTest, AnyChangeClearsTheError)
{
    open(QStringLiteral("Quantity"), 0, false);
    pressKeys(QStringLiteral("C"));
    press("confirmButton");
    ASSERT_TRUE(m_dialog->hasError());
    pressKeys(QStringLiteral("4"));
    EXPECT_FALSE(m_dialog->hasError());
    EXPECT_FALSE(errorLabel()->isVisible());
}

TEST_F(ChangeQuantityTest, CancelCloseMarkAndEscapeCloseWithoutANumber)
{
    for (int way = 0; way < 3; ++way) {
        m_closes = 0;
        open(QStringLiteral("Quantity"), 2, false);
        if (way == 0)
            press("cancelButton");
        else if (way == 1)
            press("closeButton");
        else
            QTest::keyClick(field(), Qt::Key_Escape);
        EXPECT_EQ(m_closes, 1) << way;
        EXPECT_TRUE(m_submitted.isEmpty()) << way;
    }
}

TEST_F(ChangeQuantityTest, CurrentRowShowsOnlyForAValueAboveZero)
{
    open(QStringLiteral("Quantity"), 0, false);
    EXPECT_FALSE(child<QWidget>(m_dialog, "currentRow")->isVisible());
    m_dialog->done(OverlayDialog::NoValue);

    open(QStringLiteral("Quantity"), 3, false);
    EXPECT_TRUE(child<QWidget>(m_dialog, "currentRow")->isVisible());
    EXPECT_EQ(child<QLabel>(m_dialog, "currentLabel")->text(), QStringLiteral("Current: 3.0"));
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(child<QLabel>(m_dialog, "currentLabel")->text(), QStringLiteral("حالي: 3.0"));
    EXPECT_EQ(child<QPushButton>(m_dialog, "confirmButton")->text(), QStringLiteral("تأكيد"));
}

// Every text of the dialog is in the interface's language: its subtitle and the error
// line too, under an Arabic title.
TEST_F(ChangeQuantityTest, SubtitleAndErrorLineFollowTheLanguage)
{
    const struct
    {
        bool isPrice;
        const char *language;
        const char *subtitle;
        const char *error;
    } cases[] = {
        {false, "en", "Enter quantity value", "Please enter a valid quantity"},
        {true, "en", "Enter price amount", "Please enter a valid price"},
        {false, "ar", "أدخل الكمية", "يرجى إدخال كمية صحيحة"},
        {true, "ar", "أدخل السعر", "يرجى إدخال سعر صحيح"},
    };
    for (const auto &c : cases) {
        setLanguage(QString::fromLatin1(c.language));
        open(c.isPrice ? QStringLiteral("السعر") : QStringLiteral("كمية"), 2, c.isPrice);
        EXPECT_EQ(child<QLabel>(m_dialog, "dialogSubtitle")->text(), QString::fromUtf8(c.subtitle));
        pressKeys(QStringLiteral("C"));
        press("confirmButton");
        EXPECT_EQ(errorLabel()->text(), QString::fromUtf8(c.error));
        m_dialog->done(OverlayDialog::NoValue);
    }
}

// A paste is taken as the amount fields take one: blanks, line ends and thousands
// separators read as nothing, and then it is read as typed. What the field cannot take
// keeps the field as it was, and the error line says why until the field changes.
TEST_F(ChangeQuantityTest, PastesAreTakenCleanedOrRefusedWithTheirReason)
{
    const struct
    {
        const char *pasted;
        const char *shown;   // the field after the paste
        const char *reason;  // the error line, "" when taken
    } cases[] = {
        {"2.5\n", "2.5", ""},
        {" 2.5", "2.5", ""},
        {"\t2.5\t", "2.5", ""},
        {"1,500", "1500", ""},
        {"1 500\r\n", "1500", ""},
        {"1\u00a0500.25", "1500.25", ""},
        {"١٬٥٠٠٫٥", "1500.5", ""},
        {"2.5555", "3.0", "At most 3 decimals can be entered"},
        {"-2", "3.0", "A negative number cannot be entered"},
        {"1e5", "3.0", "Only digits and one decimal point can be entered"},
        {"12 kg", "3.0", "Only digits and one decimal point can be entered"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pasted);
        m_submitted.clear();
        open(QStringLiteral("Quantity"), 3, false);
        paste(QString::fromUtf8(c.pasted));
        EXPECT_EQ(field()->text(), QString::fromUtf8(c.shown));
        if (*c.reason) {
            EXPECT_TRUE(eventually([this] { return errorLabel()->isVisible(); }));
            EXPECT_EQ(errorLabel()->text(), QString::fromUtf8(c.reason));
            // Told past the error look's half second, until the field changes.
            ASSERT_TRUE(eventually([this] { return atRest(m_dialog); }));
            EXPECT_TRUE(errorLabel()->isVisible());
            EXPECT_TRUE(child<QPushButton>(m_dialog, "confirmButton")->isEnabled());
            pressKeys(QStringLiteral("5"));
            EXPECT_FALSE(errorLabel()->isVisible());
            m_dialog->done(OverlayDialog::NoValue);
            continue;
        }
        QTest::qWait(50);
        EXPECT_FALSE(errorLabel()->isVisible());
        press("confirmButton");
        EXPECT_EQ(m_submitted, QList<double>{QString::fromUtf8(c.shown).toDouble()});
    }

    // In each language, the reason in it.
    for (const auto &[language, title, reason] :
         {std::tuple{"en", "Quantity", "At most 3 decimals can be entered"},
          std::tuple{"ar", "كمية", "يمكن إدخال 3 منازل عشرية على الأكثر"}}) {
        setLanguage(QString::fromLatin1(language));
        open(QString::fromUtf8(title), 3, false);
        paste(QStringLiteral("2.5555"));
        EXPECT_TRUE(eventually([this] { return errorLabel()->isVisible(); }));
        EXPECT_EQ(errorLabel()->text(), QString::fromUtf8(reason));
        EXPECT_EQ(field()->text(), QStringLiteral("3.0"));
        saveScreenshot(m_window.get(), QStringLiteral("change_quantity_paste_refused_") + QString::fromLatin1(language), 700,
                       screenshotFolder(), kScreenSizes);
        m_dialog->done(OverlayDialog::NoValue);
    }
}

TEST_F(ChangeQuantityTest, ClearButtonEmptiesTheFieldAndShowsOnlyWithText)
{
    open(QStringLiteral("Quantity"), 2, false);
    auto *clear = child<QPushButton>(m_dialog, "clearButton");
    EXPECT_TRUE(clear->isVisible());
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(field()->placeholderText(), QStringLiteral("0"));
}

// The error line has its place under the field from the start: neither a refusal at
// Confirm nor one as a number is typed, nor keys typed after a refused one, moves the
// field, the keypad or the buttons; nor does the card shake (it moved 3 px).
// Both languages, both window sizes, a quantity and a price.
TEST_F(ChangeQuantityTest, TheErrorLineMovesNothing)
{
    const QStringList names = {QStringLiteral("valueField"), QStringLiteral("keyPad"), QStringLiteral("key0"),
                               QStringLiteral("confirmButton"), QStringLiteral("cancelButton"), QStringLiteral("closeButton")};
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QSize &size : kScreenSizes) {
            m_window->resize(size);
            QTest::qWait(50);
            for (const bool isPrice : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(language).arg(size.width()).arg(isPrice ? "price" : "quantity").toStdString());
                open(isPrice ? QStringLiteral("Price") : QStringLiteral("Quantity"), 2, isPrice);
                settleDialog(m_dialog);
                const DialogPlaces opened = dialogPlaces(m_dialog, names);
                pressKeys(QStringLiteral("C"));
                press("confirmButton");
                ASSERT_TRUE(errorLabel()->isVisible());
                EXPECT_EQ(movedPlaces(opened, dialogPlaces(m_dialog, names), m_dialog), "") << "empty, confirmed";
                pressKeys(QStringLiteral("C"));
                typeOnKeyboard(QStringLiteral("1e"));
                // Where it is drawn too: nothing shakes the card under the hand.
                qreal moved = 0;
                for (int i = 0; i < 30; ++i) {
                    moved = std::max(moved, std::abs(m_dialog->cardEffect()->offsetX()));
                    QTest::qWait(20);
                }
                EXPECT_EQ(moved, 0.0) << "the card shook as a key was refused";
                typeOnKeyboard(QStringLiteral("13"));
                ASSERT_TRUE(errorLabel()->isVisible());
                EXPECT_GE(errorLabel()->height(), errorLabel()->heightForWidth(errorLabel()->width())) << "told whole";
                EXPECT_EQ(movedPlaces(opened, dialogPlaces(m_dialog, names), m_dialog), "") << "typed after a refused key";
                pressKeys(QStringLiteral("C50000000000000"));
                ASSERT_TRUE(errorLabel()->isVisible());
                EXPECT_EQ(movedPlaces(opened, dialogPlaces(m_dialog, names), m_dialog), "") << "above the largest amount";
                saveScreenshot(m_window.get(), QStringLiteral("change_%1_%2_%3").arg(isPrice ? "price" : "quantity", language).arg(size.width()), 0);
                pressKeys(QStringLiteral("C7"));
                EXPECT_FALSE(errorLabel()->isVisible());
                EXPECT_EQ(movedPlaces(opened, dialogPlaces(m_dialog, names), m_dialog), "") << "mended";
                m_dialog->done(OverlayDialog::NoValue);
                flushDeletes();
            }
        }
    }
}

// A number with more decimals than the mode types (a price worked out from its tax)
// opens as the field's rule writes it, can be edited key by key, and confirmed untouched
// is handed over as it was.
TEST_F(ChangeQuantityTest, ANumberWithMoreDecimalsOpensEditableAndKeepsItsValue)
{
    const double price = 100 / 1.15;
    open(QStringLiteral("Price"), price, true);
    EXPECT_EQ(field()->text().toStdString(), "86.956521739");
    press("confirmButton");
    EXPECT_EQ(m_submitted, QList<double>{price});

    m_submitted.clear();
    open(QStringLiteral("Quantity"), 1.23456, false);
    EXPECT_EQ(field()->text().toStdString(), "1.235");
    field()->deselect();
    field()->end(false);
    QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_EQ(field()->text().toStdString(), "1.23");
    pressKeys(QStringLiteral("4"));
    EXPECT_EQ(field()->text().toStdString(), "1.234");
    press("confirmButton");
    EXPECT_EQ(m_submitted, QList<double>{1.234});
}
