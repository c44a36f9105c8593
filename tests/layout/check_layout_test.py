#!/usr/bin/env python3
"""scripts/check-layout.py on made-up source trees and on breaches planted in the program's
own: a sound tree passes, and each kind of breach fails naming the file and the include or
the use that breaks the rule (and nothing else), or the file, the line and the text of SQL
in a screen or a control.

The made-up trees are read as text alone (--text-only: the folder rules, the include lines
as written, the SQL). The planted breaches are compiled with the flags of the build's own
core files (compile_commands.json) and read with the build's
objects and dependency data, as the check reads the program after a build: they need the
build (SARVO_BUILD_DIR, else build/ beside src/)."""
import json
import os
import shlex
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
SCRIPT = os.path.join(REPO, 'scripts', 'check-layout.py')
BUILD = os.path.abspath(os.environ.get('SARVO_BUILD_DIR') or os.path.join(REPO, 'build'))

# One file or more in every layer, each including only its own layer or lower ones; two
# modules that include the router and a control of src/widgets that both use.
SOUND = {
    'utils/money.h': '#pragma once\n#include <QString>\n#include <utility>\n',
    'l10n/s.h': '#include "utils/money.h"\n',
    'models/item.h': '#include "l10n/s.h"\n#include "utils/money.h"\n',
    'documents/invoice.h': '#include "models/item.h"\n',
    'services/store.h': '#include "documents/invoice.h"\n#include <nlohmann/json.hpp>\n',
    'services/helpers/item_helper.h': '#include "services/store.h"\n',
    'services/helpers/item_helper.cpp': '#include "item_helper.h"\n'
                                        '// The rows of one type, newest first: ORDER BY id DESC.\n'
                                        'const char *kOfType = "SELECT * FROM items WHERE type = ? ORDER BY id DESC";\n'
                                        'const char *kLike = "name LIKE ? ESCAPE \'\\\\\'";\n',
    'providers/app_provider.h': '#include "services/helpers/item_helper.h"\n',
    'widgets/button.h': '#include "providers/app_provider.h"\n// #include "screens/router.h" (a comment)\n',
    'widgets/button.cpp': '#include "widgets/button.h"\n',
    'screens/router.h': '#include "widgets/button.h"\n',
    'screens/router.cpp': '#include "screens/router.h"\n',
    'screens/a/a_part.h': '#include "widgets/button.h"\n',
    'screens/a/a_screen.cpp': '#include "screens/a/a_part.h"\n#include "screens/router.h"\n',
    'screens/b/b_screen.cpp': '#include "screens/router.h"\n#include "widgets/button.h"\n'
                              '// Asks for the rows by name: the accounts under 511, newest first.\n'
                              'auto rows = helper.find(Filters::accountsUnder("511"), ListOrder::NewestFirst);\n',
    'app/main_window.h': '#include "screens/router.h"\n',
    'app/program.cpp': '#include "app/main_window.h"\n#include "screens/a/a_part.h"\n',
}

HIGHER = {  # a file of each layer, as the layer below it would include it
    'l10n': 'l10n/s.h',
    'models': 'models/item.h',
    'documents': 'documents/invoice.h',
    'services': 'services/store.h',
    'providers': 'providers/app_provider.h',
    'widgets': 'widgets/button.h',
    'screens': 'screens/router.h',
    'app': 'app/main_window.h',
}
LAYERS = ['utils', 'l10n', 'models', 'documents', 'services', 'providers', 'widgets', 'screens', 'app']


def check(files):
    """Runs the check on a tree of SOUND changed by `files` (None removes a file): its exit
    code and the lines it printed."""
    tree = dict(SOUND)
    tree.update(files)
    with tempfile.TemporaryDirectory() as scratch:
        root = os.path.join(scratch, 'src')
        for path, text in tree.items():
            if text is None:
                continue
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w', encoding='utf-8') as out:
                out.write(text)
        run = subprocess.run([sys.executable, SCRIPT, '--text-only', root], capture_output=True, text=True)
    return run.returncode, run.stdout.splitlines()


