/*
 * Fills the models with made-up data and writes barcode labels, a shift summary, account
 * statements and sales reports as PDFs into a fixed folder. Nothing is asserted; the files are
 * there to be judged by eye. Each summary object takes its rows through generateData() before a
 * document is made from it.
 */
#include "reports_fixture.h"

#include "l10n/language.h"
#include "models/device.h"
#include "models/sell.h"
#include "documents/invoice_80.h"
#include "documents/invoice_a4.h"
#include "documents/summaries/sales_utils.h"
#include "documents/summaries/session_utils.h"
#include "documents/summaries/statement_utils.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>

// The report documents in both languages, for looking at; run with
// --gtest_also_run_disabled_tests. Written to /tmp/reports/.
TEST(ReportSamples, DISABLED_WriteAll)
{
    const QString out = QStringLiteral("/tmp/reports/");
    QDir().mkpath(out);
    const QByteArray currency = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                                "<path d=\"M1 1h8v2h-8zM1 5h8v2h-8z\"/></svg>";
    Device device;
    device.shopName = QStringLiteral("متجر الوفاء للتجارة");
    Invoice80::createBarcode(QStringLiteral("590123412345"), device.shopName, 2, currency, QDate(2025, 9, 30), 2.5,
                             1234.5, 5, QStringLiteral("حليب طازج كامل الدسم ١ لتر"), QDate(2025, 3, 1),
                             out + QStringLiteral("label.pdf"));
    // The sparse counterpart of the first label: no shop name, no dates and no second amount, so
    // the layout can be seen with its optional parts left out.
    Invoice80::createBarcode(QStringLiteral("AB-1234"), QString(), 1, currency, std::nullopt, 1, std::nullopt, 2,
                             QStringLiteral("Milk"), std::nullopt, out + QStringLiteral("label_small.pdf"));

    SessionUtils session;
    QList<Sell> sales;
    const char *names[] = {"Mona", "Ahmed Al-Harbi", "سارة"};
    // Five sales shared by three users: users 0 and 1 get two each, user 2 gets one. The last, i =
    // 4, has cash 502.5 and ePayment 4000, so its total is 4502.5, and it is the only "Delayed"
    // one.
    for (int i = 0; i < 5; ++i) {
        Sell s;
        s.user = QString::number(i % 3);
        s.userName = QString::fromUtf8(names[i % 3]);
        s.cash = 100.5 * (i + 1);
        s.ePayment = 1000 * i;
        s.tax = 15 * (i + 1);
        s.total = s.cash + s.ePayment;
        s.type = i == 4 ? QStringLiteral("Delayed") : QStringLiteral("Cash");
        sales.append(s);
    }
    session.generateData(sales);
    Invoice80::createSession(currency, device, QDateTime(QDate(2025, 3, 7), QTime(22, 5)), session,
                             QDateTime(QDate(2025, 3, 7), QTime(8, 0)), out + QStringLiteral("session.pdf"));

    Account account;
    account.id = QStringLiteral("acc1");
    account.accountNo = QStringLiteral("1201");
    account.name = QStringLiteral("العميل محمد");
    QList<Bond> bonds;
    // Every third bond, starting with the first, goes out of acc1 and the others come in, so the
    // statement has 6 rows one way and 10 the other. The counter is padded to 14 digits, which
    // makes each id 24 characters long.
    for (int i = 0; i < 16; ++i) {
        Bond b;
        b.id = QStringLiteral("65f0c0ffee%1").arg(i, 14, 10, QLatin1Char('0'));
        b.price = 250.75 * (i + 1);
        b.createdAt = QDateTime(QDate(2025, 3, 1 + i), QTime(10, 0));
        b.toAccount = i % 3 ? QStringLiteral("acc1") : QStringLiteral("other");
        b.fromAccount = i % 3 ? QStringLiteral("other") : QStringLiteral("acc1");
        bonds.append(b);
    }
    StatementUtils statement;
    statement.generateData(bonds, account);
    SalesUtils report;
    User user;
    user.name = QStringLiteral("Mona");
    // The five sales are repeated three times to give the report 15 rows.
    report.generateData(sales + sales + sales, account, user);
    const QDateTime from(QDate(2025, 3, 1), QTime(0, 0));
    const QDateTime to(QDate(2025, 3, 31), QTime(23, 59));
    // The language is a setting of the whole program, so it is set before the documents are
    // written; the data stays the same for both.
    for (const char *lang : {"en", "ar"}) {
        Language::setCurrent(QString::fromLatin1(lang));
        InvoiceA4::createAccountStatement(device, to, from, statement, QStringLiteral("Mona"),
                                          out + QStringLiteral("statement_%1.pdf").arg(QLatin1String(lang)));
        InvoiceA4::createSalesReport(device, from, to, report,
                                     out + QStringLiteral("sales_%1.pdf").arg(QLatin1String(lang)));
    }
    // Put back, so that a test running later in the same program does not start in Arabic.
    Language::setCurrent(QStringLiteral("en"));
}
