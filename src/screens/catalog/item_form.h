#pragma once

#include "models/category.h"
#include "models/item.h"
#include "models/unit.h"
#include "screens/catalog/unit_variation.h"
#include "widgets/overlay_dialog.h"

#include <QStringList>

#include <optional>
#include <vector>

class AppProvider;
class ButtonSpinner;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SettingsSwitch;

// The full-window form in which a stock item is added (no item given) or edited with
// its unit variations: basic information on one side, the variation cards on the other.
// It closes with True after a save outside multi-entry mode (storedItem() then holds
// the stored item) and with no value when left. A save is one transaction: the item,
// its variations and the removals are stored together or not at all.
class ItemForm : public OverlayDialog
{
    Q_OBJECT

public:
    ItemForm(AppProvider &app, std::optional<Item> item, QWidget *parent);

    bool isEditing() const { return m_item.has_value(); }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool multiEntry() const { return m_multiEntry; }
    const std::optional<Item> &storedItem() const { return m_stored; }
    const std::vector<Category> &categories() const { return m_categories; }
    const std::vector<Unit> &units() const { return m_units; }
    const std::optional<Category> &selectedCategory() const { return m_category; }
    const std::optional<QString> &image() const { return m_image; }
    // The variations as their fields show them now.
    std::vector<UnitVariationData> variations() const;
    const QStringList &removedIds() const { return m_removedIds; }

public Q_SLOTS:
    void retranslate();
    // Reads the categories, the units and, for an item, its variations.
    void loadData();
    void setMultiEntry(bool on);
    void selectCategory(const Category &category);
    // A category added by the category form: first in the list and selected.
    void addCategory(const Category &category);
    // A unit added by the unit form: first in every card's list, chosen for none.
    void addUnit(const Unit &unit);
    void addVariation();
    // The way out of a refused size: the variation keeps its stored size and a new
    // variation of the same unit and prices, with a barcode of its own, takes the typed one.
    void addVariationWithNewSize(int index);
    void removeVariation(int index);
    void setVariationUnit(int index, const Unit &unit);
    void setImage(const QString &file);
    // Checks every field and stores the item; see the class comment.
    void save();

protected:
    int cardWidthFor(int availableWidth) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Card
    {
        UnitVariationData data;
        QWidget *box = nullptr;
        QLabel *unitLabel = nullptr;
        QComboBox *unit = nullptr;
        QLabel *unitError = nullptr;
        QPushButton *addUnit = nullptr;
        QPushButton *remove = nullptr;
        QLabel *serialLabel = nullptr;
        QLineEdit *serial = nullptr;
        QLabel *serialError = nullptr;
        QPushButton *newSerial = nullptr;
        QLabel *conversionLabel = nullptr;
        QLineEdit *conversion = nullptr;
        QLabel *conversionError = nullptr;
        QPushButton *newSize = nullptr; // shown while a refused size waits
        bool named = false; // documents name the stored variation: its size stays
        QLabel *priceLabel = nullptr;
        QLineEdit *price = nullptr;
        QLabel *minPriceLabel = nullptr;
        QLineEdit *minPrice = nullptr;
        QLabel *purchaseLabel = nullptr;
        QLineEdit *purchase = nullptr;
    };

    QWidget *buildTitleBar();
    QWidget *buildBasicPane();
    QWidget *buildVariationsPane();
    QWidget *buildFooter();
    QLineEdit *numberField(const QString &name, bool digitsOnly = false);
    void fillFromItem();
    void rebuildCards();
    void buildCard(Card &card, int index);
    void refreshUnitChoices(Card &card);
    void refreshCategoryChoices();
    void refreshBadge();
    void retranslateCards();
    void syncCards();
    void focusAfter(int cardIndex);
    bool validate();
    // Serial numbers taken twice within the form or by another stored row, marked.
    bool checkSerials();
    // Which stored variations documents name, read afresh.
    void readNamedVariations();
    // After a refused save: the first reason the outlines alone do not tell (a size
    // documents fix, an amount above the limit), in a message.
    void showFirstRefusal();
    void setSaving(bool saving);
    void reset();
    void openCategoryForm();
    void openUnitForm();
    void pickImage();
    void showImage();

    AppProvider &m_app;
    std::optional<Item> m_item;
    std::optional<Item> m_stored;
    std::vector<Category> m_categories;
    std::vector<Unit> m_units;
    std::optional<Category> m_category;
    std::optional<QString> m_image;
    std::vector<Card> m_cards;
    QStringList m_removedIds;
    QString m_reorder = QStringLiteral("9999");
    QString m_shownTax;   // the tax text as the form set it from the item
    QString m_shownStock; // the stock text likewise
    bool m_loading = true;
    bool m_saving = false;
    bool m_multiEntry = false;

    QStackedWidget *m_stack = nullptr;
    QPushButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_multiLabel = nullptr;
    SettingsSwitch *m_multiSwitch = nullptr;
    QPushButton *m_imageBox = nullptr;
    QLabel *m_imageText = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameEnLabel = nullptr;
    QLineEdit *m_nameEn = nullptr;
    QLabel *m_categoryLabel = nullptr;
    QComboBox *m_categoryChoice = nullptr;
    QPushButton *m_addCategory = nullptr;
    QLabel *m_taxLabel = nullptr;
    QLineEdit *m_tax = nullptr;
    QLabel *m_stockLabel = nullptr;
    QLineEdit *m_stock = nullptr;
    QLabel *m_managementTitle = nullptr;
    QLabel *m_thresholdLabel = nullptr;
    QLineEdit *m_threshold = nullptr;
    QLabel *m_qtyReminderLabel = nullptr;
    SettingsSwitch *m_qtyReminder = nullptr;
    QLabel *m_expiryReminderLabel = nullptr;
    SettingsSwitch *m_expiryReminder = nullptr;
    QLabel *m_variationsTitle = nullptr;
    QLabel *m_variationsBadge = nullptr;
    QPushButton *m_addVariation = nullptr;
    QWidget *m_cardsBox = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    ButtonSpinner *m_saveSpinner = nullptr;
};
