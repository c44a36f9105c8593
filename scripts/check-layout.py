#!/usr/bin/env python3
"""Checks the layout of src/ (or of the folder given as the one argument):

- every folder of src/ is a layer, and a file includes only files of its own layer or of
  the layers below it: utils < l10n < models < documents < services < providers < widgets
  < screens < app;
- src/screens/ holds only the router and one folder per module, and a module's files include
  no file of another module (every module may include the router; the router includes no
  module);
- a file of src/widgets/ is used by two modules or more (the program's own shell, src/app/
  and the router, counts as one more user);
- no file of src/screens/ or src/widgets/ includes services/database.h, the store's wrapper
  (its connection and statements), reaches it through another header (the headers it
  includes, followed within src/), or names it in its code (`Database &`, `Database *`,
  `.database()`): screens and controls reach the store through the services;
- no file of src/services/helpers/ includes services/database_service.h: a helper is given
  the parts it uses, never the service that holds them all;
- no include of src/services/ leads back to the file it leaves, however many files it passes
  (a source and its header count as one: item_helper.cpp including stock_movement_helper.h
  while stock_movement_helper.cpp includes item_helper.h is a circle);
- no string literal and no comment in a file of src/screens/ or src/widgets/ holds SQL (a
  clause, an ordering, a search pattern or a query, in capitals or not, a named parameter,
  a value joined in between quotes): screens and controls ask the services for their data
  by name; the SQL lives below them. A text is read whole: over its lines, over the
  literals the compiler or a "+" joins, and around the names and values filled in as the
  program runs, QString::arg's places ("select %1 from %2 where id = %3") and the
  expressions a "+" joins in ("delete from " + table, "update " + name + " set ...");
  interface texts with such places ("Page %1 of %2", "Delete " + name + "?") pass.

Sources and headers are read by every ending C++ uses (.h, .hpp, .cpp, .cc, ...).

Prints what breaks a rule, one line each; exits 1 then, 0 with "ok" otherwise."""
import os
import re
import sys

LAYERS = ['utils', 'l10n', 'models', 'documents', 'services', 'providers', 'widgets', 'screens', 'app']
RANK = {name: rank for rank, name in enumerate(LAYERS)}
ROUTER = 'screens/router'
# The store's wrapper (connection, statements): the services' own, never the interface's.
STORE_WRAPPER = 'services/database.h'

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src'))
include = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([^">]+)[">]', re.M)

# C++ sources and headers by every ending the compiler takes for them.
SOURCE_ENDINGS = ('.h', '.hpp', '.hh', '.hxx', '.cpp', '.cc', '.cxx')
HEADER_ENDINGS = ('.h', '.hpp', '.hh', '.hxx')

def stem(path):
    return path.rsplit('.', 1)[0]

def resolve(header, path):
    """The file of src/ (relative to src) that `path` includes as `header`; None for a header
    from outside src/ (Qt, the standard library, ...)."""
    beside = os.path.normpath(os.path.join(os.path.dirname(path), header))
    rooted = os.path.normpath(header)
    for candidate in (rooted, beside):
        if not candidate.startswith('..') and os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, '/')
    # A missing file under a folder of src/ still names its layer.
    first = rooted.split(os.sep)[0]
    if os.sep in rooted and os.path.isdir(os.path.join(root, first)):
        return rooted.replace(os.sep, '/')
    return None

problems = []
folders = sorted(name for name in os.listdir(root) if os.path.isdir(os.path.join(root, name)))
for name in folders:
    if name not in RANK:
        problems.append(f'src/{name}/: a folder that is no layer ({" < ".join(LAYERS)})')

users = {}  # file (relative to src) -> files (relative to src) that include it
includes = []  # (file, header as written, included file), all relative to src
sources = []
for folder, _, names in os.walk(root):
    for name in names:
        if name.endswith(SOURCE_ENDINGS):
            path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, '/')
            sources.append(path)
            with open(os.path.join(root, path), encoding='utf-8') as text:
                for header in include.findall(text.read()):
                    target = resolve(header, path)
                    if target:
                        includes.append((path, header, target))
                        users.setdefault(target, set()).add(path)

