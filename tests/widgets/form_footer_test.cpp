#include "ui_fixture.h"

#include "widgets/form_parts.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QPushButton>

class FormFooterTest : public UiTest
{
};

// The row holds the cancel button before the save button (the layout direction puts
// them right to left in Arabic), shares its width as asked, and keeps the margins and
// spacing it was given; footer() also names and styles the two buttons.
TEST_F(FormFooterTest, RowPlacesCancelThenSaveSharingTheWidthAsAsked)
{
    using FormParts::FooterWidths;
    struct Case
    {
        FooterWidths widths;
        int stretchItems;    // a stretch before the buttons
        int cancelStretch;
        int saveStretch;
    };
    const Case cases[] = {
        {FooterWidths::SaveWider, 0, 1, 2},
        {FooterWidths::Equal, 0, 1, 1},
        {FooterWidths::AtEnd, 1, 0, 0},
    };
    for (const Case &c : cases) {
        QWidget host;
        auto *cancel = new QPushButton;
        auto *save = new QPushButton;
        QHBoxLayout *row = FormParts::footer(
            cancel, save, {.row = {c.widths, QMargins(24, 8, 24, 20), 10}, .saveDisabled = Theme::primaryLight});
        host.setLayout(row);
        ASSERT_EQ(row->count(), c.stretchItems + 2);
        if (c.stretchItems)
            EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr);
        EXPECT_EQ(row->itemAt(c.stretchItems)->widget(), cancel);
        EXPECT_EQ(row->itemAt(c.stretchItems + 1)->widget(), save);
        EXPECT_EQ(row->stretch(c.stretchItems), c.cancelStretch);
        EXPECT_EQ(row->stretch(c.stretchItems + 1), c.saveStretch);
        EXPECT_EQ(row->contentsMargins(), QMargins(24, 8, 24, 20));
        EXPECT_EQ(row->spacing(), 10);
        EXPECT_EQ(cancel->objectName(), QStringLiteral("cancelButton"));
        EXPECT_EQ(save->objectName(), QStringLiteral("saveButton"));
        EXPECT_EQ(save->minimumHeight(), 44);
    }
}

// Buttons with a look of their own keep it: the row alone neither names nor styles them.
TEST_F(FormFooterTest, RowAloneLeavesTheButtonsAsTheyAre)
{
    QWidget host;
    auto *cancel = new QPushButton;
    auto *confirm = new QPushButton;
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setStyleSheet(QStringLiteral("QPushButton { border-radius: 12px; }"));
    QHBoxLayout *row = FormParts::footerRow(cancel, confirm, {});
    host.setLayout(row);
    EXPECT_EQ(row->stretch(0), 1);
    EXPECT_EQ(row->stretch(1), 2);
    EXPECT_EQ(row->spacing(), 12);
    EXPECT_EQ(row->contentsMargins(), QMargins());
    EXPECT_EQ(confirm->objectName(), QStringLiteral("confirmButton"));
    EXPECT_EQ(confirm->styleSheet(), QStringLiteral("QPushButton { border-radius: 12px; }"));
    EXPECT_TRUE(cancel->styleSheet().isEmpty());
}
