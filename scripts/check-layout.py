#!/usr/bin/env python3
"""Checks the layout of src/ as the compiler saw it, after a build:

    scripts/check-layout.py [--build build] [src]

The includes are read from the build's own dependency data (`ninja -t deps`: every file
each object read, whatever its ending or however its include was written), the symbols
from the objects themselves (`nm`). The core is compiled in batches of one layer each (one
module for src/screens/, the helpers apart: CMakeLists.txt), so an object is its layer's.

- every folder of src/ is a layer, and an object reads only files of its own layer or of the
  layers below it: utils < l10n < models < documents < services < providers < widgets <
  screens < app; a file the objects read includes no file of a layer above its own;
- src/screens/ holds only the router and one folder per module; a module's objects read no
  file of another module (every module may include the router; the router reads no module);
- an object uses only the symbols of its own layer and those below (read from the objects'
  definitions; what moc writes counts as its class's); a module uses no other module's;
- no object of src/screens/ or src/widgets/ reads services/database.h (the store's wrapper)
  or <sqlite3.h>, nor uses a symbol of SQLite (sqlite3_*), a member of the wrapper
  (Database, Statement), of the transaction (Atomically: DatabaseService::atomicWrites())
  or of the document counters (DocumentCounters), nor the accessors that hand them out
  (reported by the class, once a file): screens and controls ask the services, which
  compose each transaction;
- no object of src/services/helpers/ reads services/database_service.h or uses a member of
  DatabaseService: a helper is given the parts it uses;
- no include leads back to the file it leaves, anywhere in src/ (a source and its header
  count as one: item_helper.cpp including stock_movement_helper.h while
  stock_movement_helper.cpp includes item_helper.h is a circle);
- a file of src/widgets/ is used by two modules or more (the program's own shell, src/app/
  and the router, counts as one more user);
- no string literal and no comment in a file of src/screens/ or src/widgets/ (of any
  ending) holds SQL, read as scripts/sql_text.py describes: screens and controls ask for
  their data by name.

A breach is named where the include or the use is written when the files' own include
lines show it (the first include on the way that breaks its own file's rule), else by the
object and its files. scripts/layout-allowances.txt lists breaches that are being moved
below the screens: they are printed but pass; an entry the tree no longer breaks fails.

--text-only reads the sources alone (the folder rules and the SQL text, with the include
lines as written): for the check's own tests on made-up trees. --plant adds objects
compiled outside the build (a JSON list of {"object", "depfile", "root", "sources"}), read
as files of src/: the check's own tests plant breaches with it.

Prints what breaks a rule, one line each; exits 1 then, 0 with "ok" otherwise."""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from collections import deque

sys.dont_write_bytecode = True  # no __pycache__ left in scripts/
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sql_text  # noqa: E402

LAYERS = ['utils', 'l10n', 'models', 'documents', 'services', 'providers', 'widgets', 'screens', 'app']
RANK = {name: rank for rank, name in enumerate(LAYERS)}
ROUTER = 'screens/router'
INTERFACE = ('screens', 'widgets')
# The store's wrapper (connection, statements): the services' own, never the interface's.
STORE_WRAPPER = 'services/database.h'
STORE_SERVICE = 'services/database_service.h'
SQLITE_HEADERS = ('sqlite3.h', 'sqlite3ext.h')
HELPERS = 'services/helpers/'
HEADER_ENDINGS = ('.h', '.hpp', '.hh', '.hxx', '.inl', '.ipp', '.tpp', '.inc')
# What screens and controls never use: (a symbol's pattern, the name it is reported by,
# what it is, the words that name it in code, for telling which file of a batch uses it).
# A member is reported by its class, once a file: which members an object keeps (rather
# than inlines) depends on the optimisation, the class does not.
INTERFACE_FORBIDDEN = [
    (re.compile(r'^sqlite3_\w+'), None, 'SQLite\'s own', ['sqlite3_']),
    (re.compile(r'^Database::|^(?:DatabaseService|StoreRows)::database\b'), 'Database', 'the store\'s wrapper',
     ['Database', 'database']),
    (re.compile(r'^Statement::'), 'Statement', 'the store\'s wrapper', ['Statement', 'prepare']),
    (re.compile(r'^Atomically::|^DatabaseService::atomicWrites\b'), 'Atomically', 'the store\'s transaction',
     ['atomicWrites', 'Atomically']),
    (re.compile(r'^DocumentCounters::|^DatabaseService::documentCounters\b'), 'DocumentCounters',
     'the document counters', ['documentCounters', 'DocumentCounters']),
]
HELPER_FORBIDDEN = re.compile(r'^DatabaseService::')
SPECIAL = re.compile(r'^(?:vtable for |typeinfo for |typeinfo name for |VTT for |construction vtable for '
                     r'|guard variable for |non-virtual thunk to |virtual thunk to |covariant return thunk to )')
