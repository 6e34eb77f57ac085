#!/usr/bin/python3
"""Random AT-SPI client: walks the app's tree, re-queries cached objects and
performs random actions, like a screen reader being used hard."""
import random, sys, time, threading
import pyatspi
from gi.repository import GLib

seed = int(sys.argv[1]); duration = float(sys.argv[2]) if len(sys.argv) > 2 else 120
rng = random.Random(seed)
SKIP = ("Picture in Picture", "Quit", "Restart", "Check for", "Choose", "Open", "Save", "Export", "Import", "…", "Delete", "Remove", "Forget", "Rename", "Show in", "Reveal")
desk = pyatspi.Registry.getDesktop(0)
events = []
def on_event(e):
    events.append(e.source)
for ev in ("object:children-changed", "object:state-changed", "focus:", "object:property-change", "object:selection-changed", "object:visible-data-changed", "object:text-changed"):
    pyatspi.Registry.registerEventListener(on_event, ev)

def pump(seconds):
    end = time.time() + seconds
    ctx = GLib.MainContext.default()
    while time.time() < end:
        while ctx.pending(): ctx.iteration(False)
        time.sleep(0.01)

def app():
    for i in range(desk.childCount):
        a = desk.getChildAtIndex(i)
        if a is not None and a.name == "Lumenta": return a
    return None

def touch(o, deep=False):
    """Queries what a screen reader asks of an object."""
    try:
        o.name; o.getRoleName(); o.description
        o.getState().getStates()
        n = o.childCount
        try: o.getIndexInParent()
        except Exception: pass
        p = o.parent
        if p is not None: p.name
        try: o.getRelationSet()
        except Exception: pass
        try: o.getAttributes()
        except Exception: pass
        try:
            a = o.queryAction()
            for i in range(a.nActions): a.getName(i)
        except NotImplementedError: pass
        try: o.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except NotImplementedError: pass
        try: o.queryText().getText(0, -1)
        except NotImplementedError: pass
        try: o.queryValue().currentValue
        except NotImplementedError: pass
        if deep and rng.random() < 0.3:
            try:
                comp = o.queryComponent(); e = comp.getExtents(pyatspi.DESKTOP_COORDS)
                h = comp.getAccessibleAtPoint(e.x + e.width // 2, e.y + e.height // 2, pyatspi.DESKTOP_COORDS)
                if h is not None: h.name; h.getRoleName(); h.getState()
            except NotImplementedError: pass
            try:
                sel = o.querySelection()
                for i in range(sel.nSelectedChildren):
                    c = sel.getSelectedChild(i)
                    if c is not None: c.name
            except NotImplementedError: pass
        if deep:
            for i in range(min(n, 200)):
                c = o.getChildAtIndex(i)
                if c is not None: c.name; c.getRoleName()
            # Indexes past the end, as a client holding an older child count asks.
            for i in (n, n + 1, -1):
                try: o.getChildAtIndex(i)
                except Exception: pass
    except Exception as ex:
        return str(ex)
    return None

def role(o):
    try: return o.getRoleName()
    except Exception: return None

def safe_name(o):
    try: return o.name or ""
    except Exception: return ""

def safe_state(o, st):
    try: return o.getState().contains(st)
    except Exception: return False

import subprocess
def click(o):
    try:
        e = o.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = e.x + e.width // 2, e.y + e.height // 2
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], timeout=10)
    except Exception as ex:
        print("   click err", ex, file=log, flush=True)

def walk(root, limit=4000):
    out, stack = [], [root]
    while stack and len(out) < limit:
        o = stack.pop()
        try:
            n = o.childCount
            out.append(o)
            for i in range(min(n, 300)):
                c = o.getChildAtIndex(i)
                if c is not None: stack.append(c)
        except Exception:
            pass
    return out

def act_candidates(objs):
    cands = []
    for o in objs:
        try:
            st = o.getState()
            if not st.contains(pyatspi.STATE_SHOWING) and o.getRoleName() not in ("list item",): continue
            if not st.contains(pyatspi.STATE_ENABLED): continue
            nm = o.name or ""
            if any(s in nm for s in SKIP): continue
            a = o.queryAction()
            if a.nActions: cands.append((o, a))
        except Exception:
            pass
    return cands

cache = []
a = app()
if a is None:
    print("no app"); sys.exit(2)
