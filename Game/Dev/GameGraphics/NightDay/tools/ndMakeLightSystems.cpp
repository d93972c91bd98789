// Writes the night's three light systems into Data/Gfx/Particles (or the folder given):
// "streetlights.particles", "carlights.particles" and "xmaslights.particles", each one emitter
// "lights" that emits nothing by itself: the lit objects place its points one by one. Run from
// the repository root; the engine runs on the headless stand-ins.
#include <cstdio>
#include <string>

#include "mgHeadlessEngine.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "psEmitter.h"
#include "psManager.h"
#include "psSystem.h"

namespace
{
struct ndLightSystem
{
    const char* m_szName;
    f32 m_fSize; // metres
    f32 m_fLight;
};
const ndLightSystem kSystems[] = {
    {"streetlights", 6.0f, 1.0f},
    {"carlights", 2.0f, 0.8f},
    {"xmaslights", 1.5f, 1.0f},
};
} // namespace

int main(int argc, char** argv)
{
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    const std::string folder = argc > 1 ? argv[1] : "Data/Gfx/Particles";
    mgEngineDx* engine = mgStartHeadlessEngine(u"ndMakeLightSystems", 64, 32);
    if (!engine)
    {
        std::fprintf(stderr, "ndMakeLightSystems: the engine does not start\n");
        return 1;
    }
    bool ok = true;
    {
        oxRefPtr<psManager> particles(OX_NEW(0) psManager());
        particles->Init();
        for (const ndLightSystem& light : kSystems)
        {
            psSystemPtr system(OX_NEW(0) psSystem());
            psEmitterPtr emitter(OX_NEW(0) psEmitter(system.Get(), psEType_GPU_STATIC_PARTICLES));
            emitter->SetName("lights");
            psMaterialDesc material;
            material.m_fLightningIntensity = light.m_fLight;
            emitter->SetMaterial(material);
            emitter->SetSystemLifeTime(1.0f);
            emitter->SetParticleCount(0);
            emitter->SetTexture(0, oxString("data/gfx/particles/textures/point.png"));
            emitter->SetGravity(P3f(0.0f, 0.0f, 0.0f));
            emitter->SetWind(P3f(0.0f, 0.0f, 0.0f));
            emitter->SetMinParticleSize(light.m_fSize);
            emitter->SetMaxParticleSize(light.m_fSize);
            system->AddEmitter(emitter);
            const std::string path = folder + "/" + light.m_szName + ".particles";
            ok = particles->SaveParticleSystem(oxString(path.c_str()), *system) && ok;
        }
        particles->Exit();
    }
    OX_DELETE(engine);
    if (!ok)
    {
        std::fprintf(stderr, "ndMakeLightSystems: %s cannot be written\n", folder.c_str());
        return 1;
    }
    std::printf("ndMakeLightSystems: wrote the three light systems in %s\n", folder.c_str());
    return 0;
}
