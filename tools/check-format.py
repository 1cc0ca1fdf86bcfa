#!/usr/bin/env python3
"""Checks that the C++ lines changed since a base commit are formatted as .clang-format says,
with Debian 12's clang-format-14. Only changed lines are looked at, so nothing is reformatted
wholesale; a line moved unchanged (a file renamed or split, a block moved to another file)
counts as unchanged. On a failure it prints the changes clang-format would make.

    tools/check-format.py [base [commit]]

The working tree is checked, or the commit when one is given. The base is by default the merge base with main, or the previous commit when HEAD is on
main. Run it through `bash tools/dev.sh format [base]`, which installs clang-format-14.
"""
import difflib
import os
import re
import subprocess
import sys
from collections import defaultdict

CLANG_FORMAT = 'clang-format-14'
SOURCES = ('*.h', '*.cpp')


def git(*args):
    return subprocess.run(['git', *args], check=True, capture_output=True, text=True).stdout


def try_git(*args):
    try:
        return git(*args).strip()
    except subprocess.CalledProcessError:
        return ''


def base_commit(given):
    if given:
        return git('rev-parse', '--verify', given + '^{commit}').strip()
    merge_base = try_git('merge-base', 'HEAD', 'main')
    if merge_base and merge_base != try_git('rev-parse', 'HEAD'):
        return merge_base
    return try_git('rev-parse', '-q', '--verify', 'HEAD~1^{commit}')


def changed_lines(base, commit):
    """{path: [line numbers]} of the lines added since base whose text was not there before."""
    diff = git('diff', '-U0', '--no-color', '--no-ext-diff', '-M', base, *([commit] if commit else []), '--', *SOURCES)
    added = []  # (path, line, text)
    removed = set()
    path, line = None, 0
    for text in diff.splitlines():
        if text.startswith('+++ '):
            path = None if text == '+++ /dev/null' else text[len('+++ b/'):]
        elif text.startswith('--- '):
            continue
        elif text.startswith('@@'):
            line = int(re.match(r'@@ -\S+ \+(\d+)', text).group(1))
        elif text.startswith('+') and path:
            added.append((path, line, text[1:]))
            line += 1
        elif text.startswith('-'):
            removed.add(text[1:])
    lines = defaultdict(list)
    for path, number, text in added:
        if text not in removed:
            lines[path].append(number)
    return lines


def ranges(numbers):
    numbers = sorted(numbers)
    start = end = numbers[0]
    for n in numbers[1:]:
        if n != end + 1:
            yield start, end
            start = n
        end = n
    yield start, end


def main():
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    base = base_commit(sys.argv[1] if len(sys.argv) > 1 else '')
    commit = sys.argv[2] if len(sys.argv) > 2 else ''
    if not base:
        print('check-format: no earlier commit to compare with; nothing checked')
        return 0
    short = git('rev-parse', '--short', base).strip()
    failed = False
    for path, numbers in sorted(changed_lines(base, commit).items()):
        if commit:
            original = git('show', '%s:%s' % (commit, path))
        else:
            with open(path, encoding='utf-8') as f:
                original = f.read()
        args = [CLANG_FORMAT, '--style=file', '--assume-filename=' + path]
        args += ['--lines=%d:%d' % r for r in ranges(numbers)]
        formatted = subprocess.run(args, input=original, check=True, capture_output=True, text=True).stdout
        if formatted != original:
            failed = True
            sys.stdout.writelines(difflib.unified_diff(original.splitlines(True), formatted.splitlines(True),
                                                       'a/' + path, 'b/' + path))
    if failed:
        print('check-format: lines changed since %s are not formatted as .clang-format says (above)' % short)
        return 1
    print('check-format: the lines changed since %s are formatted' % short)
    return 0


if __name__ == '__main__':
    sys.exit(main())
