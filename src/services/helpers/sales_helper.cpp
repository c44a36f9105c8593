#include "services/helpers/sales_helper.h"

#include "l10n/s.h"
#include "models/document_refusals.h"
#include "models/fields.h"
#include "models/price_note.h"
#include "models/quantity.h"
#include "models/sell_item_list.h"
#include "models/stock_movement.h"
#include "services/account_chart.h"
#include "services/alert_stack.h"
#include "services/atomically.h"
#include "services/database.h"
#include "services/document_counters.h"
#include "services/helpers/document_rows.h"
#include "services/helpers/item_rows.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/row_stamp.h"
#include "services/helpers/stock_movement_helper.h"
#include "services/listeners/database_listener.h"
#include "services/row_readers.h"
#include "services/row_writers.h"
#include "services/shop_state.h"
#include "services/store_texts.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"
#include "utils/double_actions.h"
#include "utils/log_categories.h"
#include "utils/money.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <stdexcept>

using DocumentSupport::forEachIdChunk;
using DocumentSupport::PaymentFit;
using DocumentSupport::paymentFit;

namespace {

// A stored number; a text is parsed, NULL and anything unreadable give the fallback.
double realAt(const Statement &st, int col, double fallback)
{
    if (st.isReal(col) || st.isInteger(col))
        return st.real(col);
    if (st.isNull(col))
        return fallback;
    return Fields::parseDouble(st.textView(col)).value_or(fallback);
}

} // namespace

// --- Look-ups -----------------------------------------------------------------------

const Account *SalesHelper::getAccountByNo(const QString &accountNo) const
{
    return m_chart.accountByNo(accountNo);
}

std::vector<SalesHelper::LineStock> SalesHelper::stockOfLines(const QList<SellItem> &lines) const
{
    // The items of the document in one query, then the factors of the lines that
    // are not in their item's primary unit in one more.
    struct ItemRow
    {
        QString unit;
        double qty = 0;
    };
    QStringList itemIds;
    QSet<QString> seen;
    for (const SellItem &line : lines) {
        if (!seen.contains(line.item)) {
            seen.insert(line.item);
            itemIds.append(line.item);
        }
    }
    QHash<QString, ItemRow> items;
    forEachIdChunk(itemIds, [&](const std::string &marks, const Json &args) {
        auto st = m_db.prepare("SELECT id, unit, qty FROM items WHERE id IN (" + marks + ")");
        st.bindAll(args);
        while (st.step())
            items.insert(st.isText(0) ? st.text(0) : QString(),
                         ItemRow{st.isText(1) ? st.text(1) : QString(), realAt(st, 2, 0)});
    });

    QStringList otherUnits;
    for (const SellItem &line : lines) {
        const auto it = items.constFind(line.item);
        if (it != items.cend() && line.unit != it->unit && !otherUnits.contains(line.unit))
            otherUnits.append(line.unit);
    }
    const QHash<QString, double> factors =
        otherUnits.isEmpty() ? QHash<QString, double>() : ItemRows(m_db).unitConversionFactors(otherUnits);

    std::vector<LineStock> out;
    out.reserve(static_cast<size_t>(lines.size()));
    for (const SellItem &line : lines) {
        LineStock s;
        const auto it = items.constFind(line.item);
        // A line of an item without a row moves no stock, and neither does a returned line
        // of notes' moves (its sold line's units do).
        if (it != items.cend() && !PriceNote::isMoveLine(line)) {
            s.hasItem = true;
            s.stock = it->qty;
            s.factor = line.unit == it->unit ? 1.0 : factors.value(line.unit, 1.0);
        }
        out.push_back(s);
    }
    return out;
}