class CheckLayoutTest(unittest.TestCase):
    def assertFailsWith(self, files, line):
        code, lines = check(files)
        self.assertEqual((code, lines), (1, [line]))

    def test_a_sound_tree_passes(self):
        self.assertEqual(check({}), (0, ['ok']))

    def test_an_include_of_the_layer_above_fails(self):
        for lower, higher in zip(LAYERS, LAYERS[1:]):
            path = 'screens/a/breach.cpp' if lower == 'screens' else f'{lower}/breach.cpp'
            with self.subTest(lower=lower):
                self.assertFailsWith({path: f'#include "{HIGHER[higher]}"\n'},
                                     f'src/{path}: includes {HIGHER[higher]} ({higher} above {lower})')

    def test_every_kind_of_upward_include_fails(self):
        cases = [
            # a layer far below, from a header, from a folder inside the layer
            ({'utils/money.h': '#include "app/start.h"\n'},
             'src/utils/money.h: includes app/start.h (app above utils)'),
            ({'services/helpers/item_helper.h': '#include "services/store.h"\n#include "widgets/menu.h"\n'},
             'src/services/helpers/item_helper.h: includes widgets/menu.h (widgets above services)'),
            # a control reaching into a module, written relative to its folder or in <>
            ({'widgets/picker.cpp': '#include "screens/a/a_part.h"\n'},
             'src/widgets/picker.cpp: includes screens/a/a_part.h (screens above widgets)'),
            ({'widgets/picker.cpp': '#include "../screens/router.h"\n'},
             'src/widgets/picker.cpp: includes ../screens/router.h (screens above widgets)'),
            ({'widgets/picker.cpp': '#include <screens/router.h>\n'},
             'src/widgets/picker.cpp: includes screens/router.h (screens above widgets)'),
            # a file that is not there still names its layer
            ({'models/item.h': '#include "services/gone.h"\n'},
             'src/models/item.h: includes services/gone.h (services above models)'),
        ]
        for files, line in cases:
            with self.subTest(line=line):
                self.assertFailsWith(files, line)

    def test_a_module_including_another_modules_file_fails(self):
        cases = [
            ({'screens/b/b_screen.cpp': '#include "screens/router.h"\n#include "screens/a/a_part.h"\n'},
             'src/screens/b/b_screen.cpp: includes screens/a/a_part.h (module a from module b)'),
            ({'screens/b/b_screen.h': '#include "screens/a/a_part.h"\n'},
             'src/screens/b/b_screen.h: includes screens/a/a_part.h (module a from module b)'),
            ({'screens/router.cpp': '#include "screens/router.h"\n#include "screens/a/a_part.h"\n'},
             'src/screens/router.cpp: includes screens/a/a_part.h (the router includes no module)'),
        ]
        for files, line in cases:
            with self.subTest(line=line):
                self.assertFailsWith(files, line)

    def test_the_folder_rules_fail(self):
        cases = [
            ({'screens/loose.cpp': '#include "screens/router.h"\n'},
             'src/screens/loose.cpp: directly under src/screens/ (only the router lives there)'),
            ({'widgets/lonely.h': '#pragma once\n', 'screens/a/a_part.h': '#include "widgets/lonely.h"\n'},
             'src/widgets/lonely.h: used by a only'),
            ({'widgets/unused.h': '#pragma once\n'}, 'src/widgets/unused.h: used by nothing only'),
            ({'helpers/text.h': '#pragma once\n'},
             'src/helpers/: a folder that is no layer (' + ' < '.join(LAYERS) + ')'),
            ({'main.cpp': '#include "app/main_window.h"\n'}, 'src/main.cpp: outside every layer folder'),
        ]
        for files, line in cases:
            with self.subTest(line=line):
                self.assertFailsWith(files, line)

    def test_a_control_used_through_another_control_counts_its_users(self):
        # widgets/dialog.h is used by one module only, but through widgets/button.cpp by both.
        code, lines = check({'widgets/dialog.h': '#pragma once\n',
                             'screens/a/a_part.h': '#include "widgets/button.h"\n#include "widgets/dialog.h"\n',
                             'widgets/button.cpp': '#include "widgets/button.h"\n#include "widgets/dialog.h"\n'})
        self.assertEqual((code, lines), (0, ['ok']))

    def test_a_screen_or_control_including_the_store_wrapper_fails(self):
        wrapper = {'services/database.h': '#include "documents/invoice.h"\n',
                   'services/database_service.h': '#include "documents/invoice.h"\nclass Database;\n'}
        cases = [
            ({'screens/a/a_report.cpp': '#include "screens/a/a_part.h"\n#include "services/database.h"\n'},
             'src/screens/a/a_report.cpp: includes services/database.h (the store\'s wrapper: screens ask the services)'),
            # from a header, written relative to its folder or in <>
            ({'screens/b/b_screen.h': '#include "../../services/database.h"\n'},
             'src/screens/b/b_screen.h: includes ../../services/database.h (the store\'s wrapper: screens ask the services)'),
            ({'widgets/button.cpp': '#include "widgets/button.h"\n#include <services/database.h>\n'},
             'src/widgets/button.cpp: includes services/database.h (the store\'s wrapper: widgets ask the services)'),
            ({'screens/router.cpp': '#include "screens/router.h"\n#include "services/database.h"\n'},
             'src/screens/router.cpp: includes services/database.h (the store\'s wrapper: screens ask the services)'),
        ]
        for files, line in cases:
            with self.subTest(line=line):
                self.assertFailsWith(dict(wrapper, **files), line)
        # Below the screens it is the services' own, and a screen may use the services that
        # wrap it (whose headers do not include it).
        self.assertEqual(check(dict(wrapper, **{
            'services/helpers/item_helper.cpp': '#include "item_helper.h"\n#include "services/database.h"\n',
            'providers/app_provider.cpp': '#include "providers/app_provider.h"\n#include "services/database.h"\n',
            'screens/a/a_report.cpp': '#include "screens/a/a_part.h"\n#include "services/database_service.h"\n',
            'widgets/button.cpp': '#include "widgets/button.h"\n// not "services/database.h" itself\n',
        })), (0, ['ok']))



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
        # A .hpp (or .cc, .hxx) file is held to the same rules as a .h or .cpp file.
        self.assertFailsWith({'models/price.hpp': '#include "services/store.h"\n'},
                             'src/models/price.hpp: includes services/store.h (services above models)')
        self.assertFailsWith({'widgets/button.cc': '#include "widgets/button.h"\nauto q = "id DESC";\n'},
                             'src/widgets/button.cc:2: SQL in a string: "id DESC"')
        self.assertFailsWith({'screens/b/b_rows.inl': 'auto q = QStringLiteral(" and userId = %1").arg(id);\n'},
                             'src/screens/b/b_rows.inl:1: SQL in a string: " and userId = %1"')
        self.assertFailsWith({'models/price.inl': '#include "services/store.h"\n'},
                             'src/models/price.inl: includes services/store.h (services above models)')
        self.assertFailsWith({'screens/b/b_part.hpp': '#include "screens/a/a_part.h"\n'},
                             'src/screens/b/b_part.hpp: includes screens/a/a_part.h (module a from module b)')
        # A control of src/widgets/ declared in a .hpp counts the modules that include it.
        code, lines = check({'widgets/chip.hpp': '#pragma once\n',
                             'screens/a/a_screen.cpp': '#include "screens/router.h"\n#include "widgets/chip.hpp"\n'})
        self.assertEqual((code, lines), (1, ['src/widgets/chip.hpp: used by a only']))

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


