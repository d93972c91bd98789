/*
 * Scatters a random preview of trees around a brush, decides which of them may stand under the
 * cursor, and turns clicks into recorded forest changes. GeneratePreview fills the brush's tree
 * lists with positions relative to its origin; UpdateCursor then moves that origin and has
 * FilterPreview rewrite one accept bit per tree. Plant passes the accepted bits to the forest
 * manager, while Remove ignores them and works from the brush. The tree lists and m_mSelection
 * share their indices, so they must change together.
 */
#include "vplPlacementForest.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "ccmCommandManager.h"
#include "ceEntity.h"
#include "dlvForestManager.h"
#include "sclCollisionManager.h"
#include "sclCollisionShape.h"
#include "slvCoForestPosition.h"
#include "slvForestManager.h"
#include "slvForestOperation.h"
#include "ssfOrientedRect.h"
#include "vplGroundPicker.h"
#include "vplPlacementManager.h"

namespace
{
slvCoForestPosition* ForestOf(ceEntity* entity)
{
    return entity ? dynamic_cast<slvCoForestPosition*>(entity->GetComponentExact(slvCoForestPosition::E_COMPONENT_TYPE))
                  : nullptr;
}

slvCoForestPosition* AnyForestOf(ceEntity* entity)
{
    return entity ? dynamic_cast<slvCoForestPosition*>(entity->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE))
                  : nullptr;
}
} // namespace

vplPlacementForest::vplPlacementForest() = default;

vplPlacementForest::~vplPlacementForest() = default;

bool vplPlacementForest::Init()
{
    // The species start switched off, so the preview stays empty until SetSpeciesEnabled turns one
    // on. The size set here is also the bound that SetSpeciesEnabled and GeneratePreview check.
    m_vbSpecies.assign(E_SPECIES_BITS, false);
    return true;
}

void vplPlacementForest::GatherSpecies(std::vector<vplForestSpecies>& out) const
{
    out.clear();
    // A table that was set wins even when it is empty; the display manager is then not asked.
    if (m_oSpeciesTable)
    {
        for (const vplForestSpecies& species : *m_oSpeciesTable)
            if (!species.m_Name.IsEmpty())
                out.push_back(species);
        return;
    }
    const dlvForestManager* display = dlvForestManager::s_FindInstance();
    if (!display)
        return;
    const oxVString& names = display->GetModelPaths();
    const oxVector<mmSphere>& spheres = display->GetModelSpheres();
    for (u32 i = 0; i < (u32)names.size(); ++i)
    {
        if (names[i].IsEmpty())
            continue;
        vplForestSpecies species;
        species.m_Name = names[i];
        if (i < spheres.size())
            species.m_Sphere = spheres[i];
        species.m_uCount = display->GetModelInstanceCount(i);
        out.push_back(species);
    }
}

f32 vplPlacementForest::SpacingAdjust(f32 x) const
{
    // The density is mapped from 0..1 to -1..1, and the two signs scale differently. With a radius
    // of 100, density 0.2 gives -0.6 * 100 * 0.9 = -54 and so a spacing of 46; density 0.75 gives
    // 0.5 * 100 * 20 = 1000 and so 1100. A higher value therefore spreads the trees out.
    const f32 a = 2.f * m_fDensity - 1.f;
    return a >= 0.f ? a * x * 20.f : a * x * 0.9f;
}

void vplPlacementForest::ComputeSpacings(const std::vector<vplForestSpecies>& species, std::vector<f32>& squared,
                                         f32& mean) const
{
    squared.assign(species.size(), 0.f);
    f32 sum = 0.f;
    for (u32 i = 0; i < (u32)species.size(); ++i)
    {
        const f32 radius = species[i].m_Sphere.radius;
        f32 spacing = radius + SpacingAdjust(radius);
        if (!(spacing > 0.f))
            spacing = 0.f;
        squared[i] = spacing * spacing;
        sum += spacing;
    }
    mean = species.empty() ? 0.f : sum / (f32)species.size();
}

