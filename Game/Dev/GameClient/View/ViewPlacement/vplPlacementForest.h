#pragma once
// The forest tool: a round brush entity with a forest position component
// follows the cursor with a seeded scatter of new trees inside it (the
// preview), thinned in the falloff ring, spaced by the species' radii and the
// density, and filtered against the landscape, the water and what stands
// there. A left click plants the accepted preview trees, a right click removes
// the trees under the brush; each click is kept as a forest operation and
// posted as a forest edition command.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "mmSphere.h"
#include "oxRandom.h"
#include "oxString.h"
#include "vplPlacement.h"

class slvCoForestPosition;
class slvForestOperation;

// One species the brush can plant: its name (a species counts when it is not
// empty), its bounding sphere (the radius is the base spacing) and the number
// of its trees standing in the city.
struct vplForestSpecies
{
    oxString m_Name;
    mmSphere m_Sphere;
    u32 m_uCount = 0;
};

class vplPlacementForest : public vplPlacement
{
public:
    enum : u32
    {
        E_SPECIES_BITS = 4,
        E_MAX_TREES_PER_SPECIES = 10000,
        E_MAX_TREES = 20000,
        E_COMMAND_FOREST_EDITION = 16, // the view command that keeps a click in the edition history
    };

    vplPlacementForest();
    ~vplPlacementForest() override;

    bool Init() override;
    bool Exit() override { return true; }
    bool Open(vplPlacementState* state) override;
    void Close(vplPlacementState* state) override;
    void UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray) override;
    void UpdatePreview(vplPlacementState* state) override { state->m_bValid = true; }
    bool OnPointAdded(vplPlacementState* state) override { return Plant(state); }
    bool PopPointHit(vplPlacementState*) override { return false; }
    // The manager never prices or debits a stroke.
    bool HasCost(vplPlacementState*) override { return false; }
    bool RemoveLastPoint(vplPlacementState* state) override { return Remove(state); }
    bool UsesLuaRules() override { return false; }

    void SetSpeciesEnabled(u32 species, bool enabled);
    void SetBrushSize(f32 size);
    void SetDensity(f32 density);
    // A shared copy of the last click's operation (empty before the first click).
    std::shared_ptr<slvForestOperation> GetCurrentOperation() const { return m_spOperation; }
    // Restarts the draws of the scatter from the seed.
    void SetSeed(u32 seed) { m_Random = oxRandom(seed); }
    // The species the tool works with instead of the forest display manager's;
    // nothing restores the manager's.
    // Test seam: tests give the species; the game reads the forest display manager's.
    void SetSpeciesTable(const std::vector<vplForestSpecies>& species) { m_oSpeciesTable = species; }
    void ClearSpeciesTable() { m_oSpeciesTable.reset(); }

    static f32 Clamp01(f32 x) { return x < 0.f ? 0.f : (x > 1.f ? 1.f : x); }
    f32 SpacingAdjust(f32 x) const;
    // Whether a preview tree of any species j lies within a squared distance of
    // spacings[k] + spacings[j] (squared spacings) of the position, in the plane.
    bool Collides(const P2f& position, u32 k, const std::vector<f32>& squaredSpacings) const;
    // The squared spacing of each species.
    void ComputeSpacings(const std::vector<vplForestSpecies>& species, std::vector<f32>& squared, f32& mean) const;
    // The number of scatter attempts for that mean spacing: D² / (π s̄²)
    // truncated, bounded by the preview's tree limit (s̄ = 0 gives the bound);
    // 1 for a brush of size 0.
    u32 AttemptCount(f32 meanSpacing) const;
    void GeneratePreview();
    void FilterPreview(ceEntity* brush);
    bool Plant(vplPlacementState* state);
    bool Remove(vplPlacementState* state);

    f32 GetBrushDiameter() const { return m_fMaxBrushDiameter * m_fBrushSize; }
    slvCoForestPosition* GetForest() const { return m_pForest; }
    const std::map<u32, std::vector<bool>>& GetSelection() const { return m_mSelection; }
    s32 GetLastAction() const { return m_iLastAction; }
    // The attempts the last GeneratePreview made.
    u32 GetLastAttempts() const { return m_uLastAttempts; }
    void GatherSpecies(std::vector<vplForestSpecies>& out) const;

    f32 m_fFalloff = 0.5f;
    f32 m_fBrushSize = 0.2f;
    f32 m_fMaxBrushDiameter = 3000.f;
    f32 m_fDensity = 0.2f;
    f32 m_fAltitude = 0.5f;
    u32 m_uMinScale = 100;
    u32 m_uMaxScale = 100;
    std::vector<bool> m_vbSpecies;

private:
    // The forest edition command, which takes the click's operation from this tool.
    void PostEdition() const;

    // Plane positions and squared spacing of the preview trees, in order of
    // acceptance, for the spacing test.
    struct PreviewPoint
    {
        f32 x, y, squared;
    };

    std::map<u32, std::vector<bool>> m_mSelection;
    slvCoForestPosition* m_pForest = nullptr;
    std::shared_ptr<slvForestOperation> m_spOperation;
    s32 m_iLastAction = 0;
    oxRandom m_Random{1u};
    std::optional<std::vector<vplForestSpecies>> m_oSpeciesTable;
    std::vector<PreviewPoint> m_vPreview;
    std::vector<f32> m_vSquaredSpacings;
    u32 m_uLastAttempts = 0;
};
