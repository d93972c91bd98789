// Draws the scene graph's small scene (two boxes, a transparent quad, an orthographic camera)
// on the GL back end of the Direct3D 11 stand-in and writes the frame as "scene.png" in the
// per-user pictures folder (or the relative path given).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mgHeadlessEngine.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "sgSceneShotScene.h"
#include "tfD3D11Gl.h"

int main(int argc, char** argv)
{
    if (std::string(tfD3D11SelectBackend("gl")) != "gl")
    {
        std::fprintf(stderr, "sgSceneShot: no OpenGL here\n");
        return 1;
    }
    oxUniFileFunc::StoreApplicationDirName();
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    const u32 size = 64;
    bool started = false;
    mgEngineDx* engine = mgStartHeadlessEngine(u"sgSceneShot", size, size, nullptr, &started);
    int result = 1;
    {
        sgSceneShotScene scene;
        const oxString file(argc > 1 ? argv[1] : "scene.png");
        if (!started || !scene.Build(size, size))
            std::fprintf(stderr, "sgSceneShot: the engine or the scene could not be started\n");
        else if (scene.RenderAndSave(file, oxPathTypeValues::E_MYPICTURES))
        {
            std::printf("sgSceneShot: wrote %s\n", file.c_str());
            result = 0;
        }
    }
    OX_DELETE(engine);
    return result;
}
