#!/usr/bin/env python3
"""Generates core/sdata_tables.cpp and core/sdata_sizes.h from the data files beside this script.

The data files (tab-separated, the first line names the columns) hold the names, order and type codes
of the built-in tables together with the chemistry the program needs: formulas, element lists,
reactant names. Formula masses are computed here from the formulas with the element masses of
the element table (O from O(0)), so a mass is never typed twice. The gram formula weights by which
the engine reads a mass of an element are taken from the master species of the working database's
files (data/LIB: wateq4f.dat and its add-ons, in the order the working database joins them).

    python3 tools/sdata/gen_tables.py            # rewrites both files; writes nothing on an error
    python3 tools/sdata/gen_tables.py --check    # fails when a file is out of date

The number of rows of each table is written here once (SIZES): a data file with another number of
rows is an error, so that a row lost or doubled while editing a data file does not pass unseen. Adding
a row is the row in its data file and its table's number in SIZES; core/sdata.h, core/sdata.cpp and the
tests take the numbers from the generated core/sdata_sizes.h.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, "core", "sdata_tables.cpp")
SIZES_OUT = os.path.join(ROOT, "core", "sdata_sizes.h")

# The tables in part-type order (PartType of core/sdata.h): code and number of rows.
SIZES = [("CNS", 41), ("ELM", 171), ("PHS", 364), ("ION", 738), ("EXC", 35), ("REA", 400), ("SUR", 58)]


def read_tsv(name, ncols):
    rows = []
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        for k, line in enumerate(f):
            line = line.rstrip("\n")
            if k == 0 or not line:
                continue
            cols = line.split("\t")
            if len(cols) < ncols:
                cols += [""] * (ncols - len(cols))
            rows.append(cols[:ncols])
    return rows


# ---------------------------------------------------------------- element masses and formulas

ELEMENTS = read_tsv("elements.tsv", 5)  # name, nam2, mass, type, F1
ELEMENT_NAMES = [r[0] for r in ELEMENTS]
ATOM_MASS = {}
for r in ELEMENTS:
    if "(" not in r[0] and r[0] not in ATOM_MASS:
        ATOM_MASS[r[0]] = float(r[2])
ATOM_MASS["O"] = float(next(r[2] for r in ELEMENTS if r[0] == "O(0)"))
TOKENS = sorted(ATOM_MASS, key=len, reverse=True)

CHARGE_RE = re.compile(r"([+-]\d*)$")
STATE_RE = re.compile(r"\([a-z]+\)$")  # a state mark such as "(s)" or "(red)" adds no atoms


def strip_charge(formula):
    return CHARGE_RE.sub("", formula)


def parse_counts(formula):
    """Atom (or ligand-token) counts of a formula such as "Ca3(PO4)2", "KAl(SO4)2:12H2O" or
    "Fe8O8(OH)5.9(SO4)1.05". Tokens are the element-table names without a redox state, matched
    longest first, so "Formate" or "Cyanide" count as one token. Raises ValueError."""
    formula = STATE_RE.sub("", strip_charge(formula.strip()))
    total = {}
    for k, part in enumerate(formula.split(":")):
        coef = 1.0
        if k > 0:
            m = re.match(r"(\d+(?:\.\d+)?)", part)
            if m:
                coef = float(m.group(1))
                part = part[m.end():]
        counts, pos = _group(part, 0)
        if pos != len(part):
            raise ValueError(f"cannot read {formula!r} at {part[pos:]!r}")
        for a, n in counts.items():
            total[a] = total.get(a, 0.0) + n * coef
    return total


def _number(s, pos):
    m = re.match(r"\d+(?:\.\d+)?", s[pos:])
    if not m:
        return 1.0, pos
    return float(m.group(0)), pos + m.end()


def _group(s, pos):
    counts = {}
    while pos < len(s):
        c = s[pos]
        if c == "(":
            inner, pos = _group(s, pos + 1)
            if pos >= len(s) or s[pos] != ")":
                raise ValueError(f"unbalanced parenthesis in {s!r}")
            n, pos = _number(s, pos + 1)
            for a, v in inner.items():
                counts[a] = counts.get(a, 0.0) + v * n
        elif c == ")":
            return counts, pos
        else:
            tok = next((t for t in TOKENS if s.startswith(t, pos)), None)
            if tok is None:
                raise ValueError(f"unknown element at {s[pos:]!r}")
            n, pos = _number(s, pos + len(tok))
            counts[tok] = counts.get(tok, 0.0) + n
    return counts, pos


def formula_mass(formula):
    return sum(ATOM_MASS[a] * n for a, n in parse_counts(formula).items())


# ---------------------------------------------------------------- the working database's weights

DATABASE_FILES = ["wateq4f.dat", "a_add.dat", "a_met.dat", "a_org.dat", "a_ree.dat"]
SIGNED_STATE_RE = re.compile(r"\(\+(\d+)\)$")


def database_weights():
    """(name, gfw, gfw of element, alkalinity) of every SOLUTION_MASTER_SPECIES line of the working
    database's files, "(+n)" written "(n)"; a later line of a name replaces the earlier one, as the
    engine reads them. A gfw given as a formula is weighed with the elements' weights (the last
    column). The row "Alkalinity" gives the weight of an equivalent of alkalinity."""
    rows = {}
    for name in DATABASE_FILES:
        block = False
        with open(os.path.join(ROOT, "data", "LIB", name), encoding="latin-1") as f:
            for line in f:
                line = line.split("#")[0].rstrip()
                if not line.strip():
                    continue
                if not line[0].isspace() and re.fullmatch(r"[A-Z_]+", line.strip()):
                    block = line.strip() == "SOLUTION_MASTER_SPECIES"
                    continue
                w = line.split()
                if not block or len(w) < 4:
                    continue
                element = SIGNED_STATE_RE.sub(r"(\1)", w[0])
                rows[element] = [w[3], w[4] if len(w) > 4 else "", w[2]]
    weights = {}
    for element, (gfw, egfw, _) in rows.items():
        if "(" not in element and element != "Alkalinity":
            weights[element] = float(egfw) if egfw else float(gfw)
    out = []
    for element, (gfw, egfw, alk) in rows.items():
        try:
            g = float(gfw)
        except ValueError:
            g = sum(weights[a] * n for a, n in _counts_in(gfw).items())
        egfw = weights.get(element, 0.0) if "(" not in element and element != "Alkalinity" else 0.0
        out.append((element, g, egfw, float(alk)))
    return out


def _counts_in(formula):
    """Counts of a database's formula by its own element names (a capital and small letters)."""
    counts = {}
    for a, n in re.findall(r"([A-Z][a-z_]*)(\d*(?:\.\d+)?)", formula):
        counts[a] = counts.get(a, 0.0) + (float(n) if n else 1.0)
    return counts


