#pragma once
// Work the application shell does while globals are built, before the process
// entry: the game's random generator is seeded from the system's random source.
// The entry calls amaStaticInitDone() (an assertion is enough) so that the unit
// is linked into the program and its global is built.

// True once the start-up global has run.
bool amaStaticInitDone();