u32 vplPlacementForest::AttemptCount(f32 meanSpacing) const
{
    if (!(m_fBrushSize > 0.f))
        return 1;
    const f64 d = (f64)GetBrushDiameter();
    const f64 s = (f64)meanSpacing;
    // A mean spacing of 0 (or one so small the count has no bound) gives the
    // preview's own tree limit.
    if (!(s > 0.0))
        return E_MAX_TREES;
    // With the default diameter of 3000 * 0.2 = 600 and a mean of 69, 360000 / (pi * 4761) is
    // about 24.07, so 24 attempts. A mean of 400 gives 0.72, cut to 0, and no tree is tried.
    const f64 attempts = d * d / (std::numbers::pi * s * s);
    // Must precede the cast, since converting an infinite, NaN or too large value to u32 is
    // undefined; the negated test catches NaN as well.
    if (!(attempts < (f64)E_MAX_TREES))
        return E_MAX_TREES;
    return attempts > 0.0 ? (u32)attempts : 0u;
}

bool vplPlacementForest::Collides(const P2f& position, u32 k, const std::vector<f32>& squaredSpacings) const
{
    const f32 own = k < squaredSpacings.size() ? squaredSpacings[k] : 0.f;
    for (const PreviewPoint& tree : m_vPreview)
    {
        const f32 dx = tree.x - position.x, dy = tree.y - position.y;
        // The limit is the sum of the squares, not the square of the sum: spacings of 46 and 92
        // give 2116 + 8464 = 10580, a distance of about 103. Because equality counts, two trees on
        // one spot collide even with spacings of 0.
        if (dx * dx + dy * dy <= own + tree.squared)
            return true;
    }
    return false;
}

void vplPlacementForest::GeneratePreview()
{
    // Reset before the early returns, so that a call that scatters nothing reports 0 attempts.
    // Without a brush the setters only store their value, and Open builds the preview later.
    m_uLastAttempts = 0;
    if (!m_pForest)
        return;
    // The lists, the bits and the spacing points describe the same trees, so they are emptied
    // together.
    m_pForest->GetTreeLists().clear();
    m_mSelection.clear();
    m_vPreview.clear();
    std::vector<vplForestSpecies> species;
    GatherSpecies(species);
    const u32 count = (u32)species.size();
    if (count == 0)
        return;
    std::vector<u32> existing(count, 0);
    u32 total = 0;
    for (u32 i = 0; i < count; ++i)
    {
        // The counts start from the standing trees and grow with the accepted ones, so the preview
        // itself respects both limits.
        existing[i] = species[i].m_uCount;
        total += existing[i];
    }
    if (total >= E_MAX_TREES)
        return;
    std::vector<u32> candidates;
    for (u32 i = 0; i < count && i < (u32)m_vbSpecies.size(); ++i)
        if (m_vbSpecies[i] && existing[i] < E_MAX_TREES_PER_SPECIES)
            candidates.push_back(i);
    if (candidates.empty())
        return;
    f32 mean = 0.f;
    ComputeSpacings(species, m_vSquaredSpacings, mean);
    const u32 attempts = AttemptCount(mean);
    m_uLastAttempts = attempts;
    const f32 d = GetBrushDiameter();
    const f32 r = d / 2.f;
    const f32 inner = (1.f - m_fFalloff) * r;
    const bool sized = m_fBrushSize > 0.f;
    const u32 last = (u32)candidates.size() - 1;
    for (u32 attempt = 0; attempt < attempts; ++attempt)
    {
        // With one candidate no number is drawn, so switching on a second species changes what a
        // seed produces.
        const u32 k = candidates[last == 0 ? 0 : m_Random.GetInt(last)];
        if (existing[k] >= E_MAX_TREES_PER_SPECIES || total >= E_MAX_TREES)
            continue;
        P2f offset(0.f, 0.f);
        if (sized)
        {
            // The draws go into named locals because C++ does not fix the evaluation order of
            // arguments, and a seed must give the same scatter again. For d = 600, u1 = 0.25 gives
            // 150 - 300 = -150.
            const f32 u1 = m_Random.GetUnitFloat();
            const f32 u2 = m_Random.GetUnitFloat();
            offset = P2f(u1 * d - r, u2 * d - r);
        }
        const f32 distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        if (distance > r)
            continue;
        // One draw in six survives in the falloff ring.
        if (sized && distance > inner && m_Random.GetInt(5) != 2)
            continue;
        if (Collides(offset, k, m_vSquaredSpacings))
            continue;
        slvTree tree;
        // Positions are relative to the brush's origin, so following the cursor needs no new
        // scatter. The height stays 0 until FilterPreview sets it.
        tree.m_Position = P3f(offset.x, offset.y, 0.f);
        // The attributes are u32 words that carry the bits of a float; a plain conversion would
        // cut the fraction off.
        tree.m_auAttribute[0] = std::bit_cast<u32>(m_Random.GetUnitFloat());
        const f32 u4 = m_Random.GetUnitFloat();
        // The limits are percentages: 80 and 120 with u4 = 0.25 give 90, stored as 0.9. Converting
        // to f32 before subtracting avoids unsigned wrap-around when the maximum is below the
        // minimum.
        const f32 scale = ((f32)m_uMinScale + ((f32)m_uMaxScale - (f32)m_uMinScale) * u4) / 100.f;
        tree.m_auAttribute[1] = std::bit_cast<u32>(scale);
        tree.m_Sphere = species[k].m_Sphere;
        m_pForest->GetTrees((s32)k).push_back(tree);
        m_mSelection[k].push_back(true);
        m_vPreview.push_back(PreviewPoint{offset.x, offset.y, m_vSquaredSpacings[k]});
        ++existing[k];
        ++total;
    }
}

