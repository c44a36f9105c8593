#pragma once

#include "widgets/overlay_dialog.h"

// Asks before a printer is deleted: "Delete" answers true; "Cancel" and a tap
// outside answer no (closedWith reports false or no value).
class PrinterDeleteDialog : public OverlayDialog
{
    Q_OBJECT

public:
    PrinterDeleteDialog(const QString &printerName, QWidget *parent);
};
