"""SQL in the strings and comments of C++ text, for scripts/check-layout.py: the shapes of
SQL's clauses and statements and a transaction's words, read over joined literals (by the
compiler, a "+" or a chained append), around the names and values filled in as the program
runs (QString::arg's places, printf's conversions, std::format's fields, what a "+" joins
in), over the literals a variable is built from with "=" and "+=" (or append), and over
lists of words with the names between them ({"select", column, "from", table}, << "select
name" << " from " << table), while interface texts that share words with SQL pass."""
import re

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
    # a condition joined on without its clause, on a value filled in: " and userId = %1",
    # " OR type != " + type (read as "and userId = _1", "OR type != _0")
    re.compile(r'\b(?:and|or)\s+[A-Za-z][\w.]*\s*(?:=|==|!=|<>|<=|>=|<|>)\s*_L?\d{1,2}\b', re.I),
    # a column matched by a pattern filled in: "name like %1", "code GLOB " + pattern (not
    # "you like %1": a pronoun or a verb before it is English)
    re.compile(r'\b(?!(?:i|you|we|they|he|she|it|who|would|looks?|seems?|feels?|sounds?|just|much|more|most)\b)'
               r'[A-Za-z_][\w.]*\s+(?:not\s+)?(?:like|glob)\s+(?:_L?\d{1,2}\b|\'?_0\b)', re.I),
    # the statements that change the store's shape or its settings
    re.compile(r'\b(?:DROP|ALTER|PRAGMA|VACUUM|REINDEX|ATTACH|DETACH|SAVEPOINT)\b'),
    re.compile(r'\bdrop\s+(?:table|index|view|trigger)\s+(?:if\s+exists\s+)?[\w.]+', re.I),
    re.compile(r'\balter\s+table\s+[\w.]+\s+(?:add|rename|drop)\b', re.I),
    re.compile(r'\bpragma\s+[\w.]+\s*(?:=|\(|;|$)', re.I),
    # a replacing insert: "replace into items values (?)", "INSERT OR REPLACE INTO items"
    re.compile(r'\b(?:replace|insert\s+or\s+\w+)\s+into\s+[\w.]+\s*(?:\(|$|(?:values|select|default)\b)', re.I),
    re.compile(r'\bREPLACE\s+INTO\b'),
    # a transaction's words: "BEGIN IMMEDIATE", "begin transaction", "COMMIT", "ROLLBACK",
    # "release savepoint x", "rollback to x"; a text that is one of them alone, in small letters
    # ("commit"; "Begin" or "End" on a button stays an interface text)
    re.compile(r'\bBEGIN(?:\s+(?:DEFERRED|IMMEDIATE|EXCLUSIVE))?\s+TRANSACTION\b|\bBEGIN\s+(?:DEFERRED|IMMEDIATE|EXCLUSIVE)\b'),
    re.compile(r'\bbegin\s+(?:(?:deferred|immediate|exclusive)\b|transaction\b)', re.I),
    re.compile(r'\b(?:COMMIT|ROLLBACK)\b'),
    re.compile(r'\b(?:commit|end|rollback)\s+transaction\b|\brollback\s+to\s+(?:savepoint\s+)?\w', re.I),
    re.compile(r'\brelease\s+savepoint\b|\bsavepoint\s+[A-Za-z_]\w*\s*(?:;|$)', re.I),
    re.compile(r'^\s*(?:begin|commit|rollback|end)\s*;?\s*$'),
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
            found[-1][4] = end
        elif kind == 'string' and found and found[-1][0] == 'string' and filled[0] and filled[0][1] == start:
            found[-1][1].extend(filled[0][0] + [(start_line, body)])
            found[-1][4] = end
        elif kind == 'comment' and found and found[-1][0] == 'line-comment' and body[1] \
                and found[-1][2] == start_line - 1 and not text[last_comment_end[0]:start].strip():
            found[-1][1].append((start_line, body[0]))
            found[-1][2] = start_line
        elif kind == 'comment':
            found.append(['line-comment' if body[1] else 'comment', [(start_line, body[0])], start_line])
        else:
            found.append(['string', [(start_line, body)], start_line, start, end])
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
    return [(kind.replace('line-comment', 'comment'), parts, '//' if kind == 'line-comment' else '/*',
             tuple(span[:2]) or None) for kind, parts, _, *span in found]

