#pragma once
// The abstract placement tool. A tool keeps no placement itself: the one
// placement in progress is the manager's vplPlacementState, handed to every
// operation. The virtual operations are in slot order; what a tool inherits
// when it does not override one is said with each.
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "vplPlacementState.h"

class ceEntity;
class ceEntityPrototype;
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class vplGroundPicker;
class vplPlacementManager;
struct vbViewContext;

// What every tool shares: the view context and the placement manager (set by the
// manager), the ground picker the tools pick through and the manager's current
// height offset.
struct vplPlacementContext
{
    vbViewContext* m_pViewContext = nullptr;
    vplPlacementManager* m_pManager = nullptr;
    vplGroundPicker* m_pGroundPicker = nullptr;
    f32 m_fHeightOffset = 0.f;
};

class vplPlacement
{
public:
    vplPlacement() = default;
    vplPlacement(const vplPlacement&) = delete;
    vplPlacement& operator=(const vplPlacement&) = delete;

    // The tool's class property set (a root of its own) bound to the tool.
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~vplPlacement();
    virtual bool Init() { return true; }
    virtual bool Exit() { return true; }
    // Refuses: a tool that does not override Open places nothing.
    virtual bool Open(vplPlacementState*) { return false; }
    virtual void Close(vplPlacementState*) {}
    // The terrain point under the ray, normal up, nothing picked.
    virtual void UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray);
    virtual void UpdatePreview(vplPlacementState*) {}
    virtual void ComputeCost(vplPlacementState* state);
    virtual bool OnPointAdded(vplPlacementState*) { return true; }
    virtual bool OnMouseUp(vplPlacementState*) { return true; }
    virtual bool PopPointHit(vplPlacementState*) { return true; }
    virtual bool HasCost(vplPlacementState*) { return true; }
    virtual bool ChecksFunds(vplPlacementState* state);
    virtual bool CanDestroy(vplPlacementState*) { return false; }
    virtual void ComputeDestroyCost(vplPlacementState* state);
    virtual bool Destroy(vplPlacementState*) { return false; }
    virtual bool CanUpgrade(vplPlacementState*) { return false; }
    virtual void ComputeUpgradeCost(vplPlacementState* state);
    virtual bool Upgrade(vplPlacementState*) { return false; }
    virtual bool IsComplete(vplPlacementState* state);
    // Replaces the state's path with the points; false.
    virtual bool SetPath(vplPlacementState* state, const oxVector<P3f>& points);
    // The ray's ground hit, the clicked points' hits, then UpdateCursor; true.
    virtual bool UpdateFromRay(vplPlacementState* state);
    virtual bool Update(vplPlacementState* state);
    virtual bool Validate(vplPlacementState*) { return true; }
    // The current point appended, then OnPointAdded (whose answer is not used); true.
    virtual bool AddPoint(vplPlacementState* state);
    virtual bool RemoveLastPoint(vplPlacementState* state);
    virtual bool SetMode(vplPlacementState*, const oxString&) { return true; }
    virtual bool Commit(vplPlacementState*) { return true; }
    virtual bool UsesLuaRules() { return true; }

    // Where the ray meets the ground (see the source for the order of the tests).
    bool GetGroundHit(const vplPlacementRay& ray, vplPlacementHit& hit, bool waterIsGround, bool landscapeOnly,
                      bool addHeightOffset);
    // The first prototype of the category of that name in the entity's PLACINGZONE
    // section, else the prototype file of that name (null when it does not load).
    ceEntityPrototype* ResolvePrototype(ceEntity* entity, const char* name);
    // From the last entity to the first: entities without a base position, transport
    // junctions and entities the name resolves to nothing for are skipped; a
    // transport line's prototype change goes to the transport manager; any other
    // entity changes prototype (its construction put into state 4 when asked).
    void ReplacePrototypes(const oxVector<ceEntity*>& entities, const char* name, bool markConstruction);

    static mpPropertySet<vplPlacement>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<vplPlacement>& set);
    static mpPropertySet<vplPlacement>* ms_pPropertySet;

    static const vplPlacementContext& s_GetContext() { return ms_Context; }
    // Set by the manager's construction, cleared by its destruction (and by tests).
    static void s_SetContext(const vplPlacementContext& context) { ms_Context = context; }

    oxFixedString m_Name;
    s32 m_Type = -1;

private:
    static vplPlacementContext ms_Context;
};