def layer(path):
    return path.split('/')[0] if '/' in path else None

def module(path):
    """The module of a file of src/screens/<module>/; None for the router and other layers."""
    parts = path.split('/')
    return parts[1] if parts[0] == 'screens' and len(parts) >= 3 else None

for path, header, target in sorted(includes):
    here, there = layer(path), layer(target)
    if here in RANK and there in RANK and RANK[there] > RANK[here]:
        problems.append(f'src/{path}: includes {header} ({there} above {here})')
    elif here == there == 'screens' and module(target):
        if module(path) and module(path) != module(target):
            problems.append(f'src/{path}: includes {header} (module {module(target)} from module {module(path)})')
        elif stem(path) == ROUTER:
            problems.append(f'src/{path}: includes {header} (the router includes no module)')
    if here in ('screens', 'widgets') and target == STORE_WRAPPER:
        problems.append(f'src/{path}: includes {header} (the store\'s wrapper: {here} ask the services)')

def owners(path, seen):
    """The modules that use `path`, through the widgets that use it."""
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

for path in sorted(sources):
    if '/' not in path:
        problems.append(f'src/{path}: outside every layer folder')
    elif path.startswith('screens/') and path.count('/') == 1 and stem(path) != ROUTER:
        problems.append(f'src/{path}: directly under src/screens/ (only the router lives there)')
for path in sorted(p for p in sources if p.startswith('widgets/') and p.endswith(HEADER_ENDINGS)):
    modules = owners(path, {path})
    if len(modules) < 2:
        problems.append(f'src/{path}: used by {", ".join(sorted(modules)) or "nothing"} only')

