#!/usr/bin/env python3
"""Checks what the build cannot say about the layout of src/, from the sources alone:

    scripts/check-layout.py [src]

The build holds the layers (CMakeLists.txt): each is a library compiled with the public
headers of the layers below it alone (the services' are those SARVO_SERVICES_PUBLIC_HEADERS
lists; every other header of src/services/ is their own), and DatabaseService::database()
takes a key only the services hold. What a compiler accepts all the same is checked here:

- no include of a file of src/ leaves its folder by a path of its own ("../x.h", an
  absolute path) or is written through a macro: an include is written from src/
  ("services/helpers/item_helper.h") or names a file beside its own;
- no file of src/providers/, src/widgets/, src/screens/ or src/app/ names in its code a
  class of the services' own (declared by a header of src/services/ that the list of
  public headers leaves out: Database, Statement, Atomically, DocumentCounters,
  ServiceParts, StoreKey, ...), which it could only do by declaring it anew; no record
  helper (src/services/helpers/) names DatabaseService: a helper is given the parts it
  uses;
- no string literal and no comment of those layers' files (of any ending) holds SQL or a
  transaction's words, read as scripts/sql_text.py describes: they ask for their data by
  name, and the services compose each transaction;
- no file of src/screens/ or src/widgets/ works money: no arithmetic and no rounding on a
  money figure, read by the figures' names and types as scripts/money_text.py describes:
  the models and the helpers do;
- no include leads back to the file it leaves, anywhere in src/ (a source and its header
  count as one);
- a file of src/widgets/ is used by two modules or more (the program's own shell, src/app/
  and the router, counts as one more user).

With --build, the symbols of the layers' libraries the build made are read too
(scripts/layer_symbols.py): no layer but the services uses SQLite, none uses what only a
layer above it or another module defines, and none defines again what another defines.

scripts/layout-allowances.txt lists breaches that are being moved below the screens: they
are printed but pass; an entry the tree no longer breaks fails.

Prints what breaks a rule, one line each; exits 1 then, 0 with "ok" otherwise."""
import argparse
import functools
import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ left in scripts/
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layer_symbols  # noqa: E402
import money_text  # noqa: E402
import sql_text  # noqa: E402

# The code of a text (its comments and literals blanked), read once for every rule.
code_only = functools.lru_cache(maxsize=None)(sql_text.code_only)

