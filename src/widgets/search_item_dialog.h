#pragma once

#include "models/category.h"
#include "models/item.h"
#include "services/helpers/filter.h"
#include "widgets/overlay_dialog.h"
#include "widgets/unit_selection_dialog.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <vector>

class AppProvider;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;
class Spinner;

// The results of a catalog search dialog, one card per record. A card names the record
// and its category in the interface's language and shows the price of its first unit
// variation on the dialog's side (selling or buying); the accessible text reads them.
class CatalogResultsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;
    void setItems(std::vector<Item> items, const QString &query);
    // The categories, by id, whose names the cards show; without one a card shows the
    // category name the record carries.
    void setCategories(QHash<QString, Category> categories);
    void setPriceSide(PriceSide side) { m_side = side; }
    const std::vector<Item> &items() const { return m_items; }
    QString query() const { return m_query; }
    QString categoryText(const Item &item) const;
    // The price the card shows, or none for a record without unit variations.
    std::optional<double> price(const Item &item) const;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Item> m_items;
    QString m_query;
    QHash<QString, Category> m_categories;
    PriceSide m_side = PriceSide::Selling;
};

// A modal dialog finding one catalog record of a type ("item" or "service") by part of
// its name or its category's name: a list on opening, a search 300 ms after the last
// edit (Enter searches at once). Picking a card reports it through itemChosen() and
// closes with true; the close mark or a tap outside close without one.
class CatalogSearchDialog : public OverlayDialog
{
    Q_OBJECT

public:
    struct Look
    {
        QString objectName;
        QString type;       // "item" or "service"
        ListOrder order;    // of every list
        int openingLimit;   // the list on opening
        QColor colour;
        bool showsPriceAndStock;
    };

    CatalogSearchDialog(AppProvider &app, Look look, QWidget *parent);

    // The non-overlapping occurrences of the query in the name, compared without regard
    // to case and found from the start, as (position, length) in the name.
    static QList<QPair<int, int>> marks(const QString &name, const QString &query);

    const std::vector<Item> &shownItems() const;
    bool hasSearched() const { return m_hasSearched; }
    QLineEdit *searchField() const { return m_field; }
    void performSearch();
    void clearSearch();
    void selectItem(int row);

public Q_SLOTS:
    virtual void retranslate() = 0;

Q_SIGNALS:
    void itemChosen(const Item &item);

protected:
    void loadOpeningList();
    void loadCategories();
    void onSearchChanged(const QString &text);
    void showList();

    AppProvider &m_app;
    Look m_look;
    std::vector<Item> m_openingItems;
    QString m_searchQuery;
    bool m_hasSearched = false;
    QTimer *m_debounce;
    QLabel *m_title;
    QLabel *m_subtitle;
    QLineEdit *m_field;
    QLabel *m_fieldIcon;
    Spinner *m_spinner;
    QPushButton *m_clear;
    QStackedWidget *m_area;
    QListView *m_list;
    CatalogResultsModel *m_model;
    QWidget *m_emptyAfterSearch;
    QLabel *m_emptyAfterTitle;
    QLabel *m_emptyAfterText;
    QPushButton *m_emptyClear;
    QWidget *m_emptyBefore;
    QLabel *m_emptyBeforeTitle;
    QLabel *m_emptyBeforeText;
    QWidget *m_blank;
};

// Finds a goods item: the ten newest on opening, results by identifier; each card with
// the price of the side it is opened for (the purchase screen buys).
class SearchItemDialog : public CatalogSearchDialog
{
    Q_OBJECT

public:
    SearchItemDialog(AppProvider &app, QWidget *parent, PriceSide side = PriceSide::Selling);
    void retranslate() override;
};

// Finds a service: the first fifteen by name on opening, results by name.
class SearchServiceDialog : public CatalogSearchDialog
{
    Q_OBJECT

public:
    SearchServiceDialog(AppProvider &app, QWidget *parent);
    void retranslate() override;
};
