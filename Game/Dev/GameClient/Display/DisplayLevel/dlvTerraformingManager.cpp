/*
 * Draws two kinds of marker boxes for terraforming. While the offset-map switch is on, Render asks
 * the level's landscape to add its cubes through AddCube, draws them and then empties the list, so
 * they have to be added anew for each frame. Border points are filled in from outside through
 * GetBorderPoints and are drawn but not removed here.
 */
#include "dlvTerraformingManager.h"

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "dlvCoLandscape.h"
#include "dlvLevelManager.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mmAABB.h"
#include "mpPropertySet.h"
#include "mpPropertyManager.h"

namespace
{
constexpr cbSettingDecl kTerraformingSettings[] = {
    cbSettingDecl::S32("Render/PlacementTerraformingPreview", "0"),
};
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(dlvTerraformingManager, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(dlvTerraformingManager)

void dlvTerraformingManager::s_FillPropertySet(mpPropertySet<dlvTerraformingManager>& set)
{
    set.AddVariable("Render OffsetMap", &dlvTerraformingManager::m_bOffsetMap, 0);
}

cbSettingTable dlvTerraformingManager::s_GetSettings() { return cbMakeSettingTable(kTerraformingSettings); }

dlvTerraformingManager::dlvTerraformingManager() { m_sName = "dlvTerraformingManager"; }

dlvTerraformingManager::~dlvTerraformingManager() = default;

bool dlvTerraformingManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // Reset before the read, so a missing setting or settings object leaves the preview off.
    m_iPreview = 0;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kTerraformingSettings, "Render/PlacementTerraformingPreview"), m_iPreview);
    return result;
}

void dlvTerraformingManager::AddCube(const P3f& centre, f32 edge, const u8 colour[4])
{
    Cube cube;
    cube.m_Centre = centre;
    cube.m_fEdge = edge;
    for (u32 i = 0; i < 4; ++i)
        cube.m_aColour[i] = colour[i];
    m_vCubes.push_back(cube);
}

void dlvTerraformingManager::Render(const cglTimeDesc&)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    if (m_bOffsetMap)
    {
        // DrawOffsetMap has to run before the loop, since it fills the list that the loop walks.
        const dlvLevelManager* level = dlvLevelManager::s_FindInstance();
        if (dlvCoLandscape* landscape = level ? level->GetLandscapeComponent() : nullptr)
            landscape->DrawOffsetMap();
        for (const Cube& cube : m_vCubes)
        {
            // Boxes are given by their corners: an edge of 5 reaches 2.5 to either side of the
            // centre.
            const P3f half(cube.m_fEdge * 0.5f, cube.m_fEdge * 0.5f, cube.m_fEdge * 0.5f);
            if (shapes)
                shapes->DrawAABox(mmAABB(cube.m_Centre - half, cube.m_Centre + half),
                                  mgColor(cube.m_aColour[0], cube.m_aColour[1], cube.m_aColour[2], cube.m_aColour[3]),
                                  1);
        }
    }
    // Emptied even while the switch is off or no shape drawer exists, so cubes added meanwhile do
    // not pile up.
    m_vCubes.clear();
    if (m_iPreview == 0 || m_vBorderPoints.empty() || !shapes)
        return;
    const mgColor colour(k_aBorderColour[0], k_aBorderColour[1], k_aBorderColour[2], k_aBorderColour[3]);
    const P3f half(k_fHalfEdge, k_fHalfEdge, k_fHalfEdge);
    for (const P3f& point : m_vBorderPoints)
        shapes->DrawAABox(mmAABB(point - half, point + half), colour, 1);
}
