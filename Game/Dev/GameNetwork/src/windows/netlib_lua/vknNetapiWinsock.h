#pragma once
// Start and end of the network stack for the netapi module. Linux has no
// stack to start: a successful start builds a new send table and makes it
// current. Earlier tables stay alive for threads still sending through them.

// True once the send table is built; false, with no new table, when the start
// fails.
bool Netapi_WinsockInit();
// Always true; the send table is left as it is.
bool Netapi_WinsockClose();

// Test switch: while set, starting the network stack fails.
void Netapi_SetStartFailing(bool failing);