class StoreServiceTest(unittest.TestCase):
    """The helpers are given their parts rather than the service (as written; the objects'
    use of it: PlantedBreachTest)."""
    WRAPPER = {'services/database.h': '#include "documents/invoice.h"\n',
               'services/database_service.h': '#include "services/database.h"\n'}

    def assertFailsWith(self, files, line):
        code, lines = check(dict(self.WRAPPER, **files))
        self.assertEqual((code, lines), (1, [line]))

    def test_a_helper_including_the_store_service_fails(self):
        # (A service whose header does not take the wrapper along.)
        service = {'services/database_service.h': '#include "services/store.h"\nclass Database;\n'}
        cases = [
            ({'services/helpers/item_helper.cpp': '#include "item_helper.h"\n#include "services/database_service.h"\n'},
             'src/services/helpers/item_helper.cpp: includes services/database_service.h '
             '(the store\'s service: a helper is given the parts it uses)'),
            ({'services/helpers/item_helper.h': '#include "services/store.h"\n#include "../database_service.h"\n'},
             'src/services/helpers/item_helper.h: includes ../database_service.h '
             '(the store\'s service: a helper is given the parts it uses)'),
        ]
        for files, line in cases:
            with self.subTest(line=line):
                self.assertFailsWith(dict(service, **files), line)
        # The services above the helpers hold it.
        self.assertEqual(check(dict(self.WRAPPER, **{
            'services/store.cpp': '#include "services/store.h"\n#include "services/database_service.h"\n'})), (0, ['ok']))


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
              helpers + 'b.cpp': '#include "b.h"\n#include "../c.h"\n', helpers + 'b.h': '',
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

