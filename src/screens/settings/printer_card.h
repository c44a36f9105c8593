#pragma once

#include "models/category.h"
#include "models/pos_printer.h"

#include <QFrame>
#include <vector>

// One printer of the printers page: its kind's symbol, name (with a "PRIMARY" badge),
// address and type, the first three of its categories as chips, and the buttons that
// act on it.
class PrinterCard : public QFrame
{
    Q_OBJECT

public:
    PrinterCard(const PosPrinter &printer, const std::vector<Category> &categories, QWidget *parent = nullptr);

    const PosPrinter &printer() const { return m_printer; }

Q_SIGNALS:
    void setPrimaryRequested();
    void editRequested();
    void testRequested();
    void deleteRequested();

private:
    PosPrinter m_printer;
};
