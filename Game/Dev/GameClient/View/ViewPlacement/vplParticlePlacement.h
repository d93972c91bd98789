#pragma once
// What the two particle tools share: the gizmo they own, the ground point under the cursor,
// the particle system to create (its name and extent) and whether a placement of theirs is
// open. They cost nothing, take no part in the placement Lua rules, and act at once on a
// click; their mode says what a click does: 0 idle, 1 selection, 2 creation.
#include <cfloat>

#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "vplPlacement.h"

class psSystem;
class psSystemInstance;
class vplAxis;

class vplParticlePlacement : public vplPlacement
{
public:
    enum : s32
    {
        E_MODE_IDLE = 0,
        E_MODE_SELECTION = 1,
        E_MODE_CREATION = 2,
    };
    // The extent of the default system, relative to its position.
    static constexpr f32 k_fDefaultHalfWidth = 10.f;
    static constexpr f32 k_fDefaultHeight = 10.f;

    vplParticlePlacement();
    ~vplParticlePlacement() override;

    // The base's, then the gizmo made with its arrows, rings and planes; true when both are.
    bool Init() override;
    // The base's, then the gizmo released and deleted; true when both are.
    bool Exit() override;
    // An idle tool goes into creation and marks the placement complete; in another mode
    // nothing changes. True.
    bool Open(vplPlacementState* state) override;
    void Close(vplPlacementState* state) override;
    // The ground under the ray (no water, not only the landscape, with the height offset).
    void UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray) override;
    void UpdatePreview(vplPlacementState* state) override;
    // Ends the gizmo's drag; true.
    bool OnMouseUp(vplPlacementState* state) override;
    // Ends the drag, back to idle; true.
    bool PopPointHit(vplPlacementState* state) override;
    bool HasCost(vplPlacementState*) override { return false; }
    // Ends the drag, back to idle; true only when the placement is not complete.
    bool RemoveLastPoint(vplPlacementState* state) override;
    bool UsesLuaRules() override { return false; }

    // An empty name stands for the particle manager's default system, with the default extent.
    void SetSystemName(const oxString& name);
    const oxString& GetSystemName() const { return m_SystemName; }
    // The system a click creates an instance of (empty without a particle manager).
    oxRefPtr<psSystem> GetTemplate() const;
    bool IsTemplate(const psSystem* system) const;
    // The gizmo's frame (its selection under the cursor, then its drawing), when there is one.
    void DrawAxis() const;

    // The display's gizmo hook: the gizmo's frame of the placement manager's current tool while
    // a placement is open and that tool is a particle tool.
    static void s_LinkDrawAxis();

    vplAxis* GetAxis() const { return m_pAxis; }
    const P3f& GetCursorPosition() const { return m_CursorPosition; }
    const P3f& GetBoundsMin() const { return m_BoundsMin; }
    const P3f& GetBoundsMax() const { return m_BoundsMax; }
    bool IsPlacing() const { return m_bPlacing; }
    s32 GetEditMode() const { return m_iMode; }
    void SetEditMode(s32 mode) { m_iMode = mode; }

protected:
    // An instance of the template at the cursor hit, kept by the display level; empty when
    // the template gives none.
    oxRefPtr<psSystemInstance> CreateSystemAtCursor(const vplPlacementState& state) const;
    // The gizmo grabbed under the state's ray: its dragging flag set. False when the ray
    // meets none of its handles.
    bool GrabAxis(const vplPlacementState& state);
    // Nothing selected, not dragging.
    void EndAxisDrag();

    vplAxis* m_pAxis = nullptr;
    P3f m_CursorPosition = P3f(0.f, 0.f, 0.f);
    P3f m_BoundsMin = P3f(FLT_MAX, FLT_MAX, FLT_MAX);
    P3f m_BoundsMax = P3f(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    bool m_bPlacing = false;
    oxString m_SystemName;
    s32 m_iMode = E_MODE_IDLE;
};
