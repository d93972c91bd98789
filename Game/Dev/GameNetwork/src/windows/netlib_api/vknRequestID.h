#pragma once
// The request counter shared by every service of every connection. Requests
// are numbered from 1; 0 never names a request, since a request sent with id 0
// takes the id of the last packet received.
#include <atomic>

#include "oxTypes.h"

// Atomic so that a second thread making requests cannot hand out one id twice.
extern std::atomic<u32> gLastRequestID;

// Advances the counter and returns the new id, stepping over 0 after a wrap.
u32 vknNextRequestID();

class vknContainer;
class vknPipeManager;

// Stamps a freshly built request record with the next id and appends it to
// the outgoing queue; returns the id. The record is built before the counter
// moves, so a failed allocation uses up no id.
u32 vknQueueRequest(vknPipeManager* pipes, vknContainer* record);
