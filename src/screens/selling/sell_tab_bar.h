#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class SellTabsProvider;
class SellTabWidget;

// The strip of sale tabs under the selling screen's title bar: every open tab in the
// provider's order, the active one marked; a tap switches, a hovered tab's close mark
// closes it (offered while two or more are open), and the add button after the last tab
// opens a new one while fewer than ten are open. It rebuilds on every change of the
// provider.
class SellTabBar : public QWidget
{
    Q_OBJECT

public:
    explicit SellTabBar(SellTabsProvider &tabs, QWidget *parent = nullptr);

    QList<SellTabWidget *> tabWidgets() const { return m_tabWidgets; }
    QPushButton *addButton() const { return m_add; }
    bool showsScrollIndicators() const { return m_showScrollIndicators; }
    int scrollOffset() const;

    void onTabTapped(int index);
    void confirmCloseTab(int index);

public Q_SLOTS:
    void rebuild();
    void retranslate();

private:
    void scrollTo(int offset, int durationMs);
    void onScrollChanged();

    SellTabsProvider &m_tabs;
    QScrollArea *m_scroll;
    QWidget *m_strip;
    QHBoxLayout *m_stripLayout;
    QPushButton *m_add;
    QPushButton *m_back;
    QPushButton *m_forward;
    QList<SellTabWidget *> m_tabWidgets;
    bool m_showScrollIndicators = false;
};

// One tab of the strip: the number of lines, the shortened name, a dot while the tab has
// changes, and the close mark while hovered (when closing is offered).
class SellTabWidget : public QWidget
{
    Q_OBJECT

public:
    SellTabWidget(int index, bool isActive, bool closable, QWidget *parent = nullptr);
    void setContent(const QString &countText, const QString &name, bool hasChanges);

    int index() const { return m_index; }
    bool isActive() const { return m_isActive; }
    bool isHovered() const { return m_hovered; }
    bool isClosable() const { return m_closable; }
    QString countText() const { return m_count; }
    QString nameText() const { return m_name; }
    bool showsDot() const { return m_dot; }
    QPushButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void tapped(int index);
    void closeRequested(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeClose();

    int m_index;
    bool m_isActive;
    bool m_closable;
    bool m_hovered = false;
    QString m_count;
    QString m_name;
    bool m_dot = false;
    QPushButton *m_close;
};