include_line = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([^">]+)[">]', re.M)


def stem(path):
    return path.rsplit('.', 1)[0]


def layer(path):
    return path.split('/')[0] if '/' in path else None


def module(path):
    """The module of a file of src/screens/<module>/; None for the router and other layers."""
    parts = path.split('/')
    return parts[1] if parts[0] == 'screens' and len(parts) >= 3 else None


class Unit:
    """One object: its file, the files of src/ it was compiled from (relative to src), and
    every file it read (absolute paths)."""

    def __init__(self, obj, target, sources):
        self.obj, self.target, self.sources = obj, target, sources
        self.deps = []
        self.name = (f'src/{sources[0]}' if len(sources) == 1 else
                     f'the object {os.path.basename(obj)} ({", ".join(sources)})')

    def kind(self):
        layers = {layer(s) for s in self.sources}
        modules = {module(s) for s in self.sources}
        return (layers.pop() if len(layers) == 1 else None,
                modules.pop() if len(modules) == 1 else None,
                all(stem(s) == ROUTER for s in self.sources),
                all(s.startswith(HELPERS) for s in self.sources))


class Tree:
    """The files of src/ (relative path -> file), with those planted over them."""

    def __init__(self, root):
        self.root = root
        self.files = {}
        for folder, _, names in os.walk(root):
            for name in names:
                path = os.path.join(folder, name)
                self.files[os.path.relpath(path, root).replace(os.sep, '/')] = path
        self.roots = [root]
        self.cache = {}

    def plant(self, root):
        self.roots.insert(0, root)
        for folder, _, names in os.walk(root):
            for name in names:
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, '/')
                if not rel.endswith(('.o', '.d', '.json')):
                    self.files[rel] = path

    def rel(self, path):
        """The path of src/ of a file the compiler read; None for one outside src/."""
        path = os.path.normpath(path)
        for root in self.roots:
            if path.startswith(root + os.sep):
                return os.path.relpath(path, root).replace(os.sep, '/')
        return None

    def text(self, rel):
        if rel not in self.cache:
            try:
                with open(self.files[rel], encoding='utf-8') as source:
                    self.cache[rel] = source.read()
            except (UnicodeDecodeError, KeyError, OSError):
                self.cache[rel] = ''
        return self.cache[rel]

    def includes(self, rel):
        return include_line.findall(self.text(rel))


def units_of_build(build, tree):
    """The objects of src/ that the build compiles, from compile_commands.json (a batch's
    files from the batch's own source file)."""
    with open(os.path.join(build, 'compile_commands.json'), encoding='utf-8') as commands:
        entries = json.load(commands)
    units, generated = [], []
    for entry in entries:
        source = os.path.normpath(os.path.join(entry['directory'], entry['file']))
        output = entry.get('output')
        if not output:
            words = shlex.split(entry['command'])
            output = words[words.index('-o') + 1]
        obj = os.path.normpath(os.path.join(entry['directory'], output))
        rel = tree.rel(source)
        if rel is not None:
            units.append(Unit(obj, output, [rel]))
        elif re.search(r'/sarvo_core\.dir/Unity/unity_\w+\.cxx$', source):
            with open(source, encoding='utf-8') as batch:
                files = [tree.rel(path) for path in include_line.findall(batch.read())]
            units.append(Unit(obj, output, sorted(f for f in files if f)))
        elif re.search(r'/sarvo_core_autogen/mocs_compilation\.cpp$', source):
            generated.append(obj)
    return units, generated


def read_deps(build, units, problems):
    """Fills each unit's files read from `ninja -t deps`."""
    run = subprocess.run(['ninja', '-C', build, '-t', 'deps'] + [u.target for u in units],
                         capture_output=True, text=True)
    deps, current = {}, None
    for line in run.stdout.splitlines():
        if line and not line[0].isspace():
            target, _, state = line.partition(':')
            current = deps.setdefault(target.strip(), [state, []])
        elif line.strip() and current is not None:
            current[1].append(os.path.normpath(os.path.join(build, line.strip())))
    for unit in units:
        state, files = deps.get(unit.target, ('', []))
        if not files or not os.path.exists(unit.obj):
            problems.append(f'{unit.name}: not built (build the program and its tests first)')
        elif 'STALE' in state:
            problems.append(f'{unit.name}: its object is older than its files (build first)')
        unit.deps = files


