#!/usr/bin/env python3
"""Checks the screens' folder rule: src/screens/ holds only the router and one folder per
module; a file of src/widgets/ is used by two modules or more (the program's own shell,
src/app/ and the router, counts as one more user). Prints what breaks the rule; exits 1 then."""
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
include = re.compile(r'#include "([^"]+)"')

users = {}  # header (relative to src) -> files (relative to src) that include it
sources = []
for folder, _, names in os.walk(root):
    for name in names:
        if name.endswith(('.h', '.cpp')):
            path = os.path.relpath(os.path.join(folder, name), root)
            sources.append(path)
            with open(os.path.join(root, path), encoding='utf-8') as text:
                for header in include.findall(text.read()):
                    users.setdefault(header, set()).add(path)

def stem(path):
    return path.rsplit('.', 1)[0]

def owners(path, seen):
    """The modules that use `path`, through the widgets that use it."""
    if path.startswith('screens/') and path.count('/') >= 2:
        return {path.split('/')[1]}
    if path.startswith('app/') or stem(path) == 'screens/router':
        return {'app'}
    if not path.startswith('widgets/'):
        return {path.split('/')[0]}
    found = set()
    for user in users.get(stem(path) + '.h', ()):
        if stem(user) != stem(path) and user not in seen:
            found |= owners(user, seen | {user})
    return found

problems = []
for path in sorted(sources):
    if path.startswith('screens/') and path.count('/') == 1 and stem(path) != 'screens/router':
        problems.append(f'{path}: directly under src/screens/ (only the router lives there)')
for path in sorted(p for p in sources if p.startswith('widgets/') and p.endswith('.h')):
    modules = owners(path, {path})
    if len(modules) < 2:
        problems.append(f'src/{path}: used by {", ".join(sorted(modules)) or "nothing"} only')
print('\n'.join(problems) if problems else 'ok')
sys.exit(1 if problems else 0)
