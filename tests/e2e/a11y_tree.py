#!/usr/bin/python3
# Reads the timer's accessibility tree over AT-SPI, as a screen reader does,
# and checks what a reader needs: the window a frame named by its title; its
# own buttons push buttons with a press action; no decoration in the tree;
# distinct names for the two start buttons and loop boxes; the count displays
# read as their counts (name and text: readers take a label's name for what
# it shows), labelled by their captions, their changes sent as text changes;
# the links links; the help text named. Presses the seconds countdown's start
# button through its action and hears the count change.
# Checks that the window's place and size are the ones the X server has.
#   a11y_tree.py TITLE X Y WIDTH HEIGHT
import sys
import time

import pyatspi
from gi.repository import GLib

TITLE = sys.argv[1]
GEOMETRY = tuple(int(v) for v in sys.argv[2:6])
problems = []


def check(ok, what):
    if not ok:
        problems.append(what)


def window():
    end = time.time() + 30
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for child in app:
                if child is not None and child.name == TITLE:
                    return child
        time.sleep(0.2)
    sys.exit(f"FAIL: no window named {TITLE} on the accessibility bus")


def walk(node, depth=0):
    yield node, depth
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i).lower() for i in range(action.nActions)]


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def wait_for(got, seconds=20):
    """Runs the event loop until `got` holds something, or the deadline; an
    event may also have come in already, during the call that caused it."""
    if got:
        return
    state = {"running": True}

    def deadline():
        state["running"] = False
        pyatspi.Registry.stop()
        return False

    source = GLib.timeout_add_seconds(seconds, deadline)
    waiting.append(state)
    pyatspi.Registry.start()
    waiting.remove(state)
    if state["running"]:
        GLib.source_remove(source)


waiting = []


def stop_waiting():
    if waiting:
        pyatspi.Registry.stop()


def by(nodes, role, name):
    return [n for n, _ in nodes if n.getRoleName() == role and n.name == name]


frame = window()
nodes = list(walk(frame))
print("the tree:")
for node, depth in nodes:
    extra = ""
    if actions(node):
        extra += f" actions={actions(node)}"
    if node.getRoleName() in ("label", "static") and text_of(node) is not None:
        extra += f" text={text_of(node)!r}"
    print(f"{'  ' * depth}{node.getRoleName()} {node.name!r}{extra}")

check(frame.getRoleName() == "frame", f"the window is a {frame.getRoleName()}, not a frame")


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


# Where a magnifier would look for the window: where the X server has it.
end = time.time() + 10
while extents(frame) != GEOMETRY and time.time() < end:
    time.sleep(0.1)
check(extents(frame) == GEOMETRY, f"the window is at {extents(frame)} for assistive tools, at {GEOMETRY} on the screen")

for name in ("最小化", "关闭"):
    found = by(nodes, "push button", name)
    check(len(found) == 1, f"{len(found)} push buttons named {name}")
    if found:
        check("press" in actions(found[0]), f"{name} has no press action: {actions(found[0])}")

check(not [n for n, _ in nodes if n.getRoleName() in ("image", "icon")], "pictures in the tree")
# Empty unnamed fillers are what decoration looked like; a text box's own
# viewport is Qt's, and stays.
leaves = [n for n, _ in nodes if n.getRoleName() in ("filler", "unknown") and not n.name and n.childCount == 0
          and n.parent.getRoleName() != "text"]
check(not leaves, f"unnamed empty fillers in the tree, under: {[n.parent.getRoleName() + ' ' + repr(n.parent.name) for n in leaves]}")

# No noise for a reader: no layered pane or frame inside the window (Qt's
# page stack and panels), no hidden control, no button said to control the
# window.
check(not [n for n, _ in nodes[1:] if n.getRoleName() in ("layered pane", "frame")],
      f"containers a reader names: {[(n.getRoleName(), n.name) for n, _ in nodes[1:] if n.getRoleName() in ('layered pane', 'frame')]}")
check(not by(nodes, "push button", "还原") and not by(nodes, "push button", "最大化"), "hidden frame buttons in the tree")
controllers = [(n.getRoleName(), n.name, r.getRelationType()) for n, _ in nodes for r in n.getRelationSet()
               if r.getRelationType() in (pyatspi.RELATION_CONTROLLER_FOR, pyatspi.RELATION_CONTROLLED_BY)]
check(not controllers, f"controller relations from {controllers}")

for group in ("倒计时(秒)", "倒计时(分钟)"):
    check(len(by(nodes, "push button", f"{group} 启动")) == 1, f"no push button named '{group} 启动'")
    check(len(by(nodes, "check box", f"{group} 循环计时")) == 1, f"no check box named '{group} 循环计时'")

