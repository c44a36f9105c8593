#include "screens/sales/sale_adjustment_parts.h"

#include "l10n/s.h"
#include "services/database_service.h"
#include "services/helpers/sales_helper.h"
#include "widgets/currency_symbol.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QLocale>
#include <cmath>

namespace SaleAdjustment {

std::vector<Sell> earlierDocuments(DatabaseService &service, const Sell &sale)
{
    if (!sale.id)
        return {};
    try {
        return service.salesHelper().getTransactionsByOriginalSale(*sale.id);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error reading the documents of the sale:" << error.what();
        return {};
    }
}

bool mayAdjust(const DatabaseService &service)
{
    const auto &user = service.user();
    return user && user->hasPermission(QStringLiteral("sales"));
}

QString permissionText()
{
    return S::t("You do not have permission to do this", "ليس لديك صلاحية للقيام بهذا");
}

QString quantityText(double value)
{
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(value == 0 ? 0.0 : value, 'f', 1);
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('0');
    return text;
}

std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QWidget *amountRow(QLabel *&value, const QString &objectName, const QColor &colour, int pixelSize, bool bold,
                   bool symbolFirst)
{
    auto *row = new QWidget;
    row->setStyleSheet(QStringLiteral("background: transparent;"));
    value = new AmountLabel;
    value->setObjectName(objectName);
    value->setTextFormat(Qt::PlainText);
    value->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
                             .arg(colour.name(), QString::number(pixelSize), bold ? QStringLiteral("700") : QStringLiteral("400")));
    auto *symbol = new QLabel;
    symbol->setObjectName(objectName + QStringLiteral("Symbol"));
    symbol->setPixmap(CurrencySymbol::pixmap(pixelSize, colour));
    symbol->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (symbolFirst)
        layout->addWidget(symbol);
    layout->addWidget(value);
    if (!symbolFirst)
        layout->addWidget(symbol);
    return row;
}

void directReason(QPlainTextEdit *field)
{
    // A plain text field aligns its lines to the left whatever the direction: the
    // leading side is given as a physical one.
    const bool rtl = S::layoutDirection() == Qt::RightToLeft;
    QTextOption option = field->document()->defaultTextOption();
    option.setTextDirection(S::layoutDirection());
    option.setAlignment(Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    field->document()->setDefaultTextOption(option);
}

} // namespace SaleAdjustment
