#pragma once
// The terraform tool: a brush entity with a surface position follows the
// cursor, a landscape surface update reshapes the ground under its outline
// through the terraforming manager, and the entities standing in the reshaped
// area are highlighted, checked, priced and destroyed with the stroke.
#include "mpPropertySet.h"
#include "vplDestroyList.h"
#include "vplPlacement.h"

class ssfCoSurfacePosition;
class vplLandscapeSurfaceUpdate;

OX_ENUM(vplEPlacementTerraformHighlight, vplEPlacementTerraformHighlight_RESET = 0,
        vplEPlacementTerraformHighlight_DESTROY = 1, vplEPlacementTerraformHighlight_INDESTRUCTIBLE = 2,
        vplEPlacementTerraformHighlight_COUNT = 3)

// The terraform tool's data of one placement: the current update (owned by the
// terraforming manager once handed over; null when there is none) and the
// entities the stroke destroys.
class vplTerraformPlugin : public vplPlacementStatePlugin
{
public:
    vplLandscapeSurfaceUpdate* m_pUpdate = nullptr;
    vplDestroyListPlugin m_DestroyList;
};

// The brush parameters both brush tools read from the merged PLACINGZONE
// section of the entity's prototype and the manager's placement options.
struct vplBrushParameters
{
    bool m_bAdjustHeight = false;
    f32 m_fShapeWidth = 40.f;
    bool m_bHasSmoothWidth = false;
    f32 m_fSmoothWidth = 0.f;
    bool m_bDestroyTrees = false;

    void Read(ceEntity* entity);
};

// The surface position component of the entity, or null.
ssfCoSurfacePosition* vplSurfacePositionOf(ceEntity* entity);

class vplPlacementTerraform : public vplPlacement
{
    MP_DECLARE_PROPERTY_SET(vplPlacementTerraform)

public:
    vplPlacementTerraform();
    ~vplPlacementTerraform() override;

    mpIterator& GetIterator(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    bool Init() override { return true; }
    bool Exit() override { return true; }
    bool Open(vplPlacementState* state) override;
    void Close(vplPlacementState* state) override;
    void ComputeCost(vplPlacementState* state) override;
    bool UpdateFromRay(vplPlacementState* state) override;
    bool Update(vplPlacementState* state) override;
    bool Validate(vplPlacementState* state) override;
    bool AddPoint(vplPlacementState* state) override;
    bool RemoveLastPoint(vplPlacementState* state) override;
    bool Commit(vplPlacementState* state) override;

    void ApplyHighlight(ceEntity* entity, vplEPlacementTerraformHighlight index);
    void ResetHighlights();
    // The stroke's removal of one collected entity: the head of its company in
    // its place, nothing when a flagged entity is met on that chain, a network
    // piece through the transport manager, else as the destroy list does.
    void DestroyImpactedEntity(ceEntity* entity);

    static vplTerraformPlugin* s_GetPlugin(const vplPlacementState* state);
    // The entities the current update collected.
    const oxVector<ceEntity*>& GetCollected() const { return m_vpCollected; }
    const vplDirtyRect& GetDirtyRect() const { return m_DirtyRect; }
    const vplHighlightRecord& GetHighlightRecord() const { return m_Record; }
    dbHighlightContext& GetHighlight(vplEPlacementTerraformHighlight index) { return m_vHighlights[index]; }

    vplDirtyRect m_DirtyRect;
    oxVector<dbHighlightContext> m_vHighlights;
    bool m_bUseShape = false;

private:
    oxVector<ceEntity*> m_vpCollected;
    vplHighlightRecord m_Record;
};
