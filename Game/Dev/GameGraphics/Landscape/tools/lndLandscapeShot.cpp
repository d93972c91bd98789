// Draws the default landscape ("Data/Gfx/Landscape/DefaultLandscape.land") with the default
// material ("DefaultMaterial") through the game's landscape manager on the GL back end of the
// Direct3D 11 stand-in, under the sky of the default day, from a perspective camera above the
// map's centre, with the sample level's sea 4 m under the ground reaching beyond the map on every
// side, a street of sample houses standing on the ground across the view's centre, and writes
// three frames relative to the working directory: noon as "landscape.png" (or
// the path given), dusk and night beside it with "_dusk" and "_night" before the extension. With
// "--lod" it writes the terrain's level-of-detail picture instead ("terrain_lod.png": the
// quadtree of a hill seen from above, each leaf in the flat colour of the level it draws).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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
// The file name with the suffix before its extension.
oxString Beside(const std::string& file, const char* suffix)
{
    const size_t dot = file.find_last_of('.');
    const size_t slash = file.find_last_of('/');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return oxString((extension ? file.substr(0, dot) + suffix + file.substr(dot) : file + suffix).c_str());
}

// The day ratios of the three frames: noon the key whose sun course is 90 degrees, dusk the key
// before the night's start (the sun at 175 degrees), night halfway through it.
struct ShotTime
{
    const char* m_szSuffix;
    f32 m_fRatio;
};
const ShotTime kTimes[] = {{"", 1.0f / 6.0f}, {"_dusk", 0.375f}, {"_night", 0.6f}};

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
    // A street of sample houses across the view's centre, standing on the ground.
    std::vector<P2f> houses;
    for (s32 i = -4; i <= 4; ++i)
        houses.push_back(P2f(60.0f * (f32)i, 300.0f));
    if (!scene.PlaceSampleHouses(houses))
    {
        std::fprintf(stderr, "lndLandscapeShot: the sample house could not be loaded\n");
        return false;
    }
    for (const ShotTime& time : kTimes)
    {
        if (!scene.SetSkyTime(time.m_fRatio))
        {
            std::fprintf(stderr, "lndLandscapeShot: the sky's shader could not be compiled\n");
            return false;
        }
        const oxString path = *time.m_szSuffix ? Beside(file.c_str(), time.m_szSuffix) : file;
        if (!scene.RenderAndSave(path, 0))
            return false;
        std::printf("lndLandscapeShot: wrote %s\n", path.c_str());
    }
    return true;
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
            if (levels)
                std::printf("lndLandscapeShot: wrote %s\n", file.c_str());
            result = 0;
        }
    }
    OX_DELETE(engine);
    return result;
}