# ---------------------------------------------------------------- C++ output

def cstr(text):
    out = []
    for ch in text:
        b = ch.encode("cp1252")
        for x in b:
            if x == 0x22:
                out.append('\\"')
            elif x == 0x5C:
                out.append("\\\\")
            elif 0x20 <= x < 0x7F:
                out.append(chr(x))
            else:
                out.append(f'\\{x:03o}')
    return '"' + "".join(out) + '"'


def num(x):
    x = float(x)
    if x == int(x) and abs(x) < 1e15:
        return f"{int(x)}"
    return repr(round(x, 6))


def emit(f, rows):
    for name, nam2, namE, mass, typ, f1 in rows:
        f.write(f"    {{{cstr(name)}, {cstr(nam2)}, {cstr(namE)}, {num(mass)}, {int(typ)}, {num(f1)}}},\n")


def reactant_groups():
    """The numbers of the ReactantGroup enumeration of core/sdata.h: the only types a reactant row takes."""
    with open(os.path.join(ROOT, "core", "sdata.h"), encoding="utf-8") as f:
        text = f.read()
    body = re.search(r"enum ReactantGroup[^{]*\{(.*?)\};", text, re.S).group(1)
    return {int(v): n for n, v in re.findall(r"(REA_\w+)\s*=\s*(-?\d+)", body)}


