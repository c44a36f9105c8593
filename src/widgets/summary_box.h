#pragma once

#include <QColor>
#include <QFrame>
#include <QMargins>

class QLabel;
class QVBoxLayout;

// A rounded box of a document's figures: rows of a label at the start and, at the row's
// end, the figure (with the currency symbol after an amount). Other rows (a discount
// field, a divider) go straight into rows().
class SummaryBox : public QFrame
{
public:
    struct Look
    {
        QColor background;
        QColor border; // no border when invalid
        int radius = 12;
        QMargins margins;
        int spacing = -1; // between rows; below 0 the style's own
    };

    SummaryBox(const QString &name, const Look &look, QWidget *parent = nullptr);

    QVBoxLayout *rows() const { return m_rows; }
    // A row of an amount, its value label named `valueName`; a large row (the total) is
    // bigger and in the primary colour.
    void addAmountRow(QLabel *label, QLabel *value, const QString &valueName, bool large, const QByteArray &currency);
    // A row of a label and a plain value (a count, a figure without symbol).
    void addRow(QLabel *label, QLabel *value);

private:
    QVBoxLayout *m_rows;
};
