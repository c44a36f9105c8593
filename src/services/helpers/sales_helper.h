#pragma once

#include "models/message_data.h"
#include "models/sell.h"
#include "services/helpers/document_remains.h"
#include "services/helpers/document_support.h"
#include "services/helpers/filter.h"
#include "services/helpers/posting_accounts.h"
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
class ShopState;
class StockMovementHelper;
class SaleRemains;
struct Account;

// The repository of the sales documents (tables `sales` and `sales_items`) and the
// one place where a checkout, a sale return, a credit note or a debit note becomes
// stored effects: the document and its lines, the stock of each item with one
// movement per line, and the vouchers with their balance moves. Every document is
// written as one transaction, its number taken inside it: a refusal or an error
// leaves nothing stored and the sales counter where it was.
class SalesHelper
{
public:
    SalesHelper(Database &db, DatabaseListener &listener, AccountChart &chart, DocumentCounters &counters,
                const Atomically &atomically, const ShopState &state, AlertStack &alerts, ItemHelper &items,
                StockMovementHelper &movements, BondHelper &bonds)
        : m_db(db), m_listener(listener), m_chart(chart), m_counters(counters), m_atomically(atomically), m_state(state),
          m_alerts(alerts), m_items(items), m_movements(movements), m_bonds(bonds)
    {
    }

    // --- Sales ------------------------------------------------------------------
    // Stores the sale with its lines (its amounts to the cent), lowers the stock of
    // each line's item, writes one "OUT" movement per line and posts its vouchers. Refusals (validation, a
    // line whose quantity in its item's primary unit is not above 0, stock) are
    // shown as error alerts and give none. Database errors reach the
    // caller after everything was rolled back.
    std::optional<Sell> createSale(const Sell &sale);

    // Unreadable rows are printed to the console and left out.
    std::optional<Sell> findSale(const QString &id) const;
    // (The lists of documents, their lines and counts, and the returns and notes stored
    // against a sale: SaleRows.)

    // The refusals of a sale, each with its title, in order (bilingual while an
    // interface shows the alerts, the short English texts otherwise). An amount that
    // is not a finite number, or then one above AmountLimit, is the only refusal
    // given; the payment type is one of "Cash", "E-Payment", "Dual", "Delayed", its
    // parts matching the total (cents). A line of the rounding service (RoundingLine) is
    // refused: it carries a document's rounding and is never sold. A sale that passes
    // those has the header its lines make (SellItemList::header, each figure to the cent):
    // one handed another total, tax or discount is refused, naming both.
    QList<MessageData> validateSale(const Sell &sale) const;
    // The refusal of a "Delayed" sale of `total` to the customer (by id) that would take
    // what the customer owes above a credit limit, as the alerts show it; none when the
    // sale fits (no limit, an unknown customer). Checkout asks it before the payment
    // details, and validateSale again when the sale is stored.
    std::optional<MessageData> creditLimitRefusal(const QString &customerId, double total) const;

    // --- Returns and notes ---------------------------------------------------------
    // Each is one call that validates inside its transaction (against the sale and its
    // documents as the store holds them then) and gives the stored document or the
    // reasons that refused it (printed too); another error is printed and gives neither.
    // A failure of the store (DatabaseError: read-only, a full disk, a trigger's refusal,
    // ...) is printed too and then thrown, with nothing stored, for the caller to say
    // (SaveFailure).
    // A return of everything the customer kept of the sale (`lines` are only
    // checked) or of the given lines, each naming a sold line (by the sold line's id,
    // or by its content: item, unit, names, discount and price) with the quantity to
    // return. Each returned line is the sold line it comes from, at its price and tax
    // as the notes left them (SaleRemains), so that the units give back what they were
    // paid (notes stored at another rate by an older version on lines of their own,
    // SaleRemains::moveLines); stock goes back in, one "IN" movement per line. Returns
    // and credit notes of one sale together never refund more than it and its debit
    // notes charged (cents). The refund is taken back from where the
    // sale and its notes left the money: what the customer still owes first, then the
    // cash box, then the e-payment account; a return that takes back everything kept
    // puts every one of them back where it was before the sale. The return stores as
    // `cash` and `ePayment` minus what its vouchers took out of the cash box and the
    // e-payment account (a credit note too), and its amounts to the cent: what its
    // units were paid (its lines, to the cent, never more than is left), or for a return
    // of everything kept exactly what is left.
    SavedDocument<Sell> processReturn(bool wholeSale, const QString &saleId, const QString &reason,
                                      const QList<SellItem> &lines, const QString &userId,
                                      const QString &userName);
    // Price adjustments: lines carry the per-unit price difference of units the
    // customer kept and name a product of the sale (item, unit and names: a note never
    // moves the price of another service under the same item); a credit never takes a
    // unit below nothing (its price after its discount, or its tax after it). A note
    // line's tax is its price change at the rate of the sold line it adjusts (as the note
    // dialogs make it, PriceNote::line): one at another rate is refused, saying so. Stock
    // does not move. A credit note refunds as a return does; a debit note is owed by the
    // customer.
    SavedDocument<Sell> createCreditNote(const QList<SellItem> &lines, const QString &saleId, const QString &reason,
                                         const QString &userId, const QString &userName);
    SavedDocument<Sell> createDebitNote(const QList<SellItem> &lines, const QString &saleId, const QString &reason,
                                        const QString &userId, const QString &userName);

