#!/usr/bin/env python3
"""Each breach of the layers the compiler accepts is named by scripts/check-layout.py.

What the compiler accepts all the same (SQL and a transaction's words in a text, money
worked in a screen, a class of the services' own declared anew, a helper given the
service, an include by a path of its own or through a macro, an include loop) is planted in
made-up trees and, once, among the program's own files, and the check names it (and
nothing else). What the build refuses, and what the symbols of its objects show, is
planted by build_plants_test.py."""
import importlib.util
import os
import unittest

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
SCRIPT = os.path.join(REPO, 'scripts', 'check-layout.py')

# One file or more in every layer, a header of the services' own (not in SOUND_PUBLIC),
# two modules that include the router and a control of src/widgets that both use.
SOUND = {
    'utils/money.h': '#pragma once\n#include <QString>\n#include <utility>\n',
    'l10n/s.h': '#include "utils/money.h"\n',
    'models/item.h': '#include "l10n/s.h"\n#include "utils/money.h"\n',
    'documents/invoice.h': '#include "models/item.h"\n',
    'services/store.h': '#include "documents/invoice.h"\n#include <nlohmann/json.hpp>\nclass Database;\n',
    'services/database.h': '#pragma once\n\nclass Database\n{\n'
                           'public:\n    class Scope {};\n};\nnamespace Rows { struct Outcome {}; }\n',
    'services/helpers/item_helper.h': '#include "services/store.h"\n',
    'services/helpers/item_helper.cpp': '#include "item_helper.h"\n#include "services/database.h"\n'
                                        '// The rows of one type, newest first: ORDER BY id DESC.\n'
                                        'const char *kOfType = "SELECT * FROM items WHERE type = ? ORDER BY id DESC";\n'
                                        'const char *kLike = "name LIKE ? ESCAPE \'\\\\\'";\n'
                                        'double net(double price, double rate) { return price / (1 + rate / 100); }\n',
    'providers/app_provider.h': '#include "services/helpers/item_helper.h"\n',
    'widgets/button.h': '#include "providers/app_provider.h"\n// #include "screens/router.h" (a comment)\n',
    'widgets/button.cpp': '#include "widgets/button.h"\n',
    'screens/router.h': '#include "widgets/button.h"\n',
    'screens/router.cpp': '#include "screens/router.h"\n',
    'screens/a/a_part.h': '#include "widgets/button.h"\n',
    'screens/a/a_screen.cpp': '#include "a_part.h"\n#include "screens/router.h"\n'
                              '// Lays out the ring: its value in hundredths, its size rounded to pixels.\n'
                              'int ring(double p, double w) { return int(p * 100) + qRound(w / 2) + std::lround(w); }\n',
    'screens/b/b_screen.cpp': '#include "screens/router.h"\n#include "widgets/button.h"\n'
                              '// Asks for the rows by name: the accounts under 511, newest first.\n'
                              'auto rows = helper.find(Filters::accountsUnder("511"), ListOrder::NewestFirst);\n'
                              'QString where = QStringLiteral("DatabaseScope"); // not the class Database\n',
    'app/main_window.h': '#include "screens/router.h"\n',
    'app/program.cpp': '#include "app/main_window.h"\n#include "screens/a/a_part.h"\n',
}


# The services' public headers of SOUND.
SOUND_PUBLIC = {'services/store.h', 'services/helpers/item_helper.h'}


def load_check():
    spec = importlib.util.spec_from_file_location('check_layout', SCRIPT)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


CHECK = load_check()
with open(os.path.join(REPO, 'CMakeLists.txt'), encoding='utf-8') as cmake_lists:
    PUBLIC = CHECK.public_headers(cmake_lists.read())  # the program's services' public headers


def check(files, public=SOUND_PUBLIC):
    """Runs the check on a tree of SOUND changed by `files` (None removes a file), with the
    services' public headers `public`: its exit code and the lines it prints."""
    tree = dict(SOUND)
    tree.update(files)
    problems, _ = CHECK.check({path: text for path, text in tree.items() if text is not None}, public=public)
    return (1, problems) if problems else (0, ['ok'])


