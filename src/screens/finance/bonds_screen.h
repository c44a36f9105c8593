#pragma once

#include "models/bond.h"

#include <QWidget>

#include <vector>

class AppProvider;
class DocumentList;
class Router;
class TitleBar;
class ViewInvoice;

// The screen of route "/bonds": every stored voucher (manual ones and those the sales,
// purchases, returns and notes posted) in the paged document list, searched by record
// id, serial number, either account's name and the user's name, filtered by the manual
// types and a date range, sorted by age or amount; each row previews the A4 voucher and
// prints it. The screen changes no voucher.
class BondsScreen : public QWidget
{
    Q_OBJECT

public:
    static const QStringList &searchColumns();
    // The columns a search text can match: the record id (hexadecimal digits) and the
    // serial number (decimal digits) only for a text that can occur in them, the
    // account and user names always (a search finds its text literally).
    static QStringList searchColumnsFor(const QString &search);

    BondsScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    DocumentList *list() const { return m_list; }
    const std::vector<Bond> &bonds() const { return m_bonds; }

    // The voucher as the primary printer prints it (AppProvider::printerPaper: A4), written
    // into `path`, for the preview. Throws when it cannot be built.
    static QString writeBond(AppProvider &app, const Bond &bond, const QString &path);

public Q_SLOTS:
    void retranslate();
    ViewInvoice *viewBond(const Bond &bond);

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppProvider &m_app;
    TitleBar *m_titleBar;
    DocumentList *m_list;
    std::vector<Bond> m_bonds;
    bool m_shownOnce = false;
};
