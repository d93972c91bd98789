// Draws the axis gizmo (arrows, rings and planes at the origin, seen from (20, -20, 20)) on the
// GL back end of the Direct3D 11 stand-in and writes the 128 x 128 frame as "axis.png" in the
// per-user pictures folder (or under the relative name given).
#include <cstdio>
#include <string>

#include "mgHeadlessEngine.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "tfD3D11Gl.h"
#include "vplAxisShotScene.h"

int main(int argc, char** argv)
{
    if (std::string(tfD3D11SelectBackend("gl")) != "gl")
    {
        std::fprintf(stderr, "vplAxisShot: no OpenGL here\n");
        return 1;
    }
    oxUniFileFunc::StoreApplicationDirName();
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    bool started = false;
    mgEngineDx* engine =
        mgStartHeadlessEngine(u"vplAxisShot", vplAxisShotScene::k_uSize, vplAxisShotScene::k_uSize, nullptr, &started);
    int result = 1;
    const oxString file(argc > 1 ? argv[1] : "axis.png");
    if (!started)
        std::fprintf(stderr, "vplAxisShot: the engine could not be started\n");
    else if (vplAxisShotScene::RenderAndSave(file, oxPathTypeValues::E_MYPICTURES))
    {
        std::printf("vplAxisShot: wrote %s\n", file.c_str());
        result = 0;
    }
    OX_DELETE(engine);
    return result;
}
