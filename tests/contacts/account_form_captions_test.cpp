// The customer and supplier form's captions in both languages at both window sizes: each
// stands on the side its language reads from, clear of the card's edges (a caption of
// Latin letters in an Arabic form once stood at the card's left edge), and so does the
// parent account's name under its caption (an Arabic name in the English form stood at the
// far right).
#include "checkout_fixture.h"

#include "screenshots.h"
#include "services/database_service.h"
#include "test_support.h"
#include "widgets/account_form.h"
#include "window_fit.h"
#include "widgets/card_effect.h"

#include <QLabel>

#include <gmock/gmock.h>

namespace {

using AccountFormCaptionsTest = CheckoutTest;

TEST_F(AccountFormCaptionsTest, TheSupplierFormsCaptionsStandOnTheirReadingSideClearOfTheEdges)
{
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        const bool rtl = QString::fromLatin1(language) == QLatin1String("ar");
        for (const QSize &size : kScreenSizes) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()));
            m_window->resize(size);
            auto *form = new AccountForm(*m_app, *m_svc->accountByNo(QStringLiteral("211")), std::nullopt, m_window.get());
            form->open();
            ASSERT_TRUE(eventually([form] { return form->cardEffect()->opacity() == 1.0; }));
            QWidget *card = form->findChild<QWidget *>(QStringLiteral("dialogCard"));
            ASSERT_NE(card, nullptr);
            // The title reads from the side of the language, "Add" first, its English prefix kept.
            auto *title = form->findChild<QLabel *>(QStringLiteral("dialogTitle"));
            const QWidget *header = title->parentWidget();
            const int titleMiddle = title->mapTo(header, QPoint(title->width() / 2, 0)).x();
            if (rtl) {
                EXPECT_EQ(title->text(), QStringLiteral("\u200FAdd المورد"));
                EXPECT_GT(titleMiddle, header->width() / 2);
            } else {
                EXPECT_EQ(title->text(), QStringLiteral("Add Supplier"));
                EXPECT_LT(titleMiddle, header->width() / 2);
            }
            // The captions, and the parent account's name under its caption whatever its script.
            const QStringList captionTexts =
                rtl ? QStringList{QStringLiteral("الإسم *"), QStringLiteral("هاتف"), QStringLiteral("رقم الضريبة"),
                                  QStringLiteral("العنوان"), QStringLiteral("حد الائتمان *")}
                    : QStringList{QStringLiteral("Name *"), QStringLiteral("Phone"), QStringLiteral("Tax No"),
                                  QStringLiteral("Address"), QStringLiteral("Credit Limit *")};
            QList<QLabel *> captions = {form->findChild<QLabel *>(QStringLiteral("parentName"))};
            for (QLabel *label : card->findChildren<QLabel *>())
                if (label->isVisible() && captionTexts.contains(label->text()))
                    captions << label;
            EXPECT_EQ(captions.size(), 6);
            EXPECT_THAT(captionsAstray(card, captions), ::testing::IsEmpty());
            saveScreenshot(m_window.get(), QStringLiteral("supplier-form-%1-%2").arg(QString::fromLatin1(language)).arg(size.width()));
            form->close();
            flushDeletes();
        }
    }
    setLanguage(QStringLiteral("en"));
}

} // namespace
