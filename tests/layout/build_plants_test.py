#!/usr/bin/env python3
"""Each breach of the layers the compiler sees is refused: by the build itself, or by the
symbols of what it made (scripts/layer_symbols.py, read by scripts/check-layout.py --build).

What the build refuses (a screen, a control, a provider or app/ that includes a header of
the services' own, asks for the store's connection, reaches it through a friend or a
specialization of its own or a class derived from a reader, or includes a file of a layer above its own or of another
module) is planted in a small file and compiled once, with the flags the build gives that
file's target (compile_commands.json), expecting the compiler to stop with the reason; a
sound file compiled with the same flags passes, so the flags are not what stops it. Every
header of src/services/ is looked for with each target's flags above the services: those
of the list of public headers alone are found. What the compiler and the include folders
accept but the objects show (SQLite declared anew, a function of a layer above or of
another module declared anew, a member of the services defined again) is compiled into an
object with its target's flags and read with the build's libraries: the symbols' check
names each plant and nothing else. The plants need the build (SARVO_BUILD_DIR, else build/
beside src/)."""
import importlib.util
import json
import os
import shlex
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
BUILD = os.path.abspath(os.environ.get('SARVO_BUILD_DIR') or os.path.join(REPO, 'build'))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(REPO, 'scripts'))
import layer_symbols  # noqa: E402


def load_check():
    spec = importlib.util.spec_from_file_location('check_layout', os.path.join(REPO, 'scripts', 'check-layout.py'))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


CHECK = load_check()
with open(os.path.join(REPO, 'CMakeLists.txt'), encoding='utf-8') as cmake_lists:
    PUBLIC = CHECK.public_headers(cmake_lists.read())


def compile_flags(build):
    """The compiler call the build makes for a file of each target: {target: (words, the
    source's index, the output's index, folder)}."""
    with open(os.path.join(build, 'compile_commands.json'), encoding='utf-8') as commands:
        entries = json.load(commands)
    flags = {}
    for entry in entries:
        words = shlex.split(entry['command'])
        if '-c' not in words or '-o' not in words:
            continue
        target = words[words.index('-o') + 1].split('CMakeFiles/', 1)[-1].split('.dir/', 1)[0]
        flags.setdefault(target, (words, words.index('-c') + 1, words.index('-o') + 1, entry['directory']))
    return flags


