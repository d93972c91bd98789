// Draws the particle shot's scene (one cell for each thing the particle effect draws, at a fixed
// clock) on the GL back end of the Direct3D 11 stand-in and writes the frame as "particles.png"
// in the per-user pictures folder (or the relative path given).
#include <cstdio>
#include <string>

#include "mgHeadlessEngine.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "psParticleShotScene.h"
#include "tfD3D11Gl.h"

int main(int argc, char** argv)
{
    if (std::string(tfD3D11SelectBackend("gl")) != "gl")
    {
        std::fprintf(stderr, "psParticleShot: no OpenGL here\n");
        return 1;
    }
    oxUniFileFunc::StoreApplicationDirName();
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    bool started = false;
    mgEngineDx* engine = mgStartHeadlessEngine(u"psParticleShot", psParticleShotScene::k_Width,
                                               psParticleShotScene::k_Height, nullptr, &started);
    int result = 1;
    {
        psParticleShotScene scene;
        const oxString file(argc > 1 ? argv[1] : "particles.png");
        if (!started || !scene.Build())
            std::fprintf(stderr, "psParticleShot: the engine or the particles could not be started\n");
        else if (scene.RenderAndSave(file, oxPathTypeValues::E_MYPICTURES))
        {
            std::printf("psParticleShot: wrote %s\n", file.c_str());
            result = 0;
        }
    }
    OX_DELETE(engine);
    return result;
}