    // `earlier`: the documents already stored against the original sale.
    QStringList validateReturn(const Sell &original, const QList<SellItem> &lines, bool wholeSale,
                               const std::vector<Sell> &earlier) const;
    QStringList validateCreditNote(const Sell &original, const QList<SellItem> &lines,
                                   const std::vector<Sell> &earlier) const;
    QStringList validateDebitNote(const Sell &original, const QList<SellItem> &lines,
                                  const std::vector<Sell> &earlier) const;

    // What a return or a note stores: its lines (each with the figures the sale and its
    // notes gave it, and last, where they do not come to its amounts, its rounding line)
    // and its amounts. A return that takes back every unit kept (a whole return always
    // does) refunds exactly what is left of the sale; any other refund its lines, never
    // more than is left.
    struct ReturnPlan
    {
        QList<SellItem> lines;
        // What the lines do not come to of what it gives back, where they miss it.
        std::optional<SellItem> rounding;
        double amount = 0;
        double tax = 0;
        // With its tax, as a sale stores its discount (the lines' discounts are without).
        double discount = 0;
        bool everything = false;
        // It ends the sale (takes every unit kept; a credit note, all the value left): it
        // refunds exactly what is left.
        bool ends = false;
        // What it gives back in cents and what its rounding line carries.
        DocumentRemains::Settlement settlement;
        // Every line the document stores: its lines, then its rounding line.
        QList<SellItem> stored() const { return DocumentLines::all(lines, rounding); }
    };
    static ReturnPlan planReturn(const SaleRemains &remains, const QList<SellItem> &lines, bool wholeSale);
    // A credit note's (`credit`) or a debit note's lines as given, with a credit note's
    // rounding line.
    static ReturnPlan planNote(const SaleRemains &remains, const QList<SellItem> &lines, bool credit);

    // Amounts of the lines of a return or note, each line per unit as on a sale.
    static double calculateSubtotal(const QList<SellItem> &lines);      // qty x price
    static double calculateTotalTax(const QList<SellItem> &lines);      // qty x tax after discount
    static double calculateTotalDiscount(const QList<SellItem> &lines); // qty x discount
    static double calculateTotalWithTax(const QList<SellItem> &lines);  // the lines' totals, tax included

    // --- Look-ups shared by the documents ----------------------------------------
    // The first account of the cached chart with this number, or null.
    const Account *getAccountByNo(const QString &accountNo) const;

private:
    enum class Adjustment { Return, CreditNote, DebitNote };

    // What one line needs to move stock, read for a whole document at once.
    struct LineStock
    {
        bool hasItem = false; // the item has a row (and so a primary unit)
        double factor = 1.0;
        double stock = 0; // the item's stock in its primary unit
    };
    std::vector<LineStock> stockOfLines(const QList<SellItem> &lines) const;
    QStringList shortages(const QList<SellItem> &lines, const std::vector<LineStock> &stock) const;

    QStringList validatePriceNote(bool credit, const Sell &original, const QList<SellItem> &lines,
                                  const std::vector<Sell> &earlier) const;
    QStringList returnRefusals(const SaleRemains &remains, const ReturnPlan &plan, const QList<SellItem> &lines,
                               bool wholeSale, const std::vector<Sell> &earlier) const;
    QStringList noteRefusals(bool credit, const SaleRemains &remains, const ReturnPlan &plan,
                             const QList<SellItem> &lines, const std::vector<Sell> &earlier) const;

