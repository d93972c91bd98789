#pragma once
// Actions that give each node a priority: the cull action (accepted nodes go into the
// traversal list, transparent ones by distance) and the distance action it consults.
#include "mmPnt.h"
#include "sgAction.h"

class sgCullContext;

class sgIActionPriority : public sgAction
{
public:
    explicit sgIActionPriority(u32 classCount);
    // Must not be called: reported, then true.
    bool Visit(const sgNodePtr& node) override;
    // priority: -1 when not accepted, the distance action's value when accepted and
    // transparent, the largest float when accepted and opaque; unchanged without a handler.
    virtual bool VisitWithPriority(f32& priority, const sgNodePtr& node);

    // The cull context (the action's parameter) and the action computing distances.
    sgCullContext* GetContext() const { return static_cast<sgCullContext*>(GetParam()); }
    void SetDistanceAction(sgIActionPriority* action) { m_pDistance = action; }
    // Whether culling marks nodes (a switch of the action, on by default).
    void SetCullFlag(bool flag) { m_bCullFlag = flag; }
    bool GetCullFlag() const { return m_bCullFlag; }
    // Where a distance handler writes while it runs.
    f32& Priority() { return *m_pPriority; }
    void SetCameraPosition(const P3f& position) { m_CameraPosition = position; }
    const P3f& GetCameraPosition() const { return m_CameraPosition; }

protected:
    f32* m_pPriority = nullptr;

private:
    sgIActionPriority* m_pDistance = nullptr;
    bool m_bCullFlag = true;
    P3f m_CameraPosition = P3f(0.f, 0.f, 0.f);
};

// The distance action: its handlers write the priority themselves.
class sgActionDistance : public sgIActionPriority
{
public:
    explicit sgActionDistance(u32 classCount) : sgIActionPriority(classCount) {}
    bool VisitWithPriority(f32& priority, const sgNodePtr& node) override;
};
