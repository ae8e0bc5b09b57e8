#!/usr/bin/env python3
"""Checks nerix's database files.

    python3 tools/check_database.py [files...]

Default: data/LIB/wateq4f.dat alone, then with the four add-on files appended in the program's order.
For each database, and again after the nitrogen rewrite with each of the eight switch combinations:
- every reaction balances in elements and charge (species names are read as formulas);
- every species a reaction uses is defined, every master species is defined;
- definitions that occur twice are listed (a later one replaces the earlier one).
Exits non-zero on an error.
"""
import itertools
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dbtools as db  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIB = os.path.join(ROOT, "data", "LIB")
SEP = "\n" + "#" * 47 + "\n"


def append(base_text, ext_path):
    with open(ext_path, encoding="latin-1") as f:
        ext = f.read()
    return base_text + SEP + "#  extension from " + ext_path + SEP + ext + SEP


def nitrogen_rewrite(text, no_no2, no_n2, no_nh4):
    """The program's nitrogen rewrite, line by line, as the database preparation performs it."""
    out = []
    m_no2 = m_n2 = m_nh4 = None
    triggers = [
        (no_no2, (" HNO2",), "\tH+ + Nitrite- = HNitrite \n"),
        (no_no2, ("Ag+ + 2NO2-",), "\tAg+ + 2Nitrite- = Ag(Nitrite)2-\n"),
        (no_n2, ("N2(g)",), "Nzero2(g)\n"),
        (no_n2, ("N2 = N2",), "\tNzero2 = Nzero2 \n"),
        (no_nh4, ("NH4+", "= NH3"), "\tAmmH+ = Amm + H+\n"),
        (no_nh4, (" NH4SO4-",), "\tAmmH+ + SO4-2 = AmmHSO4-\n"),
        (no_nh4, ("NH3(g)",), "Amm(g)\n"),
        (no_nh4, ("NH3 = NH3",), "\tAmm = Amm \n"),
        (no_nh4, (" Cr(NH3)6+3",), "Cr(OH)2+ + 6AmmH+ = CrAmm6+3 + 4H+ + 2H2O\n"),
        (no_nh4, (" Cr(NH3)5OH+2",), "Cr(OH)2+ + 5AmmH+ = CrAmm5OH+2 + 4H+ + H2O\n"),
        (no_nh4, (" Cr(NH3)4(OH)2+",), "Cr(OH)2+ + 4AmmH+ = CrAmm4(OH)2+ + 4H+\n"),
        (no_nh4, ("(NH4)2CrO4", "CrO4-2"), "(AmmH)2CrO4 = CrO4-2 + 2AmmH+\n"),
        (no_nh4, ("(NH4)2(UO2)",), "(AmmH)2(UO2)2(PO4)2 = 2AmmH+ + 2UO2+2 + 2PO4-3\n"),
        (no_nh4, ("MgNH4PO4:6H2O",), "MgAmmHPO4:6H2O = Mg+2 + AmmH+ + PO4-3 + 6 H2O\n"),
        (no_nh4, (" NH4VO3",), "AmmHVO3 + 2H+ = AmmH+ + VO2+ + H2O\n"),
        (no_nh4, ("NH4X",), "\tAmmH+ + X- = AmmHX\n"),
        (no_nh4, (" NH4Fe(Cyanide)6-3",), "AmmH+ + Fe+2 + 6Cyanide- = AmmHFe(Cyanide)6-3\n"),
        (no_nh4, (" NH5Fe(Cyanide)6-2",), "AmmH+ + H+ + Fe+2 + 6Cyanide- = AmmH2Fe(Cyanide)6-2\n"),
        (no_nh4, (" (NH4)2FeCyanide6-2",), "2AmmH+ + Fe+2 + 6Cyanide- = (AmmH)2FeCyanide6-2\n"),
    ]
    for n, line in enumerate(text.split("\n"), 1):
        if "#NO2 " in line:
            m_no2 = n
        elif "#N2 " in line:
            m_n2 = n
        elif "#NH4 " in line:
            m_nh4 = n
        if no_no2 and "N(+3)" in line:
            out.append("Nitrite  Nitrite-  0.0  N      14.0067\n")
        elif no_n2 and "N(0)" in line:
            out.append("Nzero    Nzero2    0.0  Nzero  14.0067\n")
        elif no_nh4 and "N(-3)" in line:
            out.append("Amm      AmmH+     0.0  AmmH   18.0\n")
        elif (no_no2 and m_no2 and 0 < n - m_no2 <= 3) or (no_n2 and m_n2 and 0 < n - m_n2 <= 4) \
                or (no_nh4 and m_nh4 and 0 < n - m_nh4 <= 3):
            out.append("# " + line + "\n")
        elif no_no2 and m_no2 and n - m_no2 == 4:
            out.append("\n#Nitrite primary master species\n\tNitrite- = Nitrite- \n\tlog_k  0.0          \n"
                       "\t-dw 1.91e-09      \n\n")
        elif no_n2 and m_n2 and n - m_n2 == 5:
            out.append("\n#Nzero2 primary master species\n\tNzero2 = Nzero2 \n\tlog_k  0.0      \n"
                       "\t-dw 1.96e-09  \n\n")
        elif no_nh4 and m_nh4 and n - m_nh4 == 4:
            out.append("\n#AmmH+ primary master species\n\tAmmH+ = AmmH+  \n\tlog_k  0.0     \n"
                       "\t-dw 1.98e-09 \n\n")
        else:
            for on, trig, repl in triggers:
                if on and all(t in line for t in trig):
                    out.append(repl)
                    break
            else:
                out.append(line + "\n")
    return "".join(out)


