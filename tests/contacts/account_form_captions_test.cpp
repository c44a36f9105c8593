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
#include "widgets/card_effect.h"

#include <QImage>
#include <QLabel>

namespace {

// The first and last columns of the label's picture holding dark (text) pixels.
std::pair<int, int> inkColumns(QLabel *label)
{
    const QImage picture = label->grab().toImage();
    int first = picture.width();
    int last = -1;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixelColor(x, y).lightness() < 140) {
                first = qMin(first, x);
                last = qMax(last, x);
                break;
            }
    return {first, last};
}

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
            // The parent account's name stands under its caption, on the same side, whatever its script.
            auto *parentName = form->findChild<QLabel *>(QStringLiteral("parentName"));
            const auto [nameFirst, nameLast] = inkColumns(parentName);
            if (rtl)
                EXPECT_GE(nameLast, parentName->width() - 6);
            else
                EXPECT_LE(nameFirst, 5);
            const QStringList captionTexts =
                rtl ? QStringList{QStringLiteral("الإسم *"), QStringLiteral("هاتف"), QStringLiteral("رقم الضريبة"),
                                  QStringLiteral("العنوان"), QStringLiteral("حد الائتمان *")}
                    : QStringList{QStringLiteral("Name *"), QStringLiteral("Phone"), QStringLiteral("Tax No"),
                                  QStringLiteral("Address"), QStringLiteral("Credit Limit *")};
            int captions = 0;
            for (QLabel *label : card->findChildren<QLabel *>()) {
                if (!label->isVisible() || !captionTexts.contains(label->text()))
                    continue;
                ++captions;
                const auto [first, last] = inkColumns(label);
                ASSERT_LE(first, last) << label->text().toStdString();
                if (rtl)
                    EXPECT_GE(last, label->width() - 6) << label->text().toStdString();
                else
                    EXPECT_LE(first, 5) << label->text().toStdString();
                EXPECT_GE(label->mapTo(card, QPoint(first, 0)).x(), 16) << label->text().toStdString();
                EXPECT_LE(label->mapTo(card, QPoint(last, 0)).x(), card->width() - 16) << label->text().toStdString();
            }
            EXPECT_EQ(captions, 5);
            saveScreenshot(m_window.get(), QStringLiteral("supplier-form-%1-%2").arg(QString::fromLatin1(language)).arg(size.width()));
            form->close();
            flushDeletes();
        }
    }
    setLanguage(QStringLiteral("en"));
}

} // namespace
