#pragma once
// What a metatrack fills in a traffic spawn request of the live traffic,
// which makes the requests through the simulation links.
#include "oxTypes.h"

class stPath;

class smtSpawnRequest
{
public:
    virtual ~smtSpawnRequest() = default;
    virtual void SetFlag(u8 flag) = 0;
    // Setting a name again replaces its text.
    virtual void SetParameter(const char* name, const char* text) = 0;
    virtual void SetLaneIndex(u32 lane) = 0;
    // The path's data record, for the live traffic to follow the path.
    virtual void AttachPathData(stPath* path) = 0;
};

// The data of simulation message 6, sent to the path's entity for each
// request made.
struct smtSpawnMessage
{
    stPath* m_pPath = nullptr;
    smtSpawnRequest* m_pRequest = nullptr;
};
