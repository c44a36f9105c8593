#!/usr/bin/env python3
"""scripts/check-layout.py on made-up source trees: a sound tree passes, and each kind of
breach fails naming the file and the include that breaks the rule (and nothing else)."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-layout.py')

# One file or more in every layer, each including only its own layer or lower ones; two
# modules that include the router and a control of src/widgets that both use.
SOUND = {
    'utils/money.h': '#pragma once\n#include <QString>\n#include <utility>\n',
    'l10n/s.h': '#include "utils/money.h"\n',
    'models/item.h': '#include "l10n/s.h"\n#include "utils/money.h"\n',
    'documents/invoice.h': '#include "models/item.h"\n',
    'services/store.h': '#include "documents/invoice.h"\n#include <nlohmann/json.hpp>\n',
    'services/helpers/item_helper.h': '#include "services/store.h"\n',
    'services/helpers/item_helper.cpp': '#include "item_helper.h"\n',
    'providers/app_provider.h': '#include "services/helpers/item_helper.h"\n',
    'widgets/button.h': '#include "providers/app_provider.h"\n// #include "screens/router.h" (a comment)\n',
    'widgets/button.cpp': '#include "widgets/button.h"\n',
    'screens/router.h': '#include "widgets/button.h"\n',
    'screens/router.cpp': '#include "screens/router.h"\n',
    'screens/a/a_part.h': '#include "widgets/button.h"\n',
    'screens/a/a_screen.cpp': '#include "screens/a/a_part.h"\n#include "screens/router.h"\n',
    'screens/b/b_screen.cpp': '#include "screens/router.h"\n#include "widgets/button.h"\n',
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
        run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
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
            ({'utils/money.h': '#include "app/main_window.h"\n'},
             'src/utils/money.h: includes app/main_window.h (app above utils)'),
            ({'services/helpers/item_helper.h': '#include "services/store.h"\n#include "widgets/button.h"\n'},
             'src/services/helpers/item_helper.h: includes widgets/button.h (widgets above services)'),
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


if __name__ == '__main__':
    unittest.main()