class Checker:
    def __init__(self, label):
        self.label = label
        self.errors = []
        self.notes = []

    def err(self, msg):
        self.errors.append(f"{self.label}: {msg}")

    def check_text(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".dat", delete=False, encoding="latin-1") as f:
            f.write(text)
            path = f.name
        try:
            data = db.read_database(path, warn=lambda m: self.err(m.split(":", 1)[1]))
        finally:
            os.unlink(path)
        return self.check_data(data)

    def check_data(self, data):
        elements = set()
        masters = {}
        for f in data["SOLUTION_MASTER_SPECIES"]:
            name = db.norm_valence(f[0])
            if name in masters and masters[name] != f[1]:
                self.notes.append(f"master species of {name} redefined: {masters[name]} -> {f[1]}")
            masters[name] = f[1]
            elements.add(db.base_element(f[0]))
        elements.discard("E")
        defined = {}
        for e in data["SOLUTION_SPECIES"]:
            sp = db.species_of(e.reaction)
            if sp in defined:
                self.notes.append(f"species defined twice: {sp}")
            defined[sp] = e
        for f in data["EXCHANGE_MASTER_SPECIES"]:
            elements.add(f[0])
        for f in data["SURFACE_MASTER_SPECIES"]:
            elements.add(f[0])
        xdefined = {db.species_of(e.reaction): e for e in data["EXCHANGE_SPECIES"]}
        sdefined = {db.species_of(e.reaction): e for e in data["SURFACE_SPECIES"]}
        for el, m in masters.items():
            if el in ("E",) or el == "Alkalinity":
                continue
            if m not in defined:
                self.err(f"master species {m} of {el} is not defined")
        for f in data["EXCHANGE_MASTER_SPECIES"]:
            if f[1] not in xdefined:
                self.err(f"exchange master species {f[1]} is not defined")
        for f in data["SURFACE_MASTER_SPECIES"]:
            if f[1] not in sdefined:
                self.err(f"surface master species {f[1]} is not defined")

        def composition(name):
            if name == "e-":
                return {}, -1.0
            z, body = db.charge_of(name)
            return db.parse_formula(body, elements), z

        def balance(where, left, right, known):
            tot = {}
            charge = 0.0
            for sign, side in ((1, left), (-1, right)):
                for c, name in side:
                    if known is not None and name not in known and name != "e-":
                        self.err(f"{where}: {name} is not defined")
                    try:
                        comp, z = composition(name)
                    except ValueError as ex:
                        self.err(f"{where}: {ex}")
                        return
                    for k, v in comp.items():
                        tot[k] = tot.get(k, 0.0) + sign * c * v
                    charge += sign * c * z
            bad = {k: v for k, v in tot.items() if abs(v) > 1e-6}
            if bad or abs(charge) > 1e-6:
                self.err(f"{where}: does not balance (elements {bad}, charge {charge:g})")

        for e in data["SOLUTION_SPECIES"]:
            left, right = db.parse_reaction(e.reaction)
            self.options(e, e.reaction)
            if e.option("no_check") is not None:
                mb = e.option("mass_balance")
                try:
                    if mb is None:
                        raise ValueError("-no_check without -mass_balance")
                    db.parse_formula(mb.split()[0].replace("(-2)", ""), elements)
                except ValueError as ex:
                    self.err(f"{e.reaction}: {ex}")
                for _, name in left + right:
                    if name not in defined and name != "e-":
                        self.err(f"{e.reaction}: {name} is not defined")
                continue
            balance(e.reaction, left, right, defined)
        for e in data["PHASES"]:
            left, right = db.parse_reaction(e.reaction)
            self.options(e, e.name)
            balance(f"phase {e.name}", left, right, None)
            for c, name in left[1:] + right:
                if name not in defined and name != "e-":
                    self.err(f"phase {e.name}: {name} is not defined")
        known_x = dict(defined)
        known_x.update(xdefined)
        for e in data["EXCHANGE_SPECIES"]:
            left, right = db.parse_reaction(e.reaction)
            balance(e.reaction, left, right, known_x)
        known_s = dict(defined)
        known_s.update(sdefined)
        for e in data["SURFACE_SPECIES"]:
            left, right = db.parse_reaction(e.reaction)
            balance(e.reaction, left, right, known_s)
        return elements, defined, data

    def options(self, e, where):
        if e.option("log_k") is None and e.option("analytic") is None:
            self.err(f"{where}: no log_k")


def main():
    args = sys.argv[1:]
    base = os.path.join(LIB, "wateq4f.dat")
    sets = []
    if args:
        sets.append(("given files", args))
    else:
        sets.append(("base", [base]))
        addons = [os.path.join(LIB, n) for n in ("a_add.dat", "a_met.dat", "a_org.dat", "a_ree.dat")]
        present = [p for p in addons if os.path.exists(p)]
        if present:
            sets.append(("base + add-ons", [base] + present))
    failed = False
    for label, files in sets:
        with open(files[0], encoding="latin-1") as f:
            text = f.read()
        for p in files[1:]:
            text = append(text, p)
        for combo in itertools.product((False, True), repeat=3):
            tag = label + " [noNO2=%d noN2=%d noNH4=%d]" % combo
            c = Checker(tag)
            c.check_text(nitrogen_rewrite(text, *combo) if any(combo) else text)
            if combo == (False, False, False):
                for n in sorted(set(c.notes)):
                    print(f"{label}: note: {n}")
            for e in c.errors:
                print(e)
            failed |= bool(c.errors)
        print(f"{label}: checked")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
