/*
 * Fills the three printing entries of the settings pages with factories; each call makes a new
 * page without a parent, and app is held by reference, so it must outlive them.
 */
#include "screens/settings/printing_settings.h"

#include "screens/settings/invoice_options_page.h"
#include "screens/settings/printers_page.h"
#include "screens/settings/settings_screen.h"
#include "screens/settings/shop_invoice_page.h"

void addPrintingSettingsPages(SettingsPages &pages, AppProvider &app)
{
    pages.invoiceDetails = [&app]() -> QWidget * { return new ShopInvoicePage(app); };
    pages.invoiceOptions = [&app]() -> QWidget * { return new InvoiceOptionsPage(app); };
    pages.printers = [&app]() -> QWidget * { return new PrintersPage(app); };
}