def read_depfile(path):
    with open(path, encoding='utf-8') as depfile:
        text = depfile.read().replace('\\\n', ' ')
    # The first rule's prerequisites (the build's paths hold no spaces).
    return [os.path.normpath(word) for word in text.partition(':')[2].split('\n')[0].split()]


def symbols(objects):
    """Each object's symbols, demangled: {object: [(name, type)]}."""
    found = {obj: [] for obj in objects}
    for start in range(0, len(objects), 50):
        run = subprocess.run(['nm', '-A', '-C', '-P'] + objects[start:start + 50],
                             capture_output=True, text=True)
        for line in run.stdout.splitlines():
            obj, sep, rest = line.partition(': ')
            if not sep or obj not in found:
                continue
            # "name type [value size]"; the demangled name holds spaces.
            fields = rest.rstrip().rsplit(' ', 3)
            while len(fields) > 2 and re.fullmatch(r'[0-9a-fA-F]+', fields[-1]):
                fields.pop()
            if len(fields) >= 2 and len(fields[-1]) == 1:
                found[obj].append((' '.join(fields[:-1]), fields[-1]))
    return found


def entity(name):
    """A symbol's name without its argument list ("Atomically::operator()" for
    "Atomically::operator()(std::function<void ()> const&) const") and its kind's words."""
    name = SPECIAL.sub('', name)
    text = re.sub(r'\s*(?:const|volatile|&|&&|\s)*$', '', name)
    if text.endswith(')'):
        depth = 0
        for i in range(len(text) - 1, -1, -1):
            depth += {')': 1, '(': -1}.get(text[i], 0)
            if depth == 0:
                text = text[:i]
                break
    # A template function's return type stands before its name.
    depth, last_space = 0, -1
    for i, c in enumerate(text):
        depth += {'<': 1, '>': -1, '(': 1, ')': -1}.get(c, 0)
        if c == ' ' and depth == 0 and not text[:i].endswith(('operator', ',')):
            last_space = i
    return text[last_space + 1:]


def owner_class(name):
    """The class a member symbol belongs to ("Atomically" for "Atomically::operator()")."""
    text = entity(name)
    depth, cut = 0, -1
    for i, c in enumerate(text):
        depth += {'<': 1, '>': -1}.get(c, 0)
        if depth == 0 and text.startswith('::', i):
            cut = i
    return text[:cut] if cut > 0 else None


