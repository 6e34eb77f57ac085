# Starts Orca (Debian's `orca`, 43) for a manual check, speaking into its debug
# file only: every line it would speak is logged as "SPEECH OUTPUT: '…'".
# Without an audio device speech-dispatcher never answers and Orca hangs on its
# first utterance, and Orca's keystroke listener makes Qt hold every key until
# a reply that does not come: both are left out. Run with /usr/bin/python3,
# Orca's own arguments after it (--debug-file FILE).
import sys

import orca.debug as debug
import orca.event_manager as event_manager
import orca.speech as speech

speech.init = lambda *args, **kwargs: None
event_manager.EventManager.registerKeystrokeListener = lambda *args, **kwargs: None

_println = debug.println


def println(*args, **kwargs):
    # Flushed at once: the file must be whole when Orca is stopped.
    _println(*args, **kwargs)
    if debug.debugFile:
        debug.debugFile.flush()


debug.println = println
sys.argv = ["/usr/bin/orca"] + sys.argv[1:]
exec(compile(open("/usr/bin/orca").read(), "/usr/bin/orca", "exec"))
