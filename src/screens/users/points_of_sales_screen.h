#pragma once

#include <QWidget>

class AppProvider;
class Router;
class TitleBar;

// The screen of route "/pointsOfSales": the title bar of a sub-screen ("Points Of Sales",
// back button, information row without logout) over an empty page. Nothing is loaded.
class PointsOfSalesScreen : public QWidget
{
    Q_OBJECT

public:
    PointsOfSalesScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    TitleBar *titleBar() const { return m_titleBar; }

public Q_SLOTS:
    void retranslate();

private:
    TitleBar *m_titleBar;
};
