"""Money worked in C++ code, for scripts/check-layout.py: arithmetic (+ - * / and their
assignments) and rounding calls, read by what they work on rather than by their shapes.

A figure is money by its type or by its name. By type: a name declared (in the file, or
in the header beside it) as Money::Cents or FineAmount::Fine; a member of a class whose
header declares it so; a function of src/models/ or src/utils/ that gives one
(Money::cents, FineAmount::of). By name: a name whose head is a money word (price, tax,
total, subtotal, discount, amount, paid, cash, cost, balance, change, net, fee, refund,
...), the head being its last word, or the last before words that keep it money
(totalBefore, priceShown, amountValue). A type that holds no money (a whole number, a
string, a pointer, a widget) decides over the name: "int total" counts rows, and a name
whose head is another word (totalCount, priceLabel, taxRate, changeEvent) or that asks or
does (isCash, hasDiscount, setTotal) is no money. By what it is given: a double or an
auto of any name declared with money's value ("const double v = sale.total;") holds money.

An operand is a name with what follows it (m_sale.total, line.figures().tax, the call
calculateTotal(): the last name decides, read in its class where the owner's type is
known), a group in parentheses (money when a figure at its own level is), a cast or a
call that hands its argument on (static_cast, std::abs, qMax, price.value_or(0)), or a
number (never money).

Each line that works money is named once, with the first of these that it does:
- a rounding to the cent: a rounding call (std::round, lround, floor, qRound64, ...) on a
  figure scaled to cents and back, whatever it is called ("lround(x * 1e2) / 1e2",
  "std::floor(x / 0.01 + 0.5) * 0.01"), or on money scaled to cents ("qRound64(total * 100)");
- a rounding of money: Money::rounded, FineAmount::roundedToCent, or a rounding call on money;
- the tax formula: money with a rate ("price / (1 + rate / 100)", "price * (rate * 0.01)");
- a sum of money: money added or taken away ("sale.total - sale.tax + discount");
- a share of money: money multiplied or divided ("total / 1.15", "discount * part").
A rounding call that scales by 100 without scaling back (a progress bar's percent), and
arithmetic on sizes, counts, quantities and indexes, pass."""
import functools
import re

# The words that make a name money when they are its head.
MONEY_WORDS = frozenset('''
    price prices tax taxes vat total totals subtotal subtotals discount discounts amount amounts
    paid payment payments cash cost costs balance balances change net gross fee fees refund
    refunds refunded credit credits debit debits money cents tendered owed due deposit deposits
    salary salaries wage wages expense expenses revenue profit income charge charges tip tips'''.split())
# Words after the head that leave a money name money: totalBefore, priceShown, taxNow,
# totalWithTax, priceInclusive, amountValue, discountFine, changeGiven.
KEEPING_WORDS = frozenset('''
    value values now before after shown so far with without inc incl excl inclusive exclusive
    fine figure figures back each per unit new old left kept given sold returned'''.split())
# First words of names that ask, do or tell rather than hold a figure.
ASKING_WORDS = frozenset('''
    is has have can should may must will set show hide on update refresh apply format read parse emit
    draw paint print open close add remove'''.split())
# The words of a rate: money with one is the tax formula (a tax rate, a discount's percent).
RATE_WORDS = frozenset('rate rates perc percent percentage ratio'.split())
# The types of money, the types that leave it to the name, and whole numbers (they count
# rows, pages and steps: money only when they are cents).
MONEY_TYPES = frozenset({'Money::Cents', 'Cents', 'FineAmount::Fine', 'Fine'})
NEUTRAL_TYPES = frozenset({'double', 'float', 'qreal', 'long double', 'auto', 'decltype'})
WHOLE_TYPES = frozenset({'qint64', 'qlonglong', 'long', 'long long', 'int64_t', 'std::int64_t', 'qint32', 'int',
                         'unsigned', 'qsizetype', 'size_t', 'std::size_t', 'uint', 'quint64', 'short'})
# Members that give what their owner holds, and calls that hand their argument on.
KEEPING_MEMBERS = frozenset({'value_or', 'value'})
HANDING_ON = frozenset({'abs', 'fabs', 'qAbs', 'max', 'min', 'qMax', 'qMin', 'qBound', 'clamp', 'static_cast',
                        'double', 'float', 'qreal', 'qint64', 'qlonglong', 'int', 'long', 'move'})
