#include "l10n/language.h"
#include "widgets/date_range_picker.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QImage>
#include <QTableView>
#include <QTest>

namespace {

// The colour drawn at the corner of each day cell of the shown month, by day number
// (the model gives the day in Latin digits whatever the locale draws).
std::map<int, QColor> rangePickerCellColours(QCalendarWidget *calendar)
{
    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    std::map<int, QColor> out;
    if (!view)
        return out;
    const QImage image = view->viewport()->grab().toImage();
    const QAbstractItemModel *model = view->model();
    bool inMonth = false;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data().toString();
            for (int day = 1; day <= 31; ++day) {
                if (text != QString::number(day))
                    continue;
                if (day == 1)
                    inMonth = !inMonth; // the days after the month start again at 1
                if (inMonth && !out.count(day)) {
                    const QRect cell = view->visualRect(index);
                    out[day] = image.pixelColor(cell.topLeft() + QPoint(3, 3));
                }
            }
        }
    }
    return out;
}

bool rangePickerNear(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
}

} // namespace

// The days of a span are drawn in the inside colour between its two ends, whichever
// day the calendar holds as its own selection and in both languages (the calendar's
// weeks start on another day once the language's locale is set).
TEST(DateRangePicker, DaysInsideTheSpanAreDrawnAsInside)
{
    const QDate month = QDate::currentDate().addMonths(-1);
    const QDate first(month.year(), month.month(), 10);
    const QDate last(month.year(), month.month(), 14);
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setCurrent(QString::fromLatin1(language));
        struct Case
        {
            const char *name;
            std::optional<DateRange> current;
            QList<QDate> picks;
        };
        const Case cases[] = {
            {"reopened on a span", DateRange{first, last}, {}},
            {"picked over an earlier span", DateRange{first.addDays(2), first.addDays(2)}, {first, last}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            auto *picker = new DateRangePicker(c.current, nullptr);
            picker->resize(DateRangePicker::kMaxWidth, DateRangePicker::kMaxHeight);
            picker->open();
            for (const QDate &day : c.picks)
                picker->pickDay(day);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
            const std::map<int, QColor> colours = rangePickerCellColours(picker->calendar());
            ASSERT_EQ(colours.size(), size_t(month.daysInMonth()));
            for (int day = 10; day <= 14; ++day) {
                const bool edge = day == 10 || day == 14;
                EXPECT_TRUE(rangePickerNear(colours.at(day), edge ? Theme::primary : Theme::primaryLight))
                    << "day " << day << " drawn " << colours.at(day).name().toStdString();
            }
            EXPECT_FALSE(rangePickerNear(colours.at(16), Theme::primary));
            EXPECT_FALSE(rangePickerNear(colours.at(16), Theme::primaryLight));
            picker->done(OverlayDialog::NoValue);
        }
    }
    Language::setCurrent(QStringLiteral("en"));
}
