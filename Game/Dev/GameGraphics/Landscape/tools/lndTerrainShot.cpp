// Draws the terrain shot (the quadtree of a 256 x 256 hill, its leaves coloured by the level
// they draw, seen from straight above) on the GL back end of the Direct3D 11 stand-in and
// writes the frame as "terrain_lod.png" (or the path given) relative to the working directory.
#include <cstdio>
#include <string>

#include "lndTerrainShotScene.h"
#include "mgHeadlessEngine.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "tfD3D11Gl.h"

int main(int argc, char** argv)
{
    if (std::string(tfD3D11SelectBackend("gl")) != "gl")
    {
        std::fprintf(stderr, "lndTerrainShot: no OpenGL here\n");
        return 1;
    }
    oxUniFileFunc::StoreApplicationDirName();
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    const u32 size = 256;
    bool started = false;
    mgEngineDx* engine = mgStartHeadlessEngine(u"lndTerrainShot", size, size, nullptr, &started);
    int result = 1;
    {
        lndTerrainShotScene scene;
        const oxString file(argc > 1 ? argv[1] : "terrain_lod.png");
        if (!started || !scene.Build("Data/Shader/LandscapeDebug.fx"))
            std::fprintf(stderr, "lndTerrainShot: the engine or the effect could not be started\n");
        else if (scene.RenderAndSave(file, 0))
        {
            std::printf("lndTerrainShot: wrote %s\n", file.c_str());
            result = 0;
        }
    }
    OX_DELETE(engine);
    return result;
}
