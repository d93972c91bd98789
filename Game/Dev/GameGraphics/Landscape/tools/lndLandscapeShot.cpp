// Draws the default landscape ("Data/Gfx/Landscape/DefaultLandscape.land") with the default
// material ("DefaultMaterial") through the game's landscape manager on the GL back end of the
// Direct3D 11 stand-in, at noon from a perspective camera above the map's centre, and writes the
// frame as "landscape.png" (or the path given) relative to the working directory, with the sample
// level's sea 4 m under the ground reaching beyond the map on every side. With "--lod"
// it writes the terrain's level-of-detail picture instead ("terrain_lod.png": the quadtree of a
// hill seen from above, each leaf in the flat colour of the level it draws).
#include <cstdio>
#include <cstring>
#include <string>

#include "lndLandscapeShotScene.h"
#include "lndTerrainShotScene.h"
#include "mgHeadlessEngine.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "tfD3D11Gl.h"

namespace
{
bool WriteLandscape(const oxString& file)
{
    lndLandscapeShotScene scene;
    if (!scene.Init("DefaultMaterial") || !scene.LoadLandscape("DefaultLandscape"))
    {
        std::fprintf(stderr, "lndLandscapeShot: the landscape or its shader could not be loaded\n");
        return false;
    }
    scene.SetNoonSun();
    // The sample level's sea: 4 m under its flat ground, reaching beyond the map on every side.
    scene.SetWater(-4.0f, 15);
    scene.SetPerspectiveCamera(P3f(0.0f, 0.0f, 2400.0f), P3f(0.0f, 300.0f, 0.0f));
    return scene.RenderAndSave(file, 0);
}

bool WriteLevels(const oxString& file)
{
    lndTerrainShotScene scene;
    if (!scene.Build("Data/Shader/LandscapeDebug.fx"))
    {
        std::fprintf(stderr, "lndLandscapeShot: the debug effect could not be compiled\n");
        return false;
    }
    return scene.RenderAndSave(file, 0);
}
} // namespace

int main(int argc, char** argv)
{
    const bool levels = argc > 1 && std::strcmp(argv[1], "--lod") == 0;
    const int fileArg = levels ? 2 : 1;
    if (std::string(tfD3D11SelectBackend("gl")) != "gl")
    {
        std::fprintf(stderr, "lndLandscapeShot: no OpenGL here\n");
        return 1;
    }
    oxUniFileFunc::StoreApplicationDirName();
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    const u32 size = 256;
    bool started = false;
    mgEngineDx* engine = mgStartHeadlessEngine(u"lndLandscapeShot", size, size, nullptr, &started);
    int result = 1;
    {
        const oxString file(argc > fileArg ? argv[fileArg] : (levels ? "terrain_lod.png" : "landscape.png"));
        if (!started)
            std::fprintf(stderr, "lndLandscapeShot: the engine could not be started\n");
        else if (levels ? WriteLevels(file) : WriteLandscape(file))
        {
            std::printf("lndLandscapeShot: wrote %s\n", file.c_str());
            result = 0;
        }
    }
    OX_DELETE(engine);
    return result;
}
