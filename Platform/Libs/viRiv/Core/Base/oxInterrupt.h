#pragma once
// The request to end the run that SIGINT or SIGTERM makes. The signal handler records the
// signal (async-signal-safe); the game loop ends the run when it sees it, and the script
// guard stops a running script at its next instruction check, so that a script in an endless
// loop does not keep the process alive. The first signal is kept; later ones do not replace it.

// Records the signal when none is recorded yet; true when this call recorded it. Safe to call
// from a signal handler.
bool oxRequestInterrupt(int signal) noexcept;
// The recorded signal, 0 when none.
int oxGetInterruptSignal() noexcept;
// Forgets the recorded signal (a test that raises one, or a window stand-in reset).
void oxClearInterrupt() noexcept;
// The name of a signal the run is interrupted by ("SIGINT", "SIGTERM", "SIGHUP"; "a signal" else).
const char* oxInterruptSignalName(int signal) noexcept;
