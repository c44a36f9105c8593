#pragma once

struct SettingsPages;
class AppProvider;

// Supplies the settings screen's printing pages: invoice details (the shop's data),
// invoice settings (options) and printers.
void addPrintingSettingsPages(SettingsPages &pages, AppProvider &app);
