#pragma once

#include "models/buy.h"

#include <QWidget>

#include <vector>

class AppProvider;
class DocumentList;
class PurchaseReturnDialog;
class Router;
class TitleBar;
class ViewInvoice;

// The screen of route "/purchases": every purchase and purchase return in the paged
// document list, searched by number, supplier and user, filtered by payment type and
// date, sorted; each row previews and prints its invoice and opens the return dialog.
class PurchasesScreen : public QWidget
{
    Q_OBJECT

public:
    PurchasesScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    DocumentList *list() const { return m_list; }
    const std::vector<Buy> &documents() const { return m_documents; }

    // The purchase as the primary printer prints it (AppProvider::printerPaper), written
    // into `path`. Throws when it cannot be built.
    static QString writeInvoice(AppProvider &app, const Buy &purchase, const QString &path);

public Q_SLOTS:
    void retranslate();
    ViewInvoice *viewInvoice(const Buy &purchase);
    PurchaseReturnDialog *openReturn(const Buy &purchase);

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppProvider &m_app;
    TitleBar *m_titleBar;
    DocumentList *m_list;
    std::vector<Buy> m_documents;
    bool m_shownOnce = false;
};
