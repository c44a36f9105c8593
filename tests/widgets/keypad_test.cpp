#include "ui_fixture.h"

#include "screens/selling/modern_keypad.h"
#include "widgets/key_pad.h"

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

TEST_F(KeypadTest, BothKeypadsMirrorRightToLeft)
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

    auto x = [](QWidget *pad, const char *key) {
        return pad->findChild<QPushButton *>(QString::fromLatin1(key))->geometry().center().x();
    };
    EXPECT_LT(x(pad, "key1"), x(pad, "key3"));
    EXPECT_GT(x(pad, "keyClear"), x(pad, "keyDecimal"));

    setLanguage(QStringLiteral("ar"));
    ASSERT_TRUE(eventually([&] { return x(pad, "key1") > x(pad, "key3"); }));
    // Key 1 at the right end of the top row, "C" at the left end of the bottom row.
    EXPECT_LT(x(pad, "keyClear"), x(pad, "keyDecimal"));
    EXPECT_GT(x(modern, "key1"), x(modern, "key3"));
    EXPECT_GT(x(modern, "keyClear"), x(modern, "keyDecimal"));
    EXPECT_GT(x(modern, "keyBackspace"), x(modern, "keyEnter"));
}
