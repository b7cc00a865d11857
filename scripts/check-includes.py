#!/usr/bin/env python3
"""Lists each module's includes and fails on a forbidden one.

The module graph is read from the top-level CMakeLists.txt, where it is
declared once:

  zw_engine_module(<name> [DEPS <module>...] [HEADERS <top-level header>...] [LIBS ...])
  zw_game_folder(<name> [DEPS <folder>...])

Rules:
  - An engine module (engine/src/<m>) includes public headers of itself and
    of the modules it declares, and private headers ("<m>/x.h") of itself only.
    A public header engine/<sub>/x.h belongs to module <sub>; a top-level
    engine/x.h belongs to the module listing it under HEADERS, else to core.
  - A game folder includes any public engine header, itself and the game
    folders it declares. Nobody outside the engine includes engine/src.
  - app/, bench/ and tests/ see public engine headers and game folders only
    (and benchmarks the test support under tests/, to start the server);
    the tests of engine module <m> (tests/engine/<m>) see the public headers
    of <m> and what it depends on, and the private headers of <m>.
  - The reference server (server/) includes its own headers and, of the
    game, only the row records and their integrity tag (SERVER_SHARED);
    tests/support and tests/server may include server headers.
  - Both graphs are acyclic.

Usage: check-includes.py [--list]   (--list prints each module's includes)
Exit status 1 on a forbidden include or a cycle.
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
KEYWORDS = ("DEPS", "HEADERS", "LIBS")
SERVER_SHARED = ("online/change_id.h", "online/row_json.h", "online/highscore_data_model.h",
                 "online/friend_data_model.h")


def parse_declarations(text, command):
    decls = {}
    for m in re.finditer(r"^\s*" + command + r"\(([^)]*)\)", text, re.M):
        tokens = m.group(1).split()
        if not tokens:
            continue
        name, fields, key = tokens[0], {k: [] for k in KEYWORDS}, None
        for t in tokens[1:]:
            if t in KEYWORDS:
                key = t
            elif key:
                fields[key].append(t)
        decls[name] = fields
    return decls


def closure(graph, start):
    seen, todo = set(), list(graph.get(start, []))
    while todo:
        n = todo.pop()
        if n not in seen:
            seen.add(n)
            todo.extend(graph.get(n, []))
    return seen


def find_cycle(graph):
    state = {}

    def visit(n, path):
        state[n] = 1
        for d in graph.get(n, []):
            if state.get(d) == 1:
                return path + [n, d]
            if d not in state:
                found = visit(d, path + [n])
                if found:
                    return found
        state[n] = 2
        return None

    for n in graph:
        if n not in state:
            found = visit(n, [])
            if found:
                return found
    return None


def source_files(folder):
    base = os.path.join(ROOT, folder)
    for dirpath, _, files in os.walk(base):
        for f in sorted(files):
            if f.endswith(SOURCE_EXT):
                yield os.path.relpath(os.path.join(dirpath, f), ROOT)


def includes(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    for m in INCLUDE_RE.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        yield line, m.group(1)


def main():
    listing = "--list" in sys.argv[1:]
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        cmake = f.read()
    engine = parse_declarations(cmake, "zw_engine_module")
    game = parse_declarations(cmake, "zw_game_folder")
    engine_deps = {m: d["DEPS"] for m, d in engine.items()}
    game_deps = {g: d["DEPS"] for g, d in game.items()}
    header_owner = {h: m for m, d in engine.items() for h in d["HEADERS"]}
    errors = []

    for kind, graph in (("engine module", engine_deps), ("game folder", game_deps)):
        for n, deps in graph.items():
            for d in deps:
                if d not in graph:
                    errors.append(f"CMakeLists.txt: {kind} {n} depends on undeclared {d}")
        cycle = find_cycle(graph)
        if cycle:
            errors.append(f"CMakeLists.txt: {kind} cycle: {' -> '.join(cycle)}")

    def public_module(inc):
        """The engine module owning public header inc ("engine/..."), or None."""
        parts = inc.split("/")
        if parts[0] != "engine" or len(parts) < 2 or parts[1] == "src":
            return None
        if len(parts) == 2:
            return header_owner.get(parts[1], "core")
        return parts[1] if parts[1] in engine else None

    def resolves(path, inc, roots):
        here = os.path.dirname(path)
        return any(os.path.isfile(os.path.join(ROOT, r, inc)) for r in [here] + roots)

    def check(path, allowed_public, own_private, game_allowed, extra_roots, server=False):
        """allowed_public: engine modules whose public headers may be used (None: any)."""
        used = set()
        for line, inc in includes(path):
            where = f"{path}:{line}: \"{inc}\""
            first = inc.split("/")[0]
            if server and first == "server" and os.path.isfile(os.path.join(ROOT, inc)):
                used.add("server")
                continue
            if inc.startswith("engine/src/") or inc.startswith("engine/include/"):
                errors.append(f"{where}: include public engine headers as engine/..., never engine/src")
                continue
            if os.path.isfile(os.path.join(ROOT, os.path.dirname(path), inc)):
                continue  # beside the including file
            if any(os.path.isfile(os.path.join(ROOT, r, inc)) for r in extra_roots):
                continue  # a test or benchmark support header
            mod = public_module(inc)
            if mod is not None:
                if not os.path.isfile(os.path.join(ROOT, "engine/include", inc)):
                    errors.append(f"{where}: no such public engine header")
                elif allowed_public is not None and mod not in allowed_public:
                    errors.append(f"{where}: module {mod} is not a declared dependency")
                used.add("engine:" + mod)
                continue
            if own_private and first == own_private and os.path.isfile(os.path.join(ROOT, "engine/src", inc)):
                used.add("private:" + first)
                continue
            if first in game and os.path.isfile(os.path.join(ROOT, inc)):
                if game_allowed is not None and first not in game_allowed:
                    errors.append(f"{where}: game folder {first} is not a declared dependency")
                used.add("game:" + first)
                continue
            if os.path.isfile(os.path.join(ROOT, "engine/src", inc)):
                errors.append(f"{where}: private engine header")
            else:
                errors.append(f"{where}: not found among the allowed include roots")
        return used

    report = []
    for m, deps in engine_deps.items():
        used = set()
        for path in source_files(f"engine/src/{m}"):
            used |= check(path, {m} | set(deps), m, set(), [])
        report.append((f"engine/src/{m}", deps, used))
        test_public = {m} | closure(engine_deps, m)
        tused = set()
        for path in source_files(f"tests/engine/{m}"):
            tused |= check(path, test_public, m, set(), ["tests"])
        if tused:
            report.append((f"tests/engine/{m}", sorted(test_public), tused))
    for g, deps in game_deps.items():
        used = set()
        for path in source_files(g):
            used |= check(path, None, None, {g} | set(deps), [])
        report.append((g, deps, used))
    for folder, roots in (("app", []), ("bench", ["bench", "tests"]), ("tests/support", ["tests"])):
        used = set()
        for path in source_files(folder):
            used |= check(path, None, None, None, roots, server=folder == "tests/support")
        report.append((folder, ["(any)"], used))
    used = set()
    for path in source_files("server"):
        for line, inc in includes(path):
            if inc.startswith("server/") and os.path.isfile(os.path.join(ROOT, inc)):
                used.add("server")
            elif inc in SERVER_SHARED:
                used.add("rows:" + inc)
            else:
                errors.append(f"{path}:{line}: \"{inc}\": the server shares only the row records with the game")
    report.append(("server", ["rows"], used))
    used = set()
    for path in source_files("tests/server"):
        for line, inc in includes(path):
            ok = (inc in SERVER_SHARED or (inc.startswith("server/") and os.path.isfile(os.path.join(ROOT, inc)))
                  or os.path.isfile(os.path.join(ROOT, "tests", inc))
                  or os.path.isfile(os.path.join(ROOT, "tests/server", inc)))
            if not ok:
                errors.append(f"{path}:{line}: \"{inc}\": server tests use the server, the rows and test support only")
            used.add(inc.split("/")[0])
    report.append(("tests/server", ["server", "rows", "support"], used))
    for g in list(game_deps) + ["app"]:
        used = set()
        for path in source_files(f"tests/{g}"):
            used |= check(path, None, None, None, ["tests"])
        if used:
            report.append((f"tests/{g}", ["(any)"], used))
    for entry in sorted(os.listdir(os.path.join(ROOT, "tests", "engine"))):
        if os.path.isdir(os.path.join(ROOT, "tests", "engine", entry)) and entry not in engine:
            errors.append(f"tests/engine/{entry}: no engine module of that name")

    if listing:
        for name, deps, used in report:
            print(f"{name} (declares: {' '.join(deps) or '-'})")
            print("    includes: " + (" ".join(sorted(used)) or "-"))
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f"check-includes: {len(errors)} forbidden include(s) or declaration fault(s)", file=sys.stderr)
        return 1
    print("check-includes: every include is allowed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
