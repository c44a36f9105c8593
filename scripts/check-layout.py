#!/usr/bin/env python3
"""Checks the layout of src/ (or of the folder given as the one argument):

- every folder of src/ is a layer, and a file includes only files of its own layer or of
  the layers below it: utils < l10n < models < documents < services < providers < widgets
  < screens < app;
- src/screens/ holds only the router and one folder per module, and a module's files include
  no file of another module (every module may include the router; the router includes no
  module);
- a file of src/widgets/ is used by two modules or more (the program's own shell, src/app/
  and the router, counts as one more user).

Prints what breaks a rule, one line each; exits 1 then, 0 with "ok" otherwise."""
import os
import re
import sys

LAYERS = ['utils', 'l10n', 'models', 'documents', 'services', 'providers', 'widgets', 'screens', 'app']
RANK = {name: rank for rank, name in enumerate(LAYERS)}
ROUTER = 'screens/router'

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src'))
include = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([^">]+)[">]', re.M)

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
        if name.endswith(('.h', '.cpp')):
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

def owners(path, seen):
    """The modules that use `path`, through the widgets that use it."""
    if module(path):
        return {module(path)}
    if path.startswith('app/') or stem(path) == ROUTER:
        return {'app'}
    if not path.startswith('widgets/'):
        return {path.split('/')[0]}
    found = set()
    for user in users.get(stem(path) + '.h', ()):
        if stem(user) != stem(path) and user not in seen:
            found |= owners(user, seen | {user})
    return found

for path in sorted(sources):
    if '/' not in path:
        problems.append(f'src/{path}: outside every layer folder')
    elif path.startswith('screens/') and path.count('/') == 1 and stem(path) != ROUTER:
        problems.append(f'src/{path}: directly under src/screens/ (only the router lives there)')
for path in sorted(p for p in sources if p.startswith('widgets/') and p.endswith('.h')):
    modules = owners(path, {path})
    if len(modules) < 2:
        problems.append(f'src/{path}: used by {", ".join(sorted(modules)) or "nothing"} only')
print('\n'.join(problems) if problems else 'ok')
sys.exit(1 if problems else 0)
