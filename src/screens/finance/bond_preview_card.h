#pragma once

#include "l10n/text_pair.h"

#include <QFrame>
#include <QString>

#include <optional>

class AppProvider;
class QLabel;
class QWidget;

// The voucher as the entry screen will store it: the shop's logo, name and address, the
// kind of voucher in a framed box and the rows serial number, date, from and to account,
// amount, user and (only with one) note. A missing account or amount reads "...........".
class BondPreviewCard : public QFrame
{
    Q_OBJECT

public:
    static const QString kPlaceholder; // eleven dots

    struct Content
    {
        QString caption;               // the type's caption
        QString serialNo;
        QString date;                  // "yyyy-MM-dd hh:mm AP", the clock in the language
        std::optional<QString> from;   // account names
        std::optional<QString> to;
        std::optional<QString> amount; // the amount as typed, when it reads as a number
        QString user;
        QString note;
    };

    explicit BondPreviewCard(AppProvider &app, QWidget *parent = nullptr);

    void show(const Content &content);
    // The value shown on a row ("serialNo", "date", "from", "to", "amount", "user", "note").
    QString value(const QString &row) const;
    QString caption() const;
    bool showsNote() const;

public Q_SLOTS:
    void retranslate();

private:
    struct Row
    {
        QWidget *box;
        QLabel *label;
        QLabel *value;
        TextPair caption;
    };
    Row addRow(const QString &key, const QPixmap &icon, TextPair caption);

    AppProvider &m_app;
    QLabel *m_logo;
    QLabel *m_shopName;
    QLabel *m_address;
    QLabel *m_caption;
    QLabel *m_amountSymbol = nullptr;
    std::vector<Row> m_rows;
};
