#pragma once
// Actions that give each node a priority: the cull action (accepted nodes go into the
// traversal list, transparent ones by distance) and the distance action it consults.
#include "mmPnt.h"
#include "oxEnumText.h"
#include "sgAction.h"
#include "sgCullContext.h"

// The culling-mode table: what the culling stages do with the nodes of a class in each culling
// pass. A node a mode leaves out of a pass is neither accepted nor descended into there.
OX_ENUM(sgECullingMode,
        // The class's handler decides in every pass.
        sgECullingMode_HANDLER = 0,
        // Left out of every pass.
        sgECullingMode_SKIP = 1,
        // Left out of the shadow pass.
        sgECullingMode_NO_SHADOW = 2,
        // Left out of the reflection pass.
        sgECullingMode_NO_REFLECTION = 3,
        // Culled by its handler in the main pass only: left out of the shadow and reflection
        // passes, where the class draws itself through steps of its own (the terrain).
        sgECullingMode_MAIN_ONLY = 4, sgECullingMode_COUNT = 5)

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
    // The class's culling mode; a mode outside the table or a class beyond the action's table
    // is refused with an Error and changes nothing.
    bool SetCullingMode(u32 classId, u32 mode);
    sgECullingMode GetCullingMode(u32 classId) const
    {
        return classId < m_vModes.size() ? (sgECullingMode)m_vModes[classId] : sgECullingMode_HANDLER;
    }
    // Whether the class's mode leaves its nodes out of the pass.
    bool LeavesOut(u32 classId, sgECullingPass pass) const;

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
    oxVector<u8> m_vModes;
};

// The distance action: its handlers write the priority themselves.
class sgActionDistance : public sgIActionPriority
{
public:
    explicit sgActionDistance(u32 classCount) : sgIActionPriority(classCount) {}
    bool VisitWithPriority(f32& priority, const sgNodePtr& node) override;
};

// The cull of a pass seen through a mirror (the water's reflection): the graphic nodes whose
// world sphere meets the context's frustum are accepted, opaque ones first and transparent ones
// by distance, without the class handlers, so the main cull's levels, lists and visible flags
// stay as the frame's own cull left them. Hidden nodes, and the classes that the culling-mode
// table of the main cull leaves out of the context's pass, are skipped with their subtrees.
class sgActionMirrorCull : public sgIActionPriority
{
public:
    explicit sgActionMirrorCull(const sgIActionPriority& modes) : sgIActionPriority(0), m_Modes(modes) {}
    bool VisitWithPriority(f32& priority, const sgNodePtr& node) override;

private:
    const sgIActionPriority& m_Modes;
};