class CheckLayoutTest(unittest.TestCase):
    def assertFailsWith(self, files, *lines):
        self.assertEqual(check(files), (1, list(lines)))

    def test_a_sound_tree_passes(self):
        self.assertEqual(check({}), (0, ['ok']))

    def test_a_control_serving_one_module_or_none_fails(self):
        self.assertFailsWith({'widgets/lonely.h': '#pragma once\n', 'screens/a/a_part.h': '#include "widgets/lonely.h"\n'},
                             'src/widgets/lonely.h: used by a only')
        self.assertFailsWith({'widgets/unused.h': '#pragma once\n'}, 'src/widgets/unused.h: used by nothing only')
        # widgets/dialog.h is used by one module only, but through widgets/button.cpp by both.
        self.assertEqual(check({'widgets/dialog.h': '#pragma once\n',
                                'screens/a/a_part.h': '#include "widgets/button.h"\n#include "widgets/dialog.h"\n',
                                'widgets/button.cpp': '#include "widgets/button.h"\n#include "widgets/dialog.h"\n'}),
                         (0, ['ok']))

    def test_an_include_by_a_path_of_its_own_or_a_macro_fails(self):
        # The build finds an include written from src/ on the include folders of the file's
        # own target only; one written by a path of its own, or through a macro the check
        # cannot read, could reach any file.
        cases = [
            ({'widgets/picker.cpp': '#include "../screens/router.h"\n'},
             'src/widgets/picker.cpp:1: includes ../screens/router.h (a path of its own: write it from src/)'),
            ({'screens/b/b_part.h': '#pragma once\n#include "../a/a_part.h"\n'},
             'src/screens/b/b_part.h:2: includes ../a/a_part.h (a path of its own: write it from src/)'),
            ({'screens/b/b_part.h': '#include </work/src/services/database.h>\n'},
             'src/screens/b/b_part.h:1: includes /work/src/services/database.h (a path of its own: write it from src/)'),
            ({'widgets/picker.cpp': '#define PICKER_HEADER "screens/router.h"\n#include PICKER_HEADER\n'},
             'src/widgets/picker.cpp:2: includes PICKER_HEADER (an include written through a macro: '
             'write the header\'s path)'),
        ]
        for files, line in cases:
            with self.subTest(line=line):
                self.assertFailsWith(files, line)

    def test_a_class_of_the_services_own_named_above_them_fails(self):
        # Declared anew (the compiler takes a second definition of a class in another
        # target), or named with its forward declaration; in every layer above the services.
        cases = [
            ('screens/b/b_store.cpp', 'class Database { public: int changes(); };\nint n(Database &d) { return d.changes(); }\n',
             [1, 2]),
            ('widgets/store_use.cpp', 'class Database;\nvoid keep(Database *db);\n', [1, 2]),
            ('providers/keyed.cpp', '#include "services/store.h"\n\nstd::unique_ptr<::Database> m_db;\n', [3]),
            ('app/opened.h', '#pragma once\nusing Store = Database;\n', [2]),
        ]
        for path, text, numbers in cases:
            with self.subTest(path=path):
                self.assertFailsWith({path: text}, *[
                    f'src/{path}:{n}: names Database (the services\' own, services/database.h: '
                    f'{path.split("/")[0]} ask a helper operation or the row readers)' for n in numbers])
        # A name of a namespace's own, a word in a text, a longer name, the services' own files.
        self.assertEqual(check({'screens/b/b_rows.cpp': 'Outcome o; DatabaseError e; auto s = "Database";\n',
                                'services/store.cpp': '#include "services/database.h"\nDatabase *db;\n'}),
                         (0, ['ok']))

    def test_a_header_of_the_services_is_their_own_unless_listed(self):
        # A new header that hands out the connection, with no mark of any kind: its classes
        # are the services' own until the list names it.
        handle = {'services/store_handle.h': '#pragma once\nclass Database;\nclass StoreHandle\n{\npublic:\n'
                                             '    Database &db();\n};\n',
                  'screens/b/b_handle.cpp': 'void plantedWrite(StoreHandle &handle);\n'}
        self.assertFailsWith(handle, 'src/screens/b/b_handle.cpp:1: names StoreHandle (the services\' own, '
                             'services/store_handle.h: screens ask a helper operation or the row readers)')
        self.assertEqual(check(handle, SOUND_PUBLIC | {'services/store_handle.h'}), (0, ['ok']))
        # The list as CMakeLists.txt writes it; and the program's own list names files of src/services.
        self.assertEqual(CHECK.public_headers('set(X a.h)\nset(SARVO_SERVICES_PUBLIC_HEADERS\n  store.h\n'
                                              '  helpers/item_helper.h)\n'),
                         {'services/store.h', 'services/helpers/item_helper.h'})
        self.assertTrue(PUBLIC)
        self.assertEqual(sorted(p for p in PUBLIC if not os.path.isfile(os.path.join(REPO, 'src', p))), [])

    def test_a_helper_given_the_service_fails(self):
        # By a forward declaration, or through its header: a helper is given the parts it uses.
        cases = [
            ('services/helpers/item_helper.h', '#include "services/store.h"\nclass DatabaseService;\n'
             'class ItemHelper { DatabaseService &m_service; };\n', 2),
            ('services/helpers/stock.cpp', '#include "services/database_service.h"\n'
             'void start(DatabaseService &service) { service.initDevice(); }\n', 2),
        ]
        for path, text, line in cases:
            with self.subTest(path=path):
                self.assertFailsWith({path: text}, f'src/{path}:{line}: names DatabaseService '
                                     '(the store\'s service: a helper is given the parts it uses)')

    def test_money_worked_in_a_screen_or_a_control_fails(self):
        cases = [
            ('double net = price / (1 + rate / 100);', 'the tax formula'),
            ('const double net = price / (1.0 + m_rate/100.0);', 'the tax formula'),
            ('double gross = net * (1 + line.taxRate() / 100);', 'the tax formula'),
            ('double tax = amount * rate / 100;', 'the tax formula'),
            ('double tax = std::round((price - net) * 100) / 100;', 'a rounding to the cent'),
            ('qint64 cents = qRound64(total * 100);', 'a rounding to the cent'),
            ('double t = std::floor(value * 100.0 + 0.5) / 100.0;', 'a rounding to the cent'),
            ('m_total = Money::rounded(total);', 'a rounding of money'),
        ]
        for code, what in cases:
            for path in ('screens/b/b_totals.cpp', 'widgets/totals.cpp'):
                with self.subTest(code=code, path=path):
                    self.assertFailsWith({path: code + '\n'}, f'src/{path}:1: money worked in '
                                         f'{path.split("/")[0]}, {what}: {code} (the models and the helpers do)')
        # Layout arithmetic passes (SOUND's a_screen.cpp), and money below the screens.
        self.assertEqual(check({'models/line.cpp': 'double t = std::round((price - net) * 100) / 100;\n'}),
                         (0, ['ok']))


