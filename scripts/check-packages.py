#!/usr/bin/python3
"""Fails when a program or file that the scripts or the build use comes from a
Debian package that scripts/packages.txt neither lists nor pulls in.

A provisioned machine keeps every package it ever installed, so a build that
passes here proves nothing about a fresh one: this check asks dpkg who owns
each thing used and whether the list reaches that package.

What is checked:
- the tools the build names (compilers, windres, widl of both toolchains),
  the skin's interpreter, Pillow and font, GoogleTest's sources, the Wine
  loaders, and the emulator where it is registered;
- every command at a command position in the shell scripts;
- every absolute /bin or /usr/bin path named in the sources.
Packages that every Debian system has (Essential or Priority required) count
as present.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = os.path.join(ROOT, "scripts", "packages.txt")
# A fresh machine's commands come from these folders; anything found only
# elsewhere (/usr/local, a version manager's shims) is not a Debian package.
SYSTEM_PATH = ["/usr/sbin", "/usr/bin", "/sbin", "/bin"]


def run(*cmd):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout


def listed_packages():
    names = []
    with open(LIST) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words:
                names.append(words[0])
    return names


def base(name):
    return name.split(":", 1)[0]


def installed(name):
    return "install ok installed" in run("dpkg-query", "-W", "-f=${Status}", name)


def closure(names):
    """The listed packages that are installed and everything they depend on."""
    roots = [n for n in names if installed(n)]
    out = run("apt-cache", "depends", "--recurse", "--installed", "--no-recommends", "--no-suggests",
              "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances", *roots)
    have = {base(n) for n in roots}
    for line in out.splitlines():
        if line and not line[0].isspace() and not line.startswith("<"):
            have.add(base(line.strip()))
    # What every Debian system has.
    for line in run("dpkg-query", "-W", "-f=${Package} ${Essential} ${Priority}\n").splitlines():
        pkg, essential, priority = (line.split() + ["", ""])[:3]
        if essential == "yes" or priority == "required":
            have.add(pkg)
    return have


def which(cmd):
    for d in SYSTEM_PATH:
        p = os.path.join(d, cmd)
        if os.path.isfile(p) and os.access(p, os.X_OK):
            return p
    return None


def source_files():
    """The project's files, without build trees (which hold Wine prefixes)."""
    found = []
    for d, dirs, files in os.walk(ROOT):
        if d == ROOT:
            dirs[:] = [x for x in dirs if not x.startswith("build") and x != ".git"]
        dirs[:] = [x for x in dirs if x != "__pycache__"]
        found.extend(os.path.join(d, f) for f in files)
    return sorted(found)


def shell_scripts(files):
    return [f for f in files if f.endswith(".sh") or f.endswith("/.ci/run")]


HEREDOC = re.compile(r"<<-?\s*(['\"]?)(\w+)\1")
SPLIT = re.compile(r"\|\||&&|[;|&`(){}]|\$\(|\bthen\b|\bdo\b|\belse\b|\bif\b|\bwhile\b|\buntil\b|!")
PREFIXES = {"exec", "command", "nohup", "time", "env", "xargs"}
ARGS_AFTER = {"timeout"}  # prefix commands that take one more word first
BUILTINS = set(run("bash", "-c", "compgen -b; compgen -k").split())


def commands_in(path, functions):
    """(command, where) for each word at a command position."""
    lines = open(path, encoding="utf-8", errors="replace").read().splitlines()
    skip_to = None
    for no, line in enumerate(lines, 1):
        if skip_to is not None:
            if line.strip() == skip_to:
                skip_to = None
            continue
        m = HEREDOC.search(line)
        if m:
            skip_to = m.group(2)
        # Comments: a # at the start of a word, outside ${#...} and $#.
        code = re.sub(r"(^|\s)#.*$", "", line)
        # A case label is no command.
        code = re.sub(r"^\s*[^\s()]+\)", "", code)
        # Quoted text is not a command position.
        code = re.sub(r"'[^']*'", "''", code)
        code = re.sub(r'"(\\.|[^"\\])*"', '""', code)
        for seg in SPLIT.split(code):
            words = seg.split()
            while words and (re.match(r"^\w+=", words[0]) or words[0] in PREFIXES):
                words.pop(0)
            if words and words[0] in ARGS_AFTER:
                words = words[2:]
            if not words:
                continue
            w = words[0]
            if w in functions or w in BUILTINS or not re.fullmatch(r"[A-Za-z0-9_.+/-]+", w):
                continue
            yield w, "%s:%d" % (os.path.relpath(path, ROOT), no)


def functions_in(scripts):
    names = set()
    for s in scripts:
        for m in re.finditer(r"^\s*(?:function\s+)?([A-Za-z_][\w-]*)\s*\(\)", open(s).read(), re.M):
            names.add(m.group(1))
    return names