ROUNDING_CALLS = re.compile(r'(?:std::)?(?:l|ll)?(?:round|floor|ceil|trunc|rint|nearbyint)[fl]?|qRound(?:64)?'
                            r'|qFloor|qCeil')
MONEY_ROUNDING = frozenset({'Money::rounded', 'FineAmount::roundedToCent'})
# A scale to cents and back: times 100 (100.0, 1e2) or over a hundredth (0.01, 1e-2).
HUNDRED = re.compile(r'(?:100(?:\.0*)?|1(?:\.0*)?[eE]\+?0*2)[fFlL]?')
HUNDREDTH = re.compile(r'(?:0?\.010*|1(?:\.0*)?[eE]-0*2)[fFlL]?')
LABELS = ('a rounding to the cent', 'a rounding of money', 'the tax formula', 'a sum of money', 'a share of money')

KEYWORDS = frozenset('''
    return case else new delete throw co_return co_yield goto sizeof alignof typeid if while for switch
    do using namespace typedef operator public private protected template typename class struct enum
    const constexpr static inline virtual explicit mutable volatile override final noexcept'''.split())
BUILTIN_TYPES = frozenset({'int', 'char', 'void', 'bool', 'double', 'float', 'auto', 'long', 'short', 'unsigned'})
TOKEN = re.compile(r'(?P<num>\.?\d(?:[\w.\']|[eEpP][-+])*)|(?P<id>[A-Za-z_]\w*(?:\s*::\s*~?[A-Za-z_]\w*)*)'
                   r'|(?P<op>->\*?|\+\+|--|<<=|>>=|[-+*/%&|^!=<>]=|&&|\|\||<<|>>|::|[^\s\w])')
ARITHMETIC = frozenset({'+', '-', '*', '/', '+=', '-=', '*=', '/='})
OPENS = {'(': ')', '[': ']', '{': '}'}
CLOSES = {v: k for k, v in OPENS.items()}
IDENTIFIER = re.compile(r'[A-Za-z_]\w*')


@functools.lru_cache(maxsize=None)
def words(name):
    """The words of a name, small: m_totalBefore -> ('total', 'before')."""
    name = re.sub(r'^(?:[msgk]_|k(?=[A-Z]))', '', name.split('::')[-1])
    return tuple(part.lower() for part in re.findall(r'[A-Z]+(?![a-z])|[A-Z]?[a-z]+|\d+', name))


@functools.lru_cache(maxsize=None)
def name_kind(name):
    """'money', 'rate' or None, by the name's head."""
    parts = list(words(name))
    if len(parts) > 1 and parts[0] in ASKING_WORDS:
        return None  # isCash(), hasDiscount(), setTotal(), formatPrice(): no figure
    while len(parts) > 1 and parts[-1] in KEEPING_WORDS:
        parts.pop()
    if parts and parts[-1] in MONEY_WORDS:
        return 'money'
    if parts and parts[-1] in RATE_WORDS:
        return 'rate'
    return None


# A declaration: a type (qualifiers, template arguments) and the name after it.
DECLARATION = re.compile(r'(?<![\w.>:])((?:unsigned\s+|signed\s+|long\s+)*[A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*'
                         r'(?:\s*<[^;{}()<>]*(?:<[^;{}()<>]*>[^;{}()<>]*)*>)?)'
                         r'((?:\s*const)?(?:\s*[*&]+\s*|\s+)(?:const\s+)?)([A-Za-z_]\w*)\s*(?=[=;,(){\[]|:(?!:))')


def declared_kind(written, between, name):
    """The kind of a name declared with a type (as written) and what stands between them
    ("*", "&", " const "): 'money', 'rate', None (the name decides) or 'other'."""
    if '*' in between:
        return 'other'
    if written in MONEY_TYPES:
        return 'money'
    if written in NEUTRAL_TYPES:
        return name_kind(name)
    if written in WHOLE_TYPES and words(name)[-1:] == ('cents',):
        return 'money'
    return 'other'


def written_type(text):
    """A declaration's type as read: spaces made plain, std::optional<T> read as T."""
    if '::' in text or ' ' in text or '\n' in text:
        text = re.sub(r'\s*::\s*', '::', re.sub(r'\s+', ' ', text))
    wrapped = re.fullmatch(r'(?:std::)?optional\s*<\s*(.+?)\s*>', text)
    return wrapped.group(1) if wrapped else text  # an optional figure is the figure


