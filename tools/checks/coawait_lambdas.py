#!/usr/bin/env python3
"""Fails when a lambda is written inside a co_await expression.

GCC 12 destroys a lambda temporary of a co_await expression twice (with its captures: a captured
list or string is freed twice and the heap is corrupted later, far from the cause). Such a lambda
must be stored in a named variable first, or the work's future must be.

    coawait_lambdas.py ROOT   (scans ROOT/app, ROOT/server, ROOT/tests)
"""
import pathlib
import re
import sys

LAMBDA = re.compile(r"\[[^\[\]]*\]\s*(\([^()]*\))?\s*(mutable\s*)?(->\s*[\w:<>, ]+\s*)?\{")


def without_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def statement_at(text, start):
    """The text from start to the ';' that ends the statement (braces balanced)."""
    end = start
    while True:
        end = text.find(";", end + 1)
        if end < 0:
            return text[start:]
        chunk = text[start:end]
        if chunk.count("{") <= chunk.count("}") and chunk.count("(") <= chunk.count(")"):
            return chunk


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    found = []
    for folder in ("app", "server", "tests"):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or "build" in path.parts:
                continue
            text = without_comments(path.read_text(errors="ignore"))
            for match in re.finditer(r"\bco_await\b", text):
                statement = statement_at(text, match.start())
                if LAMBDA.search(statement):
                    line = text.count("\n", 0, match.start()) + 1
                    found.append(f"{path.relative_to(root)}:{line}: {' '.join(statement.split())[:120]}")
    for item in found:
        print(item)
    if found:
        print("A lambda inside a co_await expression: store it (or its future) in a named variable first.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