# Interface texts and comments in words that share words with SQL, in a screen and a
# control: none of them is SQL.
ORDINARY = r'''// Select the row under the cursor; the order is by name, and x >= 0 (count != 0) where it counts.
/* Like the list before it, this one keeps its place (descending from the top). */
const Texts kSorts[] = {
    {S::t("Salary (High to Low)", "الراتب (من الأعلى إلى الأدنى)")},
    {S::t("Salary (Low to High)", "الراتب (من الأدنى إلى الأعلى)")},
    {S::t("Newest First", "الأحدث أولاً")}, {S::t("Name A-Z", "الاسم من أ - ي")},
    {S::t("Ascending", "تصاعدي")}, {S::t("Descending", "تنازلي")},
    {S::t("Order by name", "الترتيب حسب الاسم")}, {S::t("Group By Category", "تجميع حسب الفئة")},
};
QString a = S::t("Sort the list in descending order and then by name", "رتّب القائمة تنازلياً ثم حسب الاسم");
QString b = S::t("Would you like to print the invoice?", "هل تريد طباعة الفاتورة؟");
QString c = S::t("Select an item from the list", "اختر صنفاً من القائمة");
QString d = QStringLiteral("Are you sure you want to delete <b>%1</b>?").arg(name);
QString e = S::t("Items (", "الأصناف (") + QString::number(n) + QStringLiteral(")");
QString f = S::t("TERMS AND CONDITIONS", "الشروط والأحكام") + " and " + S::t("Where is the printer?", "أين الطابعة؟");
QString g = S::t("Total = %1", "الإجمالي = %1") + QStringLiteral("Is it null? Set it: x = y?");
QString h = QStringLiteral("QPushButton:disabled { color: %1; }") + QStringLiteral("^\\d*\\.?\\d{0,2}$");
const char quote = '"'; const int thousands = 1'000; // the next "text" is not SQL
QString i = QStringLiteral("id") + QStringLiteral(": ") + QStringLiteral("desc") + "ription";
QString j = S::t("Select all from the list, then update the price and set it where it belongs", "");
QString k = S::t("Insert into the table below; delete from the cart what you do not need", "");
QString l = S::t("Create table headings from the order, grouped by day", "") + QStringLiteral("Time: %1 = %2");
QString m = QStringLiteral("Printer = %1 (%2)") + S::t("Where is it? Set where = here", "");
// Texts with QString::arg's places and with values joined in, in both languages.
QString n = S::t("Page %1 of %2", "الصفحة %1 من %2").arg(page).arg(pages) + S::t("Delete %1?", "حذف %1؟").arg(name);
QString o = S::t("Updated %1 items", "تم تحديث %1 صنف").arg(n) + S::t("Select %1 from the list", "اختر %1 من القائمة");
QString p = S::t("From %1 to %2", "من %1 إلى %2") + S::t("Delete %1 from the cart?", "حذف %1 من السلة؟") + S::t("Where is %1?", "أين %1؟");
QString q = QStringLiteral("Delete ") + name + "?" + QStringLiteral("Updated ") + QString::number(count) + " items";
QString r = QStringLiteral("Select ") + item.name() + " from the list, then update " + name + " and set it where " + place;
QString s = QStringLiteral("Insert into %1 the lines below").arg(tab) + "Delete from " + list + "?" + QStringLiteral("Set %1 = %2");
QString t = QStringLiteral("حذف ") + name + QStringLiteral("؟") + QStringLiteral("الصفحة %1 من %2").arg(page, pages);
'''


