// Writes the planes' smoke trail into Data/Gfx/Particles (or the folder given) as
// "Plane_trail.particles": one emitter "trail" of 64 dynamic particles, pale grey, two to six
// metres wide, living four seconds without gravity or wind, so that each puff stays where the
// plane left it. Run from the repository root; the engine runs on the headless stand-ins.
#include <cstdio>
#include <string>

#include "mgHeadlessEngine.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "psEmitter.h"
#include "psManager.h"
#include "psSystem.h"

int main(int argc, char** argv)
{
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    const std::string folder = argc > 1 ? argv[1] : "Data/Gfx/Particles";
    mgEngineDx* engine = mgStartHeadlessEngine(u"lmcMakePlaneTrail", 64, 32);
    if (!engine)
    {
        std::fprintf(stderr, "lmcMakePlaneTrail: the engine does not start\n");
        return 1;
    }
    bool ok = true;
    const std::string path = folder + "/Plane_trail.particles";
    {
        oxRefPtr<psManager> particles(OX_NEW(0) psManager());
        particles->Init();
        psSystemPtr system(OX_NEW(0) psSystem());
        psEmitterPtr emitter(OX_NEW(0) psEmitter(system.Get(), psEType_GPU_DYNAMIC_PARTICLES));
        emitter->SetName("trail");
        psMaterialDesc material;
        material.m_fLightningIntensity = 0.9f;
        emitter->SetMaterial(material);
        emitter->SetSystemLifeTime(4.0f);
        emitter->SetParticleCount(64);
        emitter->SetEvenBirths(true);
        emitter->SetTexture(0, oxString("data/gfx/particles/textures/point.png"));
        emitter->SetGravity(P3f(0.0f, 0.0f, 0.0f));
        emitter->SetWind(P3f(0.0f, 0.0f, 0.0f));
        emitter->SetMinParticleSize(2.0f);
        emitter->SetMaxParticleSize(6.0f);
        emitter->SetRandomSpeed(0.0f);
        system->AddEmitter(emitter);
        ok = particles->SaveParticleSystem(oxString(path.c_str()), *system);
        particles->Exit();
    }
    OX_DELETE(engine);
    if (!ok)
    {
        std::fprintf(stderr, "lmcMakePlaneTrail: %s cannot be written\n", path.c_str());
        return 1;
    }
    std::printf("lmcMakePlaneTrail: wrote %s\n", path.c_str());
    return 0;
}