# Breaches planted among the program's own files, one file each, compiled like the core's
# files: (file, its text, the lines the check prints for it). Every kind the text of the
# code could hide: the include written through a macro, the wrapper named by another name
# or declared anew, a generic entry point, an include loop outside the services, a file
# ending in .inl.
PLANTED = [
    # a screen that composes a transaction, or takes a document number from the counters
    ('screens/catalog/planted_transaction.cpp',
     '#include "services/service_parts.h"\n#include "services/atomically.h"\n'
     'void plantedSave(DatabaseService &service) { ServiceParts::atomicWrites(service)([] {}); }\n',
     ['uses Atomically (the store\'s transaction: screens ask the services)']),
    ('screens/finance/planted_counter.cpp',
     '#include "services/service_parts.h"\n'
     'QString plantedNo(DatabaseService &service) { return ServiceParts::documentCounters(service).getCurrentBondNo(); }\n',
     ['uses DocumentCounters (the document counters: screens ask the services)']),
    # the same through a generic entry point
    ('screens/reports/planted_template.cpp',
     '#include "services/service_parts.h"\n#include "services/atomically.h"\n'
     'template <typename Service> void plantedRun(Service &service) { ServiceParts::atomicWrites(service)([] {}); }\n'
     'void plantedEntry(DatabaseService &service) { plantedRun(service); }\n',
     ['uses Atomically (the store\'s transaction: screens ask the services)']),
    # SQLite itself
    ('screens/sales/planted_sqlite.cpp',
     '#include <sqlite3.h>\nint plantedExec(sqlite3 *db) { return sqlite3_exec(db, "", nullptr, nullptr, nullptr); }\n',
     ['includes sqlite3.h (SQLite\'s own: screens ask the services)',
      'uses sqlite3_exec (SQLite\'s own: screens ask the services)']),
    # the store's wrapper as Database const &, through an alias and a unique_ptr, declared anew
    ('widgets/planted_wrapper.cpp',
     '#include "services/database.h"\nint plantedChanges(Database const &db) { return db.changes(); }\n',
     ['includes services/database.h (the store\'s wrapper: widgets ask the services)',
      'uses Database (the store\'s wrapper: widgets ask the services)']),
    ('screens/users/planted_alias.cpp',
     '#include "services/database.h"\nusing Store = Database;\n'
     'void plantedClose(std::unique_ptr<Store> store) { store->exec("x"); }\n',
     ['includes services/database.h (the store\'s wrapper: screens ask the services)',
      'uses Database (the store\'s wrapper: screens ask the services)']),
    ('screens/shell/planted_declared.cpp',
     'class Statement { public: bool step(); };\nbool plantedStep(Statement &statement) { return statement.step(); }\n',
     ['uses Statement (the store\'s wrapper: screens ask the services)']),
    # an include written through a macro, and one through a header of the services
    ('widgets/planted_macro.cpp',
     '#define PLANTED_HEADER "services/database.h"\n#include PLANTED_HEADER\n',
     ['reads services/database.h (the store\'s wrapper: widgets ask the services)']),
    ('services/planted_rows.h', '#pragma once\n#include "services/database.h"\n', []),
    ('screens/contacts/planted_reach.cpp', '#include "services/planted_rows.h"\n',
     ['reaches services/database.h through services/planted_rows.h (the store\'s wrapper: screens ask the services)']),
    # a helper given the service, by its header or by declaring it anew
    ('services/helpers/planted_service.cpp',
     '#include "services/database_service.h"\nvoid plantedStart(DatabaseService &service) { service.initDevice(); }\n',
     ['includes services/database_service.h (the store\'s service: a helper is given the parts it uses)',
      'uses DatabaseService (the store\'s service: a helper is given the parts it uses)']),
    ('services/helpers/planted_declared.cpp',
     'class DatabaseService { public: void initDevice(); };\n'
     'void plantedStart(DatabaseService &service) { service.initDevice(); }\n',
     ['uses DatabaseService (the store\'s service: a helper is given the parts it uses)']),
    # a layer reading the one above: by an include of a file ending in .inl, by a symbol
    ('models/planted_inline.inl', '#include "services/document_counters.h"\n',
     ['includes services/document_counters.h (services above models)']),
    ('models/planted_inline.cpp', '#include "planted_inline.inl"\n', []),
    ('models/planted_symbol.cpp',
     '#include <string>\nstd::string amountWithinSql(const std::string &amount);\n'
     'std::string plantedAmount() { return amountWithinSql("1"); }\n',
     ['uses amountWithinSql (services above models)']),
    # a module reading another's
    ('screens/sales/planted_module.cpp', '#include "screens/catalog/planted_part.h"\n',
     ['includes screens/catalog/planted_part.h (module catalog from module sales)']),
    ('screens/catalog/planted_part.h', '#pragma once\n', []),
    # an include loop in the models
    ('models/planted_loop_a.h', '#pragma once\n#include "models/planted_loop_b.h"\n',
     ['includes models/planted_loop_b.h, which leads back to it '
      '(models/planted_loop_a -> models/planted_loop_b -> models/planted_loop_a)']),
    ('models/planted_loop_b.h', '#pragma once\n#include "models/planted_loop_a.h"\n', []),
    ('models/planted_loop.cpp', '#include "models/planted_loop_a.h"\n', []),
]