QStringList SalesHelper::shortages(const QList<SellItem> &lines, const std::vector<LineStock> &stock) const
{
    const auto &user = m_state.user();
    if (user && user->roles.contains(QStringLiteral("sellIntoMinus")))
        return {};

    // The lines of one item are added up, so that two lines cannot together sell
    // what one alone could not; the item is reported at its first line.
    struct Need
    {
        qsizetype firstLine = 0;
        FineAmount::Fine base = 0; // exact, in billionths of the primary unit
        double qty = 0; // in the first line's unit while every line shares it
        bool oneUnit = true;
    };
    QHash<QString, Need> needs;
    QStringList order;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const SellItem &line = lines[i];
        if (!stock[size_t(i)].hasItem)
            continue;
        auto it = needs.find(line.item);
        if (it == needs.end()) {
            it = needs.insert(line.item, Need{i, 0, 0, true});
            order.append(line.item);
        }
        it->base += Quantity::base(line.qty, stock[size_t(i)].factor);
        it->qty = Quantity::add(it->qty, line.qty);
        if (line.unit != lines[it->firstLine].unit)
            it->oneUnit = false;
    }

    QStringList out;
    for (const QString &item : order) {
        const Need &need = needs[item];
        const SellItem &line = lines[need.firstLine];
        const LineStock &s = stock[size_t(need.firstLine)];
        if (std::isfinite(s.stock) && need.base <= FineAmount::of(s.stock))
            continue;
        const double required = need.oneUnit ? need.qty : FineAmount::toDouble(need.base) / s.factor;
        out.append(QStringLiteral("Insufficient stock for ") + line.name + QStringLiteral(".\nAvailable: ")
                   + DoubleActions::toFixed(s.stock / s.factor, 2) + QLatin1Char(' ') + line.unitName
                   + QStringLiteral("\nRequired: ") + DoubleActions::toFixed(required, 2) + QLatin1Char(' ')
                   + line.unitName);
    }
    return out;
}

// --- Validation ---------------------------------------------------------------------

QList<MessageData> SalesHelper::validateSale(const Sell &sale) const
{
    // Without an interface on screen the short English texts are used.
    const bool shown = m_alerts.hasOverlay();
    auto text = [shown](const char *english, const char *arabic, const char *plain) {
        return shown ? S::t(english, arabic) : QString::fromUtf8(plain);
    };
    const QString title = text("Sales", "مبيعات", "Sales");

    QList<MessageData> out;
    // A NaN would be stored as NULL and an infinity would poison every sum after it:
    // nothing else is checked on such a sale.
    std::vector<double> amounts = {sale.total, sale.cash,         sale.ePayment,
                                   sale.tax,   sale.discount,     sale.paid.value_or(0),
                                   SellItemList::totalInvoice(sale.items)};
    for (const SellItem &line : sale.items) {
        const std::vector<double> figures = line.boundedFigures();
        amounts.insert(amounts.end(), figures.begin(), figures.end());
    }
    switch (DocumentSupport::checkAmounts(amounts)) {
    case DocumentSupport::AmountCheck::NotFinite:
        out.append({title, text("Amounts must be finite numbers", "يجب أن تكون المبالغ أرقاماً محددة",
                                "Amounts must be finite numbers")});
        return out;
    case DocumentSupport::AmountCheck::AboveLimit:
        out.append({title, DocumentSupport::amountLimitText()});
        return out;
    case DocumentSupport::AmountCheck::Fits:
        break;
    }

    if (sale.items.isEmpty())
        out.append({title, text("Sale must have at least one item", "يجب أن تحتوي عملية البيع على عنصر واحد على الأقل",
                                "At least one item is required")});
    // Written as negated comparisons so that a value that is not a number is refused too.
    if (!(sale.total >= 0))
        out.append({title, text("Sale total cannot be negative", "إجمالي عملية البيع لا يمكن أن يكون سالبًا",
                                "Negative sales amount")});
    if (!(sale.cash >= 0) || !(sale.ePayment >= 0))
        out.append({title, text("Payment amounts cannot be negative", "مبالغ الدفع لا يمكن أن تكون سالبة",
                                "Negative payment amount")});
    switch (paymentFit(sale.type, sale.cash, sale.ePayment, sale.total)) {
    case PaymentFit::UnknownType:
        out.append({title, text("Invalid payment type", "نوع الدفع غير صالح", "Invalid payment type")});
        break;
    case PaymentFit::PartsDoNotMatch:
        // Negative amounts were refused above already.
        if (sale.total >= 0 && sale.cash >= 0 && sale.ePayment >= 0)
            out.append({title, text("Payment parts do not match the total", "أجزاء الدفع لا تطابق الإجمالي",
                                    "Payment parts do not match the total")});
        break;
    case PaymentFit::Fits:
        break;
    }

    if (sale.customer && sale.type == QLatin1String("Delayed")) {
        if (std::optional<MessageData> refusal = creditLimitRefusal(*sale.customer, sale.total))
            out.append(*refusal);
    }

    // A sale is of items: a rounding line, made by hand among them or kept apart, is refused
    // here, where the lines are written.
    for (const SellItem &line : sale.lines()) {
        const QString name = line.displayName();
        if (line.kind() == LineKind::Rounding)
            out.append({title, text("Rounding cannot be sold: it only carries the rounding of a document",
                                    "لا يُباع التقريب: إنه يحمل تقريب المستند فقط", "Rounding cannot be sold")});
        if (!(line.qty > 0))
            out.append({title, shown ? S::t(name + QStringLiteral(" quantity must be greater than zero"),
                                            QStringLiteral("يجب أن تكون كمية ") + name + QStringLiteral(" أكبر من الصفر"))
                                     : QStringLiteral("Invalid quantity for ") + name});
        else if (!Quantity::fits(line.qty))
            out.append({title, Quantity::refusal(name, line.qty)});
        if (!(line.price >= 0))
            out.append({title, shown ? S::t(name + QStringLiteral(" price cannot be negative"),
                                            QStringLiteral("سعر ") + name + QStringLiteral(" لا يمكن أن يكون سالبًا"))
                                     : QStringLiteral("Invalid price for ") + name});
    }
    // A sale worth less than half a cent would take goods with no money and no voucher:
    // refused as a quantity of 0 is (a sale priced 0 is a sale of its own).
    if (out.isEmpty() && DocumentRefusals::comesToNothing(SellItemList::sums(sale.items).value))
        out.append({title, shown ? DocumentRefusals::comesToNothingText(DocumentRefusals::Document::Sale)
                                 : QStringLiteral("Sale amount rounds to 0.00")});
    // The header is the one its lines make (SellItemList::header): a sale handed another
    // is refused, naming both.
    if (out.isEmpty()) {
        const SellItemList::Header lines = SellItemList::header(sale.items);
        const DocumentRefusals::HeaderFigures given{Money::cents(sale.total), Money::cents(sale.tax),
                                                    Money::cents(sale.discount)};
        if (given.total != lines.total || given.tax != lines.tax || given.discount != lines.discount)
            out.append({title, DocumentRefusals::headerNotItsLinesText(DocumentRefusals::Document::Sale, given,
                                                                       {lines.total, lines.tax, lines.discount})});
    }
    return out;
}

