#!/usr/bin/env python3
"""Writes the add-on database files that the program can append to the default database:

  a_add.dat  additions to the elements of the default database: chlorine redox states, sulfite,
             thiosulfate and sulfite as independent components, cyanide, cyanate, nitrous acid,
             species and minerals of the default elements that the default data lacks, and the
             extension phases (names ending in "(e)");
  a_met.dat  metals the default data lacks: Cr, Co, Mo, Hg, Tl, Sn, Be, Sb, Zr with species and minerals;
  a_org.dat  organic-acid anions, amino acids and chelating agents with protonation constants and
             their main complexes;
  a_ree.dat  thorium.

Each file needs only the default database (data/LIB/wateq4f.dat) before it, so any selection of them
loads. Figures come from the reference compilations (MINTEQ v4 first, then LLNL), read from the
reference folder given on the command line; a few constants that neither holds are standard
values at 25 C, marked where they stand.

    python3 tools/make_addons.py [reference-folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dbtools as db  # noqa: E402
from make_database import fmt_reaction, fmt_dh, reference_folder, ROOT  # noqa: E402

LIB = os.path.join(ROOT, "data", "LIB")

# Nitrogen species may appear in an add-on only in the forms the nitrogen rewrite knows.
NITROGEN_SPECIES = {"NH4+", "NH3", "NO2-", "N2"}
NITROGEN_ALLOWED = {"Cr(NH3)6+3", "Cr(NH3)5OH+2", "Cr(NH3)4(OH)2+", "(NH4)2CrO4", "MgNH4PO4:6H2O",
                    "NH4Fe(Cyanide)6-3", "NH5Fe(Cyanide)6-2", "(NH4)2Fe(Cyanide)6-2"}
# Reaction lines that the nitrogen rewrite finds by a text of its own: that text follows as a comment.
NITROGEN_TAGS = {"(NH4)2Fe(Cyanide)6-2": "(NH4)2FeCyanide6-2"}

# Species written under the name the program uses for them.
RENAME = {
    "CrOH+2": "Cr(OH)+2", "CdCyanide+": "Cd(Cyanide)+",
}

# Minerals written under the name the program uses for them.
PHASE_RENAME = {
    "(NH4)2CrO4": "Amm2CrO4", "SnS": "Herzenbergite", "SnO2": "Cassiterite", "CaMoO4": "Powellite",
    "Sb(OH)3": "Sb(OH)3(s)", "Snmetal(wht)": "SnMetal", "Cr(OH)3(am)": "Cr(OH)3(a)", "Cr(OH)3": "Cr(OH)3(C)",
}
# Second names of one mineral in the program's table: (name, mineral it repeats).
PHASE_COPIES = [("Cr(OH)3(A)", "Cr(OH)3(a)")]

# Organic components of the reference data under the program's element names.
ORGANIC_NAMES = {"Propionate": "Propanate", "Tartarate": "L_tartrate"}
ORGANICS = ["Formate", "Acetate", "Propionate", "Butyrate", "Isobutyrate", "Valerate", "Isovalerate",
            "Tartarate", "Citrate", "Benzoate", "Phenylacetate", "Salicylate", "Phthalate",
            "Isophthalate", "Glycine", "Glutamate", "Nta", "Edta"]

# The extension phases: names, dissolution reactions and log K as the program's phase table has them.
EXTENSION_PHASES = [
    ("Chrysotile(e)", "Mg3Si2O5(OH)4 + 6H+ = 3Mg+2 + 2H4SiO4 + H2O", "32.2"),
    ("Sepiolite(e)", "Mg2Si3O7.5(OH):3H2O + 4H+ + 0.5H2O = 2Mg+2 + 3H4SiO4", "15.76"),
    ("Kerolite(e)", "Mg3Si4O10(OH)2:H2O + 6H+ + 3H2O = 3Mg+2 + 4H4SiO4", "25.79"),
    ("Tobermorite(e)", "(CaO)5(SiO2)6:10H2O + 10H+ = 5Ca+2 + 6H4SiO4 + 3H2O", "68.425"),
    ("Jennite(e)", "(CaO)10(SiO2)6:16H2O + 20H+ = 10Ca+2 + 6H4SiO4 + 14H2O", "174.765"),
    ("Schwertmannite(e)", "Fe8O8(OH)5.9(SO4)1.05 + 21.9H+ = 8Fe+3 + 1.05SO4-2 + 13.9H2O", "7.06"),
    ("Schwertmann_KT(e)", "Fe8O8(OH)5.9(SO4)1.05 + 21.9H+ = 8Fe+3 + 1.05SO4-2 + 13.9H2O", "7.06"),
    ("Schwertmann_Yu(e)", "Fe8O8(OH)4.4(SO4)1.80 + 20.4H+ = 8Fe+3 + 1.80SO4-2 + 12.4H2O", "10.5"),
    ("Schwertmann_Bh(e)", "Fe8O8(OH)4.8(SO4)1.60 + 20.8H+ = 8Fe+3 + 1.60SO4-2 + 12.8H2O", "18"),
    ("Fe8O8(OH)6SO4(e)", "Fe8O8(OH)6SO4 + 22H+ = 8Fe+3 + SO4-2 + 14H2O", "17"),
    ("Fe3SO4(OH)7(e)", "Fe3SO4(OH)7 + 7H+ = 3Fe+3 + SO4-2 + 7H2O", "1.6"),
    ("Metastudtite(e)", "UO4:2H2O = UO2+2 + 4H2O - 4H+ - 2e-", "45"),
    ("Metaschoepite(e)", "UO3:2H2O + 2H+ = UO2+2 + 3H2O", "5.6"),
    ("Becquerelite(e)", "Ca(UO2)6O4(OH)6:8H2O + 14H+ = Ca+2 + 6UO2+2 + 18H2O", "40.5"),
    ("Compreignacite(e)", "K2(UO2)6O4(OH)6:7H2O + 14H+ = 2K+ + 6UO2+2 + 17H2O", "35.8"),
    ("Na-Compreignacite(e)", "Na2(UO2)6O4(OH)6:7H2O + 14H+ = 2Na+ + 6UO2+2 + 17H2O", "39.4"),
    ("Clarkeite(e)", "Na(UO2)O(OH) + 3H+ = Na+ + UO2+2 + 2H2O", "9.4"),
    ("Swartzite(e)", "CaMgUO2(CO3)3:12H2O = Ca+2 + Mg+2 + UO2+2 + 3CO3-2 + 12H2O", "-37.9"),
    ("Andersonite(e)", "Na2CaUO2(CO3)3:6H2O = 2Na+ + Ca+2 + UO2+2 + 3CO3-2 + 6H2O", "-37.5"),
    ("Bayelite(e)", "Mg2UO2(CO3)3:18H2O = 2Mg+2 + UO2+2 + 3CO3-2 + 18H2O", "-36.6"),
    ("Grimselite(e)", "NaK3UO2(CO3)3:H2O = Na+ + 3K+ + UO2+2 + 3CO3-2 + H2O", "-37.1"),
    ("Liebigite(e)", "Ca2UO2(CO3)3:10H2O = 2Ca+2 + UO2+2 + 3CO3-2 + 10H2O", "-36.9"),
    ("Soddyite(e)", "(UO2)2SiO4:2H2O + 4H+ = 2UO2+2 + H4SiO4 + 2H2O", "6.43"),
    ("Na-Boltwoodite1(e)", "Na2(UO2)2(SiO3OH)2:3H2O + 6H+ = 2Na+ + 2UO2+2 + 2H4SiO4 + 3H2O", "5.86"),
    ("Na-Boltwoodite2(e)", "NaH3OUO2SiO4:H2O + 3H+ = Na+ + UO2+2 + H4SiO4 + 2H2O", "5.82"),
    ("Na-Weeksite(e)", "Na2(UO2)2(Si2O5)3:4H2O + 6H+ + 5H2O = 2Na+ + 2UO2+2 + 6H4SiO4", "1.5"),
    ("Uranophane_w(e)", "Ca(H3O)2(UO2)2(SiO4)2:3H2O + 6H+ = Ca+2 + 2UO2+2 + 2H4SiO4 + 5H2O", "9.42"),
    ("Mg-Zippeite(e)", "Mg2(UO2)6(SO4)3(OH)10 = 2Mg+2 + 6UO2+2 + 3SO4-2 + 10OH-", "-146.1"),
    ("Na-Zippeite(e)", "Na4(UO2)6(SO4)3(OH)10:4H2O = 4Na+ + 6UO2+2 + 3SO4-2 + 10OH- + 4H2O", "-116.5"),
    ("K-Zippeite(e)", "K4(UO2)6(SO4)3(OH)10:4H2O = 4K+ + 6UO2+2 + 3SO4-2 + 10OH- + 4H2O", "-116.1"),
    ("Al(OH)3(e)", "Al(OH)3 + 3H+ = Al+3 + 3H2O", "10.8"),
    ("Borax(e)", "Na2(B4O5(OH)4):8H2O + 2H+ = 2Na+ + 4H3BO3 + 5H2O", "12.0395"),
    ("Eucryptite(e)", "LiAlSiO4 + 2H+ = Al+3 + Li+ + H2SiO4-2", "-9.3494"),
]
ZR_EXTENSION = ("Zr(OH)4am(e)", "Zr(OH)4 + 4H+ = Zr+4 + 4H2O", "-3.41")

# Species and minerals of the default elements that the program names and the default data lacks.
EXTRA_SPECIES = ["HCl", "FeCl4-", "NaOH", "KOH", "LiOH", "LiCl", "LiCO3-", "HNO3", "H3PO4", "H2PO2-",
                 "H3PO2", "H2PO3-", "H3PO3", "AsO3F-2", "H2SiF6", "HSiF6-", "Sr(OH)2", "UCl3+",
                 "UO2(SO4)3-4", "Mn(NO3)2"]
EXTRA_PHASES = ["Ferrihydrite", "Fe(OH)2", "Pb(OH)2(C)", "Sr(OH)2", "Cerrusite", "Cd(OH)2(A)",
                "Cd(OH)2(C)", "CaUO4", "Fe3SO4(OH)7(a)", "Vaterite", "CaCO3(a)", "Ikaite", "CaCO3:H2O",
                "CaCO3:H2Ob", "K2CO3:1.5H2O", "KNaCO3:6H2O", "Sellaite", "Ba(OH)2:8H2O", "BaS", "AlF3",
                "UO4:2H2O", "ZnS(A)", "Ca3(AsO4)2:6H2O", "Cu3(AsO4)2:6H2O", "FeAsO4:2H2O", "Sylvite",
                "Glauberite", "Hydrophilite", "Bischofite", "Antarcticite", "Arcanite", "Glaserite",
                "Syngenite", "Li2CO3(s)", "Pb(OH)2(C)", "Cd(OH)2(C)", "CaCO3:H2Ob", "SULFUR", "beta-Schoepite", "Na2U2O7", "Metastudtite", "Studtite",
                "Akermanite", "Brushite", "Monetite", "MgHPO4", "Newberyite", "Bobierrite",
                "Mg3(PO4)2:22H2O", "Ettringite", "FeO", "Na3PO4(cr)", "Cryolite",
                "Berlinite", "Whitlockite", "Whitlockite(low)", "Whitlockite(high)", "Wollastonite", "Tobermorite(11A)", "Tobermorite(14A)",
                "Xonotlite", "Hillebrandite", "FeMetal", "AlMetal", "MnMetal", "MgMetal", "NaMetal",
                "KMetal", "LiMetal"]
# Reference names of minerals the program names differently.
PHASE_ALIASES = {"Cerrusite": ["Cerussite"], "Fe3SO4(OH)7(a)": [], "Hydrophilite": ["CaCl2"],
                 "Antarcticite": ["CaCl2:6H2O"], "Bischofite": ["MgCl2:6H2O"], "Li2CO3(s)": ["Li2CO3"],
                 "FeMetal": ["Fe"], "AlMetal": ["Al"], "MnMetal": ["Mn"], "MgMetal": ["Mg"],
                 "NaMetal": ["Na"], "KMetal": ["K"], "LiMetal": ["Li"], "CaCO3:H2O": ["Monohydrocalcite"],
                 "ZnS(A)": ["ZnS(am)"], "Cd(OH)2(A)": ["Cd(OH)2(am)"], "Struvite": ["MgNH4PO4:6H2O"],
                 "Whitlockite": ["Whitlockite"], "Tobermorite(11A)": ["Tobermorite-11A"],
                 "Tobermorite(14A)": ["Tobermorite-14A"], "Na3PO4(cr)": ["Na3PO4"],
                 "Pb(OH)2(C)": ["Pb(OH)2"], "Cd(OH)2(C)": ["Cd(OH)2"], "Monetite": ["CaHPO4"],
                 "Newberyite": ["MgHPO4:3H2O"], "Whitlockite(low)": ["Ca3(PO4)2(beta)"],
                 "Whitlockite(high)": ["Ca3(PO4)2(alpha)"], "Glaserite": ["Aphthitalite"],
                 "CaCO3:H2Ob": ["Monohydrocalcite"], "SULFUR": ["S"]}


class Source:
    def __init__(self, path, renames=None, ligands=()):
        self.data = db.read_database(path)
        self.renames = renames or {}
        self.ligands = list(ligands)
        self.species = {}
        for e in self.data["SOLUTION_SPECIES"]:
            self._rename(e)
            sp = db.species_of(e.reaction)
            self.species[sp] = e
        self.phases = {}
        for e in self.data["PHASES"]:
            self._rename(e)
            if e.name not in self.phases:
                self.phases[e.name] = e
        self.masters = []
        for f in self.data["SOLUTION_MASTER_SPECIES"]:
            f = [self._rename_text(w) for w in f]
            self.masters.append(f)

    def _rename_text(self, text):
        for a, b in self.renames.items():
            text = text.replace(a, b)
        for org in self.ligands:
            text = text.replace("(" + org + ")", org)
        return text

    def _rename(self, e):
        e.reaction = self._rename_text(e.reaction)
        if e.name:
            e.name = self._rename_text(e.name)
        merged = {}
        for k, v in e.options:
            merged[k] = v
        e.options = list(merged.items())


def convert_terms(reaction):
    """Writes basis species of the LLNL compilation in the default database's terms."""
    left, right = db.parse_reaction(reaction)

    def fix(side, other):
        out = []
        for c, n in side:
            if n == "SiO2":
                out.append((c, "H4SiO4"))
                other.append((2 * c, "H2O"))
            elif n == "B(OH)3":
                out.append((c, "H3BO3"))
            else:
                out.append((c, RENAME.get(n, n)))
        return out

    extra_l, extra_r = [], []
    nl = fix(left, extra_r)
    nr = fix(right, extra_l)
    nl += extra_l
    nr += extra_r

    def collapse(terms):
        acc = {}
        order = []
        for c, n in terms:
            if n not in acc:
                order.append(n)
                acc[n] = 0.0
            acc[n] += c
        return [(acc[n], n) for n in order if abs(acc[n]) > 1e-12]

    # Cancel species standing on both sides.
    nl, nr = collapse(nl), collapse(nr)
    dl = {n: c for c, n in nl}
    dr = {n: c for c, n in nr}
    for n in set(dl) & set(dr):
        if n == nr[0][1]:
            continue
        m = min(dl[n], dr[n])
        dl[n] -= m
        dr[n] -= m
    nl = [(dl[n], n) for _, n in nl if abs(dl[n]) > 1e-12]
    nr = [(dr[n], n) for _, n in nr if abs(dr[n]) > 1e-12]

    def text(terms):
        return " + ".join(("%g" % c if c != 1 else "") + n for c, n in terms)

    return f"{text(nl)} = {text(nr)}"


