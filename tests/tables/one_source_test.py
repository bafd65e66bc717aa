#!/usr/bin/env python3
"""The game's C++ keeps no list of levels or potions of its own: every one comes from the table
generated from assets/levels/levels.json. This fails when a copy creeps back into game/: a level's
scene or picture spelled as a literal, a scene name built from "Level" and a number, or
a level's or block potion's save flag named outside the save record's own definition. Nor does
any game or app file include Bullet, which only the physics library may use. Nor does game code
move or size a control by a bare number: a screen's places are its scene's, and what code adds
to them is a named measure."""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
# The save record itself: its members and its table of stored fields name every flag by design.
RECORD = {"game/state/Save.h", "game/state/SaveFields.cpp"}


def code_of(text):
    """The text with comments blanked (strings kept), so a comment may name a level."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def literals(code):
    for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', code):
        yield m.group(1).replace('\\"', '"')


NUMBER = re.compile(r"(?<![\w.])(\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?[fF]?(?![\w.])")
PLACE = re.compile(r"\b(?:anchoredPosition|sizeDelta)(?:\.[xy])?\s*=(?!=)\s*([^;]*);")


def terms(expression):
    """The expression with what cannot be a place in canvas units taken out: calls (a wave's
    rate, a cast's operand), factors and comparisons. What is left adds up to the place."""
    while True:
        shorter = re.sub(r"[\w:<>]+\s*\([^()]*\)", "f", expression)
        shorter = re.sub(r"\*\s*\([^()]*\)|\([^()]*\)\s*\*", "*f", shorter)
        if shorter == expression:
            break
        expression = shorter
    number = NUMBER.pattern
    expression = re.sub(r"[*/]\s*" + number + "|" + number + r"\s*\*", "*f", expression)
    return re.sub(r"(?:==|!=|<=|>=|<|>)\s*" + number, "", expression)


def ui_places(rel, code):
    """Places and sizes of UI rectangles set from bare numbers, directly or through a local."""
    code = re.sub(r'"(?:[^"\\\n]|\\.)*"', '""', code)
    found = []
    for m in PLACE.finditer(code):
        rhs = terms(m.group(1))
        numbers = [n for n in NUMBER.findall(rhs) if float(n) != 0]
        # A local standing as a term of the place (not a factor) brings its own numbers in.
        for word in re.finditer(r"(?<![\w.>])[A-Za-z_]\w*\b", rhs):
            before, after = rhs[:word.start()].rstrip()[-1:], rhs[word.end():].lstrip()[:1]
            if before in ("*", "/") or after in ("*", "/", "(", ".", ":"):
                continue
            name = word.group(0)
            local = re.search(r"(?<!constexpr )\b(?:const\s+)?(?:float|double|int|auto)\s+%s\s*=\s*([^;]*);"
                              % name, code)
            if local:
                numbers += [n for n in NUMBER.findall(terms(local.group(1))) if float(n) != 0]
        if numbers:
            found.append("%s: a UI place set from the bare number %s (%s): take it from the scene or name it"
                         % (rel, numbers[0], " ".join(m.group(0).split())))
    return found


def offences(rel, text, rows):
    if rel in RECORD:
        return []
    code = code_of(text)
    found = []
    # Bullet belongs to the physics library alone; through the system's bullet/ folder its headers
    # are always reachable, so the spelling itself is refused.
    for m in re.finditer(r'#\s*include\s*[<"]((?:bullet/|LinearMath/|BulletCollision/|BulletDynamics/|bt)[^>"]*)', code):
        found.append("%s: includes Bullet's %s" % (rel, m.group(1)))
    if not rel.startswith("game/"):
        return found
    found += ui_places(rel, code)
    # Ingredient names are plain words ("hearth", "eye") that other texts use too, so only the
    # scene and picture names, which nothing else is called, count as copies when quoted.
    names = {r["scene"] for r in rows} | {r["picture"] for r in rows}
    flags = {r["flag"] for r in rows} | {"item%d" % r["page"] for r in rows}
    for lit in literals(code):
        # Also a name quoted inside a longer text, such as a field's description.
        quoted = set(re.findall(r'"([^"]*)"', lit))
        hit = sorted((({lit} | quoted) & names) | ({"Level"} & {lit}))
        if re.fullmatch(r"Level\d+", lit):
            hit.append(lit)
        found += ["%s: the literal \"%s\"" % (rel, h) for h in sorted(set(hit))]
    for m in re.finditer(r"(?:Save::|->|\.)\s*([A-Za-z_]\w*)\b", code):
        if m.group(1) in flags:
            found.append("%s: the save flag %s named by hand" % (rel, m.group(1)))
    return found


def scan(root):
    table = json.loads((root / "assets/levels/levels.json").read_text(encoding="utf-8"))
    rows = table["levels"]
    found = []
    for path in sorted(list((root / "game").rglob("*")) + list((root / "app").rglob("*"))):
        if path.suffix in (".h", ".cpp", ".inc"):
            rel = path.relative_to(root).as_posix()
            found += offences(rel, path.read_text(encoding="utf-8"), rows)
    return found


def self_check():
    """The check must see the copies it is for, and pass what is not one."""
    rows = [{"scene": "Level1", "item": "leaf", "flag": "leaf", "page": 1, "picture": "Item01"}]
    cases = [
        ('const char* s = "Level1";', True),
        ('auto s = "Level" + std::to_string(n);', True),
        ('bool* f = &Save::leaf;', True),
        ('return s->item1;', True),
        ('.Field("x", &X::x, "the first scene (\\"Level1\\", ...)")', True),
        ('sprite = "Item01";', True),
        ('// "Level3" is the first level without the banner', False),
        ('std::string LevelMusic = "LevelMusic";', False),
        ('bool leafy = true; return s->item6;', False),
        ('#include <bullet/btBulletDynamicsCommon.h>', True),
        ('#include "game/level/Bullet.h"', False),
        ('retry->anchoredPosition.x = -225;', True),
        ('r.sizeDelta = {1200, 200};', True),
        ('const float step = shop ? 360.0f : 225.0f;\nmenu->anchoredPosition.x = step;', True),
        ('r->anchoredPosition.x = 0;', False),
        ('constexpr float kHintSize = 130;\nr->sizeDelta = {kHintSize, kHintSize};', False),
        ('r->anchoredPosition = {x - kHintMargin, kHintMargin - area.min.y};', False),
        ('r->anchoredPosition.y = base + kWander.y * std::sin(t * 0.5f + 1.7f * k);', False),
        ('if (r->sizeDelta.x == 100) return;', False),
    ]
    bad = [(src, want) for src, want in cases if bool(offences("game/x.cpp", src, rows)) != want]
    for src, want in bad:
        print("self-check: %s should %sbe reported" % (src, "" if want else "not "))
    return not bad


def main():
    if not self_check():
        return 1
    found = scan(ROOT)
    for line in found:
        print(line)
    if found:
        print("%d copies in game/: derive levels and potions from game/state/Progression.h, UI places from "
              "the scenes" % len(found))
        return 1
    print("game/ names no level or potion outside the generated progression table, and places no UI by "
          "bare numbers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
