#!/usr/bin/env python3
"""Checks the sources compiled in batches for names that leak into the next.

A batch (cmake/ZkBatches.cmake) is one generated unit that includes several
sources in turn, so whatever one source leaves behind at file scope is seen
by every source after it: a using-declaration or using-directive outside any
namespace, class or function can silently win an overload or a lookup in a
neighbour, and a macro left defined rewrites its neighbours' text. Each
source a batch of the build tree includes is checked for both:

  - `using X::Y;`, `using namespace X;` or `using enum X;` at file scope
    (inside `extern "C" { }` counts as file scope; `using Y = X;` is an
    alias, which a neighbour cannot pick up silently, and is allowed);
  - a `#define` with no `#undef` of the same name after it in the source.

A source that needs either is written with the names qualified, its macros
undefined at its end, or it is compiled on its own (the source property
SKIP_UNITY_BUILD_INCLUSION).

  check_batches.py --root DIR --build DIR   the check; exits 1 on any finding
                                            or when the build has no batches
  check_batches.py --self-test              shows on a small tree that both
                                            hazards are reported
"""
import argparse
import os
import re
import sys
import tempfile

BATCH_INCLUDE = re.compile(r'^#include "([^"]+)"\s*$')
DEFINE = re.compile(r'^\s*#\s*define\s+([A-Za-z_]\w*)')
UNDEF = re.compile(r'^\s*#\s*undef\s+([A-Za-z_]\w*)')
TOKEN = re.compile(r'[A-Za-z_]\w*|::|\S')


def batched_sources(build):
    """The sources the batches of a build tree include, by their path from
    the repository top, in order and each once."""
    seen = []
    for here, dirs, files in os.walk(build):
        dirs.sort()
        if os.path.basename(os.path.dirname(here)) != 'batches':
            continue
        for name in sorted(files):
            if not re.fullmatch(r'batch\d+\.cpp', name):
                continue
            with open(os.path.join(here, name), encoding='utf-8') as f:
                for line in f:
                    m = BATCH_INCLUDE.match(line)
                    if m and m.group(1) not in seen:
                        seen.append(m.group(1))
    return seen


def logical_lines(text):
    """The lines of a source with continuations joined, each with the number
    of its first physical line."""
    number, start, pending = 0, 0, ''
    for line in text.split('\n'):
        number += 1
        if not pending:
            start = number
        if line.endswith('\\'):
            pending += line[:-1] + ' '
            continue
        yield start, pending + line
        pending = ''
    if pending:
        yield start, pending


