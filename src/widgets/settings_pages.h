#pragma once

#include <functional>

class QWidget;

// The pages of the settings screen that other parts of the program provide; a page
// without a factory shows a placeholder that names it.
struct SettingsPages
{
    using Factory = std::function<QWidget *()>;
    Factory deviceInfo;
    Factory invoiceDetails;
    Factory invoiceOptions;
    Factory printers;
    Factory dataManagement;
};