SRC = os.path.join(REPO, 'src')
# Includes the build refuses: (the target whose flags read it, the include, what the
# compiler says), read by its preprocessor (the include is where it stops), and those of
# the same targets it finds (so the flags are not what stops the others).
REFUSED_INCLUDES = [
    # the store's wrapper, ServiceParts, the transaction's parts and the services' own, by
    # their paths from src/, from a screen, a control, a provider and app/
    ('sarvo_screens_users', '"services/database.h"', 'services/database.h: No such file'),
    ('sarvo_widgets', '"services/service_parts.h"', 'services/service_parts.h: No such file'),
    ('sarvo_providers', '"services/service_parts.h"', 'services/service_parts.h: No such file'),
    ('sarvo_app', '"services/document_counters.h"', 'services/document_counters.h: No such file'),
    ('sarvo_screens_finance', '"services/stored_balances.h"', 'services/stored_balances.h: No such file'),
    ('sarvo_screens_sales', '"services/sync/write_statements.h"', 'services/sync/write_statements.h: No such file'),
    # SQLite itself
    ('sarvo_screens_sales', '<sqlite3.h>', 'SQLite is the services\' own'),
    ('sarvo_providers', '<sqlite3.h>', 'SQLite is the services\' own'),
    ('sarvo_app', '<sqlite3.h>', 'SQLite is the services\' own'),
    # a layer reading the one above, a module reading another's, the router reading a module
    ('sarvo_models', '"services/database_service.h"', 'services/database_service.h: No such file'),
    ('sarvo_widgets', '"screens/router.h"', 'screens/router.h: No such file'),
    ('sarvo_providers', '"widgets/theme.h"', 'widgets/theme.h: No such file'),
    ('sarvo_screens_sales', '"screens/catalog/catalog_lists.h"', 'screens/catalog/catalog_lists.h: No such file'),
    ('sarvo_screens_router', '"screens/users/users_screen.h"', 'screens/users/users_screen.h: No such file'),
    # a header of the services that hands out the connection (CatalogRowWriter::database()),
    # in no list of public headers
    ('sarvo_screens_catalog', '"services/catalog_row_writer.h"', 'services/catalog_row_writer.h: No such file'),
    # a generic entry point in a helper's header that composes a transaction
    ('sarvo_screens_reports', '"services/helpers/planted_parts_entry.h"', 'services/service_parts.h: No such file'),
]
FOUND_INCLUDES = [
    ('sarvo_screens_sales', ['"services/database_service.h"', '"services/store_rows.h"', '"screens/router.h"',
                             '"widgets/theme.h"']),
    ('sarvo_providers', ['"services/database_service.h"', '"services/store_reader.h"']),
    ('sarvo_app', ['"screens/users/users_screen.h"', '"screens/catalog/catalog_lists.h"']),
]
# Uses the build refuses, one file a target compiled whole, with what the compiler's
# messages name: each line marked "// refused" stops the compiler there (the store's
# connection asked of the service or of its rows, handed to a service that writes with it or
# to the sync queue, through a template of a services header, by opening a service with a
# sync client of one's own, through a friend of the rows defined anew, or through a
# specialization of the keyed accessors for a key of one's own), and no other line does.
# Headers of the helpers planted beside them (on the include path as public ones would be).
PLANTED_HEADERS = {
    'services/helpers/planted_entry.h': '#pragma once\n#include "services/database_service.h"\n'
                                        'template <typename Service> auto &plantedStore(Service &service) '
                                        '{ return service.database(); }\n',
    'services/helpers/planted_parts_entry.h': '#pragma once\n#include "services/service_parts.h"\n'
                                              'template <typename Service> void plantedSave(Service &service) '
                                              '{ ServiceParts::atomicWrites(service)([] {}); }\n',
}
REFUSED_USES = [
    ('sarvo_screens_finance', '''#include "screens/router.h"
#include "services/balance_engine.h"
#include "services/database_service.h"
#include "services/helpers/planted_entry.h"
#include "services/store_rows.h"
#include "services/sync/sync_service.h"
#include <utility>
void plantedSums(DatabaseService &service)
{
    (void)service.rows();
    BalanceEngine::ensureMonthSums(service.database()); // refused
    SyncService::appendQueueRow(service.database(), {}, {}, {}); // refused
    plantedStore(service); // refused
}
auto plantedOpen()
{
    auto sound = DatabaseService::open(nullptr, QString());
    return DatabaseService::open(nullptr, QString(), [](Database &, SyncParts) { return std::unique_ptr<SyncService>(); }); // refused
}
// The back door of a friend: a struct of the name a class of the services once befriended,
// naming no class of the services' own.
struct StoreRowsConnection
{
    static auto &of(const StoreRows &rows) { return rows.m_db; } // refused
};
// A specialization of the keyed accessors for a key of one's own, whose body is a member's
// (the connection in reach), its type taken from the accessor itself.
template <> decltype(std::declval<const StoreRows &>().database<int>(0)) StoreRows::database<int>(int) const { return m_db; } // refused
template <> decltype(std::declval<const DatabaseService &>().database<int>(0)) DatabaseService::database<int>(int) const { return *m_db; } // refused
void plantedRows(DatabaseService &service)
{
    (void)service.rows().items();
    (void)&service.rows().database(); // refused
}
''', ('StoreKey', 'private within this context', 'does not match any template declaration')),
    # A class of a screen derived from a reader, to write with the connection it reads
    # through: no reader is open to a class of its own, and its connection is no member a
    # screen reaches, by name or through the access an explicit instantiation skips.
    ('sarvo_screens_users', '''#include "services/database_service.h"
#include "services/store_rows.h"
struct PlantedUsers : UserRows // refused
{
    using UserRows::UserRows;
    auto &connection() const { return m_db; } // refused
};
struct PlantedShifts : SessionRows // refused
{
};
struct PlantedStore : StoreRows // refused
{
};
void plantedConnection(DatabaseService &service)
{
    (void)service.rows().users().count();
    (void)service.rows().periods().summaries();
    (void)&service.rows().users().m_db; // refused
    (void)&service.rows().periods().m_db; // refused
}
template <auto Member> struct PlantedGrab
{
    friend auto &grab(const UserRows &rows) { return rows.*Member; }
};
template struct PlantedGrab<&UserRows::m_db>; // refused
''', ('cannot derive from', 'private within this context', 'pointer to reference member')),
    ('sarvo_providers', '''#include "services/database_service.h"
void plantedUse(DatabaseService &service)
{
    (void)service.settings();
    (void)&service.database(); // refused
}
''', ('StoreKey',)),
    ('sarvo_app', '''#include "services/database_service.h"
void plantedUse(DatabaseService &service)
{
    (void)service.rows();
    (void)&service.database(); // refused
}
''', ('StoreKey',)),
]

