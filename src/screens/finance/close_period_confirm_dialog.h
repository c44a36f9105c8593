#pragma once

#include "widgets/overlay_dialog.h"

// Asks before a financial period is closed: the period's name, its net income and what
// the close will do besides. Closes with True on "Close Period", False on "Cancel".
class ClosePeriodConfirmDialog : public OverlayDialog
{
    Q_OBJECT

public:
    ClosePeriodConfirmDialog(const QString &periodName, double netIncome, bool createNext, bool yearEnd,
                             const QByteArray &currency, QWidget *parent);

public Q_SLOTS:
    void retranslate();
};
