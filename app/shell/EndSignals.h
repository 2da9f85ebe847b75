// An orderly end when the session ends the program: SIGTERM (a logout or shutdown), SIGINT (^C in
// a terminal) and SIGHUP (the terminal or session went away) end it as the window's close does.
// The signal handler only writes the signal's number into a pipe (what a handler may safely do);
// the GUI thread's event loop reads it there and leaves the main event loop, so main() goes on as
// after a close: the window goes (a recording in progress is finished), the last settings write
// completes, and the program exits. Three signals that the GUI thread does not take in turn (it
// hangs) end the program at once, as the signal would without a handler.
#pragma once

namespace EndSignals {

// Installs the handlers and the hand-over to the GUI thread's event loop. Once, after the
// application object exists; later calls do nothing.
void install();

// The signal the program is ending on, or 0 while none came.
int received();

}  // namespace EndSignals