# SQL in the screens and controls. The patterns are SQL's own shapes, not its words alone,
# so that interface texts ("Salary (High to Low)", "Would you like ...", "Select an item
# from the list", "Are you sure ...<b>%1</b>?") pass. Words that English also uses are
# SQL only in capitals (LIKE, WHERE, ORDER BY), or with the shape around them (a column,
# a comparison and a "?" placeholder; a column and ASC or DESC).
SQL = [
    # a comparison with a placeholder: "parentNo = ?", " AND user = ?", "type != ?", "createdAt >= ?"
    # (not an HTML tag before a question mark: "<b>%1</b>?")
    re.compile(r'(?<![\w<>/])[A-Za-z_][\w.]*\s*(?:=|==|!=|<>|<=|>=|<|>)\s*\?'),
    # "<column> IN (", "IS NULL", "IS NOT NULL", "BETWEEN ? AND ?"
    re.compile(r'\b[A-Za-z_][\w.]*\s+(?:NOT\s+)?IN\s*\('),
    re.compile(r'\bIS\s+(?:NOT\s+)?NULL\b'),
    re.compile(r'\bBETWEEN\s+\?', re.I),
    # a column that is not equal to a quoted value: "type != 'adds'" (not "count != 0" in a
    # comment on the code)
    re.compile(r'[\w)]\s*(?:!=|<>)\s*\''),
    # an ordering: "id DESC", "name ASC", "t.total desc"; the row order of the store
    re.compile(r'\b[A-Za-z_][\w.]*\s+(?:ASC|DESC)\b'),
    re.compile(r'\b[a-z_][\w.]*\s+(?:asc|desc)\b'),
    re.compile(r'\browid\b', re.I),
    re.compile(r'\bCOLLATE\s+\w', re.I),
    # the clauses and statements, in capitals
    re.compile(r'\b(?:WHERE|LIKE|ESCAPE|GLOB)\b'),
    re.compile(r'\b(?:LIMIT|OFFSET)\s+(?:\d|\?)'),
    re.compile(r'\b(?:ORDER|GROUP)\s+BY\b'),
    re.compile(r'\bSELECT\b[\s\S]*\bFROM\b'),
    re.compile(r'\bselect\s+(?:\*|count\s*\(|distinct\b)', re.I),
    re.compile(r'\b(?:INSERT\s+(?:OR\s+\w+\s+)?INTO|DELETE\s+FROM|UPDATE\s+\w+\s+SET|CREATE\s+(?:TABLE|INDEX|VIEW|TRIGGER))\b'),
    # a column matched by a pattern, in any letter case: "name like ?"
    re.compile(r'\b[A-Za-z_][\w.]*\s+like\s+\?', re.I),
    # SQL's functions
    re.compile(r'\b(?:COALESCE|IFNULL|NULLIF|IIF|GROUP_CONCAT|TOTAL|SUM|COUNT|MAX|MIN|AVG)\s*\(\s*(?:\*|DISTINCT\b|[a-z_][\w.]*\s*[,)])'),
    re.compile(r'\b(?:COALESCE|IFNULL|NULLIF)\s*\(', re.I),
    # the same clauses and statements in small or mixed letters, by their shape (so that
    # "Select an item from the list" or "Order by name" stays an interface text): a
    # select list and a table followed by the end or a clause, a condition after WHERE, a
    # statement with its table and what follows it, an ordering cut off for a column to
    # be joined on
    re.compile(r'\bselect\s+(?:distinct\s+)?(?:[\w.*]+(?:\s*\([^()]*\))?(?:\s+as\s+\w+)?\s*,\s*)*'
               r'[\w.*]+(?:\s*\([^()]*\))?(?:\s+as\s+\w+)?\s+from\s+[\w.]+'
               r'(?:\s*$|\s*[,;)]|\s+(?:where|join|inner|left|cross|natural|order|group|limit|as)\b)', re.I),
    re.compile(r'\bwhere\s+[\w.]+\s*(?:=|==|!=|<>|<=|>=|<|>)\s*(?:\?|\'|-?\d|[:@$][A-Za-z_])', re.I),
    re.compile(r'\bwhere\s+[\w.]+\s+(?:not\s+)?(?:like|glob|between|in\s*\(|is\s+(?:not\s+)?null\b)', re.I),
    # a condition on a value filled in as the program runs: "where id = %1", "where id = " + id
    # (read as "where id = _1", "where id = _0": see ARG_PLACEHOLDER below)
    re.compile(r'\bwhere\s+[\w.]+\s*(?:=|==|!=|<>|<=|>=|<|>)\s*_L?\d{1,2}\b', re.I),
    re.compile(r'\binsert\s+(?:or\s+\w+\s+)?into\s+[\w.]+\s*(?:\(|$|(?:values|select|default)\b)', re.I),
    re.compile(r'\bdelete\s+from\s+[\w.]+\s*(?:$|;|where\b)', re.I),
    re.compile(r'\bupdate\s+[\w.]+\s+set\s+[\w.]+\s*=', re.I),
    re.compile(r'\bcreate\s+(?:temp\w*\s+|virtual\s+|unique\s+)?(?:table|index|view|trigger)\s+'
               r'(?:if\s+not\s+exists\s+)?[\w.]+\s*(?:\(|$|on\b|as\b|using\b)', re.I),
    re.compile(r'\b(?:order|group)\s+by\s*$', re.I),
    # a named parameter: "name = :name", "id = @id", "total > $min", "name like :text"
    re.compile(r'[\w.)]\s*(?:=|==|!=|<>|<=|>=|<|>)\s*[:@$][A-Za-z_]\w*'),
    re.compile(r'\b(?:like|glob)\s+[:@$][A-Za-z_]\w*', re.I),
    # a value joined into the clause between quotes: "name = '" + text + "'"
    re.compile(r'(?:=|!=|<>|<=|>=|<|>|\blike|\bglob|\bin\s*\()\s*\'%?$', re.I),
]

