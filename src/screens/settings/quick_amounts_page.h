#pragma once

#include <QWidget>

class AppProvider;
class CardGrid;
class QLabel;
class QPushButton;
class QScrollArea;

// The "Quick Actions" tab of the settings screen: the amounts the payment dialog offers
// for quick payment. The administrator (a user holding all 17 permission keys) can add
// one; every user who reaches the page can delete them. Everything shown is read from
// the application state, which stores the list.
class QuickAmountsPage : public QWidget
{
    Q_OBJECT

public:
    explicit QuickAmountsPage(AppProvider &app, QWidget *parent = nullptr);

    // The text an accepted number is stored as: rounded to a whole number, halves up.
    static QString amountText(double value);

public Q_SLOTS:
    void retranslate();
    void refresh();
    // Opens the number dialog; a confirmed number becomes a quick amount.
    void addAmount();

private:
    void confirmDelete(const QString &amount);

    AppProvider &m_app;
    QWidget *m_addCard;
    QLabel *m_addIcon;
    QLabel *m_addText;
    QPushButton *m_addButton;
    QWidget *m_empty;
    QLabel *m_emptyIcon;
    QLabel *m_emptyText;
    CardGrid *m_grid;
    QScrollArea *m_scroll;
};
