/*
 * Turns a fixed table of numbers, names and parents into the list of accounts that make up the
 * starting chart. Each row of the table gives only what can't be worked out. The type and sub-type
 * come from the first digit of the number, and the general mark from having no parent. The rows
 * become accounts in table order, with no sorting, and each parent stands above its children, so a
 * caller that creates them in turn meets a parent first. Nothing is stored here and no ids are
 * set.
 */
#include "services/helpers/seeded_chart.h"

#include <iterator>

namespace {

struct ChartEntry
{
    const char *accountNo;
    const char *name;
    // A null pointer marks a root, and accounts() tests for it twice; an empty string would count
    // as a parent.
    const char *parentNo; // none for the six roots
    // Set on each account that another row names as its parent, but also on some without children
    // here, such as "125", so it can't be derived from the table.
    bool isPrimary;
};

// Type and sub-type follow the account's root, the first digit of its number.
struct RootKind
{
    const char *type;
    const char *subType;
};

// Takes the digit as a character, not a number: "12101" passes '1' and gets debtor and budget.
// Root '6' has no case of its own and gets debtor and trading from the default, as would a new
// root added without a case.
RootKind kindOf(char root)
{
    switch (root) {
    case '1': return {"debtor", "budget"};
    case '2': return {"creditor", "budget"};
    case '3': return {"creditor", "budget"};
    case '4': return {"creditor", "profits_and_losses"};
    case '5': return {"debtor", "profits_and_losses"};
    default: return {"debtor", "trading"};
    }
}

// "5110".."5112" are children of "51", not of "511": the parent is named, never
// guessed from a prefix.
constexpr ChartEntry kChart[] = {
    {"1", "الأصول", nullptr, true},
    {"2", "الخصوم", nullptr, true},
    {"3", "حقوق الملكية", nullptr, true},
    {"4", "الإيرادات", nullptr, true},
    {"5", "المصروفات", nullptr, true},
    {"6", "البضاعه", nullptr, true},
    {"11", "أصول ثابته", "1", true},
    {"12", "أصول متداولة", "1", true},
    {"121", "النقدية بالصندوق", "12", true},
    {"12101", "الخزينة الرئيسية", "121", false},
    // Electronic payments of sales and purchases are posted here.
    {"12102", "الدفع الإلكتروني", "121", false},
    {"122", "النقدية بالبنوك", "12", true},
    {"12201", "الحساب البنكي", "122", false},
    {"123", "أوراق القبض", "12", false},
    {"124", "المخزون", "12", false},
    {"125", "المدينون", "12", true},
    {"126", "مجمع الإهلاك", "12", false},
    {"127", "إيرادات مستحقة", "12", false},
    {"128", "مصروفات مدفوعه مقدماً", "12", true},
    {"12801", "سلفيات الرواتب", "128", true},
    {"21", "الخصوم المتداولة", "2", true},
    {"22", "الخصوم طويلة الأجل", "2", true},
    {"211", "الدائنون", "21", true},
    {"212", "قروض قصيرة الأجل", "21", true},
    {"213", "أوراق الدفع", "21", false},
    {"214", "إيرادات مقبوضة مقدماً", "21", false},
    {"215", "مصروفات مستحقة", "21", false},
    {"216", "ضريبة القيمة المضافه", "21", false},
    {"41", "إيرادات أخري", "4", true},
    {"42", "صافي المبيعات", "4", true},
    {"421", "المبيعات", "42", false},
    {"422", "مردودات المبيعات", "42", false},
    {"423", "الخصم علي المبيعات", "42", false},
    {"51", "مصاريف إداريه وعموميه", "5", true},
    {"52", "مصاريف تشغيلية", "5", true},
    {"53", "مصاريف البيع والتسويق", "5", true},
    {"54", "صافي المشتريات", "5", true},
    {"511", "الإجور والمرتبات", "51", true},
    {"512", "إيجار", "51", true},
    {"513", "صيانة سيارات", "51", true},
    {"514", "صيانة مباني", "51", true},
    {"515", "هاتف و إنترنت", "51", true},
    {"516", "كهرباء والمياه", "51", true},
    {"517", "مصاريف وقود ومحروقات", "51", true},
    {"518", "مصاريف نثرية", "51", true},
    {"519", "رسوم حكومية", "51", true},
    {"5110", "دعاية وإعلان", "51", true},
    {"5111", "مصاريف مكتبية", "51", true},
    {"5112", "مصاريف الإهلاك", "51", false},
    {"541", "المشتريات", "54", false},
    {"542", "مردودات المشتريات", "54", false},
    {"543", "مصاريف نقل المشتريات للداخل", "54", false},
    {"544", "الخصم علي المشتريات ( الخصم المكتسب )", "54", false},
    {"31", "راس المال", "3", false},
    {"32", "حسابات جاري الشركاء", "3", true},
    {"33", "الإحتياطات", "3", true},
    {"34", "أرباح مدوره", "3", false},
    {"35", "مسحوبات الشركاء", "3", true},
    {"61", "بضاعة أول المدة", "6", false},
    {"62", "بضاعة أخر المدة", "6", false},
};

} // namespace

std::vector<Account> SeededChart::accounts()
{
    std::vector<Account> chart;
    chart.reserve(std::size(kChart));
    for (const ChartEntry &entry : kChart) {
        // Reads the first character unchecked, so each row needs a number that isn't empty.
        const RootKind kind = kindOf(entry.accountNo[0]);
        Account account;
        // The names are Arabic and need decoding as UTF-8; Latin-1 is enough for the digits and
        // the type words below.
        account.name = QString::fromUtf8(entry.name);
        account.accountNo = QString::fromLatin1(entry.accountNo);
        account.isGeneral = entry.parentNo == nullptr;
        account.isPrimary = entry.isPrimary;
        account.type = QString::fromLatin1(kind.type);
        account.subType = QString::fromLatin1(kind.subType);
        // A root keeps the parentNo a new Account starts with, since there is no text to convert.
        if (entry.parentNo)
            account.parentNo = QString::fromLatin1(entry.parentNo);
        chart.push_back(std::move(account));
    }
    return chart;
}