UPPER = ('providers', 'widgets', 'screens', 'app')
INTERFACE = ('screens', 'widgets')
HELPERS = 'services/helpers/'
ROUTER = 'screens/router'
PUBLIC_LIST = 'SARVO_SERVICES_PUBLIC_HEADERS'
HEADER_ENDINGS = ('.h', '.hpp', '.hh', '.hxx', '.inl', '.ipp', '.tpp', '.inc')
include_line = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:[<"]([^">]+)[">]|([A-Za-z_]\w*))', re.M)
# The classes a header defines (not those it names ahead: "class QObject;").
declared = re.compile(r'^(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+([A-Za-z_]\w*)\s*(?:final\b\s*)?[:{]', re.M)


def stem(path):
    return path.rsplit('.', 1)[0]


def layer(path):
    return path.split('/')[0] if '/' in path else None


def module(path):
    """The module of a file of src/screens/<module>/; None for the router and other layers."""
    parts = path.split('/')
    return parts[1] if parts[0] == 'screens' and len(parts) >= 3 else None


def line_of(text, index):
    return text.count('\n', 0, index) + 1


def read_tree(root):
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            try:
                with open(path, encoding='utf-8') as source:
                    text = source.read()
            except (UnicodeDecodeError, OSError):
                continue
            files[os.path.relpath(path, root).replace(os.sep, '/')] = text
    return files


def includes(files, problems):
    """The includes of files of src/ (file, include as written, file of src/ it names) and
    the problems of those written by a path of their own or a macro."""
    edges = []
    for path, text in files.items():
        for match in include_line.finditer(text):
            header, macro = match.groups()
            where = f'src/{path}:{line_of(text, match.start())}'
            if macro:
                problems.append(f'{where}: includes {macro} (an include written through a macro: '
                                'write the header\'s path)')
                continue
            if header.startswith('/') or '..' in header.split('/'):
                problems.append(f'{where}: includes {header} (a path of its own: write it from src/)')
            beside = os.path.normpath(os.path.join(os.path.dirname(path), header)).replace(os.sep, '/')
            for candidate in (beside, os.path.normpath(header).replace(os.sep, '/')):
                if candidate in files:
                    edges.append((path, header, candidate))
                    break
    return edges


def public_headers(cmake_text):
    """The services' public headers (paths of src/) that CMakeLists.txt lists."""
    listed = re.search(r'\bset\(\s*' + PUBLIC_LIST + r'\b([^)]*)\)', cmake_text)
    return {'services/' + word for word in listed.group(1).split()} if listed else set()


def own_names(files, public):
    """The classes the services' own headers (those `public` leaves out) declare, and the
    headers (their names' home)."""
    names = {}
    for path, text in files.items():
        if path.startswith('services/') and path.endswith(HEADER_ENDINGS) and path not in public:
            code = code_only(text)
            for match in declared.finditer(code):
                # Those of the global scope (not a namespace's Outcome or Figures).
                if code.count('{', 0, match.start()) == code.count('}', 0, match.start()):
                    names.setdefault(match.group(1), path)
    return names


def named(files, problems, public):
    own = own_names(files, public)
    word = re.compile(r'(?<![\w:])(?:::)?\b(' + '|'.join(sorted(map(re.escape, own))) + r')\b') if own else None
    for path in sorted(files):
        code = None
        if word and layer(path) in UPPER:
            code = code_only(files[path])
            for name, number in sorted({(m.group(1), line_of(code, m.start())) for m in word.finditer(code)},
                                       key=lambda hit: hit[1]):
                problems.append(f'src/{path}:{number}: names {name} (the services\' own, {own[name]}: '
                                f'{layer(path)} ask a helper operation or the row readers)')
        if path.startswith(HELPERS):
            code = code or code_only(files[path])
            for match in re.finditer(r'\bDatabaseService\b', code):
                problems.append(f'src/{path}:{line_of(code, match.start())}: names DatabaseService '
                                '(the store\'s service: a helper is given the parts it uses)')
                break


def money(files, problems):
    tree = money_text.Tree(files, lambda path: code_only(files[path]))
    for path in sorted(p for p in files if layer(p) in INTERFACE):
        beside = stem(path) + '.h'
        beside = code_only(files[beside]) if beside != path and beside in files else ''
        for number, what in money_text.money_problems(code_only(files[path]), tree, beside):
            line = files[path].split('\n')[number - 1].strip()
            problems.append(f'src/{path}:{number}: money worked in {layer(path)}, {what}: {line} '
                            '(the models and the helpers do)')


def circles(edges):
    """Each circle of includes, named once, at the include that leaves its first file (in
    name order) on the shortest way round."""
    graph = {}  # node -> {node it includes: (file, header as written)}
    for path, header, target in sorted(edges):
        if stem(path) != stem(target):
            graph.setdefault(stem(path), {}).setdefault(stem(target), (path, header))
    order, low, stack, on_stack, parts = {}, {}, [], set(), []
    sys.setrecursionlimit(10000)

    def visit(node):  # Tarjan's strongly connected parts
        order[node] = low[node] = len(order)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in order:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], order[nxt])
        if low[node] == order[node]:
            part = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                part.add(member)
                if member == node:
                    break
            if len(part) > 1:
                parts.append(part)
    for node in sorted(graph):
        if node not in order:
            visit(node)
    for part in sorted(parts, key=min):
        start = min(part)
        ways = {nxt: [start, nxt] for nxt in sorted(graph[start]) if nxt in part}
        queue = list(ways)
        while start not in ways:
            node = queue.pop(0)
            for nxt in sorted(graph.get(node, ())):
                if nxt in part and nxt not in ways:
                    ways[nxt] = ways[node] + [nxt]
                    queue.append(nxt)
        way = ways[start]
        path, header = graph[start][way[1]]
        yield f'src/{path}: includes {header}, which leads back to it ({" -> ".join(way)})'


