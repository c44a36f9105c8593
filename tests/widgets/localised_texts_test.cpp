/*
 * Checks how the interface language is chosen and what follows from it: which of two paired texts
 * comes back, which locales are accepted, and how open widgets are rewritten. The active language
 * is shared state: S::t, S::layoutDirection and JobProgress::describe answer by the one set last,
 * so an expectation depends on the switch before it. Tests that only compare texts call
 * Language::setCurrent directly, while the one with a live title bar and dialog goes through the
 * fixture's setLanguage. One test is about painting instead and compares pixels of a grabbed field
 * with the theme's colours.
 */
#include "ui_fixture.h"

#include "l10n/language.h"
#include "l10n/s.h"
#include "widgets/delete_alert.h"
#include "widgets/job_progress.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

class LocalisedTextsTest : public UiTest
{
};

TEST_F(LocalisedTextsTest, PairsPickTheActiveLanguage)
{
    // Nothing in this body selects English, so these first checks need it to be current already
    // when the test starts.
    EXPECT_EQ(S::t("Delete", "حذف"), QStringLiteral("Delete"));
    EXPECT_TRUE(S::of().isEnglish());
    EXPECT_EQ(S::layoutDirection(), Qt::LeftToRight);
    Language::setCurrent(QStringLiteral("ar"));
    EXPECT_EQ(S::t("Delete", "حذف"), QStringLiteral("حذف"));
    EXPECT_EQ(S::t(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(S::of().languageCode(), QStringLiteral("ar"));
    EXPECT_EQ(S::layoutDirection(), Qt::RightToLeft);
}

TEST_F(LocalisedTextsTest, EnglishAndArabicWithAnyCountryAreSupported)
{
    const struct
    {
        const char *locale;
        bool supported;
        // The bare language code, without the country: en_GB gives "en". It is not read for
        // unsupported rows.
        const char *code;
    } cases[] = {{"en", true, "en"}, {"en_GB", true, "en"}, {"ar_SA", true, "ar"}, {"ar_EG", true, "ar"},
                 {"fr_FR", false, ""}, {"de", false, ""}};
    for (const auto &c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(S::isSupported(locale), c.supported) << c.locale;
        // Lookup throws for a locale that is not supported, so only supported rows may reach it.
        if (c.supported)
            EXPECT_EQ(S::lookup(locale)->languageCode(), QString::fromLatin1(c.code)) << c.locale;
    }
}

TEST_F(LocalisedTextsTest, LookupOfAnotherLanguageFailsNamingTheLocale)
{
    try {
        S::lookup(QLocale(QStringLiteral("fr_FR")));
        // FAIL returns from the test instead of throwing, so the catch below sees only what lookup
        // threw.
        FAIL() << "no error";
    } catch (const std::invalid_argument &error) {
        // Only the start of the message is fixed; whatever follows the locale's name may change
        // freely.
        EXPECT_TRUE(std::string(error.what()).starts_with("S.delegate failed to load unsupported locale \"fr_FR\". "))
            << error.what();
    }
}

TEST_F(LocalisedTextsTest, InterfaceLanguageFallsBackToEnglish)
{
    // With a null first argument the locale decides, and fr_FR, being unsupported, ends at "en". A
    // supported first argument wins over the locale, as "ar" does over en_US below.
    EXPECT_EQ(S::resolveLanguage(QString(), QLocale(QStringLiteral("fr_FR"))), QStringLiteral("en"));
    EXPECT_EQ(S::resolveLanguage(QString(), QLocale(QStringLiteral("ar_EG"))), QStringLiteral("ar"));
    EXPECT_EQ(S::resolveLanguage(QString(), QLocale(QStringLiteral("en_US"))), QStringLiteral("en"));
    EXPECT_EQ(S::resolveLanguage(QStringLiteral("ar"), QLocale(QStringLiteral("en_US"))), QStringLiteral("ar"));
    EXPECT_EQ(S::resolveLanguage(QStringLiteral("en"), QLocale(QStringLiteral("ar_SA"))), QStringLiteral("en"));
}

TEST_F(LocalisedTextsTest, ASwitchRetranslatesOpenScreensAndDialogsKeepingTheirState)
{
    auto *bar = new TitleBar(QString(), true, true, false, m_window.get());
    auto *layout = new QVBoxLayout(m_window.get());
    layout->addWidget(bar);
    auto *field = new QLineEdit(m_window.get());
    layout->addWidget(field);
    field->setText(QStringLiteral("kept"));
    auto *alert = new DeleteAlert(QStringLiteral("Ann"), [] { return QtFuture::makeReadyFuture(true); }, m_window.get());
    // Opened before the switch, so the Arabic texts below must reach widgets that were already
    // built and showing.
    alert->open();

    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(m_window->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(alert->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(bar->findChild<TitleText *>(QStringLiteral("titleText"))->text(), QStringLiteral("برنامج سرفو المحاسبي"));
    EXPECT_EQ(bar->findChild<QPushButton *>(QStringLiteral("logoutButton"))->text(), QStringLiteral("تسجيل خروج"));
    EXPECT_EQ(alert->findChild<QLabel *>(QStringLiteral("headerTitle"))->text(), QStringLiteral("تنبيه حذف"));
    EXPECT_EQ(alert->findChild<QPushButton *>(QStringLiteral("deleteButton"))->text(), QStringLiteral("حذف"));
    EXPECT_EQ(field->text(), QStringLiteral("kept"));
    EXPECT_TRUE(alert->isVisible());

    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(m_window->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(alert->findChild<QPushButton *>(QStringLiteral("cancelButton"))->text(), QStringLiteral("Cancel"));
}

TEST_F(LocalisedTextsTest, PlainTextFieldsAreFilledLightBlueAndOutlinedOnlyWhenFocused)
{
    auto *field = new QLineEdit(m_window.get());
    auto *other = new QLineEdit(m_window.get());
    field->setStyleSheet(Theme::styleSheet());
    other->setStyleSheet(Theme::styleSheet());
    field->setGeometry(10, 10, 200, 40);
    other->setGeometry(10, 60, 200, 40);
    field->show();
    other->show();
    // The focus is parked on the other field so that the first picture shows this one unfocused.
    other->setFocus();
    ASSERT_TRUE(eventually([other] { return other->hasFocus(); }));
    QImage image = field->grab().toImage();
    // The middle of the empty 200 x 40 field, where only the fill is painted; the edge point is on
    // its top row, where the outline runs.
    const QPoint inside(100, 20);
    const QPoint edge(100, 0);
    EXPECT_EQ(image.pixelColor(inside).rgb(), Theme::primaryLight.rgb());
    EXPECT_NE(image.pixelColor(edge).rgb(), Theme::accent.rgb());

    field->setFocus();
    ASSERT_TRUE(eventually([field] { return field->hasFocus(); }));
    // A grab is a snapshot, so the focused look needs a new one.
    image = field->grab().toImage();
    EXPECT_EQ(image.pixelColor(edge).rgb(), Theme::accent.rgb());
}

// What a long job's progress says at each stage, counts grouped, in both languages.
TEST_F(LocalisedTextsTest, JobProgressNamesItsStageAndCounts)
{
    using Stage = JobToken::Stage;
    const struct
    {
        // Stage, then done and total. A total of 0 leaves the counts out, even with 2 done, and a
        // done above its total is capped: 1700 of 1624 reads "1,624 of 1,624".
        JobToken::Progress progress;
        const char *english;
        const char *arabic;
    } cases[] = {
        {{Stage::Starting, 0, 0}, "Preparing ...", "جارٍ التحضير..."},
        {{Stage::Reading, 0, 0}, "Reading the documents ...", "جارٍ قراءة المستندات..."},
        {{Stage::Analysing, 0, 0}, "Analysing the items ...", "جارٍ تحليل الأصناف..."},
        {{Stage::Analysing, 1024, 50000}, "Analysing the items: 1,024 of 50,000", "تحليل الأصناف: 1,024 من 50,000"},
        {{Stage::Lines, 64, 3001}, "Laying out the lines: 64 of 3,001", "ترتيب الأسطر: 64 من 3,001"},
        {{Stage::Pages, 2, 0}, "Writing the pages", "كتابة الصفحات"},
        {{Stage::Pages, 1700, 1624}, "Writing the pages: 1,624 of 1,624", "كتابة الصفحات: 1,624 من 1,624"},
    };
    for (const char *language : {"en", "ar"}) {
        Language::setCurrent(QString::fromLatin1(language));
        for (const auto &c : cases)
            EXPECT_EQ(JobProgress::describe(c.progress),
                      QString::fromUtf8(QByteArray(language) == "en" ? c.english : c.arabic))
                << language << " " << c.english;
    }
    // The language set in the loop outlives it, so English is put back for whatever runs next.
    Language::setCurrent(QStringLiteral("en"));
}
