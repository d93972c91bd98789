#pragma once
// The zone component of a building-map zone (VPLZCOBUILDINGMAPZONE): a zone
// component bound to its own pool, found on its entity as a zone component.
// It owns the building-map zone tool that fills one block with buildings, the
// building groups it cuts plots for, and the generator of its prototype
// picks, seeded with 0 again before every pass so that the same outline
// always gives the same buildings.
#include "mmPnt.h"
#include "oxRandom.h"
#include "oxVector.h"
#include "vplzCoZone.h"
#include "vplzPsBuildingMap.h"

class ssfOrientedRect;
class vplzBuildingMapZone;
class vplzEntitySelector;

// A box of the zone's debug view: centre, unit axis, length and depth, height.
struct vplzDebugBox
{
    P3f m_Centre{0.f, 0.f, 0.f};
    P2f m_Axis{1.f, 0.f};
    P2f m_Size{0.f, 0.f};
    u32 m_uColour = 0;
};

class vplzCoBuildingMapZone : public vplzCoZone
{
public:
    enum : s32
    {
        E_KIND_TYPE = 50, // VPLZCOBUILDINGMAPZONE
    };

    vplzCoBuildingMapZone() : vplzCoZone("VPLZCOBUILDINGMAPZONE"), m_Random(0u) {}
    ~vplzCoBuildingMapZone() override;

    // The pick state and generator reset; the base's; the zone tool; the
    // building groups from the prototype's "Zone/Building" tags.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The building groups emptied, then the base's (which deletes the tool).
    bool OnDestroy() override;
    // The base's check and every preview of the tool valid.
    bool Validate(vplPlacementState& state) override;

    vplzBuildingMapZone* GetTool() const;
    vplzPsBuildingMap& GetPsBuildingMap() { return m_PsBuildingMap; }
    // Nothing to prepare before a pass.
    void BeginPass() {}
    // The pick state 0 and the generator seeded with 0.
    void ResetPicks();
    oxRandom* GetRandom() { return &m_Random; }
    // The selector's pick for the key with the zone's generator; every pick
    // counts in the pick state, which starts again at 0 with the generator.
    ceEntityPrototype* PickPrototype(vplzEntitySelector* selector, const P2f& key);
    s32 GetPickCounter() const { return m_iPickCounter; }

    // The box kept for the debug view: at the middle of its height range when
    // one is set, else on the terrain.
    void DrawDebugBox(const ssfOrientedRect& box, u32 colour);
    const oxVector<vplzDebugBox>& GetDebugBoxes() const { return m_vDebugBoxes; }
    void ClearDebugBoxes() { m_vDebugBoxes.clear(); }
    // The zoning manager's DEBUG feedback at the position joins the zone's feedbacks.
    void AddDebugFeedback(const P3f& position);

private:
    s32 m_iPickCounter = 0;
    oxRandom m_Random;
    vplzPsBuildingMap m_PsBuildingMap;
    oxVector<vplzDebugBox> m_vDebugBoxes;
};