def pieces(text):
    """The string literals and comments of C++ `text`: (kind, [(line, text), ...]) each, a
    kind "string" or "comment". Literals that the compiler or a "+" joins ("a" "b",
    "a" + "b", QStringLiteral("a") + QStringLiteral("b")) come as one, and so do those a
    "+" joins around an expression ("delete from " + table + " where ...", with the
    expression as a Fill part); so do the lines of a run of // comments."""
    found = []
    line, i, n = 1, 0, len(text)
    last_literal_end = None  # where the last literal ended, while its run may go on
    def add(kind, start_line, body, start, end):
        nonlocal last_literal_end
        if kind == 'string' and last_literal_end is not None and found and found[-1][0] == 'string' \
                and joins.fullmatch(text[last_literal_end:start]):
            found[-1][1].append((start_line, body))
        elif kind == 'string' and found and found[-1][0] == 'string' and filled[0] and filled[0][1] == start:
            found[-1][1].extend(filled[0][0] + [(start_line, body)])
        elif kind == 'comment' and found and found[-1][0] == 'line-comment' and body[1] \
                and found[-1][2] == start_line - 1 and not text[last_comment_end[0]:start].strip():
            found[-1][1].append((start_line, body[0]))
            found[-1][2] = start_line
        elif kind == 'comment':
            found.append(['line-comment' if body[1] else 'comment', [(start_line, body[0])], start_line])
        else:
            found.append(['string', [(start_line, body)], start_line])
        if kind == 'string':
            last_literal_end = end
            filled[0] = fill_after(text, end, start_line + text.count('\n', start, end))
            if filled[0] and filled[0][1] is None:
                found[-1][1].extend(filled[0][0])
        else:
            last_comment_end[0] = end
    last_comment_end = [0]
    filled = [None]  # what a "+" joins after the last literal: fill_after's answer
    while i < n:
        c = text[i]
        if c == '\n':
            line += 1
            i += 1
        elif text.startswith('//', i):
            end = text.find('\n', i)
            end = n if end < 0 else end
            add('comment', line, (text[i + 2:end], True), i, end)
            i = end
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            add('comment', line, (text[i + 2:end - 2], False), i, end)
            line += text.count('\n', i, end)
            i = end
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')
                                                         or text[i - 1] in 'uUL8'):
            open_end = text.find('(', i + 2)
            delimiter = text[i + 2:open_end]
            close = text.find(')' + delimiter + '"', open_end)
            close = n if close < 0 else close
            end = min(n, close + len(delimiter) + 2)
            add('string', line, text[open_end + 1:close], i, end)
            line += text.count('\n', i, end)
            i = end
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum() and text[i - 1] not in 'uUL8')):
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            if c == '"':
                add('string', line, text[i + 1:j], i, j + 1)
            i = j + 1
        else:
            i += 1
    return [(kind.replace('line-comment', 'comment'), parts, '//' if kind == 'line-comment' else '/*')
            for kind, parts, _ in found]

# What may stand between two literals that are read as one text.
joins = re.compile(r'[\s)]*(?:\+\s*)?(?:(?:u8|[uUL])?(?:QStringLiteral|QLatin1String|QLatin1StringView|QString'
                   r'|QByteArray|QStringView|std::string|std::string_view)\s*\(\s*)?')

class Fill(str):
    """An expression that a "+" joins to a literal ("delete from " + table): its text, a
    name or a value filled in as the program runs."""

# What may follow a literal before the "+" that joins an expression to it: the closing
# parentheses of its wrapper and calls on the text (.arg(table), .toUpper()).
ARGUMENTS = r'[^"\';{}()]*(?:\([^"\';{}()]*\)[^"\';{}()]*)*'
after_literal = re.compile(r'(?:[\s)]*\.\s*\w+\s*\(' + ARGUMENTS + r'\))*[\s)]*\+')

def fill_after(text, end, line):
    """What a "+" joins to the literal that ends at `end` (on `line`) of C++ `text`: (the
    parts it adds, where the next literal of the run starts or None when the run ends
    there). "..." + table + "..." adds [Fill("table")] and goes on; "..." + table ends
    with it; "...".arg(x) + "..." adds nothing and goes on. None when no "+" follows or
    what follows it is no plain expression (a literal inside a call, a comment, ...)."""
    head = after_literal.match(text, end)
    if not head:
        return None
    i, depth = head.end(), 0
    while i < len(text):
        c = text[i]
        if c in '([':
            depth += 1
        elif c in ')]':
            if depth == 0:
                break
            depth -= 1
        elif c in '"\';{}' or (depth == 0 and c in ',?='):
            break
        i += 1
    written = expression = text[head.end():i]
    next_literal = None
    if '//' in expression or '/*' in expression or (i < len(text) and text[i] == "'"):
        return None
    if i < len(text) and text[i] == '"':
        # "..." + expression + QStringLiteral("...": the run goes on at the next literal
        # (at its R or u8 when it has one).
        prefix = re.search(r'(?<!\w)(?:u8|[uUL])?R?$', expression).group()
        expression, i = expression[:len(expression) - len(prefix)], i - ('R' in prefix)
        plus = expression.rfind('+')
        if plus < 0 and expression.strip():
            return None
        if plus >= 0 and not joins.fullmatch(expression[plus:]):
            return None
        expression, next_literal = expression[:max(plus, 0)], i
    elif depth or re.search(r'[-+*/%&|^!~<.]\s*$', expression):
        return None
    expression = ' '.join(expression.split())
    if not expression and next_literal is None:
        return None
    start = head.end() + len(written) - len(written.lstrip())
    return ([(line + text.count('\n', end, start), Fill(expression))] if expression else []), next_literal

