#pragma once

#include "models/expiry_alert.h"
#include "widgets/overlay_dialog.h"

#include <vector>

class QLabel;
class QPushButton;

// The list of purchase lines whose expiry needs attention, one tinted line each, with
// "Dismiss" and "View Inventory". "View Inventory" closes with True; the caller then
// opens the products list for a user entitled to it.
class ExpiryAlertsDialog : public OverlayDialog
{
    Q_OBJECT

public:
    ExpiryAlertsDialog(std::vector<ExpiryAlert> alerts, QWidget *parent);

    // The text of a line's expiry row, e.g. "Expires on: 5/3/2026 (7 days remaining)".
    static QString expiryText(const ExpiryAlert &alert);
    // The text of a line's stock row, e.g. "Stock: 12.0 Box".
    static QString stockText(const ExpiryAlert &alert);

public Q_SLOTS:
    void retranslate();

private:
    QWidget *buildLine(const ExpiryAlert &alert, int index);

    std::vector<ExpiryAlert> m_alerts;
    QLabel *m_title;
    QLabel *m_count;
    QPushButton *m_dismiss;
    QPushButton *m_view;
    QList<QLabel *> m_nameLabels;
    QList<QLabel *> m_lineLabels;
    QList<QLabel *> m_stockLabels;
    QList<QLabel *> m_expiryLabels;
};
