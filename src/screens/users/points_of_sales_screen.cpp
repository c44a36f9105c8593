/*
 * Stacks the title bar on a plain grey page that takes all the remaining height. The bar is
 * created without a name and gets it from retranslate(), which the constructor runs last.
 */
#include "screens/users/points_of_sales_screen.h"

#include "l10n/s.h"
#include "screens/router.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QVBoxLayout>

PointsOfSalesScreen::PointsOfSalesScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent), m_titleBar(new TitleBar(QString(), true, false, true, this))
{
    setObjectName(QStringLiteral("pointsOfSalesScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("pointsOfSalesPage"));
    // A plain child widget does not fill itself with its palette's Window colour unless told to,
    // so without this the grey set below would not show.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Theme::shade(Theme::Swatch::Grey, 100));
    page->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(page, 1);
    retranslate();
}

void PointsOfSalesScreen::retranslate()
{
    m_titleBar->setName(S::t("Points Of Sales", "نقاط البيع"));
}