std::optional<MessageData> SalesHelper::creditLimitRefusal(const QString &customerId, double total) const
{
    const Account *customer = m_chart.accountById(customerId);
    // The limit is reached when this sale would take what the customer owes above it.
    if (!customer || !(customer->creditLimit > 0) || !(customer->balance + total > customer->creditLimit))
        return std::nullopt;
    if (!m_alerts.hasOverlay()) // without an interface on screen the short English texts
        return MessageData{QStringLiteral("Credit Limit Exceeded"), QStringLiteral("Customer has reached their credit limit")};
    const QString q = QStringLiteral("\"");
    const QString balance = DoubleActions::formatCurrency(std::abs(customer->balance));
    const QString limit = DoubleActions::formatCurrency(customer->creditLimit);
    const QString amount = DoubleActions::formatCurrency(total);
    const QString english = QStringLiteral("Customer ") + q + customer->name + q
                            + QStringLiteral(" has reached their credit limit.\nCurrent balance: ") + balance
                            + QStringLiteral("\nCredit limit: ") + limit + QStringLiteral("\nNew sale total: ") + amount;
    const QString arabic = QStringLiteral("العميل ") + q + customer->name + q
                           + QStringLiteral(" قد وصل إلى حد الائتمان.\nالرصيد الحالي: ") + balance
                           + QStringLiteral("\nحد الائتمان: ") + limit + QStringLiteral("\nإجمالي الفاتورة الجديدة: ")
                           + amount;
    return MessageData{S::t("Customer credit limit exceeded", "تجاوز حد الائتمان للعميل"), S::t(english, arabic)};
}

// --- Creating a sale --------------------------------------------------------------------