def declarations(code):
    """{name: [(position, kind, type)]}: every declaration of a scope's code, in order."""
    found = {}
    for match in DECLARATION.finditer(code):
        written, name = written_type(match.group(1)), match.group(3)
        if written in KEYWORDS or name in KEYWORDS or written.split('::')[-1] in KEYWORDS:
            continue
        found.setdefault(name, []).append((match.start(3), declared_kind(written, match.group(2), name), written))
    return found


# The type before a name that it declares (read on the text before the name).
DECLARING = re.compile(DECLARATION.pattern.split('([A-Za-z_]\\w*)\\s*(?=')[0] + r'\Z')


def declarations_of(code, name):
    """[(position, kind, type)]: the declarations of one name in a file's code, in order."""
    found, at = [], code.find(name)
    while at >= 0:
        end = at + len(name)
        if (at == 0 or not (code[at - 1].isalnum() or code[at - 1] == '_')) and \
                re.match(r'[^\w]|\Z', code[end:end + 1] or '') and re.match(r'\s*(?:[=;,(){\[]|:(?!:))', code[end:]):
            match = DECLARING.search(code, max(0, at - 160), at)
            if match:
                written = written_type(match.group(1))
                if not (written in KEYWORDS or written.split('::')[-1] in KEYWORDS):
                    found.append((at, declared_kind(written, match.group(2), name), written))
        at = code.find(name, end)
    return found


def flattened(code, first, last):
    """code[first:last] with what its brackets hold blanked (the outer brackets and the line
    breaks kept): one scope's declarations, without parameters, bodies or nested classes."""
    out, depth, at = [], 0, first
    for match in re.compile(r'[(){}]').finditer(code, first, last):
        piece = code[at:match.start()]
        out.append(piece if depth == 0 else re.sub(r'[^\n]', ' ', piece))
        if match.group() in '({':
            out.append(match.group() if depth == 0 else ' ')
            depth += 1
        else:
            depth = max(depth - 1, 0)
            out.append(match.group() if depth == 0 else ' ')
        at = match.end()
    piece = code[at:last]
    out.append(piece if depth == 0 else re.sub(r'[^\n]', ' ', piece))
    return ''.join(out)


def closing(code, opening):
    """The index of the brace that closes the one at `opening`."""
    depth = 0
    for match in re.compile(r'[{}]').finditer(code, opening):
        depth += 1 if match.group() == '{' else -1
        if depth == 0:
            return match.start()
    return len(code)


TYPED_MEMBER = re.compile(r'\b(?:FineAmount::Fine|Fine|Money::Cents|Cents)\s+([A-Za-z_]\w*)\s*[;={(]')
SCOPE = re.compile(r'\b(class|struct|namespace)\s+([A-Za-z_]\w*)\b[^;{}()]*\{')


class Tree:
    """What the headers of a tree of src/ say of the kinds of names, read when asked: the
    members of each class and the money functions of the namespaces of src/models/ and
    src/utils/ ("Money::cents", "FineAmount::of", ...)."""

    def __init__(self, files, code_of):
        self.files, self.code_of = files, code_of
        self.homes = {}  # class name -> the headers that define it
        for path, text in files.items():
            if path.endswith('.h'):
                for match in re.finditer(r'\b(?:class|struct)\s+([A-Za-z_]\w*)\b[^;{}()]*\{', text):
                    self.homes.setdefault(match.group(1), set()).add(path)
        self.classes = {}
        self._qualified = None
        # The members declared with a money type, whatever their names: where one is
        # named, its statement is read.
        self.typed = set()
        for path, text in files.items():
            if path.endswith('.h') and ('Fine' in text or 'Cents' in text):
                self.typed.update(TYPED_MEMBER.findall(text))

    def scopes(self, path):
        code = self.code_of(path)
        for match in SCOPE.finditer(code):
            body = match.end() - 1
            kinds = declarations(flattened(code, body + 1, closing(code, body)))
            yield match.group(1), match.group(2), {name: found[-1][1:] for name, found in kinds.items()}

    @property
    def qualified(self):
        if self._qualified is None:
            self._qualified = set()
            for path, text in self.files.items():
                if path.split('/')[0] in ('models', 'utils') and path.endswith('.h') and 'namespace' in text:
                    self._qualified |= {f'{name}::{member}' for what, name, kinds in self.scopes(path)
                                        if what == 'namespace'
                                        for member, (kind, _) in kinds.items() if kind == 'money'}
        return self._qualified

    def member(self, owner, name):
        """(kind, type) of a member of the class `owner` (as written), or None when the class
        or the member is not known."""
        if not owner:
            return None
        owner = owner.split('::')[-1].split('<')[0].strip()
        if owner not in self.classes:
            self.classes[owner] = {}
            for path in sorted(self.homes.get(owner, ())):
                for what, found, kinds in self.scopes(path):
                    if what != 'namespace' and found == owner:
                        self.classes[owner].update(kinds)
        return self.classes[owner].get(name)


