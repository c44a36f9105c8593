#!/usr/bin/env python3
"""Money worked in a screen or a control is named by scripts/check-layout.py, read by what
it works on (scripts/money_text.py): the figures' names and types. Each shape is planted
in a made-up tree (a screen, a control) and among the program's own files; arithmetic on
sizes, counts, quantities and indexes, and money worked below the screens, pass."""
import importlib.util
import os
import unittest

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
SCRIPT = os.path.join(REPO, 'scripts', 'check-layout.py')


def load_check():
    spec = importlib.util.spec_from_file_location('check_layout', SCRIPT)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


CHECK = load_check()

# A screen module, a control that two modules use, and a model and a helper's header whose
# figures the screens read: their types say what is money.
SOUND = {
    'utils/money.h': '#pragma once\nnamespace Money {\nusing Cents = qint64;\nCents cents(double amount);\n'
                     'double rounded(double amount);\n}\n',
    'utils/fine_amount.h': '#pragma once\nnamespace FineAmount {\nusing Fine = __int128;\nFine of(double amount);\n'
                           'Fine share(Fine amount, Fine part, Fine over);\ndouble toDouble(Fine amount);\n}\n',
    'models/sale.h': '#pragma once\nstruct Sale\n{\n    double total = 0;\n    double tax = 0;\n'
                     '    double discount = 0;\n    int lines = 0;\n    double rounding() const;\n};\n',
    'models/progress.h': '#pragma once\nstruct Progress\n{\n    qint64 done = 0;\n    qint64 total = 0;\n};\n'
                         'struct Slip\n{\n    FineAmount::Fine left = 0;\n    Money::Cents paidCents = 0;\n};\n',
    'widgets/button.h': '#pragma once\n#include "models/sale.h"\n',
    'widgets/button.cpp': '#include "widgets/button.h"\n',
    'screens/router.h': '#include "widgets/button.h"\n',
    'screens/a/a_screen.cpp': '#include "screens/router.h"\n#include "widgets/button.h"\n',
    'screens/b/b_screen.h': '#pragma once\n#include "screens/router.h"\nclass BScreen\n{\n    Sale m_sale;\n'
                            '    double m_total = 0;\n    int m_count = 0;\n    QLabel *m_price = nullptr;\n};\n',
    'screens/b/b_screen.cpp': '#include "screens/b/b_screen.h"\n',
}


def check(files):
    """The check's lines for SOUND changed by `files`."""
    tree = dict(SOUND)
    tree.update(files)
    problems, _ = CHECK.check(tree)
    return problems


def named(path, number, what, line):
    return (f'src/{path}:{number}: money worked in {path.split("/")[0]}, {what}: {line} '
            '(the models and the helpers do)')


# The shapes tried on the screens: (the code, what the check calls it). Each is planted in
# a function of its own in a screen and in a control.
SHAPES = [
    # a tax at a rate, a net from a gross, a gross split, the header's subtotal
    ('const double tax = price * (rate * 0.01);', 'the tax formula'),
    ('const double cents = lround(x * 1e2) / 1e2;', 'a rounding to the cent'),
    ('const double net = price / (1 + rate * 0.01);', 'the tax formula'),
    ('const double vat = total - total / 1.15;', 'a sum of money'),
    ('const double subtotal = sale.total - sale.tax + discount;', 'a sum of money'),
    # two totals added, and one taken from another
    ('m_grand = first.total() + second.total();', 'a sum of money'),
    ('const double rest = m_sale.total - paidSoFar;', 'a sum of money'),
    # the change given back
    ('const double back = cashGiven - m_total;', 'a sum of money'),
    # a line's share of the invoice discount
    ('const double part = invoiceDiscount * line.net / m_sale.total;', 'a share of money'),
    # a percentage of an amount, a tax on a net
    ('const double off = amount * discountPercent / 100.0;', 'the tax formula'),
    ('const double vat = netAmount * 0.15;', 'a share of money'),
    # a rounding to the cent by another constant, and by hand with its half
    ('const double shown = std::floor(x / 0.01 + 0.5) * 0.01;', 'a rounding to the cent'),
    ('const double cut = qRound64(value * 100.0) * 0.01;', 'a rounding to the cent'),
    # what the sales dialogs did: the subtotal from the sale's total, tax and discount, a
    # note's new total
    ('addRow(QStringLiteral("saleSubtotalValue"), m_sale.total - m_sale.tax + netDiscount, false, QString());',
     'a sum of money'),
    ('m_newTotal->setText(DoubleActions::formatCurrency(m_sale.total + total));', 'a sum of money'),
    # by type: the cents and the billionths of the money types, whatever their names
    ('const Money::Cents left = Money::cents(due) - Money::cents(given);', 'a sum of money'),
    ('FineAmount::Fine x = FineAmount::of(a);\nx *= 2;', 'a share of money'),
    ('const auto d = slip.left + 1;', 'a sum of money'),
    ('const double a = Money::rounded(x);', 'a rounding of money'),
    ('qint64 cents = qRound64(total * 100);', 'a rounding to the cent'),
    ('const double whole = std::ceil(m_sale.total);', 'a rounding of money'),
    # an optional figure, and one handed on by a cast or an absolute value
    ('sum += add.price.value_or(0.0);', 'a sum of money'),
    ('const int k = static_cast<int>(price) * 3;', 'a share of money'),
    ('const double d = std::abs(balance) / 2;', 'a share of money'),
    ('m_total += line.amount;', 'a sum of money'),
    # a figure that took money's value under another name, and one that took that one's
    ('const double v = sale.total;\nconst double w = v * 1.15;', 'a share of money'),
    ('const double v = std::max(sale.total, sale.tax);\nconst auto w = v;\nshow(w + 1);', 'a sum of money'),
]


