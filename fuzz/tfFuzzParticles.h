#pragma once
// The particle manager on the headless engine, made once and kept for the whole run: reading a
// particle-system record submits materials, builds atlases and writes gradient rows.
#include "oxMem.h"
#include "psManager.h"
#include "tfFuzzMesh.h"

inline psManager* tfFuzzStartParticles()
{
    static psManager* s_pManager = [] {
        tfFuzzStartEngine();
        psManager* manager = OX_NEW(0) psManager();
        manager->AddRef(); // kept for the whole run
        manager->Init();
        return manager;
    }();
    return s_pManager;
}
