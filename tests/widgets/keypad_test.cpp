#include "ui_fixture.h"

#include "screens/selling/modern_keypad.h"
#include "widgets/key_pad.h"
#include "widgets/number_entry.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Every key press as one line: "n:<digit>", "point", "clear", "backspace", "enter".
struct Recorder
{
    QStringList events;
};

void click(QWidget *pad, const char *key)
{
    auto *button = pad->findChild<QPushButton *>(QString::fromLatin1(key));
    ASSERT_NE(button, nullptr) << key;
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class KeypadTest : public UiTest
{
};

TEST_F(KeypadTest, KeyPadReportsEachKeyAndDigitsAsIntegers)
{
    auto *pad = new KeyPad(m_window.get());
    pad->show();
    Recorder rec;
    QObject::connect(pad, &KeyPad::numberPressed, pad, [&](int digit) { rec.events << QStringLiteral("n:%1").arg(digit); });
    QObject::connect(pad, &KeyPad::decimalPressed, pad, [&] { rec.events << QStringLiteral("point"); });
    QObject::connect(pad, &KeyPad::clearPressed, pad, [&] { rec.events << QStringLiteral("clear"); });

    for (const char *key : {"key1", "key2", "key3", "key4", "key5", "key6", "key7", "key8", "key9", "key0"})
        click(pad, key);
    // The keypad checks nothing: a second point is reported like the first.
    click(pad, "keyDecimal");
    click(pad, "keyDecimal");
    click(pad, "keyClear");

    EXPECT_EQ(rec.events, (QStringList{"n:1", "n:2", "n:3", "n:4", "n:5", "n:6", "n:7", "n:8", "n:9", "n:0", "point",
                                       "point", "clear"}));
}

TEST_F(KeypadTest, KeyPadKeysNeverTakeTheFocus)
{
    auto *pad = new KeyPad(m_window.get());
    for (QPushButton *key : pad->findChildren<QPushButton *>())
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus) << key->objectName().toStdString();
}

TEST_F(KeypadTest, ModernKeypadReportsDigitsAsTextAndItsActionKeys)
{
    auto *pad = new ModernKeypad(m_window.get());
    pad->show();
    Recorder rec;
    QObject::connect(pad, &ModernKeypad::numberPressed, pad, [&](const QString &digit) { rec.events << QStringLiteral("n:") + digit; });
    QObject::connect(pad, &ModernKeypad::decimalPressed, pad, [&] { rec.events << QStringLiteral("point"); });
    QObject::connect(pad, &ModernKeypad::clearPressed, pad, [&] { rec.events << QStringLiteral("clear"); });
    QObject::connect(pad, &ModernKeypad::backspacePressed, pad, [&] { rec.events << QStringLiteral("backspace"); });
    QObject::connect(pad, &ModernKeypad::enterPressed, pad, [&] { rec.events << QStringLiteral("enter"); });

    for (const char *key : {"key0", "key7", "keyDecimal", "keyClear", "keyBackspace", "keyBackspace", "keyEnter"})
        click(pad, key);

    EXPECT_EQ(rec.events, (QStringList{"n:0", "n:7", "point", "clear", "backspace", "backspace", "enter"}));
}

TEST_F(KeypadTest, BothKeypadsKeepTheirKeyOrderRightToLeft)
{
    auto *pad = new KeyPad;
    auto *modern = new ModernKeypad;
    auto *box = new QWidget(m_window.get());
    pad->setParent(box);
    modern->setParent(box);
    pad->setGeometry(0, 0, 300, 200);
    modern->setGeometry(0, 220, 300, 320);
    box->resize(320, 560);
    box->show();

    const auto at = [](QWidget *pad, const char *key) {
        return pad->findChild<QPushButton *>(QString::fromLatin1(key))->geometry().center();
    };
    // Each row reads left to right in rising order in both languages (never 9 8 7), the rows
    // as the keypads lay them out: 1 2 3 over 4 5 6 over 7 8 9.
    const auto expectCalculatorOrder = [&](QWidget *p) {
        for (int row = 0; row < 3; ++row) {
            const QByteArray first = "key" + QByteArray::number(row * 3 + 1);
            const QByteArray middle = "key" + QByteArray::number(row * 3 + 2);
            const QByteArray last = "key" + QByteArray::number(row * 3 + 3);
            EXPECT_LT(at(p, first).x(), at(p, middle).x()) << p->objectName().toStdString() << " row " << row;
            EXPECT_LT(at(p, middle).x(), at(p, last).x()) << p->objectName().toStdString() << " row " << row;
            EXPECT_EQ(at(p, first).y(), at(p, last).y());
        }
        EXPECT_LT(at(p, "key1").y(), at(p, "key4").y());
        EXPECT_LT(at(p, "key4").y(), at(p, "key7").y());
        EXPECT_EQ(at(p, "key0").x(), at(p, "key8").x());
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        QApplication::processEvents();
        expectCalculatorOrder(pad);
        expectCalculatorOrder(modern);
        // The point left of 0, "C" (backspace) right of it; clear, 0, point on the modern pad.
        EXPECT_LT(at(pad, "keyDecimal").x(), at(pad, "keyClear").x());
        EXPECT_LT(at(modern, "keyClear").x(), at(modern, "keyDecimal").x());
        EXPECT_LT(at(modern, "keyBackspace").x(), at(modern, "keyEnter").x());
    }
}

// Given a field, the modern keypad types into it as the keyboard does: its keys go
// through the field's own rule (a decimal too many is not taken, nothing is rewritten),
// at the cursor; backspace and clear delete as the keys do; every key is still reported.
TEST_F(KeypadTest, ModernKeypadTypesIntoItsFieldAsTheKeyboardDoes)
{
    auto *box = new QWidget(m_window.get());
    auto *pad = new ModernKeypad(box);
    auto *field = new QLineEdit(box);
    NumberEntry::install(field);
    QStringList edits;
    QObject::connect(field, &QLineEdit::textEdited, field, [&](const QString &text) { edits << text; });
    int reported = 0;
    QObject::connect(pad, &ModernKeypad::numberPressed, pad, [&] { ++reported; });
    pad->setField(field);
    box->show();
    const struct
    {
        const char *keys; // digits, "." the point, "<" backspace, "C" clear
        const char *text;
    } cases[] = {
        {"15", "15"}, {"1.26", "1.26"}, {"1.2345", "1.234"}, {"1..5", "1.5"}, {"12<3", "13"}, {"45C7", "7"}, {"C", ""},
    };
    for (const auto &c : cases) {
        field->clear();
        edits.clear();
        for (const char key : std::string(c.keys)) {
            if (key == '.')
                click(pad, "keyDecimal");
            else if (key == '<')
                click(pad, "keyBackspace");
            else if (key == 'C')
                click(pad, "keyClear");
            else
                click(pad, QByteArray("key").append(key).constData());
        }
        EXPECT_EQ(field->text().toStdString(), c.text) << c.keys;
        // Each key the field took is an edit of the clerk's, as a typed key is.
        EXPECT_EQ(edits.isEmpty() ? QString() : edits.last(), QString::fromLatin1(c.text)) << c.keys;
    }
    EXPECT_GT(reported, 0);
    // Without a field the keys are only reported.
    pad->setField(nullptr);
    field->clear();
    click(pad, "key5");
    EXPECT_EQ(field->text(), QString());
}