class SqlInScreensTest(unittest.TestCase):
    def assertFailsWith(self, files, line):
        code, lines = check(files)
        self.assertEqual((code, lines), (1, [line]))

    def test_ordinary_texts_and_sql_below_the_screens_pass(self):
        # The sound tree holds SQL in a service's strings and comments; these add texts
        # of a screen and of a control.
        self.assertEqual(check({'screens/b/b_texts.cpp': '#include "screens/router.h"\n' + ORDINARY,
                                'widgets/button.cpp': '#include "widgets/button.h"\n' + ORDINARY}), (0, ['ok']))

    def test_sql_in_a_string_of_a_screen_or_a_control_fails(self):
        head = '#include "screens/router.h"\n'
        cases = [
            # clauses: a comparison with a placeholder, joined by AND or not
            ('screens/b/b_screen.cpp', 'auto f = Filter("parentNo = ?", args);', '"parentNo = ?"'),
            ('screens/b/b_screen.cpp', 'clause += " AND user = ?";', '" AND user = ?"'),
            ('screens/b/b_screen.cpp', 'auto f = Filter("type != ? AND type != ?", args);', '"type != ? AND type != ?"'),
            ('screens/b/b_screen.cpp', 'Filter span("createdAt >= ? AND createdAt < ?", args);',
             '"createdAt >= ? AND createdAt < ?"'),
            ('screens/b/b_screen.cpp', 'auto f = Filter("id=?", args);', '"id=?"'),
            ('screens/b/b_screen.cpp', 'auto f = Filter("id IN (" + marks + ")");', '"id IN ("'),
            ('screens/b/b_screen.cpp', 'auto f = Filter("COALESCE(syncStatus, 0) != -1");', '"COALESCE(syncStatus, 0) != -1"'),
            ('screens/b/b_screen.cpp', 'auto f = Filter("expiryDate IS NOT NULL");', '"expiryDate IS NOT NULL"'),
            # orderings, in a control and in a screen
            ('widgets/button.cpp', 'options.orderBy = "id DESC";', '"id DESC"'),
            ('widgets/button.cpp', 'options.orderBy = QStringLiteral("name ASC");', '"name ASC"'),
            ('widgets/button.h', 'QString m_order = "createdAt desc";', '"createdAt desc"'),
            ('screens/b/b_screen.cpp', 'options.orderBy = "createdAt, rowid";', '"createdAt, rowid"'),
            # searches, statements and functions
            ('screens/b/b_screen.cpp', 'auto c = "(" + column + " LIKE ?)";', '" LIKE ?)"'),
            ('screens/b/b_screen.cpp', 'auto c = "name like ?";', '"name like ?"'),
            ('screens/b/b_screen.cpp', "auto c = \" ESCAPE '\\\\'\";", "\" ESCAPE '\\\\'\""),
            ('screens/b/b_screen.cpp', 'db.prepare("SELECT name FROM items");', '"SELECT name FROM items"'),
            ('screens/b/b_screen.cpp', 'db.prepare("select * from items");', '"select * from items"'),
            ('screens/b/b_screen.cpp', 'db.prepare(R"(SELECT name\n  FROM items)");', '"SELECT name FROM items"'),
            ('screens/b/b_screen.cpp', 'auto w = " WHERE " + clause;', '" WHERE "'),
            ('screens/b/b_screen.cpp', 'auto o = " ORDER BY " + column;', '" ORDER BY "'),
            ('screens/b/b_screen.cpp', 'auto g = " GROUP BY " + column;', '" GROUP BY "'),
            ('screens/b/b_screen.cpp', 'auto s = "COALESCE(" + column + ", 0)";', '"COALESCE("'),
            ('screens/b/b_screen.cpp', 'auto s = "SUM(total)";', '"SUM(total)"'),
            ('screens/b/b_screen.cpp', 'auto s = "type <> \'adds\' LIMIT ?";', '"type <> \'adds\' LIMIT ?"'),
            ('screens/b/b_screen.cpp', 'auto s = " LIMIT ?";', '" LIMIT ?"'),
        ]
        for path, code, shown in cases:
            with self.subTest(code=code):
                text = head + code + '\n' if path.startswith('screens/') else '#include "widgets/button.h"\n' + code + '\n'
                self.assertFailsWith({path: text}, f'src/{path}:2: SQL in a string: {shown}')

    def test_sql_split_over_a_concatenation_fails(self):
        # Neither part alone is SQL; the texts the compiler or a "+" joins are read as one,
        # at the line of the part the SQL begins in.
        head = '#include "screens/router.h"\n'
        cases = [
            ('auto o = "name "\n         "DESC";', 2, '"name DESC"'),
            ('auto o = QStringLiteral("total") + QStringLiteral(" ASC");', 2, '"total ASC"'),
            ('auto c = std::string("parentNo = ") + "?";', 2, '"parentNo = ?"'),
            ('auto q = std::string("ORDER ") +\n    "BY id";', 2, '"ORDER BY id"'),
        ]
        for code, line, shown in cases:
            with self.subTest(code=code):
                self.assertFailsWith({'screens/b/b_screen.cpp': head + code + '\n'},
                                     f'src/screens/b/b_screen.cpp:{line}: SQL in a string: {shown}')

    def test_sql_with_arg_places_or_split_around_a_value_fails(self):
        # QString::arg's places (%1, %L2) and the expressions a "+" joins in are read as a
        # name or a value, so that the statement's shape shows; the line is the one the
        # SQL begins on, the text as written from there.
        cases = [
            ('db.prepare(QStringLiteral("select %1 from %2 where id = %3").arg(columns, table, id));', 2,
             '"select %1 from %2 where id = %3"'),
            ('auto q = QString("Select %1 From %2").arg(columns, table);', 2, '"Select %1 From %2"'),
            ('db.execute(QStringLiteral("delete from %1").arg(table));', 2, '"delete from %1"'),
            ('db.execute(QStringLiteral("update %1 set %2 = %3").arg(table, column, value));', 2,
             '"update %1 set %2 = %3"'),
            ('db.execute(QString("insert into %1 (%2) values (%3)").arg(table, columns, marks));', 2,
             '"insert into %1 (%2) values (%3)"'),
            ('auto w = QStringLiteral(" where %1 = %L2").arg(column).arg(id);', 2, '" where %1 = %L2"'),
            ('auto q = QStringLiteral("select %1 "\n                         "from %2").arg(columns, table);', 2,
             '"select %1 from %2"'),
            # split around a variable, a member, a call
            ('db.execute("delete from " + table);', 2, '"delete from " + table'),
            ('db.execute(QStringLiteral("update ") + name + " set price = 0");', 2,
             '"update " + name + " set price = 0"'),
            ('auto q = "UPDATE " + table + " SET total = 0";', 2, '"UPDATE " + table + " SET total = 0"'),
            ('auto q = std::string("insert into ") + m_table.name() + " values (1)";', 2,
             '"insert into " + m_table.name() + " values (1)"'),
            ('auto q = "select " + columns + " from " + table;', 2, '"select " + columns + " from " + table'),
            ('auto w = " where id = " + QString::number(id);', 2, '" where id = " + QString::number(id)'),
            ('query.exec("Delete From " + kTables[i] + ";");', 2, '"Delete From " + kTables[i] + ";"'),
            # across lines, and a place filled in before a value is joined on
            ('auto q = QStringLiteral("delete ")\n    + QStringLiteral("from ")\n    + this->table;', 2,
             '"delete from " + this->table'),
            ('auto q = QStringLiteral("select id, name")\n    + QStringLiteral(" from ")\n    + tableName(kind);', 2,
             '"select id, name from " + tableName(kind)'),
        ]
        for code, line, shown in cases:
            with self.subTest(code=code):
                self.assertFailsWith({'screens/b/b_screen.cpp': '#include "screens/router.h"\n' + code + '\n'},
                                     f'src/screens/b/b_screen.cpp:{line}: SQL in a string: {shown}')
        self.assertFailsWith({'widgets/button.cpp': '#include "widgets/button.h"\n'
                                                    'auto q = QStringLiteral("update %1").arg(table) + " set name = " + value;\n'},
                             'src/widgets/button.cpp:2: SQL in a string: "update %1 set name = "')
        # Below the screens the same SQL is the services' own.
        self.assertEqual(check({'services/helpers/list_filters.cpp': '#include "services/store.h"\n'
                                'auto q = QStringLiteral("select %1 from %2").arg(c, t) + " where id = " + id;\n'
                                'auto d = "delete from " + table;\n'}), (0, ['ok']))

    def test_sql_in_a_comment_fails(self):
        head = '#include "widgets/button.h"\n'
        cases = [
            ('// The newest first ("id DESC").\n', 2, '// The newest first ("id DESC").'),
            ('int x; // rows with parentNo = ? only\n', 2, '// rows with parentNo = ? only'),
            ('/* The name or user name\n   LIKE the text as typed. */\n', 2, '/* The name or user name LIKE the text as typed.'),
            # a run of line comments is read as one text: the keyword split over two lines
            ('// Reads the rows, then sorts them with ORDER\n// BY name.\n', 2,
             '// Reads the rows, then sorts them with ORDER BY name.'),
        ]
        for code, line, shown in cases:
            with self.subTest(code=code):
                self.assertFailsWith({'widgets/button.cpp': head + code},
                                     f'src/widgets/button.cpp:{line}: SQL in a comment: {shown}')

    def test_sql_in_small_or_mixed_letters_named_parameters_and_quoted_pieces_fail(self):
        head = '#include "screens/router.h"\n'
        cases = [
            ('db.prepare("select name from items where type = ?");', '"select name from items where type = ?"'),
            ('db.prepare("Select id, total From sales");', '"Select id, total From sales"'),
            ('db.prepare("select count(*) as n from sales");', '"select count(*) as n from sales"'),
            ('auto w = "where parentNo >= 5";', '"where parentNo >= 5"'),
            ('auto w = "Where name like " + p;', '"Where name like "'),
            ('db.execute("insert into items (id) values (?)");', '"insert into items (id) values (?)"'),
            ('db.execute("Insert Or Replace Into bonds(id) Values(?)");', '"Insert Or Replace Into bonds(id) Values(?)"'),
            ('db.execute("delete from items where id = ?");', '"delete from items where id = ?"'),
            ('db.execute("update items set name = ?");', '"update items set name = ?"'),
            ('db.exec("create index if not exists i on items(name)");', '"create index if not exists i on items(name)"'),
            ('auto o = " order by " + column;', '" order by "'),
            ('auto o = " Group By " + column;', '" Group By "'),
            # named parameters
            ('auto f = Filter("name = :name", args);', '"name = :name"'),
            ('auto f = Filter("id=@id", args);', '"id=@id"'),
            ('auto f = Filter("total > $min", args);', '"total > $min"'),
            ('auto f = Filter("name like :text", args);', '"name like :text"'),
            # a value joined between quotes
            ('auto f = Filter("name = \'" + text + "\'");', '"name = \'"'),
            ('auto f = Filter("name LIKE \'%" + text + "%\'");', '"name LIKE \'%"'),
            ('auto f = Filter("type in (\'" + types.join("\',\'") + "\')");', '"type in (\'"'),
        ]
        for code, shown in cases:
            with self.subTest(code=code):
                self.assertFailsWith({'screens/b/b_screen.cpp': head + code + '\n'},
                                     f'src/screens/b/b_screen.cpp:2: SQL in a string: {shown}')

    def test_sql_without_its_clause_built_in_pieces_or_changing_the_store_fails(self):
        head = '#include "screens/router.h"\n'
        cases = [
            # a condition joined on without its clause keyword, on a value filled in
            ('filter += QStringLiteral(" and userId = %1").arg(user);', 2, 'a string', '" and userId = %1"'),
            ('auto f = Filter(" OR type != " + type);', 2, 'a string', '" OR type != " + type'),
            ('auto f = Filter(QStringLiteral("name like %1").arg(quoted));', 2, 'a string', '"name like %1"'),
            ('auto f = Filter("code NOT GLOB " + pattern);', 2, 'a string', '"code NOT GLOB "'),
            # printf's conversions
            ('auto q = QString::asprintf("select %s from %s where id = %d", c, t, id);', 2, 'a string',
             '"select %s from %s where id = %d"'),
            ('std::snprintf(q, n, "delete from items where id = %lld", id);', 2, 'a string',
             '"delete from items where id = %lld"'),
            # the statements that change the store's shape or its settings
            ('db.exec("DROP TABLE items");', 2, 'a string', '"DROP TABLE items"'),
            ('db.exec("drop index if exists i");', 2, 'a string', '"drop index if exists i"'),
            ('db.exec("alter table items add column x");', 2, 'a string', '"alter table items add column x"'),
            ('db.exec(QStringLiteral("pragma foreign_keys = off"));', 2, 'a string', '"pragma foreign_keys = off"'),
            ('db.exec("PRAGMA wal_checkpoint");', 2, 'a string', '"PRAGMA wal_checkpoint"'),
            # a list of words, in braces or after "<<"
            ('const QStringList words{"select", "name", "from", "items"};\nauto q = words.join(" ");', 2,
             'a list of words', '"select", "name", "from", "items"'),
            ('auto q = (QStringList() << QStringLiteral("delete") << "from" << "items").join(u\' \');', 2,
             'a list of words', '"delete", "from", "items"'),
            # a text built in a variable with += or append
            ('QString q = "select name, total";\nq += " from sales";', 2, 'a string built with +=',
             '"select name, total from sales"'),
            ('QString q = QStringLiteral("update ");\nq += table;\nq.append(" set name = ");', 2,
             'a string built with +=', '"update " + _0 + " set name = "'),
        ]
        for code, line, what, shown in cases:
            with self.subTest(code=code):
                self.assertFailsWith({'screens/b/b_screen.cpp': head + code + '\n'},
                                     f'src/screens/b/b_screen.cpp:{line}: SQL in {what}: {shown}')
        # Interface texts built the same ways pass.
        self.assertEqual(check({'screens/b/b_texts.cpp': head + '''
QString a = S::t("Would you like %1?", "") + S::t("Looks like %1", "") + S::t("%1 and %2 = %3", "");
const QStringList sorts{"Name", "Newest First", "Order by name", "Descending", "Select", "from the list"};
QString t = S::t("Select", "اختر"); t += S::t(" an item", ""); t += " from the list";
QString u = QString::asprintf("%d%% done, %s left", done, left) + "50% done";
QString v = S::t("Drop the files here", "") + S::t("Alter the price", "");
'''}), (0, ['ok']))

    def test_headers_and_sources_of_every_ending_are_read(self):
        # A .cc, .inl or .hpp file is held to the same rules as a .h or .cpp file.
        self.assertFailsWith({'widgets/button.cc': '#include "widgets/button.h"\nauto q = "id DESC";\n'},
                             'src/widgets/button.cc:2: SQL in a string: "id DESC"')
        self.assertFailsWith({'screens/b/b_rows.inl': 'auto q = QStringLiteral(" and userId = %1").arg(id);\n'},
                             'src/screens/b/b_rows.inl:1: SQL in a string: " and userId = %1"')
        # A control of src/widgets/ declared in a .hpp counts the modules that include it.
        code, lines = check({'widgets/chip.hpp': '#pragma once\n',
                             'screens/a/a_screen.cpp': '#include "screens/router.h"\n#include "widgets/chip.hpp"\n'})
        self.assertEqual((code, lines), (1, ['src/widgets/chip.hpp: used by a only']))

    def test_a_transaction_or_sql_in_any_shape_fails_in_every_layer_above_the_services(self):
        # The shapes a statement or a transaction can be written in, in a provider, a
        # control, a screen and app/.
        cases = [
            ('db.exec("BEGIN IMMEDIATE");', 'a string', '"BEGIN IMMEDIATE"'),
            ('run(QStringLiteral("begin transaction"));', 'a string', '"begin transaction"'),
            ('db.exec("COMMIT");', 'a string', '"COMMIT"'),
            ('db.exec("ROLLBACK");', 'a string', '"ROLLBACK"'),
            ('db.exec("commit");', 'a string', '"commit"'),
            ('db.exec("release savepoint x");', 'a string', '"release savepoint x"'),
            ('db.exec("replace into items values (?)");', 'a string', '"replace into items values (?)"'),
            ('auto q = std::format("select {} from {}", column, table);', 'a string', '"select {} from {}"'),
            ('std::ostringstream q;\nq << "select name" << " from " << table;', 'a list of words',
             '"select name", " from ", table'),
            ('q.append("select name").append(" from items");', 'a string', '"select name from items"'),
            ('const std::vector<std::string> words = {"select", column, "from", table};', 'a list of words',
             '"select", column, "from", table'),
        ]
        for code, what, shown in cases:
            for path in ('providers/rows.cpp', 'widgets/rows.cpp', 'screens/b/rows.cpp', 'app/rows.cpp'):
                with self.subTest(code=code, path=path):
                    self.assertFailsWith({path: code + '\n'}, f'src/{path}:{code.count(chr(10)) + 1}: '
                                         f'SQL in {what}: {shown}')
        # Interface texts with the same words pass.
        self.assertEqual(check({'screens/b/b_texts.cpp': '''
QString a = S::t("Commit the changes?", "") + S::t("Begin", "") + S::t("End", "") + S::t("Release notes", "");
QString b = S::t("Replace the items in the cart", "") + QString::fromStdString(std::format("{} of {}", n, m));
QStringList c{S::t("Select", ""), name, S::t("from the list", "")};
std::ostringstream d; d << "Page " << page << " of " << pages;
'''}), (0, ['ok']))

    def test_each_piece_of_sql_is_named(self):
        code, lines = check({
            'screens/a/a_screen.cpp': '#include "screens/router.h"\n'
                                      'auto f = Filter("category = ?", args);\n'
                                      'options.orderBy = "id DESC"; // newest first\n',
            'widgets/button.h': '#pragma once\n// sorted by "name ASC"\n',
        })
        self.assertEqual((code, lines), (1, ['src/screens/a/a_screen.cpp:2: SQL in a string: "category = ?"',
                                             'src/screens/a/a_screen.cpp:3: SQL in a string: "id DESC"',
                                             'src/widgets/button.h:2: SQL in a comment: // sorted by "name ASC"']))



