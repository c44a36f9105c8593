#pragma once

#include "widgets/settings_pages.h"

#include <QWidget>

class AppProvider;
class QLabel;
class QStackedWidget;
class Router;
class NavEntry;
class TitleBar;

// The screen of route "/settings": seven tabs chosen from a side panel (device
// information, invoice details, invoice settings, printers, quick amounts, screen
// layout, data management). It always opens on the first tab.
class SettingsScreen : public QWidget
{
    Q_OBJECT

public:
    enum Tab { DeviceInfo, InvoiceDetails, InvoiceSettings, PrinterSettings, QuickActions, ScreenLayout, DataManagement };
    static constexpr int kTabCount = 7;

    SettingsScreen(AppProvider &app, Router &router, const SettingsPages &pages = {}, QWidget *parent = nullptr);

    int currentIndex() const;
    void setCurrentIndex(int index);
    // The tab's title in the active language.
    static QString tabTitle(int index);
    QWidget *page(int index) const;

public Q_SLOTS:
    void retranslate();

private:
    QWidget *buildSidePanel();
    QWidget *buildContentPanel(AppProvider &app, const SettingsPages &pages);
    void refreshHeader();

    TitleBar *m_titleBar;
    QWidget *m_sidePanel;
    QWidget *m_contentPanel;
    QLabel *m_sideIcon;
    QLabel *m_sideTitle;
    QList<NavEntry *> m_navItems;
    QLabel *m_headerIcon;
    QLabel *m_headerTitle;
    QStackedWidget *m_pages;
};