class MoneyShapesTest(unittest.TestCase):
    def test_each_shape_is_named_in_a_screen_and_a_control(self):
        for code, what in SHAPES:
            for path in ('screens/b/b_totals.cpp', 'widgets/totals.cpp'):
                with self.subTest(code=code, path=path):
                    text = ('#include "screens/b/b_screen.h"\n'
                            'void BScreen::show(const Sale &sale, const Slip &slip)\n{\n' + code + '\n}\n')
                    number = 4 + code.count('\n')
                    self.assertEqual(check({path: text}), [named(path, number, what, code.split('\n')[-1])])

    def test_a_line_is_named_once_with_what_it_does_first(self):
        # A rounding before a sum, the tax formula before a share; two lines two names.
        path = 'screens/b/b_totals.cpp'
        text = ('double a = std::round((price - net) * 100) / 100;\n'
                'double b = net * (1 + line.taxRate() / 100) - discount;\n'
                'double c = m_total\n        - m_sale.tax;\n')
        self.assertEqual(check({path: text}), [
            named(path, 1, 'a rounding to the cent', 'double a = std::round((price - net) * 100) / 100;'),
            named(path, 2, 'the tax formula', 'double b = net * (1 + line.taxRate() / 100) - discount;'),
            named(path, 4, 'a sum of money', '- m_sale.tax;')])


# Arithmetic that is not money, in a screen and a control: none of it is named.
NOT_MONEY = r'''#include "screens/b/b_screen.h"
void BScreen::layOut(const Sale &sale, const Progress &progress, int total)
{
    // Sizes and positions, a progress bar's percent, pages of rows.
    const int ring = int(p * 100) + qRound(w / 2) + std::lround(w);
    m_bar->setValue(qRound(progress.done * 100.0 / progress.total));
    const int percent = qRound(share * 100);
    const int pages = (total + kPageSize - 1) / kPageSize;
    const int rows = sale.lines * 2 + m_count - 1;
    m_price->setFixedWidth(m_price->sizeHint().width() + 12);
    const int half = m_totalLabel->height() / 2 + priceLabel->width() - totalCount * 3;
    const double step = taxRate * 2 + discountPercent / 4;
    // Quantities and a number rounded to its own places.
    const double qty = line.qty - 1 + quantity * 2;
    const double kept = std::round(value * scale) / scale + std::round(qty * 1000) / 1000;
    // Declared: a pointer and a whole number called after money, a widget of a list.
    QLabel *total = new QLabel;
    for (QLabel *price : {m_a, m_b})
        price->setText(QString());
    int change = index + 1;
    change += 2;
    // Money shown, compared and signed; text joined to a figure's text.
    m_totalValue->setText(DoubleActions::formatCurrency(sale.total));
    m_discountValue->setText(DoubleActions::formatCurrency(-sale.discount));
    const bool enough = paid >= sale.total;
    const QString text = S::t("Total", "الإجمالي") + QStringLiteral(": ") + QString::number(m_total, 'f', 2);
    const QString name = amountText(price) + QLatin1Char(' ') + unit;
    // Names that ask or do rather than hold a figure; a figure chosen by a comparison.
    const int flags = hasDiscount() + isCash() * 2;
    const double side = sale.total > 0 ? 1.0 : 0.0;
    const double mirrored = side * width() - 1;
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
'''


class NotMoneyTest(unittest.TestCase):
    def test_sizes_counts_quantities_and_shown_money_pass(self):
        self.assertEqual(check({'screens/b/b_layout.cpp': NOT_MONEY, 'widgets/layout.cpp': NOT_MONEY}), [])

    def test_money_worked_below_the_screens_passes(self):
        code = 'double net(double price, double rate) { return price / (1 + rate / 100); }\n' \
               'double cents(double total) { return std::round(total * 100) / 100; }\n'
        self.assertEqual(check({'models/line.cpp': code, 'services/helpers/totals.cpp': code}), [])

    def test_a_type_decides_over_the_name(self):
        # A whole number called total counts; a member read in its class (Progress::total is
        # a count, Sale::total money); a double called after a count is no money.
        code = ('void f(const Progress &progress, const Sale &sale)\n{\n'
                '    int total = rows.size();\n    total += 1;\n'
                '    const qint64 left = progress.total - progress.done;\n'
                '    const double d = sale.total - 1;\n}\n')
        self.assertEqual(check({'screens/b/b_count.cpp': code}),
                         [named('screens/b/b_count.cpp', 6, 'a sum of money', 'const double d = sale.total - 1;')])


# The shapes planted among the program's own files, a screen's and a control's: each is
# named, at its line, and nothing else of the program is.
class PlantedAmongTheProgramTest(unittest.TestCase):
    def test_each_shape_is_named_among_the_program_and_nothing_else(self):
        files = CHECK.read_tree(os.path.join(REPO, 'src'))
        planted, expected = {'models/planted_slip.h': SOUND['models/progress.h']}, []
        for number, (code, what) in enumerate(SHAPES):
            path = ('screens/sales/planted_money_%d.cpp' if number % 2 else 'widgets/planted_money_%d.cpp') % number
            planted[path] = ('#include "models/planted_slip.h"\n\n'
                             'double plantedFigure(const Sell &sale, const Slip &slip)\n{\n'
                             + code + '\n    return 0;\n}\n')
            expected.append(named(path, 5 + code.count('\n'), what, code.split('\n')[-1]))
        files.update(planted)
        problems = []
        CHECK.money(files, problems)
        self.assertEqual(sorted(problems), sorted(expected))


if __name__ == '__main__':
    unittest.main()
