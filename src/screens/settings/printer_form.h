#pragma once

#include "models/category.h"
#include "models/pos_printer.h"
#include "widgets/overlay_dialog.h"
#include "widgets/system_printers.h"

#include <QStringList>
#include <optional>
#include <vector>

class AppProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class SettingsSwitch;

// The dialog in which one printer record is added (no record given) or edited: its
// name, the system printer it prints to, the document format, whether it is the
// primary printer and, for one that is not, the categories whose kitchen orders it
// receives. It stores the record itself and reports it through printerSaved before
// closing; any other way of closing reports nothing.
class PrinterForm : public OverlayDialog
{
    Q_OBJECT

public:
    PrinterForm(AppProvider &app, std::optional<PosPrinter> printer, std::vector<Category> categories,
                SystemPrinters::Lister lister, QWidget *parent);

    bool isEditing() const { return m_printer.has_value(); }
    QString address() const { return m_address; }
    QString type() const { return m_type; }
    bool isPrimary() const { return m_primary; }
    const QStringList &selectedCategories() const { return m_selected; }
    bool isSaving() const { return m_saving; }
    // The printers the choice offers, as last listed.
    const QList<SystemPrinter> &systemPrinters() const { return m_systemPrinters; }
    // The record the fields describe, as save stores it.
    PosPrinter buildPrinter() const;

public Q_SLOTS:
    void retranslate();
    // Sets the address text (what picking a system printer does).
    void setAddress(const QString &address);
    void setType(const QString &type);
    void setPrimary(bool primary);
    void setSelectedCategories(const QStringList &ids);
    // Opens the category dialog; "Done" replaces the selection.
    void showCategorySelectionDialog();
    void testPrinter();
    void save();

Q_SIGNALS:
    void printerSaved(const PosPrinter &printer);

private:
    QWidget *buildHeader();
    QWidget *buildBody();
    QWidget *buildFooter();
    QWidget *typeCard(const QString &value);
    void refreshPrinters();
    void selectCurrentPrinter();
    void refreshTypes();
    void refreshPrimary();
    void refreshCategories();
    void refreshSaving();
    void fitBody();
    bool validate();
    void message(const QString &text, int kind);

    AppProvider &m_app;
    std::optional<PosPrinter> m_printer;
    std::vector<Category> m_categories;
    SystemPrinters::Lister m_lister;
    QList<SystemPrinter> m_systemPrinters;
    QString m_address;
    QString m_type;
    bool m_primary = false;
    QStringList m_selected;
    bool m_saving = false;

    QScrollArea *m_scroll;
    QWidget *m_bodyWidget;
    QLabel *m_headerIcon;
    QLabel *m_headerTitle;
    QPushButton *m_close;
    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_nameError;
    QLabel *m_addressTitle;
    QPushButton *m_test;
    QLabel *m_choiceLabel;
    QComboBox *m_choice;
    QLabel *m_choiceError;
    QLabel *m_noPrinters;
    QLabel *m_typeTitle;
    QPushButton *m_card80;
    QPushButton *m_cardA4;
    QWidget *m_primaryBox;
    QLabel *m_starIcon;
    QLabel *m_primaryTitle;
    QLabel *m_primaryHint;
    SettingsSwitch *m_primarySwitch;
    QWidget *m_categoriesSection;
    QLabel *m_categoriesTitle;
    QLabel *m_categoriesIcon;
    QLabel *m_categoriesText;
    QWidget *m_chips;
    QPushButton *m_select;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