// Only bits and heights change here, not the number of trees: a refused tree stays in its list and
// can be accepted again once the brush moves on.
void vplPlacementForest::FilterPreview(ceEntity* brush)
{
    if (!m_pForest)
        return;
    std::vector<vplForestSpecies> species;
    GatherSpecies(species);
    if (species.empty())
        return;
    bool enabled = false;
    for (bool bit : m_vbSpecies)
        enabled = enabled || bit;
    if (!enabled)
        return;
    f32 mean = 0.f;
    ComputeSpacings(species, m_vSquaredSpacings, mean);
    const slvForestManager* forests = slvForestManager::s_FindInstance();
    // Without a forest manager half is 0, and the bounds test below refuses trees that are not
    // exactly at the coordinate origin.
    const f32 half = forests ? forests->GetMapSize() / 2.f : 0.f;
    vplGroundPicker* picker = s_GetContext().m_pGroundPicker;
    const f32 water = picker ? picker->GetWaterLevel() : -1e30f;
    const P3f& centre = m_pForest->GetOrigin();
    const f32 r = GetBrushDiameter() / 2.f;
    // The landscape's slope test, its threshold moved by the altitude setting (0.5: p1 itself).
    f32 p1 = 0.f, p2 = 0.f;
    const bool slopes = picker && picker->GetForestTestParameters(p1, p2) && p2 > 0.f;
    const f32 w = std::clamp((m_fAltitude - 0.5f) * 2.f, 0.f, 1.f);
    const f32 c = std::clamp(m_fAltitude * 2.f, 0.f, 1.f) * 0.8f + 0.2f;
    // Above 0.5 the threshold falls towards 0, below it the threshold rises towards 1. With p1 =
    // 0.8, an altitude of 0.75 gives w = 0.5 and 0.4; an altitude of 0.25 gives c = 0.6 and 0.8 +
    // 0.2 * 0.4 = 0.88.
    const f32 threshold = w > 0.f ? p1 * (1.f - w) : p1 + (1.f - p1) * (1.f - c);

    // What stands in the brush's rectangle, in the collision manager's order.
    std::vector<sclCollisionShape*> shapes;
    sclBox2D rect;
    rect.x0 = centre.x - r;
    rect.y0 = centre.y - r;
    rect.x1 = centre.x + r;
    rect.y1 = centre.y + r;
    // The placement manager's query also adds the pending shapes and drops those marked as
    // removed.
    if (vplPlacementManager* manager = s_GetContext().m_pManager)
        manager->CollectShapesInRect(rect, shapes);
    else if (sclCollisionManager* collisions = sclCollisionManager::s_FindInstance())
        collisions->GetShapesInRect(rect, shapes);

    for (auto& [key, trees] : m_pForest->GetTreeLists())
    {
        std::vector<bool>& bits = m_mSelection[(u32)key];
        bits.resize(trees.size(), false);
        const f32 own = (u32)key < m_vSquaredSpacings.size() ? m_vSquaredSpacings[(u32)key] : 0.f;
        for (u32 t = 0; t < (u32)trees.size(); ++t)
        {
            slvTree& tree = trees[t];
            const f32 x = centre.x + tree.m_Position.x, y = centre.y + tree.m_Position.y;
            // Refused first, so each continue below leaves the tree out.
            bits[t] = false;
            if (!(x >= -half && x <= half && y >= -half && y <= half))
                continue;
            if (slopes && picker->GetSlopeTest(x, y, threshold, 1.f / p2) > 0.f)
                continue;
            const f32 height =
                picker ? picker->GetHeight(x, y, false) : (forests ? forests->GetTerrainHeight(x, y) : 0.f);
            tree.m_Position.z = height;
            if (water >= height)
                continue;
            bool hit = false;
            for (sclCollisionShape* shape : shapes)
            {
                ceEntity* owner = shape ? shape->GetEntity() : nullptr;
                if (!shape || owner == brush)
                    continue;
                if (slvCoForestPosition* other = AnyForestOf(owner))
                {
                    // Standing trees are stored relative to their own component's origin, so they
                    // are brought to world positions before the same sum-of-squares test as in
                    // Collides.
                    const P3f& origin = other->GetOrigin();
                    for (s32 j = 0; j < (s32)E_SPECIES_BITS && !hit; ++j)
                    {
                        const auto found = other->GetTreeLists().find(j);
                        if (found == other->GetTreeLists().end())
                            continue;
                        const f32 theirs = (u32)j < m_vSquaredSpacings.size() ? m_vSquaredSpacings[(u32)j] : 0.f;
                        for (const slvTree& standing : found->second)
                        {
                            const f32 dx = origin.x + standing.m_Position.x - x;
                            const f32 dy = origin.y + standing.m_Position.y - y;
                            if (dx * dx + dy * dy <= own + theirs)
                            {
                                hit = true;
                                break;
                            }
                        }
                    }
                }
                else
                {
                    const f32 radius = tree.m_Sphere.radius;
                    ssfOrientedRect box;
                    // Other shapes are met by a box around the tree's sphere, so tall that it is
                    // in effect a test in the plane. It uses the plain radius, so the density
                    // setting has no influence here.
                    box.SetFromBox(P3f(x - radius, y - radius, -10000.f), P3f(x + radius, y + radius, 10000.f), 0.f);
                    hit = shape->IntersectsRect(box);
                }
                if (hit)
                    break;
            }
            bits[t] = !hit;
        }
    }
}