t0 = time.time(); step = 0; errors = {}
log = open(f"client-{seed}.log", "w")
while time.time() - t0 < duration:
    step += 1
    try:
        a = app()
    except Exception as ex:
        print("app unreachable at step", step, ex); sys.exit(3)
    if a is None: print("app gone at step", step); sys.exit(3)
    objs = walk(a)
    cache = (cache + objs)[-8000:]
    r = rng.random()
    if r < 0.08:
        print(f"{step:4d} {time.time()-t0:6.1f} click status item", file=log, flush=True)
        subprocess.run(["xdotool", "mousemove", "1895", "12", "click", "1"], timeout=10)
    elif r < 0.2:
        # Turn a display off (a previewed change that reverts after 20 s).
        sw = [o for o in objs if role(o) == "check box" and safe_name(o) == "Display On"
              and safe_state(o, pyatspi.STATE_SHOWING) and safe_state(o, pyatspi.STATE_CHECKED)]
        if sw:
            o = rng.choice(sw)
            print(f"{step:4d} {time.time()-t0:6.1f} turn off via {o.parent.name if o.parent else ''!r}", file=log, flush=True)
            try:
                ac = o.queryAction(); ac.doAction(0)
            except Exception as ex: print("   err", ex, file=log, flush=True)
        else:
            PAGES = ("Arrangement", "Presets", "Groups", "Virtual Displays", "File Tools", "Diagnostics", "Settings",
                     "arrangement", "presets", "groups", "virtualDisplays", "tools", "diagnostics", "settings")
            rows = [o for o in objs if role(o) == "list item" and not safe_state(o, pyatspi.STATE_SELECTED)
                    and safe_name(o) not in PAGES and o.parent is not None and safe_name(o.parent) == "Sidebar"]
            if rows:
                o = rng.choice(rows)
                print(f"{step:4d} {time.time()-t0:6.1f} click row {safe_name(o)!r}", file=log, flush=True)
                click(o)
    elif r < 0.5:
        cands = act_candidates(objs)
        groups = {}
        for c in cands: groups.setdefault(role(c[0]), []).append(c)
        if groups:
            o, ac = rng.choice(groups[rng.choice(sorted(k for k in groups if k))])
            i = rng.randrange(ac.nActions)
            try:
                print(f"{step:4d} {time.time()-t0:6.1f} act {ac.getName(i)} on [{o.getRoleName()}] {o.name!r}", file=log, flush=True)
                ac.doAction(i)
            except Exception as ex:
                print("   err", ex, file=log, flush=True)
    elif r < 0.52:
        # Focus something, as a screen reader's "focus this" does, or press keys.
        foc = [o for o in objs if safe_state(o, pyatspi.STATE_FOCUSABLE) and safe_state(o, pyatspi.STATE_SHOWING)]
        if foc and rng.random() < 0.6:
            o = rng.choice(foc)
            print(f"{step:4d} {time.time()-t0:6.1f} focus [{role(o)}] {safe_name(o)!r}", file=log, flush=True)
            try: o.queryComponent().grabFocus()
            except Exception as ex: print("   err", ex, file=log, flush=True)
        else:
            k = rng.choice(["Tab", "Tab", "shift+Tab", "space", "Down", "Up", "Return"])
            print(f"{step:4d} {time.time()-t0:6.1f} key {k}", file=log, flush=True)
            subprocess.run(["xdotool", "key", k], timeout=10)
    elif r < 0.58:
        sl = [o for o in objs if role(o) == "slider"]
        if sl:
            o = rng.choice(sl)
            try:
                v = o.queryValue(); x = rng.uniform(v.minimumValue, v.maximumValue)
                print(f"{step:4d} {time.time()-t0:6.1f} set {o.name!r} {x}", file=log, flush=True)
                v.currentValue = x
            except Exception as ex: print("   err", ex, file=log, flush=True)
    elif r < 0.62:
        wait = rng.uniform(5, 24)
        print(f"{step:4d} {time.time()-t0:6.1f} wait {wait:.1f}", file=log, flush=True)
        end = time.time() + wait
        while time.time() < end:
            pump(0.2)
            for o in rng.sample(cache, min(30, len(cache))): touch(o, deep=True)
            while events:
                touch(events.pop(), deep=True)
    # re-query old objects and event sources
    for o in rng.sample(cache, min(60, len(cache))):
        e = touch(o, deep=rng.random() < 0.3)
        if e: errors[e[:60]] = errors.get(e[:60], 0) + 1
    pump(rng.uniform(0.05, 0.6))
    while events:
        touch(events.pop(), deep=True)
print("steps", step, "errors", errors)