def build():
    errors = []
    groups = reactant_groups()

    cns = [(n, u, "", 0, t, 0) for n, u, t in read_tsv("constants.tsv", 3)]
    elm = [(n, a, "", m, t, v) for n, a, m, t, v in ELEMENTS]

    phs = []
    for name, nam2, typ, f1, mass, formula in read_tsv("phases.tsv", 6):
        namE = "Al F" if name == "AlF3" else ""
        if not mass:
            src = formula or (nam2.split(" = ")[0].split(" + ")[0] if typ == "2" else nam2)
            try:
                mass = formula_mass(src)
            except (ValueError, KeyError) as e:
                errors.append(f"phase {name}: {e}")
                mass = 0
        phs.append((name, nam2, namE, mass, typ, f1))

    ion = []
    for name, nam2, namE, typ in read_tsv("species.tsv", 4):
        try:
            mass = formula_mass(nam2)
        except (ValueError, KeyError) as e:
            errors.append(f"species {name}: {e}")
            mass = 0
        ion.append((name, nam2, namE, mass, typ, 0))

    exc = [(n, r, "", m, t, 0) for n, r, m, t in read_tsv("exchange.tsv", 4)]

    rea = []
    for name, typ, german, english in read_tsv("reactants.tsv", 4):
        if not typ.lstrip("-").isdigit() or int(typ) not in groups:
            errors.append(f"reactant {name}: type {typ!r} is no ReactantGroup of core/sdata.h "
                          f"({', '.join(f'{v} {n}' for v, n in sorted(groups.items()))})")
        if name.startswith("Reac_Phas_"):
            mass = 1
        else:
            try:
                mass = formula_mass(name)
            except (ValueError, KeyError) as e:
                errors.append(f"reactant {name}: {e}")
                mass = 0
        rea.append((name, german, english, mass, typ, 0))

    sur = [(n, n, "", m, 0, 0) for n, m in read_tsv("surface.tsv", 2)]

    tables = (cns, elm, phs, ion, exc, rea, sur)
    for rows, (code, n) in zip(tables, SIZES):
        if len(rows) != n:
            errors.append(f"table {code} has {len(rows)} rows in its data file, {n} in SIZES of gen_tables.py")
    return errors, tables, database_weights()


HEAD = "// Generated by tools/sdata/gen_tables.py from tools/sdata/*.tsv. Do not edit by hand.\n"


def render(tables, weights):
    import io
    f = io.StringIO()
    f.write(HEAD)
    f.write("// Texts are in code page 1252.\n")
    f.write('#include "sdata.h"\n\n')
    for (code, _), rows in zip(SIZES, tables):
        f.write(f"SDATA_ROW SDATA_{code}_ROWS[SDATA_{code}_COUNT] = {{\n")
        emit(f, rows)
        f.write("};\n\n")
    f.write("// The working database's master species: name, gram formula weight, gram weight of the element,\n"
            "// alkalinity of the master species.\n")
    f.write("const SDATA_GFW SDATA_GFW_ROWS[SDATA_GFW_COUNT] = {\n")
    for name, gfw, egfw, alk in weights:
        f.write(f"    {{{cstr(name)}, {repr(round(gfw, 6))}, {repr(round(egfw, 6))}, {repr(round(alk, 6))}}},\n")
    f.write("};\n")
    return f.getvalue()


def render_sizes(weights):
    lines = [HEAD, "// The number of rows of each built-in table (SIZES in the generator).\n", "#pragma once\n\n"]
    lines += [f"inline constexpr int SDATA_{code}_COUNT = {n};\n" for code, n in SIZES]
    lines.append(f"inline constexpr int SDATA_GFW_COUNT = {len(weights)};\n")
    return "".join(lines)


def main():
    errors, tables, weights = build()
    check = "--check" in sys.argv
    for e in errors:
        print("error:", e, file=sys.stderr)
    if errors:
        if not check:
            print("nothing written", file=sys.stderr)
        return 1
    outputs = [(OUT, render(tables, weights)), (SIZES_OUT, render_sizes(weights))]
    if check:
        stale = False
        for path, text in outputs:
            try:
                with open(path, encoding="latin-1") as f:
                    current = f.read()
            except FileNotFoundError:
                current = None
            if current != text:
                print(f"{os.path.relpath(path, ROOT)} is out of date", file=sys.stderr)
                stale = True
        return 1 if stale else 0
    for path, text in outputs:
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
