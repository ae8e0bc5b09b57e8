#!/usr/bin/env python3
"""Writes data/LIB/wateq4f.dat, nerix's default thermodynamic database.

The figures (reactions, log K, enthalpies, analytic expressions, activity parameters, formula
weights) are those of the WATEQ4F compilation; diffusion coefficients of charged species come from
the second reference compilation. Both are read from the reference folder given on the command line
(default ../shared/data/reference beside the repository); nothing but the figures is taken over.

    python3 tools/make_database.py [reference-folder] [output-file]

Layout of the written file:
- one block per keyword, entries separated by blank lines;
- every species is defined after the species its reaction uses;
- species whose reaction is balanced by an extra mass-balance formula (the polysulfides, which take
  up elemental sulfur) carry -no_check and -mass_balance;
- the three nitrogen states that the program can decouple (nitrite, dissolved N2, ammonium) carry the
  marker comments and the fixed line layout that the program's nitrogen rewrite expects.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dbtools as db  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def fmt_num(x):
    s = "%.10g" % x
    return s


def fmt_terms(terms):
    out = []
    for i, (c, name) in enumerate(terms):
        sign = "-" if c < 0 else "+"
        a = abs(c)
        coef = "" if a == 1 else fmt_num(a)
        t = coef + name
        if i == 0:
            out.append(("-" + t) if c < 0 else t)
        else:
            out.append(f"{sign} {t}")
    return " ".join(out)


def fmt_reaction(reaction):
    left, right = db.parse_reaction(reaction)
    return f"{fmt_terms(left)} = {fmt_terms(right)}"


def fmt_dh(value):
    w = value.split()
    unit = "kJ"
    if len(w) > 1:
        u = w[1].lower()
        unit = "kcal" if u.startswith("kcal") else "kJ"
    return f"{w[0]} {unit}"


def option_lines(entry, skip=()):
    lines = []
    for key in ("log_k", "delta_h", "analytic", "no_check", "mass_balance", "gamma", "dw"):
        if key in skip:
            continue
        v = entry.option(key)
        if v is None:
            continue
        if key == "delta_h":
            v = fmt_dh(v)
        if key == "analytic":
            lines.append("\t-analytic " + " ".join(v.split()))
        elif key == "gamma":
            lines.append("\t-gamma " + " ".join(v.split()[:2]))
        elif key == "no_check":
            lines.append("\t-no_check")
        elif key == "mass_balance":
            lines.append("\t-mass_balance " + v.split()[0])
        elif key == "dw":
            lines.append("\t-dw " + v.split()[0])
        else:
            lines.append(f"\t{key} {v}")
    return lines


def merge_options(entry):
    """Later options of the same key replace earlier ones (as the engine reads them)."""
    seen = {}
    for k, v in entry.options:
        seen[k] = v
    entry.options = list(seen.items())


def dw_table(path):
    data = db.read_database(path)
    table = {}
    for e in data["SOLUTION_SPECIES"]:
        v = e.option("dw")
        if v is None:
            continue
        sp = db.species_of(e.reaction)
        table[db.canonical(sp)] = v.split()[0]
    return table


# Marker layout: lines after the marker that the rewrite comments out, then the line it replaces.
NITROGEN = {
    "NO2-": ("#NO2 nitrite, secondary master species", "1.91e-09", False),
    "N2": ("#N2 dissolved nitrogen, secondary master species", "1.96e-09", True),
    "NH4+": ("#NH4 ammonium, secondary master species", "1.98e-09", False),
}


def reference_folder():
    for up in ("..", os.path.join("..", "..")):
        p = os.path.join(ROOT, up, "shared", "data", "reference")
        if os.path.isdir(p):
            return p
    sys.exit("reference folder not found; pass it as the first argument")


def main():
    ref = sys.argv[1] if len(sys.argv) > 1 else reference_folder()
    target = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "data", "LIB", "wateq4f.dat")
    notes = []
    data = db.read_database(os.path.join(ref, "wateq4f.dat"), warn=notes.append)
    dws = dw_table(os.path.join(ref, "phreeqc.dat"))

    # Species: later definitions replace earlier ones; unbalanced polysulfides are left out.
    species = {}
    order = []
    for e in data["SOLUTION_SPECIES"]:
        merge_options(e)
        sp = db.species_of(e.reaction)
        if sp in species:
            notes.append(f"second definition replaces the first: {sp}")
        else:
            order.append(sp)
        species[sp] = e

    # Each species after the species its reaction uses.
    written = []
    done = set()

    def visit(sp, path=()):
        if sp in done or sp not in species:
            return
        if sp in path:
            return
        left, right = db.parse_reaction(species[sp].reaction)
        for _, name in left + right[1:]:
            if name != sp:
                visit(name, path + (sp,))
        if sp not in done:
            done.add(sp)
            written.append(sp)

    for sp in order:
        visit(sp)

    out = []
    w = out.append
    w("# nerix default thermodynamic database")
    w("#")
    w("# Figures: WATEQ4F compilation (aqueous speciation, mineral solubilities, cation exchange on X,")
    w("# surface complexation on hydrous ferric oxide), diffusion coefficients of charged species for the")
    w("# specific conductance. Log K at 25 C; temperature dependence from -analytic where given, else")
    w("# from delta_h.")
    w("#")
    w("# The nitrogen states nitrite, dissolved nitrogen and ammonium can be decoupled from nitrate by")
    w("# the program before a run. Their master-species lines, their marked secondary-species entries")
    w("# and every reaction that uses them are laid out for that rewrite: change them only together.")
    w("#")
    w("# The file has no END line: the program appends its add-on files after it.")
    w("")
    w("SOLUTION_MASTER_SPECIES")
    w("#element    species     alk    gfw or formula   gfw of element")
    names = {db.canonical(sp): sp for sp in species}
    for f in data["SOLUTION_MASTER_SPECIES"]:
        el, master, alk = f[0], f[1], f[2]
        if master not in species and db.canonical(master) in names:
            master = names[db.canonical(master)]
        gfw = f[3] if len(f) > 3 else "0"
        egfw = f[4] if len(f) > 4 else ""
        w(f"{el:<12}{master:<12}{alk:<7}{gfw:<17}{egfw}".rstrip())
    w("")
    w("SOLUTION_SPECIES")
    for sp in written:
        e = species[sp]
        if sp in dws and db.charge_of(sp)[0] != 0 and e.option("dw") is None:
            e.set_option("dw", dws[sp])
        if sp in NITROGEN:
            marker, dw, extra = NITROGEN[sp]
            lines = option_lines(e, skip=("dw", "gamma", "analytic"))
            assert e.option("gamma") is None and e.option("analytic") is None, sp
            assert len(lines) == 2, (sp, lines)
            w("")
            w(marker)
            w("\t" + fmt_reaction(e.reaction))
            out.extend(lines)
            w("\t-dw " + dw)
            w("")
            if extra:
                w("")
            continue
        w("")
        w("\t" + fmt_reaction(e.reaction))
        out.extend(option_lines(e))

    w("")
    w("PHASES")
    phases = {}
    porder = []
    for e in data["PHASES"]:
        merge_options(e)
        if e.name in phases:
            notes.append(f"second phase definition replaces the first: {e.name}")
        else:
            porder.append(e.name)
        phases[e.name] = e
    for name in porder:
        e = phases[name]
        w("")
        w(name)
        w("\t" + fmt_reaction(e.reaction))
        out.extend(option_lines(e))

    w("")
    w("EXCHANGE_MASTER_SPECIES")
    for f in data["EXCHANGE_MASTER_SPECIES"]:
        w("\t" + " ".join(f))
    w("")
    w("EXCHANGE_SPECIES")
    for e in data["EXCHANGE_SPECIES"]:
        merge_options(e)
        w("")
        w("\t" + fmt_reaction(e.reaction))
        out.extend(option_lines(e))

    w("")
    w("SURFACE_MASTER_SPECIES")
    for f in data["SURFACE_MASTER_SPECIES"]:
        w("\t" + " ".join(f))
    w("")
    w("SURFACE_SPECIES")
    for e in data["SURFACE_SPECIES"]:
        merge_options(e)
        w("")
        w("\t" + fmt_reaction(e.reaction))
        out.extend(option_lines(e))
    w("")

    with open(target, "w", encoding="latin-1", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    for n in notes:
        print(n)
    print(f"wrote {target}: {len(written)} species, {len(porder)} phases")


if __name__ == "__main__":
    main()