class Reader:
    """The kinds of the operands of one piece of a file's code (its tokens)."""

    def __init__(self, code, base, own, beside, tree, held=frozenset()):
        self.texts, self.kinds, self.starts, self.pairs = [], [], [], []
        stack = []
        for match in TOKEN.finditer(code):
            kind = match.lastgroup
            text = match.group(kind)
            if kind == 'id' and (' ' in text or '\n' in text):
                text = re.sub(r'\s+', '', text)
            index = len(self.texts)
            self.pairs.append(None)
            if text in OPENS:
                stack.append(index)
            elif text in CLOSES:
                while stack and self.texts[stack[-1]] != CLOSES[text]:
                    stack.pop()
                if stack:
                    opening = stack.pop()
                    self.pairs[opening], self.pairs[index] = index, opening
            self.texts.append(text)
            self.kinds.append(kind)
            self.starts.append(base + match.start())
        self.own, self.beside, self.tree, self.held = own, beside, tree, held

    def declared(self, name, at):
        """The declaration of a name that holds at a position: the last one before it in the
        file, else one in the header beside it, else one after it (a member)."""
        own = self.own(name)
        found = [entry for entry in own if entry[0] < at] or self.beside(name) or own
        return found[-1] if found else None

    def kind_of_name(self, name, at):
        if '::' in name:
            return 'money' if name in self.tree.qualified else name_kind(name)
        entry = self.declared(name, at)
        if entry:
            if entry[1] is None and name in self.held:
                return 'money'
            return None if entry[1] == 'other' else entry[1]
        return name_kind(name)

    def member(self, owner, name):
        """(kind, type) of a member: by its class where the owner's type is known, else by
        the name."""
        known = self.tree.member(owner, name)
        if known:
            return (None if known[0] == 'other' else known[0]), known[1]
        return name_kind(name), None

    def group_kind(self, first, last):
        """The strongest kind among the operands of tokens first..last at their own level:
        'money', 'rate' or None."""
        kinds, i = set(), first
        while i <= last:
            if self.kinds[i] == 'id' or self.texts[i] == '(':
                end, kind = self.forward(i)
                kinds.add(kind)
                i = max(end, i) + 1
            else:
                i += 1
        return 'money' if 'money' in kinds else 'rate' if 'rate' in kinds else None

    def forward(self, i):
        """(its last token, its kind) of the operand that starts at token i."""
        texts, count = self.texts, len(self.texts)
        while i < count and texts[i] in ('-', '+', '!', '~', '*', '&'):
            i += 1
        if i >= count:
            return count - 1, None
        if texts[i] == '(' and self.pairs[i] is not None:
            end = self.pairs[i]
            if end == i + 2 and self.kinds[i + 1] == 'id' and end + 1 < count and \
                    (self.kinds[end + 1] != 'op' or texts[end + 1] == '('):
                return self.forward(end + 1)  # a cast: (double)total
            return self.after_group(end, self.group_kind(i + 1, end - 1))
        if self.kinds[i] != 'id':
            return i, None
        if texts[i].endswith('_cast') and i + 1 < count and texts[i + 1] == '<':
            j = i + 1
            while j < count and texts[j] not in ('>', ';'):
                j += 1
            if j + 1 < count and texts[j + 1] == '(' and self.pairs[j + 1] is not None:
                close = self.pairs[j + 1]
                return self.after_group(close, self.group_kind(j + 2, close - 1))
        return self.chain(i)

    def chain(self, i, kind=None, owner=None, member=False):
        """A name and what follows it (calls, subscripts, members): the last name decides."""
        texts, count = self.texts, len(self.texts)
        if member:
            kind, owner = self.member(owner, texts[i])
        else:
            entry = self.declared(texts[i], self.starts[i]) if '::' not in texts[i] else None
            owner = entry[2] if entry else None
            kind = self.kind_of_name(texts[i], self.starts[i])
        end = i
        while end + 1 < count:
            nxt = texts[end + 1]
            if nxt == '(' and self.pairs[end + 1] is not None and self.kinds[end] == 'id':
                called = texts[end]
                if end > i and called in KEEPING_MEMBERS:
                    pass
                elif called in HANDING_ON or called.split('::')[-1] in HANDING_ON:
                    kind = self.group_kind(end + 2, self.pairs[end + 1] - 1)
                owner, end = None, self.pairs[end + 1]
            elif nxt in OPENS and self.pairs[end + 1] is not None:
                owner, end = None, self.pairs[end + 1]
            elif nxt in ('.', '->') and end + 2 < count and self.kinds[end + 2] == 'id':
                end += 2
                if texts[end] not in KEEPING_MEMBERS or kind is None:
                    kind, owner = self.member(owner, texts[end])
            else:
                break
        return end, kind

    def after_group(self, end, kind):
        """A group and what may follow it: (a + b).value()."""
        if end + 2 < len(self.texts) and self.texts[end + 1] in ('.', '->') and self.kinds[end + 2] == 'id':
            return self.chain(end + 2, member=True)
        return end, kind

    def back(self, i):
        """The kind of the operand that ends at token i."""
        texts, start = self.texts, i
        while start >= 0:
            if texts[start] in CLOSES and self.pairs[start] is not None:
                start = self.pairs[start]
                if start > 0 and self.kinds[start - 1] == 'id':
                    start -= 1
                elif start > 0 and texts[start - 1] == '>':
                    j = start - 1  # static_cast<double>(x)
                    while j > 0 and texts[j] != '<':
                        j -= 1
                    if j > 0 and texts[j - 1].endswith('_cast'):
                        start = j - 1
            if start > 1 and texts[start - 1] in ('.', '->'):
                start -= 2
                continue
            break
        return self.forward(max(start, 0))[1]

    def expression_kind(self, first, last):
        """The kind of tokens first..last read as operands joined by + - * /: 'money' when
        one is; None for anything else (a comparison, a choice, a call's arguments)."""
        kinds, i = set(), first
        while i <= last:
            end, kind = self.forward(i)
            kinds.add(kind)
            if end + 1 <= last and self.texts[end + 1] not in ARITHMETIC:
                return None
            i = end + 2
        return 'money' if 'money' in kinds else None

    def cents_scale(self, first, last):
        """Whether tokens first..last scale a figure to cents: "* 100", "/ 0.01", "* 1e2"."""
        texts, kinds = self.texts, self.kinds
        return any(kinds[i + 1] == 'num' and ((texts[i] == '*' and HUNDRED.fullmatch(texts[i + 1]))
                                              or (texts[i] == '/' and HUNDREDTH.fullmatch(texts[i + 1])))
                   for i in range(first, last))

    def scaled_back(self, after):
        """Whether what follows a call scales it back from cents: "/ 100", "* 0.01"."""
        if after + 1 < len(self.texts) and self.kinds[after + 1] == 'num':
            op, value = self.texts[after], self.texts[after + 1]
            return (op == '/' and bool(HUNDRED.fullmatch(value))) or (op == '*' and bool(HUNDREDTH.fullmatch(value)))
        return False

    def pointer_declared(self, i):
        """Whether the star or the ampersand at token i declares a pointer or a reference:
        "QLabel *total = ...", "const char *value :", "QLabel *&value)"."""
        texts, kinds = self.texts, self.kinds
        before = texts[i - 1]
        if kinds[i - 1] != 'id' or not (before[:1].isupper() or before in BUILTIN_TYPES or '::' in before):
            return False
        if i > 1 and texts[i - 2] in ('.', '->'):
            return False
        j = i + 1
        while j < len(texts) and texts[j] in ('*', '&', '&&', 'const'):
            j += 1
        return j + 1 < len(texts) and kinds[j] == 'id' and texts[j + 1] in ('=', ';', ',', ')', '{', '(', '[', ':')

    def problems(self):
        """{token index: label} of the money worked in these tokens."""
        texts, kinds, pairs = self.texts, self.kinds, self.pairs
        found = {}
        for i, text in enumerate(texts):
            if kinds[i] == 'id' and i + 1 < len(texts) and texts[i + 1] == '(' and pairs[i + 1] is not None \
                    and not (i > 0 and texts[i - 1] in ('.', '->')):
                close = pairs[i + 1]
                if text in MONEY_ROUNDING:
                    found[i] = 'a rounding of money'
                elif ROUNDING_CALLS.fullmatch(text):
                    inner = self.group_kind(i + 2, close - 1)
                    if self.cents_scale(i + 2, close - 1) and (self.scaled_back(close + 1) or inner == 'money'):
                        found[i] = 'a rounding to the cent'
                    elif inner == 'money':
                        found[i] = 'a rounding of money'
            if kinds[i] != 'op' or text not in ARITHMETIC or i == 0:
                continue
            before = texts[i - 1]
            if not (kinds[i - 1] in ('id', 'num') or before in (')', ']')) or before in KEYWORDS:
                continue  # a sign, a dereference, an address
            if text in ('*', '&') and self.pointer_declared(i):
                continue
            left, right = self.back(i - 1), self.forward(i + 1)[1]
            if 'money' not in (left, right):
                continue
            if 'rate' in (left, right):
                found[i] = 'the tax formula'
            elif text in ('+', '-', '+=', '-='):
                found[i] = 'a sum of money'
            else:
                found[i] = 'a share of money'
        return found


