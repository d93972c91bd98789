#pragma once
// The 3D engine on the headless stand-ins, started once and kept for the whole run (mesh
// files make GPU buffers and shaders while they are read).
#include "mgHeadlessEngine.h"

inline mgEngineDx* tfFuzzStartEngine()
{
    static mgEngineDx* s_pEngine = mgStartHeadlessEngine(u"FuzzMesh", 64, 32);
    return s_pEngine;
}