def breach(here, target, external=None):
    """Why file or object `here` (a path of src/, or a Unit's kind) may not read `target`
    (a path of src/, or the path of a file outside src/); None when it may."""
    if isinstance(here, tuple):
        where, mod, router, helper = here
    else:
        where, mod, router, helper = layer(here), module(here), stem(here) == ROUTER, here.startswith(HELPERS)
    if where is None:
        return None
    if external:
        if where in INTERFACE and os.path.basename(external) in SQLITE_HEADERS:
            return f'SQLite\'s own: {where} ask the services'
        return None
    there = layer(target)
    if where in RANK and there in RANK and RANK[there] > RANK[where]:
        return f'{there} above {where}'
    if where == there == 'screens' and module(target):
        if mod and mod != module(target):
            return f'module {module(target)} from module {mod}'
        if router:
            return 'the router includes no module'
    if where in INTERFACE and target == STORE_WRAPPER:
        return f'the store\'s wrapper: {where} ask the services'
    if helper and target == STORE_SERVICE:
        return 'the store\'s service: a helper is given the parts it uses'
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument('src', nargs='?', default=os.path.join(here, '..', 'src'))
    parser.add_argument('--build', default=os.path.join(here, '..', 'build'))
    parser.add_argument('--text-only', action='store_true')
    parser.add_argument('--plant')
    parser.add_argument('--allow', default=os.path.join(here, 'layout-allowances.txt'))
    args = parser.parse_args()
    root = os.path.abspath(args.src)
    build = os.path.abspath(args.build)
    tree = Tree(root)
    problems = []

    units = generated = []
    if not args.text_only:
        if not os.path.isfile(os.path.join(build, 'compile_commands.json')):
            print(f'{build}: no build there (build the program first, or name it with --build)')
            return 2
        units, generated = units_of_build(build, tree)
        read_deps(build, units, problems)
        if args.plant:
            with open(args.plant, encoding='utf-8') as manifest:
                planted = json.load(manifest)
            for entry in planted:
                tree.plant(os.path.abspath(entry['root']))
            for entry in planted:
                unit = Unit(entry['object'], entry['object'], entry['sources'])
                unit.deps = read_depfile(entry['depfile'])
                units.append(unit)

    # The folder rules.
    for name in sorted(n for n in os.listdir(root) if os.path.isdir(os.path.join(root, n))):
        if name not in RANK:
            problems.append(f'src/{name}/: a folder that is no layer ({" < ".join(LAYERS)})')
    for path in sorted(tree.files):
        if '/' not in path:
            problems.append(f'src/{path}: outside every layer folder')
        elif path.startswith('screens/') and path.count('/') == 1 and stem(path) != ROUTER:
            problems.append(f'src/{path}: directly under src/screens/ (only the router lives there)')

    # The includes: (file, include as written, file included: a path of src/ or, outside
    # it, the absolute path), as the objects read them.
    edges = set()
    if args.text_only:
        for path in tree.files:
            for header in tree.includes(path):
                for candidate in (os.path.normpath(header), os.path.normpath(os.path.join(os.path.dirname(path), header))):
                    candidate = candidate.replace(os.sep, '/')
                    if not candidate.startswith('..') and (candidate in tree.files or (
                            '/' in candidate and os.path.isdir(os.path.join(root, candidate.split('/')[0])))):
                        edges.add((path, header, candidate))
                        break
    for unit in units:
        read = set(unit.deps) | {os.path.normpath(tree.files.get(s, '')) for s in unit.sources}
        unit.edges = {}
        for path in {tree.rel(f) for f in read} - {None}:
            for header in tree.includes(path):
                beside = os.path.normpath(os.path.join(os.path.dirname(tree.files.get(path, '')), header))
                found = [c for c in [beside] + [os.path.normpath(os.path.join(r, header)) for r in tree.roots]
                         if c in read]
                if not found:
                    suffix = os.sep + os.path.normpath(header)
                    found = sorted(f for f in read if f.endswith(suffix))
                if found:
                    target = tree.rel(found[0]) or found[0]
                    unit.edges.setdefault(path, []).append((header, target))
                    edges.add((path, header, target))

    # Each object reads only what its rules allow; named at the include that breaks its
    # own file's rule on the way from the object's files, when the include lines show it.
    def way(unit, target):
        """The shortest way of includes from a file of `unit` to `target`: [(file, header)]."""
        back = {s: None for s in unit.sources}
        queue = deque(unit.sources)
        while queue:
            path = queue.popleft()
            for header, nxt in sorted(unit.edges.get(path, ())):
                if nxt not in back:
                    back[nxt] = (path, header)
                    if nxt == target:
                        steps = []
                        while back[nxt]:
                            steps.append(back[nxt])
                            nxt = back[nxt][0]
                        return steps[::-1]
                    queue.append(nxt)
        return None

    for unit in units:
        kind = unit.kind()
        if kind[0] is None and len({layer(s) for s in unit.sources}) > 1:
            problems.append(f'{unit.name}: holds files of several layers (CMakeLists.txt batches them by layer)')
            continue
        for path in unit.deps:
            rel = tree.rel(path)
            reason = breach(kind, rel, None if rel else path)
            if not reason:
                continue
            target = rel or path
            steps = way(unit, target)
            if not steps:
                shown = target if rel else os.path.basename(path)
                problems.append(f'{unit.name}: reads {shown} ({reason})')
                continue
            nxts = [nxt for nxt, _ in steps[1:]] + [target]
            for (path_from, header), nxt in zip(steps, nxts):
                own = breach(path_from, None, nxt) if os.path.isabs(nxt) else breach(path_from, nxt)
                if own:
                    problems.append(f'src/{path_from}: includes {header} ({own})')
                    break
            else:
                path_from, header = steps[0]
                shown = target if rel else os.path.basename(path)
                problems.append(f'src/{path_from}: reaches {shown} through {header} ({reason})' if len(steps) > 1
                                else f'src/{path_from}: includes {header} ({reason})')
    # A file's own includes, wherever the compiler read them (a header of a layer that
    # only the layers above it include).
    for path, header, target in sorted(edges):
        reason = breach(path, None, target) if os.path.isabs(target) else breach(path, target)
        if reason:
            problems.append(f'src/{path}: includes {header} ({reason})')

    # The symbols: what each object uses, against the layer that defines it.
    if units:
        table = symbols([u.obj for u in units if os.path.exists(u.obj)] + generated)
        defined, classes = {}, {}
        for unit in units:
            for name, kind in table.get(unit.obj, ()):
                if kind in 'TDBRGS':
                    defined.setdefault(name, unit)
                    owner = owner_class(name)
                    if owner:
                        classes.setdefault(owner, unit)
        for obj in generated:  # what moc writes for a class is its class's
            for name, kind in table.get(obj, ()):
                if kind in 'TDBRGS' and owner_class(name) in classes:
                    defined.setdefault(name, classes[owner_class(name)])
        for unit in units:
            where, mod, router, helper = unit.kind()
            used = {}
            for name, kind in table.get(unit.obj, ()):
                what = entity(name)
                reason = None
                if where in INTERFACE:
                    for pattern, label, named, words in INTERFACE_FORBIDDEN:
                        if pattern.search(what):
                            what, reason = label or what, (f'{named}: {where} ask the services', words)
                            break
                if not reason and helper and HELPER_FORBIDDEN.search(what):
                    what, reason = 'DatabaseService', ('the store\'s service: a helper is given the parts it uses',
                                                       ['DatabaseService'])
                if not reason and kind == 'U' and name in defined and defined[name] is not unit:
                    why = breach((where, mod, router, helper), defined[name].sources[0])
                    if why and not why.startswith('the store'):
                        reason = (why.replace('the router includes', 'the router uses'), [])
                if reason:
                    used.setdefault((what, reason[0]), reason[1])
            for (what, reason), words in sorted(used.items()):
                last = re.sub(r'<.*', '', what.rsplit('::', 1)[-1]).replace('operator()', '')
                words = [w for w in words + [last, (owner_class(what) or '').rsplit('::', 1)[-1]] if w]
                named = [s for s in unit.sources if any(re.search(r'\b' + re.escape(w) + ('' if w.endswith('_') else r'\b'),
                                                                  sql_text.code_only(tree.text(s)))
                                                        for w in words)] if len(unit.sources) > 1 else unit.sources
                for name in (['src/' + s for s in named] if named else [unit.name]):
                    problems.append(f'{name}: uses {what} ({reason})')

    # No include leads back to the file it leaves: a file and its header are one node.
    problems.extend(circles(edges))

    # The controls of src/widgets/ serve two modules or more.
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
    for path in sorted(p for p in tree.files if p.startswith('widgets/') and p.endswith(HEADER_ENDINGS)):
        modules = owners(path, {path})
        if len(modules) < 2:
            problems.append(f'src/{path}: used by {", ".join(sorted(modules)) or "nothing"} only')

    # SQL in the screens and controls, in files of every ending.
    for path in sorted(p for p in tree.files if layer(p) in INTERFACE):
        for number, what, shown in sql_text.sql_problems(tree.text(path)):
            problems.append(f'src/{path}:{number}: SQL in {what}: {shown}')

    problems = sorted(set(problems), key=problems.index)
    allowed = []
    if not args.text_only and args.allow and os.path.isfile(args.allow):
        with open(args.allow, encoding='utf-8') as allowances:
            for number, line in enumerate(allowances, 1):
                line = line.strip()
                if not line or line.startswith('#'):
                    continue
                if line in problems:
                    problems.remove(line)
                    allowed.append(line)
                else:
                    problems.append(f'{os.path.relpath(args.allow)}:{number}: allows what the tree no longer '
                                    f'breaks (remove the line): {line}')
    for line in allowed:
        print(f'allowed while it is moved: {line}')
    print('\n'.join(problems) if problems else 'ok')
    return 1 if problems else 0


def circles(edges):
    """Each circle of includes, named once, at the include that leaves its first file (in
    name order) on the shortest way round."""
    graph = {}  # node -> {node it includes: (file, header as written)}
    for path, header, target in sorted(edges):
        if not os.path.isabs(target) and stem(path) != stem(target):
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


if __name__ == '__main__':
    sys.exit(main())
