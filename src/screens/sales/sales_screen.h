#pragma once

#include "models/sell.h"

#include <QWidget>

#include <vector>

class AppProvider;
class CreditDebitReturnOption;
class DocumentList;
class Router;
class TitleBar;
class ViewInvoice;

// The screen of route "/sales": every sales document (sales, returns, credit and debit
// notes) in the paged document list, searched by number, customer and user, filtered
// by type and date, sorted; each row previews and prints its invoice, and a plain
// sale opens the adjustment chooser that leads to a return, a credit note or a debit
// note. The list reloads after every document made from it (a return, a credit or a
// debit note).
class SalesScreen : public QWidget
{
    Q_OBJECT

public:
    SalesScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    DocumentList *list() const { return m_list; }
    const std::vector<Sell> &documents() const { return m_documents; }

    // The sales document as the primary printer prints it (AppProvider::printerPaper),
    // without an order number, written into `path`. Throws when it cannot be built.
    static QString writeInvoice(AppProvider &app, const Sell &sale, const QString &path);

public Q_SLOTS:
    void retranslate();
    ViewInvoice *viewInvoice(const Sell &sale);
    // The chooser; its answer opens the return, credit note or debit note dialog.
    CreditDebitReturnOption *viewOptions(const Sell &sale);
    // Opens the dialog of an answer of the chooser ("return", "credit", "debit").
    void openAdjustment(const Sell &sale, const QString &choice);

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppProvider &m_app;
    TitleBar *m_titleBar;
    DocumentList *m_list;
    std::vector<Sell> m_documents;
    bool m_shownOnce = false;
};