def code_tokens(text):
    """(line, token) of the code outside comments, literals and preprocessor
    lines."""
    out = []
    i, n, line = 0, len(text), 1
    at_line_start = True
    while i < n:
        c = text[i]
        if c == '\n':
            line += 1
            i += 1
            at_line_start = True
            continue
        if c in ' \t\r\f\v':
            i += 1
            continue
        if at_line_start and c == '#':
            # A preprocessor line, with its continuations.
            while i < n and text[i] != '\n':
                if text[i] == '\\' and i + 1 < n and text[i + 1] == '\n':
                    line += 1
                    i += 1
                i += 1
            continue
        at_line_start = False
        if text.startswith('//', i):
            while i < n and text[i] != '\n':
                i += 1
            continue
        if text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            line += text.count('\n', i, end)
            i = end
            continue
        m = re.match(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(', text[i:i + 40])
        if m:
            close = ')' + m.group(1) + '"'
            end = text.find(close, i + m.end())
            end = n if end < 0 else end + len(close)
            out.append((line, '""'))
            line += text.count('\n', i, end)
            i = end
            continue
        if c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append((line, '""' if c == '"' else "''"))
            i = j + 1
            continue
        if c.isdigit():
            m = re.match(r"[0-9][0-9A-Za-z_.']*", text[i:])
            out.append((line, m.group(0)))
            i += m.end()
            continue
        m = TOKEN.match(text, i)
        out.append((line, m.group(0)))
        i = m.end()
    return out


def file_scope_usings(text):
    """Lines of the using-declarations and -directives at file scope."""
    tokens = code_tokens(text)
    found = []
    # What each open brace opened: True for a block that keeps file scope
    # (extern "C" { }), False for anything else.
    opened = []
    for k, (line, tok) in enumerate(tokens):
        if tok == '{':
            linkage = k >= 2 and tokens[k - 2][1] == 'extern' and tokens[k - 1][1] == '""'
            opened.append(linkage)
        elif tok == '}':
            if opened:
                opened.pop()
        elif tok == 'using' and all(opened):
            following = [t for _, t in tokens[k + 1:k + 3]]
            alias = len(following) == 2 and re.fullmatch(r'[A-Za-z_]\w*', following[0]) and following[1] in ('=', '[')
            if not alias:
                found.append(line)
    return found


def defines_left(text):
    """(line, name) of each #define with no #undef of its name after it."""
    live = {}
    for number, line in logical_lines(text):
        m = DEFINE.match(line)
        if m:
            live[m.group(1)] = number
            continue
        m = UNDEF.match(line)
        if m:
            live.pop(m.group(1), None)
    return sorted((number, name) for name, number in live.items())


def check(root, build):
    sources = batched_sources(build)
    if not sources:
        return [f'{build}: no batches found (is ZK_BATCH off?)']
    problems = []
    for path in sources:
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            text = f.read()
        for line in file_scope_usings(text):
            problems.append(f'{path}:{line}: a using at file scope reaches the sources batched after it')
        for line, name in defines_left(text):
            problems.append(f'{path}:{line}: the macro {name} is still defined at the end of the source')
    return problems


def self_test():
    with tempfile.TemporaryDirectory() as top:
        root, build = os.path.join(top, 'src'), os.path.join(top, 'build')

        def write(rel, text):
            os.makedirs(os.path.dirname(rel), exist_ok=True)
            with open(rel, 'w', encoding='utf-8') as f:
                f.write(text)
        write(os.path.join(build, 'lib', 'batches', 'lib', 'batch0.cpp'),
              '// Generated\n#include "lib/Clean.cpp"\n#include "lib/Leaks.cpp"\n')
        write(os.path.join(root, 'lib', 'Clean.cpp'),
              '#include <string>\n'
              '#define ONE(x) \\\n  (x)\n'
              'using Text = std::string;\n'
              'template <class T> using List = T[];\n'
              'namespace {\nusing std::string;\nusing namespace std;\n}\n'
              'struct S : std::string {\n  using std::string::string;\n};\n'
              'void F() { using std::swap; }\n'
              '// using std::string;\n'
              'const char *t = "using std::string;";\n'
              'const char *r = R"(\nusing std::move;\n)";\n'
              '#undef ONE\n')
        write(os.path.join(root, 'lib', 'Leaks.cpp'),
              '#include <string>\n'
              '#define WAKE 1\n'
              'namespace lib {\n}\n'
              'using std::string;\n'
              'extern "C" {\nusing namespace std;\n}\n'
              'using enum Colour;\n'
              '#define GONE 2\n#undef GONE\n')
        write(os.path.join(root, 'lib', 'Apart.cpp'), 'using namespace std;\n')
        found = check(root, build)
        expected = [
            'lib/Leaks.cpp:5: a using at file scope reaches the sources batched after it',
            'lib/Leaks.cpp:7: a using at file scope reaches the sources batched after it',
            'lib/Leaks.cpp:9: a using at file scope reaches the sources batched after it',
            'lib/Leaks.cpp:2: the macro WAKE is still defined at the end of the source',
        ]
        assert found == expected, found
        assert check(root, os.path.join(top, 'nothing')) != [], 'a tree without batches passed'
    print('self-test: file-scope usings and macros left defined in a batched source are reported')
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root')
    parser.add_argument('--build')
    parser.add_argument('--self-test', action='store_true')
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if not args.root or not args.build:
        parser.error('--root and --build are needed')
    problems = check(args.root, args.build)
    for p in problems:
        print(p)
    print(f'batches: {len(problems)} finding(s) in batched sources')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
