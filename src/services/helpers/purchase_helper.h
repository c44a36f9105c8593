#pragma once

#include "models/buy.h"
#include "services/helpers/document_support.h"
#include "services/helpers/filter.h"
#include "services/helpers/posting_accounts.h"
#include "services/helpers/purchase_remains.h"
#include "services/helpers/record_refusal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;
class AccountChart;
class AlertStack;
class Atomically;
class BondHelper;
class DatabaseListener;
class DocumentCounters;
class ItemHelper;
class StockMovementHelper;
struct Account;

// The repository of the purchase documents (tables `purchases` and
// `purchases_items`) and the place where a purchase or a purchase return becomes
// stored effects: the document and its lines, the stock of each item with one
// movement per line, and the vouchers with their balance moves. Every document is
// written as one transaction, its number taken inside it: a refusal or an error
// leaves nothing stored and the purchase counter where it was. Refusals are
// printed as validation lines of table "purchases" and give none.
class PurchaseHelper
{
public:
    PurchaseHelper(Database &db, DatabaseListener &listener, AccountChart &chart, DocumentCounters &counters,
                   const Atomically &atomically, AlertStack &alerts, ItemHelper &items, StockMovementHelper &movements,
                   BondHelper &bonds)
        : m_db(db), m_listener(listener), m_chart(chart), m_counters(counters), m_atomically(atomically),
          m_alerts(alerts), m_items(items), m_movements(movements), m_bonds(bonds)
    {
    }

    // --- Purchases ---------------------------------------------------------------
    // Stores the purchase with its lines, raises the stock of each line's item,
    // writes one "IN" movement per line and posts its vouchers. The header stored is
    // the one its lines make (BuyItemList::header, each figure to the cent), its
    // discount to the cent; a "Dual" purchase keeps its own split of the total, the
    // electronic part taking a cent of rounding. Database errors reach the caller after
    // everything was rolled back.
    std::optional<Buy> createPurchase(const Buy &purchase);

    // Unreadable rows are printed to the console and left out.
    std::optional<Buy> findPurchase(const QString &id) const;
    // (The lists of documents, their lines and counts, and the returns stored against a
    // purchase: PurchaseRows.)
    // The purchase lines the filter selects (an empty filter selects every line).
    std::vector<BuyItem> findBuyItems(const Filter &filter) const;

    // The messages that refuse a purchase, in order (English; the bound's, the
    // quantity's and the header's in the interface language). An amount that is not a
    // finite number, or then an amount or quantity above AmountLimit, is the only message
    // given; the payment type is one of "Cash", "E-Payment", "Dual", "Delayed", its parts
    // matching the total (cents); each line's quantity is above 0 with at most three
    // decimals (Quantity) and its price not below 0. A purchase passing those has a
    // header that is its lines' (BuyItemList::header): a discount neither below 0 nor
    // above the net amount, a total that does not round to 0.00 while the lines are
    // worth something (DocumentRefusals::comesToNothing), and a total and tax each the
    // lines' to the cent (a purchase handed others is refused naming both,
    // DocumentRefusals::headerNotItsLinesText). A line of the rounding service
    // (RoundingLine) is refused: it carries a document's rounding and is never bought.
    QStringList validatePurchase(const Buy &purchase) const;
    // A discount as a purchase stores it and its header is worked out from: to the cent.
    static double storedDiscount(double discount);
    // The refusal of a purchase's discount (storedDiscount) for its lines, in the
    // interface language: below 0, or above the lines' net amount, naming it ("The
    // discount cannot be more than the total net (250.00)"); empty while it stands.
    static QString discountRefusal(const QList<BuyItem> &lines, double discount);

    // --- Returns -------------------------------------------------------------------
    // A return of the whole purchase (its lines are copied; `lines` are ignored) or
    // of the given lines, each naming a bought line (by its id, or by its content) with
    // the quantity to return (price, tax and expiry date are the bought line's), within
    // 90 days. Stock goes out again, one "OUT" movement
    // per line, and one voucher refunds the amount. One call that validates inside its
    // transaction: it gives the stored return or the reasons that refused it (printed
    // too, nothing stored); another error is printed and gives neither. A failure of the
    // store (DatabaseError: read-only, a full disk, a trigger's refusal, ...) is printed
    // too and then thrown, with nothing stored, for the caller to say (SaveFailure).
    SavedDocument<Buy> processReturn(bool wholePurchase, const QString &purchaseId, const QString &notes,
                                     const QList<BuyItem> &lines, const QString &userId, const QString &userName);

