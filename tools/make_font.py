#!/usr/bin/env python3
"""Makes the embedded Song-style face: resources/fonts/VantoliSong-{Regular,Bold}.otf.

Subsets Noto Serif CJK SC (Debian fonts-noto-cjk, SIL Open Font License 1.1)
to the characters the program shows: every text of the layouts and of the
sources, printable ASCII, and Qt's Chinese stock texts that the window's
menus and error box use. The family is renamed (the licence's Reserved Font
Name rule) and the line metrics are tightened to about 1.05 em, the line
pitch the layouts were made for. Needs python3-fonttools.
"""
import pathlib
import re

from fontTools import subset
from fontTools.ttLib import TTCollection

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = "/usr/share/fonts/opentype/noto/NotoSerifCJK-{}.ttc"
SC_INDEX = 2  # Noto Serif CJK SC in the collection
FAMILY = "Vantoli Song"
# Its Chinese name is the one the layouts ask for, so that Qt finds the face
# by that name at once instead of through its fallback search.
CHINESE_FAMILY = "宋体"
SIMPLIFIED_CHINESE = 0x804
# Qt's stock texts that can show in the window: the error box's button and
# the context menus of the edits and the memo.
QT_TEXTS = "确定取消是否撤消撤销重做剪切复制粘贴删除全选选择插入控制字符从左到右从右到左零宽度连接符非连接符空格段落分隔符行分隔符标记嵌入覆盖弹出方向隔离首个强字符"
ASCENT, DESCENT = 900, 150  # per 1000 units: about 1.05 em


def program_text():
    text = set(chr(c) for c in range(0x20, 0x7F))
    text.update(QT_TEXTS)
    for folder in ("resources/layouts", "ui", "timing", "voice"):
        for path in sorted((ROOT / folder).iterdir()):
            if path.suffix in (".ui", ".cpp", ".h"):
                text.update(c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7F)
    return "".join(sorted(text))


def make(weight, text):
    font = TTCollection(SOURCES.format(weight)).fonts[SC_INDEX]
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["DSIG"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)

    name = font["name"]
    postscript = FAMILY.replace(" ", "") + "-" + weight
    for record in list(name.names):
        if record.nameID in (1, 16):
            record.string = CHINESE_FAMILY if record.langID == SIMPLIFIED_CHINESE else FAMILY
        elif record.nameID in (2, 17):
            record.string = weight
        elif record.nameID == 4:
            record.string = f"{FAMILY} {weight}"
        elif record.nameID == 6:
            record.string = postscript
        elif record.nameID == 3:
            record.string = f"{postscript};subset of Noto Serif CJK SC"
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        top.FullName = f"{FAMILY} {weight}"
        top.FamilyName = FAMILY

    font["hhea"].ascent, font["hhea"].descent, font["hhea"].lineGap = ASCENT, -DESCENT, 0
    os2 = font["OS/2"]
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ASCENT, -DESCENT, 0
    os2.usWinAscent, os2.usWinDescent = ASCENT, DESCENT
    os2.version = max(os2.version, 4)
    os2.fsSelection |= 1 << 7  # use the typographic metrics
    out = ROOT / "resources" / "fonts" / f"VantoliSong-{weight}.otf"
    # The source's date, not today's: the same input makes the same file.
    font.recalcTimestamp = False
    font.save(out)
    print(out.relative_to(ROOT), out.stat().st_size, "bytes,", len(text), "characters")


def main():
    text = program_text()
    for weight in ("Regular", "Bold"):
        make(weight, text)


if __name__ == "__main__":
    main()
