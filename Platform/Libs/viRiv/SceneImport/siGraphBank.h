#pragma once
// The bank of imported scenes: each file read once, by lower-cased path, and shared.
#include <map>
#include <string>

#include "oxCriticalSection.h"
#include "oxGlobals.h"
#include "siGraph.h"

class siGraphBank : public oxGlobalObject
{
public:
    // A second bank is reported; the first stays the instance.
    siGraphBank();
    ~siGraphBank() override;
    siGraphBank(const siGraphBank&) = delete;
    siGraphBank& operator=(const siGraphBank&) = delete;

    // Made and registered with the core's globals on the first call.
    static siGraphBank& s_GetInstance();

    // The graph of the path, read on first request. A file that does not open or is refused
    // gives an empty graph (reported) that is not kept, so the next call tries again.
    siGraphPtr Open(const oxString& path);
    void Clear();
    u32 GetCount();

private:
    oxCriticalSection m_Lock;
    std::map<std::string, siGraphPtr> m_Graphs;
};