# The targets above the services: each finds the listed headers of src/services/ and no
# other (a header left out of the list, new or not, marked or not, is not found).
ABOVE_THE_SERVICES = ['sarvo_providers', 'sarvo_widgets', 'sarvo_screens_router', 'sarvo_screens_sales',
                      'sarvo_screens_catalog', 'sarvo_app']


def looked_for():
    """A file that stops the preprocessor at each header of src/services/ found but not
    listed, or listed but not found."""
    lines = []
    for folder, _, names in os.walk(os.path.join(REPO, 'src', 'services')):
        for name in sorted(names):
            if name.endswith(CHECK.HEADER_ENDINGS):
                path = os.path.relpath(os.path.join(folder, name), os.path.join(REPO, 'src')).replace(os.sep, '/')
                if path in PUBLIC:
                    lines.append(f'#if !__has_include(<{path}>)\n#error "listed, not found: {path}"\n#endif\n')
                else:
                    lines.append(f'#if __has_include(<{path}>)\n#error "not listed, found: {path}"\n#endif\n')
    return ''.join(lines)


# Breaches the compiler accepts, compiled into objects with their target's flags: what the
# symbols' check says of each ({plant} is the object's name).
SQLITE_ANEW = '''extern "C" {
struct sqlite3;
int sqlite3_open_v2(const char *filename, sqlite3 **db, int flags, const char *vfs);
int sqlite3_exec(sqlite3 *db, const char *sql, int (*row)(void *, int, char **, char **), void *data, char **error);
}
int plantedWrite(const char *path, const char *statement)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path, &db, 2, nullptr);
    return sqlite3_exec(db, statement, nullptr, nullptr, nullptr);
}
'''
SQLITE_OWN = ' (SQLite is the services\' own: ask a helper operation or the row readers)'
SYMBOL_PLANTS = [
    # SQLite declared anew in a screen; a module declaring another module's function; a
    # member of the services defined again in a screen, where it has the rows' connection
    ('sarvo_screens_sales', '#include "services/store_rows.h"\n' + SQLITE_ANEW + '''namespace ShowInFolder {
void show(const QString &filePath);
}
void plantedShow(const QString &path) { ShowInFolder::show(path); }
StoreRows::CatalogCounts StoreRows::catalogCounts() const { return {}; }
''', ['{plant}: uses sqlite3_exec' + SQLITE_OWN, '{plant}: uses sqlite3_open_v2' + SQLITE_OWN,
      '{plant}: uses ShowInFolder::show(QString const&), defined in sarvo_screens_catalog (another module\'s: '
      'share it below the screens)',
      '{plant}: defines StoreRows::catalogCounts() const, which sarvo_services defines (one definition: its own '
      'layer\'s)']),
    # a record helper declaring and calling the router's resolve
    ('sarvo_services', '''class Router
{
public:
    static QString resolve(const QString &name);
};
QString plantedRoute(const QString &name) { return Router::resolve(name); }
''', ['{plant}: uses Router::resolve(QString const&), defined in sarvo_screens_router (a layer above its own)']),
]


