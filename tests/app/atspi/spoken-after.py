#!/usr/bin/python3
"""How long each key of an Orca session took to be heard.

Reads <out>/keys.txt, lines "KEY <name> <HH:MM:SS.nnnnnnnnn>" that the keys
script writes just before it presses a key, and the spoken lines of
<out>/orca.log (orca-logging.py stamps each with its time), and prints for
every key the lines spoken before the next key, each with its delay from the
press. With a text after <out>, only the first spoken line holding it counts
for each key (say, the name of the row a key should reach).
  spoken-after.py <out> [text]
"""
import datetime
import re
import sys


def moment(text):
    return datetime.datetime.strptime(text[:15], "%H:%M:%S.%f")


def main():
    out = sys.argv[1]
    wanted = sys.argv[2] if len(sys.argv) > 2 else None
    keys = []
    for line in open(out + "/keys.txt"):
        parts = line.split()
        if len(parts) == 3 and parts[0] == "KEY":
            keys.append((parts[1], moment(parts[2])))
    spoken = []
    for line in open(out + "/orca.log", errors="replace"):
        found = re.match(r"(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*)'\{", line)
        if found:
            spoken.append((moment(found.group(1)), found.group(2)))
    for number, (name, pressed) in enumerate(keys):
        until = keys[number + 1][1] if number + 1 < len(keys) else datetime.datetime.max
        heard = [(at, text) for at, text in spoken if pressed <= at < until]
        if wanted is not None:
            heard = [(at, text) for at, text in spoken if at >= pressed and wanted in text][:1]
        print("%s at %s" % (name, pressed.strftime("%H:%M:%S.%f")[:12]))
        if not heard:
            print("    (nothing)")
        for at, text in heard:
            print("    +%.2f s  %s" % ((at - pressed).total_seconds(), text))


main()
