#pragma once

#include "models/category.h"
#include "models/pos_printer.h"
#include "widgets/system_printers.h"

#include <QWidget>
#include <vector>

class AppProvider;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The "Printer Settings" tab of the settings screen: the shop's printer records as
// cards, added and edited through the printer form, made primary, tested and
// deleted. It reads the printers from their table on every reload and the
// categories once (again only while there are none).
class PrintersPage : public QWidget
{
    Q_OBJECT

public:
    explicit PrintersPage(AppProvider &app, SystemPrinters::Lister lister = SystemPrinters::list, QWidget *parent = nullptr);

    const std::vector<PosPrinter> &printers() const { return m_printers; }
    const std::vector<Category> &categories() const { return m_categories; }
    bool isLoading() const { return m_loading; }

public Q_SLOTS:
    void retranslate();
    void loadPrinters();
    void showAddPrinterDialog();
    void showEditPrinterDialog(const PosPrinter &printer);
    void setPrimary(const PosPrinter &printer);
    void testPrinter(const PosPrinter &printer);
    // Asks first; deletes only on "Delete".
    void deletePrinter(const PosPrinter &printer);

private:
    void openForm(std::optional<PosPrinter> printer);
    void rebuildCards();
    void refreshBody();
    void showSuccess(const QString &text);
    void showError(const QString &text);

    AppProvider &m_app;
    SystemPrinters::Lister m_lister;
    std::vector<PosPrinter> m_printers;
    std::vector<Category> m_categories;
    bool m_loading = true;

    QLabel *m_headerIcon;
    QLabel *m_title;
    QLabel *m_subtitle;
    QPushButton *m_add;
    QStackedWidget *m_body;
    QLabel *m_loadingText;
    QLabel *m_emptyIcon;
    QLabel *m_emptyTitle;
    QLabel *m_emptyText;
    QPushButton *m_emptyAdd;
    QVBoxLayout *m_cards;
};