# QString::arg's placeholders (%1, %L2) and the expressions joined in stand for a name or a
# value: the SQL is read with each as a name (a placeholder as one of its own length, _1,
# _L2; an expression as _0), so that "select %1 from %2", "delete from " + table and
# "update " + name + " set ..." take the shapes above, and "Page %1 of %2" or
# "Delete " + name + "?" stay interface texts.
ARG_PLACEHOLDER = re.compile(r'%(L?\d{1,2})')
FILLED = '_0'

def sql_in(parts, separator):
    """The pieces of SQL in the joined `parts`: (line, first, end) each, the line it begins on
    and the parts that show it, parts[first:end], from the one it begins in. Each run of
    literals between the Fill parts is read as one text; when none of them holds SQL, the
    whole, with its Fill parts, is read as one."""
    def search(indexed):
        joined, starts = '', []
        for index, (number, part) in indexed:
            starts.append((len(joined), number, index))
            joined += (FILLED if isinstance(part, Fill) else ARG_PLACEHOLDER.sub(r'_\1', part)) + separator
        for pattern in SQL:
            match = pattern.search(joined)
            if match:
                number, first = [(number, index) for s, number, index in starts if s <= match.start()][-1]
                return number, first, indexed[-1][0] + 1
        return None
    runs = [[]]
    for index, (number, part) in enumerate(parts):
        if isinstance(part, Fill):
            runs.append([])
        else:
            runs[-1].append((index, (number, part)))
    hits = [hit for hit in map(search, filter(None, runs)) if hit]
    if hits or len(runs) == 1:
        return hits
    whole = search(list(enumerate(parts)))
    return [whole] if whole else []

def shown(kind, marker, parts):
    """A string as written (its lines joined by a space; the expressions a "+" joins in
    between its literals), a comment's words."""
    if kind != 'string':
        words = ' '.join(' '.join(part for _, part in parts).split())
        return f'{marker} {words if len(words) <= 120 else words[:117] + "..."}'
    pieces_shown, literal = [], None
    for _, part in parts:
        if isinstance(part, Fill):
            pieces_shown += ([f'"{literal}"'] if literal is not None else []) + [part]
            literal = None
        else:
            literal = (literal or '') + re.sub(r'\s*\n\s*', ' ', part)
    pieces_shown += [f'"{literal}"'] if literal is not None else []
    what = ' + '.join(pieces_shown)
    return what if len(what) <= 122 else what[:118] + '...' + ('"' if what.endswith('"') else '')

for path in sorted(p for p in sources if p.split('/')[0] in ('screens', 'widgets')):
    with open(os.path.join(root, path), encoding='utf-8') as text:
        for kind, parts, marker in pieces(text.read()):
            for number, first, end in sql_in(parts, '' if kind == 'string' else ' '):
                problems.append(f'src/{path}:{number}: SQL in a {kind}: {shown(kind, marker, parts[first:end])}')
# The store's wrapper below the screens: no header that a screen or a control includes
# takes it there (reported where the include leaves src/screens/ and src/widgets/), and
# no code of theirs names it. The helpers are given their parts, never the service.
STORE_SERVICE = 'services/database_service.h'