STATEMENT_END = re.compile(r'[;{}]')
# A figure declared and given its value: "const double v = sale.total;".
HOLDING = re.compile(r'\b(?:double|float|qreal|auto)\s*&?\s+(?:const\s+)?([A-Za-z_]\w*)\s*=\s*([^;{}]+);')


def money_problems(code, tree, beside_code=''):
    """The money worked in a file's code (its comments and literals blanked): [(line,
    what)], one a line with the first label of LABELS it earns. `beside_code` is the code
    of the header beside a source (its class's members), `tree` the Tree of src/."""
    own = functools.lru_cache(maxsize=None)(lambda name: declarations_of(code, name))
    beside = functools.lru_cache(maxsize=None)(lambda name: declarations_of(beside_code, name) if beside_code else [])
    # A figure declared with no type of money and no money name that is given money
    # ("const double v = sale.total;", "auto due = m_total - paid;") holds money.
    held = set()
    for match in HOLDING.finditer(code):
        name, given = match.group(1), match.group(2)
        if name_kind(name) is None and any(name_kind(word) == 'money' or word in held or word in tree.typed
                                           or word in ('Money', 'FineAmount') for word in IDENTIFIER.findall(given)):
            reader = Reader(given, 0, own, beside, tree, held)
            if reader.texts and reader.expression_kind(0, len(reader.texts) - 1) == 'money':
                held.add(name)
    # Only the statements that name money or a rounding are read, each on its own; a
    # figure of a money type may have any name: then every statement is.
    if re.search(r'\b(?:Fine|Cents)\b', code):
        starts = [match.start() for match in re.finditer(r'[^;{}\s][^;{}]*', code)]
    else:
        starts = []
        for name in set(IDENTIFIER.findall(code)):
            if name_kind(name) == 'money' or name in held or name in tree.typed or ROUNDING_CALLS.fullmatch(name) \
                    or name == 'rounded':
                at = code.find(name)
                while at >= 0:
                    starts.append(at)
                    at = code.find(name, at + len(name))
        starts.sort()
    spans = []
    for at in starts:
        start = max(code.rfind(';', 0, at), code.rfind('{', 0, at), code.rfind('}', 0, at)) + 1
        if spans and start < spans[-1][1]:
            continue
        end = STATEMENT_END.search(code, at)
        spans.append((start, end.start() if end else len(code)))
    hits = {}
    for start, end in spans:
        piece = code[start:end]
        if not re.search(r'[-+*/](?!>)|\(', piece):
            continue
        reader = Reader(piece, start, own, beside, tree, held)
        for index, label in reader.problems().items():
            line = code.count('\n', 0, reader.starts[index]) + 1
            if line not in hits or LABELS.index(label) < LABELS.index(hits[line]):
                hits[line] = label
    return sorted(hits.items())
