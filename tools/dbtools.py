"""Reading and checking thermodynamic database files in the engine's keyword language.

Used by make_database.py (writes data/LIB/wateq4f.dat from reference figures) and by
check_database.py (balances, master species, duplicates, nitrogen rewrite of every file in data/LIB).
"""
import re

BLOCKS = ("SOLUTION_MASTER_SPECIES", "SOLUTION_SPECIES", "PHASES", "EXCHANGE_MASTER_SPECIES",
          "EXCHANGE_SPECIES", "SURFACE_MASTER_SPECIES", "SURFACE_SPECIES")


def strip_comment(line):
    i = line.find("#")
    return line if i < 0 else line[:i]


class Entry:
    """One species or phase: reaction text, options in order, and (phases) its name."""

    def __init__(self, reaction, name=None, lineno=0):
        self.reaction = reaction
        self.name = name
        self.options = []          # (key, rest-of-line)
        self.lineno = lineno

    def option(self, key):
        for k, v in self.options:
            if k == key:
                return v
        return None

    def set_option(self, key, value):
        for i, (k, _) in enumerate(self.options):
            if k == key:
                self.options[i] = (key, value)
                return
        self.options.append((key, value))


OPTION_KEYS = {
    "log_k": "log_k", "logk": "log_k", "-log_k": "log_k",
    "delta_h": "delta_h", "-delta_h": "delta_h",
    "-analytical": "analytic", "-analytic": "analytic", "-a_e": "analytic", "analytical": "analytic",
    "-gamma": "gamma", "-dw": "dw", "-no_check": "no_check", "-mass_balance": "mass_balance",
    "-mole_balance": "mass_balance", "-vm": "vm", "-llnl_gamma": "llnl_gamma",
    "-co2_llnl_gamma": "co2_llnl_gamma", "-t_c": "t_c", "-p_c": "p_c", "-omega": "omega",
    "-activity_water": "activity_water", "-erm_ddl": "erm_ddl", "-viscosity": "viscosity",
    "-millero": "millero",
}


def read_database(path, warn=None):
    """Returns {block: list} for the known blocks; master blocks hold lists of field lists."""
    out = {b: [] for b in BLOCKS}
    block = None
    phase_name = None
    last = None
    with open(path, encoding="latin-1") as f:
        pieces = []
        for n, raw in enumerate(f, 1):
            for piece in strip_comment(raw.rstrip("\r\n")).split(";"):
                pieces.append((n, piece))
        for n, piece in pieces:
            line = piece.strip()
            if not line:
                continue
            words = line.split()
            head = words[0].upper()
            if head in BLOCKS or (re.fullmatch(r"[A-Z_]+", words[0]) and len(words) == 1 and "_" in words[0]) \
                    or head in ("RATES", "END", "LLNL_AQUEOUS_MODEL_PARAMETERS", "NAMED_EXPRESSIONS",
                                "ISOTOPES", "CALCULATE_VALUES", "ISOTOPE_RATIOS", "ISOTOPE_ALPHAS",
                                "SOLUTION_SPECIES", "PITZER", "SIT"):
                block = head if head in BLOCKS else None
                phase_name = None
                last = None
                continue
            if block is None:
                continue
            if block.endswith("MASTER_SPECIES"):
                out[block].append(words)
                continue
            key = words[0].lower()
            if "=" not in line:
                if key in OPTION_KEYS or key.startswith("-"):
                    if last is None:
                        if warn:
                            warn(f"{path}:{n}: option without entry: {line}")
                        continue
                    k = OPTION_KEYS.get(key, key)
                    last.options.append((k, " ".join(words[1:])))
                    if k == "log_k" and warn and last.option("log_k") is not None and \
                            sum(1 for kk, _ in last.options if kk == "log_k") > 1:
                        warn(f"{path}:{n}: second log_k for {last.reaction}")
                    continue
                if block == "PHASES":
                    phase_name = words[0]
                    last = None
                    continue
                if warn:
                    warn(f"{path}:{n}: line ignored: {line}")
                continue
            if block == "PHASES":
                if phase_name is None:
                    if warn:
                        warn(f"{path}:{n}: phase reaction without name: {line}")
                    continue
                last = Entry(line, phase_name, n)
                phase_name = None
            else:
                last = Entry(line, None, n)
            out[block].append(last)
    return out


