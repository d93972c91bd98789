#pragma once
// The landscape shot: the game's landscape manager over a scene of its own, a landscape (loaded
// from its ".land" file or made from a height map) with its material, drawn with the manager's
// terrain shader from a camera and a sun, every leaf of the quadtree once, on the engine's
// colour target; with the sky on, the night-and-day manager sets the sun of a time of day and
// the sky manager draws the dome, the moon and the stars behind the terrain.
#include <vector>

#include "ggLodMesh.h"
#include "ggShaderSettings.h"
#include "ggWater.h"
#include "lgManager.h"
#include "lndEventManager.h"
#include "mmMatrix44.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

class ggSkyManager;
class lndHeightMap;
class ndManager;

class lndLandscapeShotScene
{
public:
    lndLandscapeShotScene();
    ~lndLandscapeShotScene();
    lndLandscapeShotScene(const lndLandscapeShotScene&) = delete;
    lndLandscapeShotScene& operator=(const lndLandscapeShotScene&) = delete;

    // The manager initialised, the material of that name loaded (none: the material's
    // defaults) and the shader made. Needs a running engine; false when the shader's effect
    // does not compile.
    bool Init(const char* material);
    // The ".land" file of the name.
    bool LoadLandscape(const char* name);
    // The landscape's maps become a copy of that one; the tree and the normal map follow it.
    bool SetHeights(const lndHeightMap& map);
    // Noon: the sun high in the south, white.
    void SetNoonSun();
    void SetSun(const P3f& direction, const P4f& colour);
    // Water at that height (metres) over the map and beyond it on the sides of the flags, drawn
    // after the terrain and its skirt; the skirt follows it.
    bool SetWater(f32 height, u32 extensionFlags);
    // The sky on, at that day ratio: the night-and-day manager's sun lights the terrain and the
    // sky is drawn behind it. False when the sky's shader does not compile.
    bool SetSkyTime(f32 dayRatio);
    // Copies of the sample building ("Data/Gfx/Buildings/Sample/SampleHouse.sgbin") standing on
    // the terrain at the points (x, y; the height is the landscape's there), drawn after the
    // terrain at the level their size on screen gives. False when the model does not load.
    bool PlaceSampleHouses(const std::vector<P2f>& points);
    const std::vector<ggBuildingPtr>& GetHouses() const { return m_vHouses; }
    // A perspective camera (60 degrees, the frame's aspect) at eye looking at target.
    void SetPerspectiveCamera(const P3f& eye, const P3f& target);
    // Straight down, orthographic, the whole map filling the frame, from that altitude.
    void SetTopCamera(f32 altitude);
    // Clears the colour target to transparent black and the depth target, commits the shader,
    // draws every leaf and resolves the frame into the back buffer; answers the leaves drawn.
    u32 Render();
    // Render, then the back buffer written as a PNG under the name (pathType as the engine's
    // path types; 0 takes the name as given).
    bool RenderAndSave(const oxString& fileName, u32 pathType);
    // Where a world point lands in the frame (pixels from the top left).
    P2f Project(const P3f& world) const;

    lgManager& GetManager() { return *m_pManager; }
    ggShaderSettings& GetShading() { return *m_pShading; }
    ggWater* GetWater() const { return m_pWater.Get(); }

private:
    oxRefPtr<sgNode> m_pScene;
    oxRefPtr<sgGraphEngine> m_pGraph;
    ggShaderSettingsPtr m_pShading;
    lndEventManager m_Events;
    lgManagerPtr m_pManager;
    ggWaterPtr m_pWater;
    mmMatrix44 m_View;
    mmMatrix44 m_Proj;
    P3f m_SunDir;
    P4f m_SunColor;
    oxRefPtr<ndManager> m_pNightDay;
    oxRefPtr<ggSkyManager> m_pSky;
    std::vector<ggBuildingPtr> m_vHouses;
    bool m_bOwnLods = false;
};