    // What the sale and the documents stored against it moved on one account other
    // than sales and sales returns (debits less credits), read from their vouchers.
    struct Holding
    {
        QString accountId;
        QString name; // as its vouchers carry it
        double amount = 0;
    };
    // Where a refund of the sale can go: the accounts its vouchers post to as the store
    // holds them now, and what each account holds of the sale, in the order refunds take
    // from them: what the customer owes, the cash box, the e-payment account.
    struct RefundRoute
    {
        PostingAccounts accounts;
        std::vector<Holding> held;
    };
    RefundRoute refundRoute(const Sell &original, const std::vector<Sell> &earlier) const;
    // The accounts a debit note of the sale posts to, as the store holds them now.
    PostingAccounts noteAccounts(const Sell &original) const;
    // The two sides of a debit note's voucher among `accounts`: sales, and the customer
    // the sale names (the customers' account for a sale that names none). None when an
    // account is missing; each missing one is added to `missing`.
    struct NoteSides
    {
        DocumentSupport::Side sales;
        DocumentSupport::Side debtor;
    };
    std::optional<NoteSides> debitNoteSides(const Sell &original, const PostingAccounts &accounts,
                                            std::vector<DocumentSupport::MissingAccount> &missing) const;

    SavedDocument<Sell> adjustSale(Adjustment kind, bool wholeSale, const QString &saleId, const QString &reason,
                                   const QList<SellItem> &lines, const QString &userId, const QString &userName);
    // A return or note worked out against the sale and its documents as the store holds
    // them: what it would store, or why it is refused.
    struct Prepared
    {
        std::optional<Sell> original;
        std::vector<Sell> earlier;
        ReturnPlan plan;
        QStringList refusals;
    };
    Prepared prepareAdjustment(Adjustment kind, bool wholeSale, const QString &saleId,
                               const QList<SellItem> &lines) const;
    // Writes the prepared document (inside the transaction).
    std::optional<Sell> writeAdjustment(Adjustment kind, const Prepared &prepared, const QString &reason,
                                        const QString &userId, const QString &userName);

    // What a refund takes out of one account the sale left money on (above zero), or
    // puts back into it (below zero), in whole cents.
    struct RefundMove
    {
        QString accountId;
        double value = 0;
    };
    // The parts of a refund a document stores: minus what left the cash box and the
    // e-payment account.
    struct RefundSplit
    {
        double cash = 0;
        double ePayment = 0;
    };
    // `everything`: every holding is put back whatever the amount; otherwise the
    // amount is taken from the holdings in their order. Adds the accounts it needed and
    // the store does not hold to `missing`; nothing is posted yet.
    std::vector<RefundMove> planRefund(const RefundRoute &route, double amount, bool everything,
                                       std::vector<DocumentSupport::MissingAccount> &missing) const;
    RefundSplit splitOf(const std::vector<RefundMove> &moves, const PostingAccounts &accounts) const;
    // Why a refund of `amount` cannot be posted (an account its vouchers need is not
    // in the store's chart), in the interface language; empty when it can.
    QString refundRouteRefusal(const Sell &original, const std::vector<Sell> &earlier, double amount,
                               bool everything) const;
    void postRefund(const Sell &original, const Sell &document, const std::vector<RefundMove> &moves,
                    const QString &type, const QString &note, const PostingAccounts &accounts);

    // Adds the number of an account it needed and did not find to `missing`.
    void createSaleAccountingEntries(const Sell &sale, QStringList &missing);
    // Throws when an account of the voucher is missing (validation refused the note).
    void createDebitNoteAccountingEntries(const Sell &original, const Sell &document, double amount,
                                          const PostingAccounts &accounts);
    // A warning alert for each posting account that was missing.
    void warnMissingAccounts(const QStringList &missing, const QString &documentNo) const;

    Database &m_db;
    DatabaseListener &m_listener;
    AccountChart &m_chart;
    DocumentCounters &m_counters;
    const Atomically &m_atomically;
    const ShopState &m_state;
    AlertStack &m_alerts;
    ItemHelper &m_items;
    StockMovementHelper &m_movements;
    BondHelper &m_bonds;
};