def lonely_controls(files, edges):
    """The controls of src/widgets/ that serve fewer than two modules."""
    users = {}
    for path, _, target in edges:
        users.setdefault(target, set()).add(path)

    def owners(path, seen):
        if module(path):
            return {module(path)}
        if path.startswith('app/') or stem(path) == ROUTER:
            return {'app'}
        if not path.startswith('widgets/'):
            return {path.split('/')[0]}
        found = set()
        for user in set().union(*(users.get(stem(path) + ending, set()) for ending in HEADER_ENDINGS)):
            if stem(user) != stem(path) and user not in seen:
                found |= owners(user, seen | {user})
        return found
    for path in sorted(p for p in files if p.startswith('widgets/') and p.endswith(HEADER_ENDINGS)):
        modules = owners(path, {path})
        if len(modules) < 2:
            yield f'src/{path}: used by {", ".join(sorted(modules)) or "nothing"} only'


def check(files, allowances=(), public=(), symbols=()):
    """The problems of a tree of src/ ({path: text}) whose services' public headers are
    `public`, with those of the layers' symbols (`symbols`, lines of layer_symbols), and the
    allowed ones among them, with `allowances` (lines of scripts/layout-allowances.txt)
    taken out."""
    problems = []
    edges = includes(files, problems)
    named(files, problems, set(public))
    for path in sorted(p for p in files if layer(p) in UPPER):
        for number, what, shown in sql_text.sql_problems(files[path]):
            problems.append(f'src/{path}:{number}: SQL in {what}: {shown}')
    money(files, problems)
    problems.extend(circles(edges))
    problems.extend(lonely_controls(files, edges))
    problems.extend(symbols)

    problems = sorted(set(problems), key=problems.index)
    allowed = []
    for number, line in allowances:
        if line in problems:
            problems.remove(line)
            allowed.append(line)
        else:
            problems.append(f'scripts/layout-allowances.txt:{number}: allows what the tree no longer breaks '
                            f'(remove the line): {line}')
    return problems, allowed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument('src', nargs='?', default=os.path.join(here, '..', 'src'))
    parser.add_argument('--build', help='the build folder: the layers\' libraries\' symbols are read too')
    parser.add_argument('--cmake', help='the CMakeLists.txt that lists the services\' public headers '
                        '(default: the one beside src)')
    parser.add_argument('--allow', default=os.path.join(here, 'layout-allowances.txt'))
    args = parser.parse_args()
    allowances = []
    if args.allow and os.path.isfile(args.allow):
        with open(args.allow, encoding='utf-8') as lines:
            allowances = [(number, line.strip()) for number, line in enumerate(lines, 1)
                          if line.strip() and not line.startswith('#')]
    with open(args.cmake or os.path.join(args.src, '..', 'CMakeLists.txt'), encoding='utf-8') as cmake:
        public = public_headers(cmake.read())
    symbols = []
    if args.build:
        built = layer_symbols.libraries(args.build)
        symbols = [f'{args.build}: lib{target}.a is not built (build the program first)'
                   for target in layer_symbols.expected(os.path.abspath(args.src)) if target not in built]
        symbols += layer_symbols.problems(built)
    problems, allowed = check(read_tree(os.path.abspath(args.src)), allowances, public, symbols)
    for line in allowed:
        print(f'allowed while it is moved: {line}')
    print('\n'.join(problems) if problems else 'ok')
    return 1 if problems else 0

if __name__ == '__main__':
    sys.exit(main())
