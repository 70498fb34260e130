#!/usr/bin/env python3
"""Each program's --help and its man page name the same options, and every
man page renders without a warning.

    help_man_test.py BUILD_DIR MAN_DIR
"""
import os
import re
import subprocess
import sys

build, man_dir = sys.argv[1], sys.argv[2]

# program in the build folder, its page, and how its help is asked for
PROGRAMS = [
    ("lokator", "lokator.1"),
    ("lokator-seite", "lokator-seite.1"),
    ("lokator-liste", "lokator-liste.1"),
    ("lokator-karte", "lokator-karte.1"),
    ("lokator-daten", "lokator-daten.1"),
    ("msort", "lokator-msort.1"),
]
OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][A-Za-z0-9-]*)")
failures = []


def help_text(program):
    run = subprocess.run([os.path.join(build, program), "--help"], capture_output=True, env=dict(os.environ, LC_ALL="C"))
    if run.returncode != 0:
        failures.append(f"{program} --help exits {run.returncode}")
    # lokator's console is code page 437; the others write UTF-8.
    return run.stdout.decode("cp437" if program == "lokator" else "utf-8")


def help_options(program, text):
    """The options of the usage lines and of the option list."""
    if program == "lokator":
        # Its usage is the fixed text of the old program: keywords, not
        # dashes, and no word of --help and --version, which it answers.
        syntax = text.splitlines()[0].split()[3:]
        return {word.strip("[]") for word in syntax} | {"--help", "--version"}
    found = set()
    in_usage = False
    for line in text.splitlines():
        if line.startswith(("Aufruf:", "Usage:")):
            in_usage = True
        elif not line.startswith(" "):
            in_usage = False
        if in_usage or re.match(r"\s+-", line):
            found.update(OPTION.findall(line))
    return found


def roff_words(line):
    """A font macro's line as the reader sees it: alternating macros join
    their arguments, .B and .I put blanks between them."""
    macro, _, rest = line.partition(" ")
    args = re.findall(r'"([^"]*)"|(\S+)', rest)
    args = [a or b for a, b in args]
    joined = " ".join(args) if macro in (".B", ".I") else "".join(args)
    joined = re.sub(r"\\f[BIRP]", "", joined).replace("\\c", "").replace("\\-", "-")
    return joined


def man_options(program, page):
    """The heads of the entries of the OPTIONS section."""
    lines = open(page, encoding="utf-8").read().splitlines()
    found = set()
    section = None
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            section = line[4:].strip().strip('"')
        elif section == "OPTIONS" and line.startswith((".TP", ".TQ")) and i + 1 < len(lines):
            head = roff_words(lines[i + 1])
            if program == "lokator":
                found.add(head.replace(" ", ""))
            else:
                found.update(OPTION.findall(head))
    return found


for program, page in PROGRAMS:
    in_help = help_options(program, help_text(program))
    in_man = man_options(program, os.path.join(man_dir, page))
    for option in sorted(in_help - in_man):
        failures.append(f"{program}: {option} is in --help but not in the OPTIONS of {page}")
    for option in sorted(in_man - in_help):
        failures.append(f"{program}: {option} is in the OPTIONS of {page} but not in --help")
    if not in_help:
        failures.append(f"{program}: no option found in --help")

for page in sorted(os.listdir(man_dir)):
    run = subprocess.run(["groff", "-ww", "-man", "-Tutf8", "-z", os.path.join(man_dir, page)],
                         capture_output=True, text=True)
    if run.returncode != 0 or run.stderr:
        failures.append(f"{page} does not render cleanly: {run.stderr.strip()}")

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
print("help and man pages agree" if not failures else f"{len(failures)} disagreements")
sys.exit(1 if failures else 0)