def wrapper_reach():
    """For each file of src/ (relative to src), whether it is the store's wrapper or
    includes it, directly or through the files it includes."""
    graph = {}
    for path, _, target in includes:
        graph.setdefault(path, set()).add(target)
    memo = {}
    def reaches(path, trail):
        if path == STORE_WRAPPER:
            return True
        if path in memo:
            return memo[path]
        if path in trail:
            return False
        found = any(reaches(target, trail | {path}) for target in sorted(graph.get(path, ())))
        memo[path] = found
        return found
    return lambda path: reaches(path, frozenset())

def code_only(text):
    """`text` with its comments and its string and character literals blanked out (their
    line breaks kept)."""
    out, i, n = [], 0, len(text)
    blank = lambda piece: re.sub(r'[^\n]', ' ', piece)
    while i < n:
        if text.startswith('//', i):
            end = text.find('\n', i)
            end = n if end < 0 else end
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            open_end = text.find('(', i + 2)
            close = text.find(')' + text[i + 2:open_end] + '"', open_end)
            end = n if open_end < 0 or close < 0 else close + len(text[i + 2:open_end]) + 2
        elif text[i] == '"' or (text[i] == "'" and not (i > 0 and text[i - 1].isalnum())):
            end = i + 1
            while end < n and text[end] not in (text[i], '\n'):
                end += 2 if text[end] == '\\' else 1
            end = min(n, end + 1)
        else:
            out.append(text[i])
            i += 1
            continue
        out.append(blank(text[i:end]))
        i = end
    return ''.join(out)

STORE_NAMES = re.compile(r'\bDatabase\s*[&*]|(?:\.|->)\s*database\s*\(\s*\)')

reaches_wrapper = wrapper_reach()
for path, header, target in sorted(includes):
    here = layer(path)
    if path.startswith('services/helpers/') and target == STORE_SERVICE:
        problems.append(f'src/{path}: includes {header} (the store\'s service: a helper is given the parts it uses)')
    if here in ('screens', 'widgets') and layer(target) not in ('screens', 'widgets') \
            and target != STORE_WRAPPER and reaches_wrapper(target):
        problems.append(f'src/{path}: reaches {STORE_WRAPPER} through {header} '
                        f'(the store\'s wrapper: {here} ask the services)')
for path in sorted(p for p in sources if p.split('/')[0] in ('screens', 'widgets')):
    with open(os.path.join(root, path), encoding='utf-8') as text:
        code = code_only(text.read())
    for match in STORE_NAMES.finditer(code):
        number = code.count('\n', 0, match.start()) + 1
        named = 'Database ' + match.group(0)[-1] if match.group(0).startswith('Database') else '.database()'
        problems.append(f'src/{path}:{number}: names {named} (the store\'s wrapper: {layer(path)} ask the services)')

# No circle of includes among the services: a file and its header are one node, and an
# include from one node to another never leads back. Each circle is named once, at the
# include that leaves its first file (in name order) on the shortest way round.
def service_circles():
    edges = {}  # node -> {node it includes: (file, header as written)}
    for path, header, target in sorted(includes):
        if layer(path) == layer(target) == 'services' and stem(path) != stem(target):
            edges.setdefault(stem(path), {}).setdefault(stem(target), (path, header))
    order, low, stack, on_stack, circles = {}, {}, [], set(), []
    def visit(node):  # Tarjan's strongly connected parts
        order[node] = low[node] = len(order)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, ())):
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
                circles.append(part)
    for node in sorted(edges):
        if node not in order:
            visit(node)
    for part in sorted(circles, key=min):
        start = min(part)
        ways = {nxt: [start, nxt] for nxt in sorted(edges[start]) if nxt in part}
        queue = list(ways)
        while start not in ways:  # the shortest way from `start` back to it, within the part
            node = queue.pop(0)
            for nxt in sorted(edges.get(node, ())):
                if nxt in part and nxt not in ways:
                    ways[nxt] = ways[node] + [nxt]
                    queue.append(nxt)
        way = ways[start]
        path, header = edges[start][way[1]]
        yield f'src/{path}: includes {header}, which leads back to it ({" -> ".join(way)})'

problems.extend(service_circles())

print('\n'.join(problems) if problems else 'ok')
sys.exit(1 if problems else 0)