class CircleTest(unittest.TestCase):
    """No include leads back to the file it leaves, in any layer (a source and its header
    count as one)."""

    def test_an_include_leading_back_fails(self):
        helpers = 'services/helpers/'
        cases = [
            # a source including a header whose own source includes the source's header
            ({helpers + 'stock_helper.h': '#include "services/store.h"\n',
              helpers + 'stock_helper.cpp': '#include "stock_helper.h"\n#include "services/helpers/item_helper.h"\n',
              helpers + 'item_helper.h': '#include "services/store.h"\n#include "services/helpers/stock_helper.h"\n'},
             'src/services/helpers/item_helper.h: includes services/helpers/stock_helper.h, which leads back to it '
             '(services/helpers/item_helper -> services/helpers/stock_helper -> services/helpers/item_helper)'),
            # round three files, each source including the next one's header
            ({helpers + 'a.cpp': '#include "a.h"\n#include "b.h"\n', helpers + 'a.h': '',
              helpers + 'b.cpp': '#include "b.h"\n#include "services/c.h"\n', helpers + 'b.h': '',
              'services/c.h': '#include "services/helpers/a.h"\n'},
             'src/services/c.h: includes services/helpers/a.h, which leads back to it '
             '(services/c -> services/helpers/a -> services/helpers/b -> services/c)'),
            # two headers of the services that include each other
            ({'services/a.h': '#include "services/b.h"\n', 'services/b.h': '#include "services/a.h"\n'},
             'src/services/a.h: includes services/b.h, which leads back to it (services/a -> services/b -> services/a)'),
            # outside the services too, and through a file of any ending
            ({'models/a.h': '#include "models/b.inl"\n', 'models/b.inl': '#include "models/a.h"\n'},
             'src/models/a.h: includes models/b.inl, which leads back to it (models/a -> models/b -> models/a)'),
        ]
        for files, line in cases:
            with self.subTest(line=line):
                self.assertEqual(check(files), (1, [line]))

    def test_includes_that_only_go_down_pass(self):
        # A source includes its own header, a sibling's header and headers below; the
        # sibling's source includes only its own header and those below: nothing comes back.
        helpers = 'services/helpers/'
        self.assertEqual(check({
            helpers + 'stock_helper.h': '#include "services/store.h"\n',
            helpers + 'stock_helper.cpp': '#include "stock_helper.h"\n#include "services/store.h"\n',
            helpers + 'item_helper.h': '#include "services/store.h"\n#include "services/helpers/stock_helper.h"\n',
            helpers + 'item_helper.cpp': '#include "item_helper.h"\n#include "stock_helper.h"\n',
            'services/store.cpp': '#include "services/store.h"\n#include "documents/invoice.h"\n',
            'services/catalog.cpp': '#include "services/helpers/item_helper.h"\n',
        }), (0, ['ok']))