@unittest.skipUnless(os.path.isfile(os.path.join(BUILD, 'compile_commands.json')), 'needs the build')
class BuildRefusesTest(unittest.TestCase):
    """The plants, each compiled once with the flags of its target."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        flags = compile_flags(BUILD)
        headers = os.path.join(cls.scratch.name, 'headers')
        for path, text in PLANTED_HEADERS.items():
            os.makedirs(os.path.dirname(os.path.join(headers, path)), exist_ok=True)
            with open(os.path.join(headers, path), 'w', encoding='utf-8') as out:
                out.write(text)

        def run(job):
            """(the file's path, the compiler's messages or None when it passed)."""
            number, target, text, how = job
            words, source, output, folder = flags[target]
            path = os.path.join(cls.scratch.name, f'plant{number}_{target}.cpp')
            with open(path, 'w', encoding='utf-8') as out:
                out.write(text)
            command = list(words)
            command[source], command[output] = path, path[:-len('.cpp')] + '.o' if how == 'object' else os.devnull
            if how == 'syntax':  # compiled, with the target's precompiled header
                command[1:1] = ['-fsyntax-only']
            elif how == 'includes':  # the includes alone: the preprocessor, without the precompiled header
                at = command.index('-include') if '-include' in command else None
                if at is not None:
                    del command[at:at + 2]
                command[1:1] = ['-E']
            if how != 'object':
                command[1:1] = ['-I' + headers]
            done = subprocess.run(command, cwd=folder, capture_output=True, text=True)
            return path, (done.stderr or 'failed') if done.returncode else None

        parts = {
            'includes': [(target, f'#include {header}\n', 'includes') for target, header, _ in REFUSED_INCLUDES],
            'found': [(target, ''.join(f'#include {h}\n' for h in found), 'includes') for target, found in FOUND_INCLUDES],
            'uses': [(target, text, 'syntax') for target, text, _ in REFUSED_USES],
            'looked_for': [(target, looked_for(), 'includes') for target in ABOVE_THE_SERVICES],
            'objects': [(target, text, 'object') for target, text, _ in SYMBOL_PLANTS],
        }
        jobs = [job for part in parts.values() for job in part]
        cls.missing = sorted({target for target, _, _ in jobs} - set(flags))
        jobs = [(number, *job) for number, job in enumerate(jobs) if job[0] in flags]
        with ThreadPoolExecutor(max_workers=max(2, len(os.sched_getaffinity(0)))) as pool:
            results = iter(pool.map(run, jobs))
        for name, part in parts.items():
            setattr(cls, name, [next(results) for _ in part])
        # The symbols' check of the build's libraries with the plants' objects.
        libraries = layer_symbols.libraries(BUILD)
        for (target, _, _), (path, messages) in zip(SYMBOL_PLANTS, cls.objects):
            if messages is None:
                libraries.setdefault(target, []).append(path[:-len('.cpp')] + '.o')
        cls.symbols = layer_symbols.problems(libraries)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_every_target_is_in_the_build(self):
        self.assertEqual(self.missing, [])

    def test_each_refused_include_stops_the_compiler_with_its_reason(self):
        for (target, header, reason), (_, messages) in zip(REFUSED_INCLUDES, self.includes):
            with self.subTest(target=target, header=header):
                self.assertIsNotNone(messages, 'read')
                self.assertIn(reason, messages)
        for (target, found), (_, messages) in zip(FOUND_INCLUDES, self.found):
            with self.subTest(target=target):
                self.assertIsNone(messages)

    def test_above_the_services_only_the_listed_headers_are_found(self):
        for target, (_, messages) in zip(ABOVE_THE_SERVICES, self.looked_for):
            with self.subTest(target=target):
                self.assertIsNone(messages)

    def test_each_refused_use_stops_the_compiler_there_and_nothing_else_does(self):
        for (target, text, reasons), (path, messages) in zip(REFUSED_USES, self.uses):
            with self.subTest(target=target):
                refused = {n for n, line in enumerate(text.splitlines(), 1) if line.endswith('// refused')}
                self.assertIsNotNone(messages, 'compiled')
                # Where the compiler stopped in the planted file (an error there, or the line
                # that instantiated a template that stopped it).
                stopped = {int(line[len(path) + 1:].split(':', 1)[0]) for line in messages.splitlines()
                           if line.startswith(path + ':') and ('error:' in line or 'required from here' in line)}
                self.assertEqual(stopped, refused, messages)
                for reason in reasons:
                    self.assertIn(reason, messages)

    def test_each_use_the_compiler_accepts_is_named_by_the_symbols_and_nothing_else(self):
        expected = []
        for (target, _, lines), (path, messages) in zip(SYMBOL_PLANTS, self.objects):
            self.assertIsNone(messages, path)
            plant = f'{target} ({os.path.basename(path)[:-len(".cpp")]}.o)'
            expected += [line.format(plant=plant) for line in lines]
        with open(os.path.join(REPO, 'scripts', 'layout-allowances.txt'), encoding='utf-8') as allowances:
            moved = {line.strip() for line in allowances if line.strip() and not line.startswith('#')}
        self.assertEqual(sorted(set(self.symbols) - moved), sorted(expected))


if __name__ == '__main__':
    unittest.main()