def option_lines(e):
    lines = []
    logk = e.option("log_k")
    if logk is not None:
        lines.append("\tlog_k " + logk.split()[0])
    dh = e.option("delta_h")
    if dh is not None:
        w = dh.split()
        try:
            val = float(w[0])
        except ValueError:
            val = 0.0
        if val != 0.0:
            unit = w[1] if len(w) > 1 else "kJ"
            lines.append("\tdelta_h " + fmt_dh(w[0] + " " + unit))
    an = e.option("analytic")
    if an is not None:
        nums = an.split()
        if any(float(x) != 0.0 for x in nums):
            lines.append("\t-analytic " + " ".join(nums))
    g = e.option("gamma")
    if g is not None:
        a = g.split()
        if len(a) >= 2 and (float(a[0]) != 0 or float(a[1]) != 0):
            lines.append("\t-gamma " + a[0] + " " + a[1])
    lg = e.option("llnl_gamma")
    if lg is not None and g is None and db.charge_of(db.species_of(e.reaction) or "")[0] != 0:
        lines.append("\t-gamma " + lg.split()[0] + " 0")
    return lines


class Builder:
    """Collects the species and phases of one add-on file."""

    def __init__(self, base_path):
        base = db.read_database(base_path)
        self.base_species = {db.species_of(e.reaction) for e in base["SOLUTION_SPECIES"]}
        self.base_phases = {e.name for e in base["PHASES"]}
        self.elements = {db.base_element(f[0]) for f in base["SOLUTION_MASTER_SPECIES"]} - {"E"}
        self.masters = []            # lines
        self.species = {}            # name -> (reaction, option lines, comment)
        self.order = []
        self.phases = []             # (name, reaction, option lines, comment)
        self.phase_names = set()
        self.surface = []            # (reaction, option lines)
        self.surface_masters = {f[0] for f in base["SURFACE_MASTER_SPECIES"]}
        self.skipped = []

    def add_elements(self, names):
        self.elements |= set(names)

    def add_master(self, fields):
        self.masters.append(fields)

    def composition(self, name):
        z, body = db.charge_of(name)
        return db.parse_formula(body, self.elements)

    def usable(self, reaction, allow_nitrogen=False):
        left, right = db.parse_reaction(reaction)
        for _, n in left + right:
            if n in NITROGEN_SPECIES and not allow_nitrogen:
                return False
        return True

    def defined(self, name):
        return name in self.base_species or name in self.species or name == "e-"

    def add_species(self, name, reaction, options, comment=None, force=False, tag=None):
        if name in self.base_species and not force:
            return False
        if name in self.species:
            return True
        self.species[name] = (reaction, options, comment, tag)
        self.order.append(name)
        return True

    def take_species(self, src, name, allow_nitrogen=False, depth=0):
        """Species from a source with the species its reaction needs. True when it is (now) defined."""
        if self.defined(name):
            return True
        e = src.species.get(name)
        if e is None or depth > 6:
            return False
        reaction = convert_terms(e.reaction)
        if not self.usable(reaction, allow_nitrogen or name in NITROGEN_ALLOWED):
            self.skipped.append(f"{name}: nitrogen form the rewrite does not know")
            return False
        left, right = db.parse_reaction(reaction)
        for _, n in left + right[1:]:
            if n in NITROGEN_SPECIES or n == right[0][1]:
                continue
            if not self.defined(n) and not self.take_species(src, n, allow_nitrogen, depth + 1):
                self.skipped.append(f"{name}: needs {n}")
                return False
        if e.option("log_k") is None and e.option("analytic") is None:
            return False
        try:
            for _, n in left + right:
                if n != "e-":
                    self.composition(n)
        except ValueError as ex:
            self.skipped.append(f"{name}: {ex}")
            return False
        out_name = right[0][1]
        return self.add_species(out_name, reaction, option_lines(e), tag=NITROGEN_TAGS.get(out_name))

    def take_phase(self, src, ref_name, name=None):
        name = name or PHASE_RENAME.get(ref_name, ref_name)
        if name in self.base_phases or name in self.phase_names:
            return True
        e = src.phases.get(ref_name)
        if e is None:
            return False
        reaction = convert_terms(e.reaction)
        if not self.usable(reaction, ref_name in NITROGEN_ALLOWED or
                           any(a in reaction for a in NITROGEN_ALLOWED)):
            self.skipped.append(f"phase {name}: nitrogen form the rewrite does not know")
            return False
        left, right = db.parse_reaction(reaction)
        try:
            for _, n in left + right:
                if n != "e-":
                    self.composition(n)
        except ValueError as ex:
            self.skipped.append(f"phase {name}: {ex}")
            return False
        for _, n in left[1:] + right:
            if n in NITROGEN_SPECIES:
                continue
            if not self.defined(n) and not self.take_species(src, n):
                self.skipped.append(f"phase {name}: needs {n}")
                return False
        self.phases.append((name, reaction, option_lines(e), None))
        self.phase_names.add(name)
        return True

    def write(self, path, title):
        # Each species after the ones its reaction uses (within this file).
        done, written = set(), []

        def visit(n, path=()):
            if n in done or n not in self.species or n in path:
                return
            reaction = self.species[n][0]
            left, right = db.parse_reaction(reaction)
            for _, m in left + right[1:]:
                visit(m, path + (n,))
            done.add(n)
            written.append(n)

        for n in self.order:
            visit(n)
        out = []
        w = out.append
        for line in title:
            w("# " + line if line else "#")
        w("")
        if self.masters:
            w("SOLUTION_MASTER_SPECIES")
            w("#element          species            alk    gfw or formula   gfw of element")
            for f in self.masters:
                el, master, alk = f[0], f[1], f[2]
                gfw = f[3] if len(f) > 3 else "0"
                egfw = f[4] if len(f) > 4 else ""
                w(f"{el:<18}{master:<19}{alk:<7}{gfw:<17}{egfw}".rstrip())
            w("")
        if written:
            w("SOLUTION_SPECIES")
            for n in written:
                reaction, opts, comment, tag = self.species[n]
                w("")
                if comment:
                    w("# " + comment)
                w("\t" + fmt_reaction(reaction) + ("   # " + tag if tag else ""))
                out.extend(opts)
            w("")
        if self.surface:
            w("SURFACE_SPECIES")
            for reaction, opts in self.surface:
                w("")
                w("\t" + fmt_reaction(reaction))
                out.extend(opts)
            w("")
        if self.phases:
            w("PHASES")
            for name, reaction, opts, comment in self.phases:
                w("")
                if comment:
                    w("# " + comment)
                w(name)
                w("\t" + fmt_reaction(reaction))
                out.extend(opts)
            w("")
        with open(path, "w", encoding="latin-1", newline="\n") as f:
            f.write("\n".join(out) + "\n")
        print(f"wrote {path}: {len(self.masters)} master species, {len(written)} species, "
              f"{len(self.phases)} phases")
        for s in sorted(set(self.skipped)):
            print("  skipped " + s)


