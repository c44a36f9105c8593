#pragma once

#include "models/category.h"
#include "models/item.h"
#include "models/unit.h"
#include "services/helpers/record_refusal.h"
#include "widgets/overlay_dialog.h"

#include <optional>
#include <vector>

class AppProvider;
class ButtonSpinner;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SettingsSwitch;

// What the catalog's small dialogs share (categories, units, services, add-ons): a
// header with the title and close mark, an optional picture box, the name and English
// name fields, the form's own fields, and "Cancel" with the save button. A save checks
// the fields, stores the record and closes with True; a record its helper refuses shows
// the helper's reason ("This name already exists", an amount above the bound, ...) and
// keeps the dialog open with its entries.
class CatalogForm : public OverlayDialog
{
    Q_OBJECT

public:
    bool isEditing() const { return m_editing; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &image() const { return m_image; }

public Q_SLOTS:
    virtual void retranslate();
    void save();
    void setImage(const QString &file);

protected:
    CatalogForm(AppProvider &app, bool editing, const QString &name, int pictureSize, QWidget *parent);

    // Checks the fields and marks them; true when all pass.
    virtual bool validate() = 0;
    // Stores the record, or gives the helper's refusal (shown in the helper's words);
    // throws on a failure of the store.
    virtual std::optional<RecordRefusal> store() = 0;
    // The text of a helper's refusal that store() threw (the store's own failures are
    // said as SaveFailure says them).
    virtual QString failureText(const QString &error) const;
    virtual QString titleText() const = 0;

    // Adds the two name fields (in one row).
    void addNameFields();
    QLineEdit *addField(const QString &name, QLabel *&label, QLabel *&error, QVBoxLayout *into = nullptr);
    static void showError(QLabel *label, const QString &message);
    QVBoxLayout *body() const { return m_body; }
    AppProvider &app() const { return m_app; }

    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameError = nullptr;
    QLabel *m_nameEnLabel = nullptr;
    QLineEdit *m_nameEn = nullptr;
    QLabel *m_nameEnError = nullptr;
    std::optional<QString> m_image;

private:
    void setSaving(bool saving);
    void pickImage();
    void showImage();

    AppProvider &m_app;
    bool m_editing;
    bool m_saving = false;
    int m_pictureSize;
    QLabel *m_title = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_picture = nullptr;
    QLabel *m_pictureText = nullptr;
    QVBoxLayout *m_body = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    ButtonSpinner *m_saveSpinner = nullptr;
};

// Who opened the category form; the form behaves alike for both.
enum class CategoryType { defaultType, salesType };

// Adds or edits a category: names, type and picture. The special services and add-ons
// categories keep their type: no type cards are shown for them.
class CategoryForm : public CatalogForm
{
    Q_OBJECT

public:
    CategoryForm(AppProvider &app, std::optional<Category> category, CategoryType type, QWidget *parent);

    // The user types in their order: "sellAndPurchase", "sellOnly", "purchaseOnly".
    static const QStringList &userTypes();
    static QString typeLabel(const QString &type);
    QString selectedType() const { return m_type; }
    const std::optional<Category> &storedCategory() const { return m_stored; }

public Q_SLOTS:
    void retranslate() override;
    void selectType(const QString &type);

Q_SIGNALS:
    void saved(const Category &category);

protected:
    bool validate() override;
    std::optional<RecordRefusal> store() override;
    QString titleText() const override;

private:
    std::optional<Category> m_category;
    std::optional<Category> m_stored;
    QString m_type = QStringLiteral("sellAndPurchase");
    QLabel *m_typeTitle = nullptr;
    std::vector<QPushButton *> m_typeCards;
};

// Adds or edits a unit of measure: name and English name.
class UnitForm : public CatalogForm
{
    Q_OBJECT

public:
    UnitForm(AppProvider &app, std::optional<Unit> unit, QWidget *parent);
    const std::optional<Unit> &storedUnit() const { return m_stored; }

public Q_SLOTS:
    void retranslate() override;

Q_SIGNALS:
    void saved(const Unit &unit);

protected:
    bool validate() override;
    std::optional<RecordRefusal> store() override;
    QString titleText() const override;

private:
    std::optional<Unit> m_unit;
    std::optional<Unit> m_stored;
    QLabel *m_info = nullptr;
};

// Adds or edits a service of the services category: names (or the fixed names of the
// optional service), tax and picture.
class ServiceForm : public CatalogForm
{
    Q_OBJECT

public:
    ServiceForm(AppProvider &app, const Category &category, std::optional<Item> service, QWidget *parent);
    bool isOptional() const { return m_optional; }
    const std::optional<Item> &storedItem() const { return m_stored; }

public Q_SLOTS:
    void retranslate() override;
    void setOptional(bool on);

Q_SIGNALS:
    void saved(const Item &item);

protected:
    bool validate() override;
    std::optional<RecordRefusal> store() override;
    QString failureText(const QString &error) const override;
    QString titleText() const override;

private:
    Category m_category;
    std::optional<Item> m_service;
    std::optional<Item> m_stored;
    bool m_optional = false;
    QWidget *m_names = nullptr;
    QLabel *m_optionalLabel = nullptr;
    SettingsSwitch *m_optionalSwitch = nullptr;
    QLabel *m_taxLabel = nullptr;
    QLineEdit *m_tax = nullptr;
    QLabel *m_taxError = nullptr;
};

// Adds or edits an add-on of the add-ons category: names, price and picture.
class AddForm : public CatalogForm
{
    Q_OBJECT

public:
    AddForm(AppProvider &app, const Category &category, std::optional<Item> add, QWidget *parent);
    const std::optional<Item> &storedItem() const { return m_stored; }

public Q_SLOTS:
    void retranslate() override;

Q_SIGNALS:
    void saved(const Item &item);

protected:
    bool validate() override;
    std::optional<RecordRefusal> store() override;
    QString titleText() const override;

private:
    Category m_category;
    std::optional<Item> m_add;
    std::optional<Item> m_stored;
    QLabel *m_priceLabel = nullptr;
    QLineEdit *m_price = nullptr;
    QLabel *m_priceError = nullptr;
};
