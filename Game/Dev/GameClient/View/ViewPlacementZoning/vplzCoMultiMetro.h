#pragma once
// The zone component of a metro lines zone (VPLZCOMULTIMETRO): a zone component bound to its own
// pool, found on its entity as a zone component. It owns the metro parameters, the metro tool and
// the route record shared with the placement tool that collects it.
#include <memory>

#include "vplzCoZone.h"
#include "vplzPsMultiMetro.h"

class vplPlacementStatePlugin;
class vplzMetroRouteData;
class vplzMultiMetro;

class vplzCoMultiMetro : public vplzCoZone
{
public:
    enum : s32
    {
        E_KIND_TYPE = 79, // VPLZCOMULTIMETRO
    };
    // What the cursor is over: a station, a road, the ground, or nothing the zone snaps to.
    enum EHitKind : s32
    {
        E_HIT_NONE = 0,
        E_HIT_STATION = 1,
        E_HIT_ROAD = 2,
        E_HIT_GROUND = 3,
    };

    vplzCoMultiMetro() : vplzCoZone("VPLZCOMULTIMETRO") {}
    ~vplzCoMultiMetro() override;

    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // The path goes to the tool's UpdateFromQuads; valid is the AND of its previews' validity and
    // the error flag takes the tool's outcome. False when the tool lays nothing.
    bool UpdateFromPath(const oxVector<P4f>& path) override;
    // A plain point list is a path whose fourth words are 0.
    bool Update(const oxVector<P3f>& points) override;
    bool Validate(vplPlacementState& state) override;
    // The metro route record: made on the first call with the metro feedbacks, added every call.
    bool CollectPlacementStates(oxVector<std::shared_ptr<vplPlacementStatePlugin>>& records) override;
    // The first enabled station, road or ground the placement manager's picker finds under the
    // ray, as for a bus zone.
    bool SnapPoint(const vplPlacementRay& ray, vplPlacementHit& out) override;
    static EHitKind s_GetHitKind(const ceEntity* entity);

    vplzPsMultiMetro& GetParams() { return m_PsMultiMetro; }
    vplzMultiMetro* GetTool() const;
    std::shared_ptr<vplPlacementStatePlugin> GetPlacementState() const { return m_pPlacementState; }
    vplzMetroRouteData* GetMetroRecord() const;
    bool IsValid() const { return m_bValid; }

private:
    vplzPsMultiMetro m_PsMultiMetro;
    std::shared_ptr<vplPlacementStatePlugin> m_pPlacementState;
    bool m_bValid = false;
};