bool vplPlacementForest::Open(vplPlacementState* state)
{
    m_pForest = ForestOf(state->GetEntity());
    if (!m_pForest)
    {
        OX_ERROR_BUILD("VIEWPLACEMENT", "[vplPlacementForest] : Missing component SLVCOFORESTPOSITION on entity");
        return false;
    }
    GeneratePreview();
    m_pForest->SetSize(GetBrushDiameter());
    // No points have to be collected first: Plant and Remove accept clicks from the moment the
    // brush opens.
    state->m_bComplete = true;
    return true;
}

void vplPlacementForest::Close(vplPlacementState* state)
{
    m_pForest = nullptr;
    state->m_bComplete = false;
}

void vplPlacementForest::UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray)
{
    GetGroundHit(ray, state->m_CursorHit, false, false, true);
    m_pForest = ForestOf(state->GetEntity());
    if (!m_pForest)
        return;
    // The origin goes first, because FilterPreview works out world positions from it.
    m_pForest->SetOrigin(state->m_CursorHit.m_Position);
    FilterPreview(state->GetEntity());
}

void vplPlacementForest::SetSpeciesEnabled(u32 species, bool enabled)
{
    if (species < m_vbSpecies.size())
        m_vbSpecies[species] = enabled;
    GeneratePreview();
}

