# Starts Orca (Debian's `orca`, 43) for a manual check, speaking into its debug
# file only: every line it would speak is logged as "SPEECH OUTPUT: '…'".
# Without an audio device speech-dispatcher never answers and Orca hangs on its
# first utterance, and Orca's keystroke listener makes Qt hold every key until
# a reply that does not come: both are left out. Without the listener no key
# reaches Orca's commands: SIGUSR1 runs its Where Am I (the basic one) on the
# object with the focus instead. Run with /usr/bin/python3, Orca's own
# arguments after it (--debug-file FILE).
import signal
import sys

from gi.repository import GLib

import orca.debug as debug
import orca.event_manager as event_manager
import orca.speech as speech

speech.init = lambda *args, **kwargs: None
event_manager.EventManager.registerKeystrokeListener = lambda *args, **kwargs: None

_println = debug.println


def println(level, text="", timestamp=False):
    # Spoken lines carry the time, to measure how long a key takes to be heard;
    # flushed at once: the file must be whole when Orca is stopped.
    if isinstance(text, str) and text.startswith("SPEECH OUTPUT:"):
        timestamp = True
    _println(level, text, timestamp)
    if debug.debugFile:
        debug.debugFile.flush()


debug.println = println


def where_am_i():
    import orca.orca_state as orca_state

    if orca_state.activeScript:
        orca_state.activeScript.whereAmIBasic(None)
    return GLib.SOURCE_CONTINUE


GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, where_am_i)
sys.argv = ["/usr/bin/orca"] + sys.argv[1:]
# The session is private (its own X display and buses): an Orca of the same
# user elsewhere on the machine is no other screen reader of this session.
launcher = {"__name__": "orca_launcher", "__file__": "/usr/bin/orca"}
exec(compile(open("/usr/bin/orca").read(), "/usr/bin/orca", "exec"), launcher)
launcher["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