TERM_RE = re.compile(r"^(\d*\.?\d*)(.*)$")


def split_side(side):
    """'2 H+ + SO4-2 - e-' -> [(2.0, 'H+'), (1.0, 'SO4-2'), (-1.0, 'e-')]"""
    tokens = side.split()
    terms = []
    sign = 1.0
    coef = None
    for t in tokens:
        if t == "+":
            sign = 1.0
            continue
        if t == "-":
            sign = -1.0
            continue
        if re.fullmatch(r"\d*\.?\d+", t):
            coef = float(t)
            continue
        m = TERM_RE.match(t)
        c = m.group(1)
        name = m.group(2)
        value = float(c) if c not in ("", ".") else 1.0
        if coef is not None:
            value *= coef
            coef = None
        terms.append((sign * value, name))
        sign = 1.0
    return terms


def parse_reaction(reaction):
    left, right = reaction.split("=", 1)
    return split_side(left), split_side(right)


def species_of(reaction):
    """The species a SOLUTION_SPECIES reaction defines: the first term on the right."""
    _, right = parse_reaction(reaction)
    return right[0][1] if right else None


def charge_of(name):
    m = re.search(r"([+-])(\d*\.?\d*)$", name)
    if not m:
        return 0.0, name
    body = name[:m.start()]
    if not body:
        return 0.0, name
    n = float(m.group(2)) if m.group(2) else 1.0
    return (n if m.group(1) == "+" else -n), body


def canonical(name):
    """Species name with its charge written the usual way (Cu+1 -> Cu+, SO4-2 stays)."""
    z, body = charge_of(name)
    if z == 0:
        return body
    s = "+" if z > 0 else "-"
    a = abs(z)
    return body + s + ("" if a == 1 else ("%g" % a))


def parse_formula(text, elements):
    """Element counts of a formula body (charge removed). elements: set of element names the
    database defines (tokens are an upper-case letter followed by lower-case letters or '_').
    Returns dict or raises ValueError."""
    counts = {}
    i = 0
    stack = [counts]

    def add(d, k, v):
        d[k] = d.get(k, 0.0) + v

    num = re.compile(r"\d*\.?\d+")
    parts = text.split(":")
    total = {}
    for pi, part in enumerate(parts):
        mult = 1.0
        m = num.match(part)
        if pi > 0 and m:
            mult = float(m.group(0))
            part = part[m.end():]
        counts = {}
        stack = [counts]
        i = 0
        while i < len(part):
            c = part[i]
            if c == "(":
                stack.append({})
                i += 1
                continue
            if c == ")":
                if len(stack) < 2:
                    raise ValueError(f"unbalanced ')' in {text}")
                inner = stack.pop()
                i += 1
                m = num.match(part, i)
                k = 1.0
                if m:
                    k = float(m.group(0))
                    i = m.end()
                for e, v in inner.items():
                    add(stack[-1], e, v * k)
                continue
            if c.isupper():
                j = i + 1
                while j < len(part) and (part[j].islower() or part[j] == "_"):
                    j += 1
                el = part[i:j]
                if el not in elements:
                    raise ValueError(f"unknown element '{el}' in {text}")
                i = j
                m = num.match(part, i)
                k = 1.0
                if m:
                    k = float(m.group(0))
                    i = m.end()
                add(stack[-1], el, k)
                continue
            raise ValueError(f"cannot read '{c}' in {text}")
        if len(stack) != 1:
            raise ValueError(f"unbalanced '(' in {text}")
        for e, v in counts.items():
            add(total, e, v * mult)
    return total


def base_element(name):
    i = name.find("(")
    return name if i < 0 else name[:i]


def norm_valence(name):
    """Fe(+3) and Fe(3) are the same name."""
    return re.sub(r"\(\+(\d)", r"(\1", name)