std::optional<Sell> SalesHelper::createSale(const Sell &given)
{
    const Sell sale = StoreTexts::cleaned(given);
    const QList<MessageData> refusals = validateSale(sale);
    if (!refusals.isEmpty()) {
        for (const MessageData &message : refusals)
            m_alerts.showAlert(message, true);
        return std::nullopt;
    }

    std::optional<Sell> stored;
    QStringList shortage;
    QStringList badUnits;
    QStringList missing;
    // A store that can no longer be written says so in the program's words; the tab
    // keeps everything.
    const bool written = m_atomically.storedOrRefusalShown({"Sales", "مبيعات"}, [&] {
        const std::vector<LineStock> stock = stockOfLines(sale.items);
        // A unit variation whose factor is 0 or below would sell without taking
        // stock, or would add stock.
        for (qsizetype i = 0; i < sale.items.size(); ++i) {
            const SellItem &line = sale.items[i];
            if (stock[size_t(i)].hasItem && !(line.qty * stock[size_t(i)].factor > 0))
                badUnits.append(S::t(QStringLiteral("The quantity of ") + line.displayName()
                                         + QStringLiteral(" in its primary unit must be greater than zero"),
                                     QStringLiteral("يجب أن تكون كمية ") + line.displayName()
                                         + QStringLiteral(" بالوحدة الأساسية أكبر من الصفر")));
        }
        if (!badUnits.isEmpty())
            return;
        shortage = shortages(sale.items, stock);
        if (!shortage.isEmpty())
            return;

        const QString invoiceNo = m_counters.getCurrentSellNo();
        Sell header = sale;
        header.items.clear();
        header.id = sale.id.value_or(BsonId::generate());
        header.invoiceNo = invoiceNo;
        // A document keeps its amounts to the cent, as its vouchers move them.
        for (double *amount : {&header.cash, &header.ePayment, &header.tax, &header.discount, &header.total})
            *amount = Money::rounded(*amount);
        if (header.paid)
            header.paid = Money::rounded(*header.paid);
        stampRecord(header);
        const QString saleId = *header.id;
        // The sale handed back is the one stored, as its rows read: no row is read again.
        // A sale that could not be read back would stay without vouchers and would
        // never reach the server: it is not stored.
        const auto createdAt = RowWriters::storedDate(header.createdAt);
        if (!createdAt) {
            qCWarning(lcStore, "Error reading sale %s: field \"createdAt\": not a date", qUtf8Printable(saleId));
            throw std::runtime_error("The stored sale " + invoiceNo.toStdString() + " could not be read back");
        }
        RowWriters::insertSale(m_db, header);
        m_counters.increaseSell();
        Sell result = header;
        result.createdAt = *createdAt;
        result.lastModified = RowWriters::storedDate(header.lastModified).value_or(header.lastModified);
        result.items.reserve(sale.items.size());

        const QString reference = QStringLiteral("Sale ") + invoiceNo;
        const QString notesStart = QStringLiteral("Sale to ") + sale.customerName.value_or(QStringLiteral("Walk-in customer"))
                                   + QStringLiteral(" (");
        for (qsizetype i = 0; i < sale.items.size(); ++i) {
            SellItem line = sale.items[i];
            if (!line.id)
                line.id = BsonId::generate();
            RowWriters::insertSaleLine(m_db, line, saleId);
            if (const auto lastModified = RowWriters::storedDate(line.lastModified)) {
                SellItem back = line;
                back.invoiceId = saleId;
                back.extras = RowWriters::storedList(line.extras);
                back.lastModified = *lastModified;
                back.itemUnit.reset();
                back.lineKey = 0;
                result.items.append(std::move(back));
            } else {
                qCWarning(lcStore, "Error reading sale line %s: field \"lastModified\": not a date", qUtf8Printable(*line.id));
            }
            const LineStock &s = stock[size_t(i)];
            if (!s.hasItem)
                continue;
            const double base = FineAmount::toDouble(Quantity::base(line.qty, s.factor));
            m_items.addToStock(line.item, -base);

            StockMovement movement;
            movement.itemUnit = line.item;
            movement.type = QStringLiteral("OUT");
            movement.quantity = base;
            movement.priceAtTransaction = line.price / s.factor;
            movement.reference = reference;
            movement.notes = notesStart + line.unitName + QLatin1Char(')');
            movement.user = sale.user;
            movement.createdAt = sale.createdAt;
            m_movements.createDocumentMovement(movement, true);
        }

        createSaleAccountingEntries(result, missing);
        DatabaseListener::fire(m_listener.onSaleCreated, result);
        stored = std::move(result);
    });
    if (!written)
        return std::nullopt;

    if (!badUnits.isEmpty() || !shortage.isEmpty()) {
        const QString title = m_alerts.hasOverlay() ? S::t("Sales", "مبيعات") : QStringLiteral("Sales");
        for (const QString &text : badUnits + shortage)
            m_alerts.showAlert({title, text}, true);
        return std::nullopt;
    }
    if (stored)
        warnMissingAccounts(missing, stored->invoiceNo);
    return stored;
}

// --- Reading --------------------------------------------------------------------------

std::optional<Sell> SalesHelper::findSale(const QString &id) const
{
    std::vector<Sell> found = SaleRows(m_db).find(Filter("id = ?", Json::array({ss(id)})));
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}