# What may stand between two literals that are read as one text.
joins = re.compile(r'[\s)]*(?:\+\s*|\.\s*append\s*\(\s*)?(?:(?:u8|[uUL])?(?:QStringLiteral|QLatin1String|QLatin1StringView|QString'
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
# std::format's replacement fields ("select {} from {}", "{0}", "{:>8}") stand for a value too.
FORMAT_FIELD = re.compile(r'\{\d*(?::[^{}"]*)?\}')
FILLED = '_0'
# printf's conversions (QString::asprintf, std::snprintf): "where id = %d", "%s", "%lld", "%1$s"
# stand for a value filled in, read as _0 too ("50% done" stays a text: a conversion ends a word).
PRINTF_CONVERSION = re.compile(r'%(?:\d+\$)?[-+0#]?\d*(?:\.\d+)?(?:hh|h|ll|l|j|z|t|L|q)?[sdiuxXfFeEgGcp]\b')

def as_read(part):
    """A literal as the patterns read it: its places for names and values as names."""
    return ARG_PLACEHOLDER.sub(r'_\1', FORMAT_FIELD.sub(FILLED, PRINTF_CONVERSION.sub(FILLED, part)))

def sql_in(parts, separator):
    """The pieces of SQL in the joined `parts`: (line, first, end) each, the line it begins on
    and the parts that show it, parts[first:end], from the one it begins in. Each run of
    literals between the Fill parts is read as one text; when none of them holds SQL, the
    whole, with its Fill parts, is read as one."""
    def search(indexed):
        joined, starts = '', []
        for index, (number, part) in indexed:
            starts.append((len(joined), number, index))
            joined += (FILLED if isinstance(part, Fill) else as_read(part)) + separator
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
# A comment, a raw string, a string or a character literal (not a digit separator: 1'000),
# as code_only() blanks them.
NOT_CODE = re.compile(r'''//[^\n]*|/\*.*?(?:\*/|\Z)|(?:(?<![\w])|(?<=[uUL8]))R"([^()\\\s]{0,16})\((?:.*?\)\1"|.*\Z)'''
                      r'''|"(?:\\.|[^"\\\n])*(?:"|\n|\Z)|(?<![A-Za-z0-9])'(?:\\.|[^'\\\n])*(?:'|\n|\Z)''', re.S)


def code_only(text):
    """`text` with its comments and its string and character literals blanked out (their
    line breaks kept)."""
    return NOT_CODE.sub(lambda match: re.sub(r'[^\n]', ' ', match.group()), text)



# What may stand between the words of a list: a comma or a "<<", after the closing
# parentheses of a wrapper and before the opening of the next one.
LIST_SEPARATOR = re.compile(r'[\s)]*(?:,|<<)\s*(?:(?:u8|[uUL])?(?:QStringLiteral|QLatin1String|QLatin1StringView'
                            r'|QString|QByteArray|QStringView|std::string|std::string_view)\s*\(\s*)?')
# A name or a value between the words of a list, or after its last word: {"select", column,
# "from", table}, << " from " << table.
LIST_FILL = re.compile(r'[\s)]*(?:,|<<)\s*([A-Za-z_][\w.:>\[\]()-]*?)(?=[\s)]*(?:,|<<|;|\}|$))')


def list_fills(between):
    """The names and values between two words of a list (`between` the text that parts
    them); None when it is no list's separator."""
    if LIST_SEPARATOR.fullmatch(between):
        return []
    fills, at = [], 0
    while True:
        match = LIST_FILL.match(between, at)
        if not match:
            return None
        fills.append(match.group(1))
        at = match.end()
        if LIST_SEPARATOR.fullmatch(between[at:]):
            return fills


# Where a literal is put in a variable or added to it: "q = ", "q += ", "q.append(", "q->append(".
WRAPPER_OPEN = r'(?:(?:u8|[uUL])?(?:QStringLiteral|QLatin1String|QLatin1StringView|QString|QByteArray|QStringView' \
               r'|std::string|std::string_view)\s*\(\s*)?'
BUILT = re.compile(r'(?<![\w.>])([A-Za-z_]\w*(?:\s*(?:\.|->)\s*[A-Za-z_]\w*)*)\s*'
                   r'(\+=|=(?!=)|(?:\.|->)\s*(?:append|prepend)\s*\()\s*' + WRAPPER_OPEN)


def sql_problems(text):
    """The SQL of C++ `text`: (line, what, shown) each, "what" naming where it was read (a
    string, a comment, a string built with += or a list of words)."""
    found = []
    texts = pieces(text)
    strings = [(parts, span) for kind, parts, _, span in texts if kind == 'string']
    alone = set()  # the strings that hold SQL on their own
    for kind, parts, marker, span in texts:
        hits = sql_in(parts, '' if kind == 'string' else ' ')
        if hits and span:
            alone.add(span)
        for number, first, end in hits:
            found.append((number, f'a {kind}', shown(kind, marker, parts[first:end])))
    # Lists of words: literals one after another, parted by commas or "<<", read as the
    # words of one text.
    run = []  # (the words' parts, span, the names and values before them)
    def read_run():
        if len(run) > 1 and not any(span in alone for _, span, _ in run):
            parts = []
            for words, span, fills in run:
                parts += [(words[0][0], Fill(fill)) for fill in fills]
                parts += [(number, part) for number, part in words if not isinstance(part, Fill)]
            # A name or a value after the last word: << " from " << table;
            tail = LIST_FILL.match(text, run[-1][1][1])
            if tail and re.match(r'[\s)]*(?:;|\}|$)', text[tail.end():]):
                parts.append((run[-1][0][-1][0], Fill(tail.group(1))))
            read = [(number, (FILLED if isinstance(part, Fill) else part) + ' ') for number, part in parts]
            if sql_in(read, ''):
                found.append((parts[0][0], 'a list of words',
                              ', '.join(part if isinstance(part, Fill) else f'"{part}"' for _, part in parts)[:240]))
    for parts, span in strings:
        fills = list_fills(text[run[-1][1][1]:span[0]]) if run else None
        if fills is not None:
            run.append((parts, span, fills))
        else:
            read_run()
            run = [(parts, span, [])]
    read_run()
    # Strings built in a variable: "q = ..." then "q += ..." or "q.append(...)", the
    # literals and what is added between them read as one text.
    starts = {span[0]: (parts, span) for parts, span in strings}
    built = {}  # variable -> [parts, spans]
    for match in BUILT.finditer(text):
        name, how = re.sub(r'\s+', '', match.group(1)), match.group(2)
        literal = starts.get(match.end())
        line = text.count('\n', 0, match.end()) + 1
        added = list(literal[0]) if literal else [(line, Fill(FILLED))]
        if how.startswith('='):
            if name in built:
                finish(built.pop(name), alone, found)
            if literal:
                built[name] = [added, [literal[1]]]
        elif name in built:
            built[name][0] += added
            if literal:
                built[name][1].append(literal[1])
        elif literal:  # added to a text that was not a literal: what it held stands before
            built[name] = [[(line, Fill(FILLED))] + added, [literal[1]]]
    for value in built.values():
        finish(value, alone, found)
    return sorted(set(found))


def finish(value, alone, found):
    parts, spans = value
    if len(spans) > 1 and not any(span in alone for span in spans):
        for number, first, end in sql_in(parts, ''):
            found.append((parts[first][0], 'a string built with +=', shown('string', '', parts[first:end])))
