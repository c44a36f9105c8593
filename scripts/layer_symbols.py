"""The layers' uses, read from the compiler's own output: the symbols each object of a
layer's library defines and uses, as nm lists them (scripts/check-layout.py --build).

A declaration written anew passes the compiler and the include folders (a screen that
declares sqlite3_exec, a helper that declares Router::resolve, a module that declares
another module's function): what the object uses shows it all the same.

- no object of a layer other than the services uses a symbol of SQLite (sqlite3_*);
- no object of a layer uses a symbol that only a layer above its own defines, nor one that
  only another module of src/screens/ defines (the router and app/ are the program's
  shell: the modules may use the router, app/ every module, the router none);
- no object defines outright (not inline, not a template's copy) what another layer's
  library defines too: a member of a class of the services defined again in a screen
  would hand that screen the class's private parts.

The layers' libraries are the build's static libraries libsarvo_<target>.a; an object
compiled outside them (the check's own tests plant some) is read as one of its target's."""
import os
import re
import subprocess

LAYERS = ['utils', 'l10n', 'models', 'documents', 'services', 'providers', 'widgets', 'screens', 'app']
SERVICES = 'sarvo_services'
ROUTER = 'sarvo_screens_router'
# nm's kinds: uses (undefined, weak undefined), definitions of the whole program (the
# inline, template and weak copies too), and those that are one object's alone.
USED = set('Uvw')
DEFINED = set('BCDGRSTVWiu')
OUTRIGHT = set('BDGRST')
SQLITE = re.compile(r'sqlite3_\w+')


def place(target):
    """(rank, module) of a layer's target: the router ranks below the modules, app/ above;
    None for a target that is no layer's."""
    if not target.startswith('sarvo_'):
        return None
    name = target[len('sarvo_'):]
    if target == ROUTER:
        return LAYERS.index('screens') * 2, None
    if name.startswith('screens_'):
        return LAYERS.index('screens') * 2 + 1, name[len('screens_'):]
    if name in LAYERS:
        return LAYERS.index(name) * 2 + (name == 'app'), None
    return None


def expected(src):
    """The layers' targets of the tree `src`: one a layer, the router, one a module."""
    screens = os.path.join(src, 'screens')
    modules = sorted(name for name in os.listdir(screens) if os.path.isdir(os.path.join(screens, name)))
    return ([f'sarvo_{layer}' for layer in LAYERS if layer != 'screens'] + [ROUTER]
            + [f'sarvo_screens_{name}' for name in modules])


def libraries(build):
    """{target: [its static library]} of the layers' libraries the build made."""
    found = {}
    for name in sorted(os.listdir(build)):
        match = re.fullmatch(r'lib(sarvo_\w+)\.a', name)
        if match and place(match.group(1)):
            found[match.group(1)] = [os.path.join(build, name)]
    return found


def read(objects):
    """Each object's global symbols, as the objects name them (mangled: no spaces, exact):
    {target: [(object's label, name, kind)]} of the libraries and objects of `objects`
    ({target: [paths]}), read by one run of nm."""
    owner = {path: target for target, paths in objects.items() for path in paths}
    run = subprocess.run(['nm', '-A', '-P', '-g', '--no-sort'] + list(owner), capture_output=True, text=True)
    if run.returncode:
        raise RuntimeError(f'nm: {run.stderr.strip()}')
    found = {target: [] for target in objects}
    for line in run.stdout.splitlines():
        # "lib.a[member.o]: name kind [value size]", "plant.o: name kind [value size]"
        where, sep, rest = line.partition(': ')
        fields = rest.split()
        if not sep or len(fields) < 2:
            continue
        path, bracket, member = where.partition('[')
        if path in owner:
            found[owner[path]].append((member[:-1] if bracket else os.path.basename(path), fields[0], fields[1]))
    return found


def demangled(names):
    """{name: its C++ spelling} (c++filt)."""
    names = sorted(set(names))
    run = subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True, text=True)
    spelled = run.stdout.splitlines() if not run.returncode else []
    return dict(zip(names, spelled)) if len(spelled) == len(names) else {name: name for name in names}


def problems(objects):
    """What breaks a rule, one line each, for `objects` ({target: [libraries or objects]})."""
    by_target = read(objects)
    definers, outright = {}, {}
    for target, symbols in by_target.items():
        for _, name, kind in symbols:
            if kind in DEFINED:
                definers.setdefault(name, set()).add(target)
            if kind in OUTRIGHT:
                outright.setdefault(name, set()).add(target)

    def may_use(user, owner):
        (rank, mod), (their_rank, their_mod) = place(user), place(owner)
        return user == owner or their_rank < rank or (their_rank == rank and mod is None and their_mod is None)

    found = []  # (object, name, what follows the name)
    for target in sorted(by_target, key=place):
        for obj, name, kind in by_target[target]:
            where = f'{target} ({obj})'
            if kind in USED:
                owners = definers.get(name, set())
                if target != SERVICES and SQLITE.fullmatch(name):
                    found.append((f'{where}: uses', name, ' (SQLite is the services\' own: ask a helper '
                                  'operation or the row readers)'))
                elif owners and not any(may_use(target, owner) for owner in owners):
                    owner = min(owners, key=place)
                    why = ('another module\'s: share it below the screens'
                           if place(owner)[1] and place(target)[1] else 'a layer above its own')
                    found.append((f'{where}: uses', name, f', defined in {owner} ({why})'))
            elif kind in OUTRIGHT and len(outright[name]) > 1 and target != min(outright[name], key=place):
                found.append((f'{where}: defines', name, f', which {min(outright[name], key=place)} defines '
                              '(one definition: its own layer\'s)'))
    spelled = demangled(name for _, name, _ in found)
    return sorted({f'{head} {spelled[name]}{tail}' for head, name, tail in found})