void vplPlacementForest::SetBrushSize(f32 size)
{
    m_fBrushSize = size;
    GeneratePreview();
    if (m_pForest)
        m_pForest->SetSize(GetBrushDiameter());
}

void vplPlacementForest::SetDensity(f32 density)
{
    m_fDensity = density;
    GeneratePreview();
}

bool vplPlacementForest::Plant(vplPlacementState* state)
{
    if (!state->m_bComplete)
        return false;
    m_iLastAction = 0;
    if (ceEntity* brush = state->GetEntity())
    {
        // A new object for each click, so holders of the previous shared operation keep that one
        // unchanged.
        m_spOperation = slvForestOperation::s_CreateShared();
        m_spOperation->SetPlant(true);
        m_spOperation->SetApplied(true);
        slvForestSelection selection;
        for (const auto& [species, bits] : m_mSelection)
            for (u32 t = 0; t < (u32)bits.size(); ++t)
                if (bits[t] && species < (u32)slvForestSelection::E_LIST_COUNT)
                    selection.Select((s32)species, t);
        if (slvForestManager* forests = slvForestManager::s_FindInstance())
        {
            slvForestChangeList changes;
            forests->DistributeTrees(brush, selection, changes);
            for (const slvForestChange& change : changes)
                m_spOperation->AddTree(change.m_pCell, (u32)change.m_iKey, change.m_Tree);
        }
        PostEdition();
    }
    // Scatters anew for the next click, reading the species counts again.
    GeneratePreview();
    return true;
}

bool vplPlacementForest::Remove(vplPlacementState* state)
{
    if (!state->m_bComplete)
        return true;
    m_iLastAction = 1;
    if (ceEntity* brush = state->GetEntity())
    {
        m_spOperation = slvForestOperation::s_CreateShared();
        m_spOperation->SetPlant(false);
        m_spOperation->SetApplied(true);
        if (slvForestManager* forests = slvForestManager::s_FindInstance())
        {
            // The cells' indices and origins first: a cell that loses its last tree is given back.
            std::map<ceEntity*, std::pair<u32, P3f>> cells;
            const oxVector<slvCoForestPosition*>& grid = forests->GetGrid();
            for (u32 i = 0; i < (u32)grid.size(); ++i)
                if (grid[i] && grid[i]->GetEntity())
                    cells[grid[i]->GetEntity()] = {i, grid[i]->GetOrigin()};
            slvForestChangeList changes;
            forests->RemoveTreesInCircle(brush, changes);
            for (const slvForestChange& change : changes)
            {
                const auto found = cells.find(change.m_pCell);
                if (found == cells.end())
                    continue;
                slvTree tree = change.m_Tree;
                // Positions in a cell become world positions: x = -50 in a cell with its origin at
                // 1000 is recorded as 950. The cell is named by its index, since its entity may be
                // gone by now.
                tree.m_Position.x += found->second.second.x;
                tree.m_Position.y += found->second.second.y;
                m_spOperation->AddTreeToCell(found->second.first, (u32)change.m_iKey, tree);
            }
        }
        PostEdition();
    }
    return true;
}

void vplPlacementForest::PostEdition() const
{
    // Without the game's command manager (a tool used on its own) the click is only applied.
    if (ccmCommandManager* commands = ccmCommandManager::s_FindInstance())
        commands->CreateCommand(E_COMMAND_FOREST_EDITION, true, nullptr, nullptr);
}