def toolchain_tools():
    """The build's own tools, for both targets."""
    common = open(os.path.join(ROOT, "cmake", "mingw-common.cmake")).read()
    triples = []
    for f in ("mingw-i686.cmake", "mingw-x86_64.cmake"):
        m = re.search(r"set\(PRISMEL_TRIPLE\s+(\S+)\)", open(os.path.join(ROOT, "cmake", f)).read())
        triples.append(m.group(1))
    tools = []
    for t in triples:
        for m in re.finditer(r"set\(CMAKE_\w+_COMPILER\s+\$\{PRISMEL_TRIPLE\}(\S+)\)", common):
            tools.append(t + m.group(1))
        tools.append(t + "-widl")
    return tools


def things_used():
    """(path, what it is, where it is used)."""
    used = []

    def add(path, what, where):
        used.append((path, what, where))

    for tool in toolchain_tools():
        add(which(tool), tool, "cmake/mingw-common.cmake")
    add("/usr/bin/python3", "python3", "cmake/Skin.cmake")
    pil = run("/usr/bin/python3", "-c", "import PIL; print(PIL.__file__)").strip()
    add(pil or None, "Pillow (python3's PIL)", "app/res/generate_skin.py")
    add("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "the skin's font", "cmake/Skin.cmake")
    add("/usr/src/googletest/CMakeLists.txt", "GoogleTest's sources", "cmake/Dependencies.cmake")
    add("/usr/lib/wine/wine64", "Wine's 64-bit loader", "scripts/wine-env.sh")
    add("/usr/lib/wine/wine", "Wine's 32-bit loader", "scripts/wine-env.sh")
    add("/usr/bin/xz", "xz, for TinyXML's .tar.xz", "scripts/fetch-tinyxml.sh")
    # Registered by the set-up where the kernel runs no 32-bit code.
    if os.path.exists("/proc/sys/fs/binfmt_misc/prismel-i386") and os.path.exists("/usr/bin/qemu-i386"):
        add("/usr/bin/qemu-i386", "the i386 emulator", "scripts/setup.sh")

    files = source_files()
    scripts = shell_scripts(files)
    functions = functions_in(scripts)
    for s in scripts:
        for cmd, where in commands_in(s, functions):
            path = cmd if cmd.startswith("/") else which(cmd)
            if path and os.path.isfile(path):
                add(path, cmd, where)
    for f in files:
        if f.endswith(".md") or not os.path.isfile(f):
            continue
        text = open(f, encoding="utf-8", errors="replace").read()
        for m in re.finditer(r"(?<![\w.$}/-])((?:/usr)?/s?bin/[A-Za-z0-9_.+-]+)", text):
            if os.path.isfile(m.group(1)):
                add(m.group(1), m.group(1), os.path.relpath(f, ROOT))
    return used


def owners(paths):
    """Path -> owning packages, as dpkg knows them (merged /usr included)."""
    variants = {}
    for p in paths:
        cands = [p, os.path.realpath(p)]
        for c in list(cands):
            if c.startswith("/usr/"):
                cands.append(c[4:])
            else:
                cands.append("/usr" + c)
        variants[p] = list(dict.fromkeys(cands))
    allc = sorted({c for cs in variants.values() for c in cs})
    owned = {}
    for line in run("dpkg", "-S", *allc).splitlines():
        if line.startswith("diversion "):
            continue
        pkgs, _, path = line.rpartition(": ")
        owned.setdefault(path, set()).update(base(p.strip()) for p in pkgs.split(","))
    return {p: set().union(*(owned.get(c, set()) for c in cs)) for p, cs in variants.items()}


def main():
    listed = listed_packages()
    have = closure(listed)
    used = things_used()
    paths = sorted({p for p, _, _ in used if p})
    own = owners(paths)
    problems = []
    seen = set()
    for path, what, where in used:
        if not path:
            problems.append("%s (used in %s) is not on this machine" % (what, where))
            continue
        if path in seen:
            continue
        seen.add(path)
        pkgs = own.get(path, set())
        if not pkgs:
            problems.append("%s (%s, used in %s) comes from no Debian package" % (what, path, where))
        elif not pkgs & have:
            problems.append("%s (%s, used in %s) comes from package %s, which scripts/packages.txt "
                            "neither lists nor pulls in" % (what, path, where, " or ".join(sorted(pkgs))))
    if problems:
        for p in problems:
            print("check-packages: " + p, file=sys.stderr)
        return 1
    print("check-packages: %d programs and files used, all from the listed packages" % len(seen))
    return 0


if __name__ == "__main__":
    sys.exit(main())