displays = {}
for caption, count in (("倒计数(分:秒)", "20:00"), ("倒计数(时:分)", "10:00")):
    found = [n for n, _ in nodes if n.getRoleName() == "label" and n.name == count and text_of(n) == count]
    check(len(found) == 1, f"no display named and reading {count}")
    if found:
        displays[caption] = found[0]
        labels = [r.getTarget(i).name for r in found[0].getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY for i in range(r.getNTargets())]
        check(any(name.startswith(caption) for name in labels), f"the display {caption} is labelled by {labels}")

links = [n for n, _ in nodes if n.getRoleName() == "link"]
check(sorted(n.name for n in links) == sorted(["Vantoli工作室", "www.example.com"]),
      f"links: {[n.name for n in links]}")
check(all("press" in actions(n) for n in links), "a link without a press action")

memos = [n for n, _ in nodes if n.getRoleName() == "text" and n.name == "关于帮助"]
check(len(memos) == 1, "the help text is not named 关于帮助")

# Every text query a reader makes, on every control with text, at every
# offset and boundary, answers: a call that gets no answer within the bus's
# deadline raises, and the program that hangs answers nothing after it.
# (Qt's bridge offers no GetStringAtOffset; readers fall back to these.)
pyatspi.setTimeout(5000, 15000)
BOUNDARIES = [getattr(pyatspi, "TEXT_BOUNDARY_" + b) for b in
              ("CHAR", "WORD_START", "WORD_END", "SENTENCE_START", "SENTENCE_END", "LINE_START", "LINE_END")]
queried = 0
for node, _ in nodes:
    try:
        text = node.queryText()
    except NotImplementedError:
        continue
    what = f"{node.getRoleName()} {node.name!r}"
    length = text.characterCount
    try:
        for offset in range(-1, length + 2):
            for boundary in BOUNDARIES:
                text.getTextAtOffset(offset, boundary)
                text.getTextBeforeOffset(offset, boundary)
                text.getTextAfterOffset(offset, boundary)
            text.getAttributeRun(offset, False)
            text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            queried += 1
        start, end = text.getAttributeRun(0, False)[1:3]
        if node.getRoleName() in ("text", "label") and length and node.name != "关于帮助":
            check((start, end) == (0, length), f"{what}: attributes run {start}-{end} of {length} characters")
    except Exception as e:  # GLib.Error on a time-out
        check(False, f"{what}: a text query got no answer ({e})")
        break
print(f"text queries: {queried} offsets answered")

# The tab shown is marked selected; pressing the other selects it, and the
# change arrives as an event.
def selected(node):
    return node.getState().contains(pyatspi.STATE_SELECTED)


tabs = {name: by(nodes, "page tab", name) for name in ("定时设置", "关于帮助")}
check(all(len(found) == 1 for found in tabs.values()), f"page tabs: {[(k, len(v)) for k, v in tabs.items()]}")
if all(len(found) == 1 for found in tabs.values()):
    settings, about = tabs["定时设置"][0], tabs["关于帮助"][0]
    check(selected(settings) and not selected(about), "the tab shown is not the one marked selected")
    tab_events = []

    def tab_changed(event):
        if event.source == about and event.detail1 == 1:
            tab_events.append(event.type)
            stop_waiting()

    pyatspi.Registry.registerEventListener(tab_changed, "object:state-changed:selected")
    about.queryAction().doAction(actions(about).index("press"))
    wait_for(tab_events)
    pyatspi.Registry.deregisterEventListener(tab_changed, "object:state-changed:selected")
    check(bool(tab_events), "no selected-state event from the tab pressed")
    check(selected(about) and not selected(settings), "the tab pressed is not marked selected")
    settings.queryAction().doAction(actions(settings).index("press"))
    print(f"tabs: events {tab_events}; selected now: {[t.name for t in (settings, about) if selected(t)]}")

# Start the seconds countdown through the button's action; the display's new
# count arrives as a text change a reader can follow.
display = displays.get("倒计数(分:秒)")
start = by(nodes, "push button", "倒计时(秒) 启动")
if display is not None and start:
    changes = []

    def changed(event):
        if event.source == display:
            changes.append(event.type)
            stop_waiting()

    pyatspi.Registry.registerEventListener(changed, "object:text-changed")
    start[0].queryAction().doAction(actions(start[0]).index("press"))
    wait_for(changes)
    check(bool(changes), "no text change from the count display after the start")
    check(text_of(display) not in (None, "20:00"), f"the display still reads {text_of(display)}")
    check(len(by(list(walk(frame)), "push button", "倒计时(秒) 停止")) == 1, "the start button's name did not follow its caption")
    print(f"after the start: the display reads {text_of(display)!r}; events: {changes}")

if problems:
    print("FAIL:\n  " + "\n  ".join(problems))
    sys.exit(1)
print("a11y tree: ok")