def group_from(builder, src, elements):
    """Every species and mineral of a source that holds one of the elements and needs nothing else
    than the default elements and these."""
    for f in src.masters:
        if db.base_element(f[0]) in elements:
            builder.add_master(f)
    builder.add_elements(elements)
    for f in src.masters:
        if db.base_element(f[0]) in elements:
            builder.take_species(src, f[1])
    for name, e in src.species.items():
        try:
            comp = builder.composition(name)
        except ValueError:
            continue
        if set(comp) & set(elements):
            builder.take_species(src, name)
    for e in src.data["SURFACE_SPECIES"]:
        left, right = db.parse_reaction(e.reaction)
        try:
            comp = db.parse_formula(db.charge_of(right[0][1])[1], builder.elements | builder.surface_masters)
        except ValueError:
            continue
        if set(comp) & set(elements) and all(builder.defined(n) or n.startswith("Hfo_") for _, n in left):
            builder.surface.append((e.reaction, option_lines(e)))
    for name, e in src.phases.items():
        left, _ = db.parse_reaction(e.reaction)
        try:
            comp = builder.composition(left[0][1])
        except ValueError:
            continue
        if set(comp) & set(elements):
            builder.take_phase(src, name)


def main():
    ref = sys.argv[1] if len(sys.argv) > 1 else reference_folder()
    base = os.path.join(LIB, "wateq4f.dat")
    minteq = Source(os.path.join(ref, "minteq.v4.dat"), ORGANIC_NAMES,
                    [ORGANIC_NAMES.get(n, n) for n in ORGANICS])
    llnl = Source(os.path.join(ref, "llnl.dat"))

    # --- metals -------------------------------------------------------------------------------
    met = Builder(base)
    group_from(met, minteq, ["Cr", "Co", "Mo", "Hg", "Tl", "Sn", "Be", "Sb"])
    group_from(met, llnl, ["Zr"])
    for copy, original in PHASE_COPIES:
        for p in list(met.phases):
            if p[0] == original:
                met.phases.append((copy, p[1], p[2], None))
    name, reaction, logk = ZR_EXTENSION
    met.phases.append((name, reaction, ["\tlog_k " + logk], None))
    met.write(os.path.join(LIB, "a_met.dat"), [
        "nerix add-on: metals that the default database lacks (Cr, Co, Mo, Hg, Tl, Sn, Be, Sb, Zr),",
        "their aqueous species and minerals. Needs the default database before it.",
    ])

    # --- organics -----------------------------------------------------------------------------
    org = Builder(base)
    names = [ORGANIC_NAMES.get(n, n) for n in ORGANICS]
    group_from(org, minteq, names)
    org.write(os.path.join(LIB, "a_org.dat"), [
        "nerix add-on: organic-acid anions, amino acids and chelating agents (NTA, EDTA) with their",
        "protonation constants and main metal complexes. Needs the default database before it.",
    ])

    # --- thorium ------------------------------------------------------------------------------
    ree = Builder(base)
    group_from(ree, llnl, ["Th"])
    ree.write(os.path.join(LIB, "a_ree.dat"), [
        "nerix add-on: thorium, its aqueous species and minerals. Needs the default database before it.",
    ])

    # --- additions ----------------------------------------------------------------------------
    add = Builder(base)
    # chlorine redox states
    for f in llnl.masters:
        if f[0] in ("Cl(-1)", "Cl(1)", "Cl(3)", "Cl(5)", "Cl(7)"):
            add.add_master([f[0], f[1], "0", "Cl"])
    for n in ("ClO-", "ClO2-", "ClO3-", "ClO4-", "HClO", "HClO2", "HCl"):
        add.take_species(llnl, n)
    # sulfite as a redox state of sulfur
    add.add_master(["S(4)", "SO3-2", "0", "SO3"])
    for n in ("SO3-2", "HSO3-", "H2SO3"):
        add.take_species(llnl, n)
    # thiosulfate and sulfite as components of their own (not in redox equilibrium with sulfate)
    add.add_elements(["Thio", "Sulfit"])
    add.add_master(["Thio", "Thio-2", "0", "112.1302", "112.1302"])
    add.add_master(["Sulfit", "Sulfit-2", "0", "80.0642", "80.0642"])
    add.add_species("Thio-2", "Thio-2 = Thio-2", ["\tlog_k 0"])
    add.add_species("Sulfit-2", "Sulfit-2 = Sulfit-2", ["\tlog_k 0"])
    for n, e in llnl.species.items():
        left, right = db.parse_reaction(e.reaction)
        names_ = [t for _, t in left + right]
        if "S2O3-2" in names_ and n != "S2O3-2" and all(
                t in ("S2O3-2", "H+", "H2O") or (t in add.base_species and "S" not in t) or t == n
                for t in names_):
            reaction = e.reaction.replace("S2O3", "Thio")
            add.add_species(n.replace("S2O3", "Thio"), reaction, option_lines(e))
        if n in ("HSO3-",):
            add.add_species("HSulfit-", e.reaction.replace("SO3", "Sulfit"), option_lines(e))
        if n == "H2SO3":
            add.add_species("H2Sulfit", e.reaction.replace("SO3", "Sulfit"), option_lines(e))
    # cyanide (MINTEQ) and cyanate
    group_from(add, minteq, ["Cyanide"])
    add.add_elements(["Cyanate"])
    add.add_master(["Cyanate", "Cyanate-", "0", "42.0168", "42.0168"])
    add.add_species("Cyanate-", "Cyanate- = Cyanate-", ["\tlog_k 0"])
    add.add_species("HCyanate", "Cyanate- + H+ = HCyanate",
                    ["\tlog_k 3.46"], "cyanic acid, pKa 3.46 at 25 C (standard value)")
    # nitrous acid
    add.add_species("HNO2", "NO2- + H+ = HNO2", ["\tlog_k 3.15"],
                    "nitrous acid, pKa 3.15 at 25 C (standard value)")
    # species and minerals of the default elements
    for n in EXTRA_SPECIES:
        if not add.take_species(minteq, n):
            add.take_species(llnl, n)
    for n in EXTRA_PHASES:
        names_ = [n] + PHASE_ALIASES.get(n, [])
        for cand in names_:
            if add.take_phase(minteq, cand, n) or add.take_phase(llnl, cand, n):
                break
    add.phases.append(("Struvite", "MgNH4PO4:6H2O = Mg+2 + NH4+ + PO4-3 + 6H2O", ["\tlog_k -13.26"],
                       "struvite, log Ksp -13.26 at 25 C (standard value)"))
    # extension phases
    for name, reaction, logk in EXTENSION_PHASES:
        add.phases.append((name, reaction, ["\tlog_k " + logk], None))
    # An all-capital phase name can be taken for a keyword by a reader: such a phase goes last,
    # so that nothing else would be lost with it.
    add.phases.sort(key=lambda p: p[0].isupper())
    add.write(os.path.join(LIB, "a_add.dat"), [
        "nerix add-on: additions to the elements of the default database.",
        "Chlorine redox states, sulfite, thiosulfate and sulfite as independent components (Thio, Sulfit),",
        "cyanide and cyanate, nitrous acid, further species and minerals of the default elements, and the",
        "extension phases (names ending in (e)). Needs the default database before it.",
    ])


if __name__ == "__main__":
    main()
