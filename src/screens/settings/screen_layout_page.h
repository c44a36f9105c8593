#pragma once

#include <QWidget>

class AppProvider;
class LayoutModeCard;
class QLabel;

// The "Screen Layout" tab of the settings screen: chooses the selling screen's layout,
// categorized or normal (barcode-based). The card of the current choice is the active one.
class ScreenLayoutPage : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenLayoutPage(AppProvider &app, QWidget *parent = nullptr);

public Q_SLOTS:
    void retranslate();
    void refresh();

private:
    AppProvider &m_app;
    QLabel *m_heading;
    LayoutModeCard *m_categorized;
    LayoutModeCard *m_normal;
};