def compile_planted(scratch, files):
    """Compiles the planted sources into `scratch` with the flags of a core file of the
    build and writes the manifest --plant reads."""
    with open(os.path.join(BUILD, 'compile_commands.json'), encoding='utf-8') as commands:
        model = next(e for e in json.load(commands) if e['file'].endswith('src/widgets/glyphs.cpp'))
    root = os.path.join(scratch, 'src')
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), 'w', encoding='utf-8') as out:
            out.write(text)
    words = shlex.split(model['command'])
    if '-include' in words:  # the precompiled header: loading it cost more than these few lines
        del words[words.index('-include'):words.index('-include') + 2]
    source = words.index(next(w for w in words if w.endswith('src/widgets/glyphs.cpp')))
    output = words.index('-o') + 1

    def build(path):
        command = list(words)
        obj = os.path.join(scratch, path.replace('/', '_') + '.o')
        command[source], command[output] = os.path.join(root, path), obj
        command[1:1] = ['-I' + root, '-MD', '-MF', obj + '.d']
        run = subprocess.run(command, cwd=model['directory'], capture_output=True, text=True)
        return {'object': obj, 'depfile': obj + '.d', 'root': root, 'sources': [path],
                'error': run.returncode and run.stderr}
    with ThreadPoolExecutor(max_workers=2) as pool:
        manifest = list(pool.map(build, [p for p in files if p.endswith('.cpp')]))
    with open(os.path.join(scratch, 'planted.json'), 'w', encoding='utf-8') as out:
        json.dump(manifest, out)
    return manifest


@unittest.skipUnless(os.path.isfile(os.path.join(BUILD, 'compile_commands.json')), 'needs the build')
class PlantedBreachTest(unittest.TestCase):
    """Breaches planted among the program's files and compiled: the check names each, at
    its file, and nothing else of the program (which passes: the layout.src test)."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        manifest = compile_planted(cls.scratch.name, {path: text for path, text, _ in PLANTED})
        cls.errors = [(entry['sources'][0], entry['error']) for entry in manifest if entry['error']]
        run = subprocess.run([sys.executable, SCRIPT, '--build', BUILD, '--plant',
                              os.path.join(cls.scratch.name, 'planted.json'), os.path.join(REPO, 'src')],
                             capture_output=True, text=True)
        cls.code = run.returncode
        cls.lines = [line for line in run.stdout.splitlines() if not line.startswith('allowed while it is moved: ')]

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_the_planted_files_compile(self):
        self.assertEqual(self.errors, [])

    def test_each_planted_breach_is_named_and_nothing_else(self):
        expected = [f'src/{path}: {line}' for path, _, lines in PLANTED for line in lines]
        self.assertEqual(self.code, 1)
        self.assertEqual(sorted(self.lines), sorted(expected))


if __name__ == '__main__':
    unittest.main()
