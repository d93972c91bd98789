#pragma once
// One passage of a path across a metatrack, as the metatrack fills it for the live traffic: the
// lane it was drawn on, the path (held in a transport binding shared with the lanes, so that a
// bus line's passage registers its lane with the bus spawn controller) and the named attributes
// ("vehicle", "culture", ...). The binding that asked for it owns it.
#include <memory>
#include <string>

#include "lsnMetaLane.h"
#include "oxTypes.h"
#include "smtSpawnRequest.h"

class lsnPathPassage : public smtSpawnRequest
{
public:
    lsnPathPassage();
    ~lsnPathPassage() override;
    lsnPathPassage(const lsnPathPassage&) = delete;
    lsnPathPassage& operator=(const lsnPathPassage&) = delete;

    // The factory the simulation links hand the metatracks: a new passage owned by the caller.
    static smtSpawnRequest* s_Create();

    void SetFlag(u8 flag) override { m_uFlag = flag; }
    void SetParameter(const char* name, const char* text) override;
    void SetLaneIndex(u32 lane) override { m_uLaneIndex = lane; }
    // The path's shared vector kept; a null path keeps none.
    void AttachPathData(stPath* path) override;

    u32 GetLaneIndex() const { return m_uLaneIndex; }
    u8 GetFlag() const { return m_uFlag; }
    // The attribute of that name; empty when it is not set.
    const std::string& GetParameter(const std::string& name) const { return m_ptrRouteStep->GetParameter(name); }
    // The passage's path and attributes, as the lanes keep them.
    const std::shared_ptr<lsnTransportBinding>& GetRouteStep() const { return m_ptrRouteStep; }
    // Whether the passage has a path that belongs to a transport route.
    bool IsOnRoute() const;

private:
    u32 m_uLaneIndex = 0;
    u8 m_uFlag = 0;
    std::shared_ptr<lsnTransportBinding> m_ptrRouteStep;
};