# Breaches the compiler accepts, planted among the program's own files: the check names
# each, at its file, and nothing else of the program.
PLANTED_TEXT = [
    ('screens/users/planted_declared.cpp', 'class StoreKey {};\n'
     'void plantedUse(DatabaseService &service) { (void)&service.database(); }\n',
     ['1: names StoreKey (the services\' own, services/store_key.h: screens ask a helper operation or the row readers)']),
    ('widgets/planted_statement.cpp', 'class Statement { public: bool step(); };\n',
     ['1: names Statement (the services\' own, services/database.h: widgets ask a helper operation or the row readers)']),
    ('providers/planted_parts.cpp', 'struct ServiceParts { static int x(); };\n',
     ['1: names ServiceParts (the services\' own, services/service_parts.h: providers ask a helper operation or the '
      'row readers)']),
    ('services/helpers/planted_held.h', '#pragma once\nclass DatabaseService;\nstruct Held { DatabaseService &s; };\n',
     ['2: names DatabaseService (the store\'s service: a helper is given the parts it uses)']),
    ('screens/sales/planted_tax.cpp', 'double plantedNet(double price, double rate) { return price / (1 + rate / 100); }\n',
     ['1: money worked in screens, the tax formula: double plantedNet(double price, double rate) '
      '{ return price / (1 + rate / 100); } (the models and the helpers do)']),
    ('app/planted_sql.cpp', 'const char *q = "BEGIN IMMEDIATE";\n', ['1: SQL in a string: "BEGIN IMMEDIATE"']),
    ('widgets/planted_path.cpp', '#include "../screens/router.h"\n',
     ['1: includes ../screens/router.h (a path of its own: write it from src/)']),
    ('models/planted_loop_a.h', '#pragma once\n#include "models/planted_loop_b.h"\n',
     [': includes models/planted_loop_b.h, which leads back to it '
      '(models/planted_loop_a -> models/planted_loop_b -> models/planted_loop_a)']),
    ('models/planted_loop_b.h', '#pragma once\n#include "models/planted_loop_a.h"\n', []),
]


class PlantedAmongTheProgramTest(unittest.TestCase):
    def test_each_planted_breach_is_named_and_nothing_else(self):
        files = CHECK.read_tree(os.path.join(REPO, 'src'))
        files.update({path: text for path, text, _ in PLANTED_TEXT})
        problems, _ = CHECK.check(files, public=PUBLIC)
        # (The breaches being moved below the screens: scripts/layout-allowances.txt.)
        with open(os.path.join(REPO, 'scripts', 'layout-allowances.txt'), encoding='utf-8') as allowances:
            moved = {line.strip() for line in allowances if line.strip() and not line.startswith('#')}
        expected = [f'src/{path}:{line}' if line[0].isdigit() else f'src/{path}{line}'
                    for path, _, found in PLANTED_TEXT for line in found]
        self.assertEqual(sorted(set(problems) - moved), sorted(expected))

if __name__ == '__main__':
    unittest.main()
