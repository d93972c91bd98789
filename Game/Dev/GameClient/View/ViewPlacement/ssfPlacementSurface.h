#pragma once
// A surface whose content a placement of its own produces: it embeds a whole
// placement state that the tool of the derived class fills. Zoning surfaces
// derive from it and supply the tool and the remaining surface operations.
// Named for the surfaces of SimSurface it extends, it stands with the placement tools because it
// holds a placement state, which the simulation below the view cannot include.
#include "ctTagContainer.h"
#include "oxVector.h"
#include "ssfSurface.h"
#include "vplPlacementState.h"

class ceEntity;
class ctTag;
class vplPlacement;

// The two lists a surface's update hands its placed entity to.
struct ssfPlacementSurfaceLists
{
    oxVector<ceEntity*> m_vFirst;
    oxVector<ceEntity*> m_vSecond;
};

class ssfPlacementSurface : public ssfSurface
{
public:
    explicit ssfPlacementSurface(void* owner) : m_pOwner(owner) {}
    // The embedded state goes with the surface (its preview entity with it).
    ~ssfPlacementSurface() override;
    ssfPlacementSurface(const ssfPlacementSurface&) = delete;
    ssfPlacementSurface& operator=(const ssfPlacementSurface&) = delete;

    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLACEMENTSURFACE; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_PLACEMENTSURFACE; }

    vplPlacementState& GetState() { return m_State; }
    bool IsDone() const { return m_bDone; }
    // With lists, the state's entity joins the second list when asked, else the
    // first (a state without entity adds nothing). Then true when done, else
    // the tool's Update of the state (false without a tool).
    virtual bool Update(ssfPlacementSurfaceLists* lists, bool useSecondList);
    // The tool's Validate of the state; false without a tool.
    virtual bool Validate();
    void SetTags(const oxVector<ctTag*>& tags) { m_Tags.SetTags(tags); }
    const ctTagContainer& GetTags() const { return m_Tags; }
    void* GetOwner() const { return m_pOwner; }

    // The tool that drives the embedded state.
    virtual vplPlacement* GetTool() = 0;

protected:
    void SetDone(bool done) { m_bDone = done; }

private:
    bool m_bDone = false;
    vplPlacementState m_State;
    ctTagContainer m_Tags;
    void* m_pOwner = nullptr;
};
