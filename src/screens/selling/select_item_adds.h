#pragma once

#include "models/item.h"
#include "models/sell_item.h"
#include "widgets/overlay_dialog.h"

#include <QList>
#include <QStringList>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

enum class AddsSortOption { name };

// The sheet in which the add-ons of one invoice line are chosen. Every selection and
// deselection is reported at once (addRequested / removeRequested); there is no
// confirm step and closing undoes nothing. "Done" closes it.
class SelectItemAdds : public OverlayDialog
{
    Q_OBJECT

public:
    SelectItemAdds(const SellItem &sellItem, const std::vector<Item> &adds, QWidget *parent);

    const QStringList &selectedAdds() const { return m_selectedAdds; }
    const std::vector<Item> &filteredAdds() const { return m_filteredAdds; }
    bool showsSearch() const { return m_showSearch; }
    // The sum of the selected offered add-ons' prices (no price counts 0).
    double additionalCost() const;

    void toggleSelection(const QString &id);
    void clearAllSelections();
    void setSearchShown(bool shown);
    void setSearchText(const QString &text);
    void clearSearchKeepingBar();

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void addRequested(const QString &id);
    void removeRequested(const QString &id);

protected:
    int cardWidthFor(int availableWidth) const override;

private:
    void filterAndSortAdds();
    void rebuildGrid();
    void refresh();

    SellItem m_line;
    std::vector<Item> m_adds;
    QStringList m_selectedAdds;
    QString m_searchQuery;
    std::vector<Item> m_filteredAdds;
    bool m_showSearch = false;

    QLabel *m_title;
    QLabel *m_subtitle;
    QPushButton *m_searchToggle;
    QLabel *m_counter;
    QWidget *m_costRow;
    QLabel *m_costLabel;
    QLabel *m_cost;
    QWidget *m_searchBar;
    QLineEdit *m_searchField;
    QStackedWidget *m_content;
    QWidget *m_gridBox;
    QGridLayout *m_grid;
    QLabel *m_emptyTitle;
    QLabel *m_emptyText;
    QLabel *m_noResultsTitle;
    QLabel *m_noResultsText;
    QPushButton *m_clearSearch;
    QPushButton *m_clearAll;
    QPushButton *m_done;
};