    // `earlier`: the documents already stored against the original purchase.
    QStringList validateReturn(const Buy &original, const QList<BuyItem> &lines, bool wholePurchase,
                               const std::vector<Buy> &earlier) const;

    // What a return stores: its lines (each bought line it takes back, with the
    // quantity, under no id, and last, where they do not come to its amounts, its
    // rounding line) and its amounts, all positive and to the cent: what is left of the
    // purchase, or the lines' share of its tax and discount (PurchaseRemains::settle).
    struct ReturnAmounts
    {
        double amount = 0;
        double tax = 0;
        double discount = 0;
        // What the return carries before its tax and discount, to the cent.
        double subtotal() const;
    };
    struct ReturnPlan
    {
        QList<BuyItem> lines;
        // What the lines do not come to of what it gives back, where they miss it.
        std::optional<BuyItem> rounding;
        ReturnAmounts amounts;
        // It takes every unit left: it gives back exactly what is left.
        bool everything = false;
        // What it gives back in cents and what its rounding line carries.
        DocumentRemains::Settlement settlement;
        // Every line the return stores: its lines, then its rounding line.
        QList<BuyItem> stored() const { return DocumentLines::all(lines, rounding); }
    };
    static ReturnPlan planReturn(const PurchaseRemains &remains, const QList<BuyItem> &lines, bool wholePurchase);
    static double calculateSubtotal(const QList<BuyItem> &lines); // qty x price

    // --- Look-ups ------------------------------------------------------------------
    // The first account of the cached chart with this number, or null.
    const Account *getAccountByNo(const QString &accountNo) const;

private:
    QStringList returnRefusals(const PurchaseRemains &remains, const ReturnPlan &plan, const QList<BuyItem> &lines,
                               bool wholePurchase) const;
    // The refusal of a header that is not its lines' (validatePurchase), or none.
    static QStringList headerRefusals(const Buy &purchase);
    // The purchase with the header its lines make, each figure to the cent, as it is
    // stored.
    static Buy withLinesHeader(const Buy &purchase);

    // The unit factor of each line (1.0 for the item's primary unit) and whether its
    // item has a row, read for a whole document at once.
    struct LineStock
    {
        double factor = 1.0;
        bool hasItem = false;
    };
    std::vector<LineStock> stockOfLines(const QList<BuyItem> &lines) const;
    // Inserts the lines under `documentId`, moves the stock by qty x factor (up for a
    // purchase, down for a return) and writes one movement per line but the rounding
    // line, which moves no stock. `stored`, when given, receives the lines as their rows
    // read.
    void writeLines(const QList<BuyItem> &lines, const QString &documentId, bool incoming, const QString &reference,
                    const QString &notes, const QString &user, const QDateTime &createdAt,
                    QList<BuyItem> *stored = nullptr);

    // Postings. Each adds the number of an account it needed and did not find to `missing`.
    void createPurchaseAccountingEntries(const Buy &purchase, QStringList &missing);

    // What a return's refund moves: from the purchase-returns account to where the
    // purchase was paid from (`value` above zero), in whole cents.
    struct RefundMove
    {
        QString accountId;
        QString name; // written into the voucher
        double value = 0;
    };
    // The parts of a refund a return stores: minus what came back into the cash box and
    // the e-payment account.
    struct RefundSplit
    {
        double cash = 0;
        double ePayment = 0;
    };
    // The accounts a return of the purchase posts to, as the store holds them now: the
    // purchase-returns account ("542", else "521"), the cash box, the e-payment account,
    // the purchase's supplier and the suppliers' group account.
    PostingAccounts returnAccounts(const Buy &original) const;
    // The refund of a return of `amount` of the original purchase after earlier
    // returns of `returnedBefore`; adds the accounts it needed and the store does not
    // hold to `missing`; nothing is posted yet.
    std::vector<RefundMove> planReturnRefund(const Buy &original, double amount, double returnedBefore,
                                             const PostingAccounts &accounts,
                                             std::vector<DocumentSupport::MissingAccount> &missing) const;
    RefundSplit splitOf(const std::vector<RefundMove> &moves, const PostingAccounts &accounts) const;
    void postReturnRefund(const Buy &document, const std::vector<RefundMove> &moves, const PostingAccounts &accounts);
    // A warning alert for each posting account that was missing.
    void warnMissingAccounts(const QStringList &missing, const QString &documentNo) const;

    Database &m_db;
    DatabaseListener &m_listener;
    AccountChart &m_chart;
    DocumentCounters &m_counters;
    const Atomically &m_atomically;
    AlertStack &m_alerts;
    ItemHelper &m_items;
    StockMovementHelper &m_movements;
    BondHelper &m_bonds;
};
