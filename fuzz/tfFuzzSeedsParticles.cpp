// Seeds of fuzz_particles: systems written by the record writer (the default system, one with
// every shape and a start-after link, one with an atlas and gradients), plus the first one with
// its emitter records set to the older versions 3 and 0. The default texture is read from the
// source tree's Data folder.
#include <cstring>
#include <string>
#include <unistd.h>

#include "oxStreamBin.h"
#include "psEmissionSphere.h"
#include "tfFuzzParticles.h"

namespace
{
std::string Write(psSystem& system)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    if (!system.Serialize(out, false))
        return std::string();
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}

psSystemPtr ShapesSystem(psManager& manager)
{
    psSystemPtr system(OX_NEW(0) psSystem());
    for (u32 type = 0; type < 4; ++type)
    {
        psEmitterPtr emitter = manager.CreateDefaultEmitter(system.Get());
        emitter->SetEmissionType(type);
        system->AddEmitter(emitter);
    }
    static_cast<psEmissionSphere&>(*system->GetEmitter(3)->GetEmission()).SetDiameter(4.f);
    system->GetEmitter(2)->SetStartAfter(0);
    system->GetEmitter(2)->SetStartDelay(0.5f);
    system->GetEmitter(1)->SetCone(1.f);
    return system;
}

psSystemPtr AtlasSystem(psManager& manager)
{
    psSystemPtr system(OX_NEW(0) psSystem());
    psEmitterPtr emitter = manager.CreateDefaultEmitter(system.Get());
    emitter->SetTexture(1, oxString("Data/Gfx/Particles/Textures/point.png"));
    emitter->SetTileSize(16);
    emitter->SetTileCount(4);
    oxVector<u32> samples(256);
    for (u32 x = 0; x < 256; ++x)
        samples[x] = 0xFF000000u | x << 16 | (255u - x) << 8;
    emitter->SetGradient1(samples);
    emitter->SetGradient3(samples);
    emitter->GetGradientKeys(2) = {0u, 0u, 50u, 100u};
    emitter->GetGradientColors(2) = {1u, 2u, 3u, 4u};
    system->AddEmitter(emitter);
    return system;
}
} // namespace

void tfFuzzParticleSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof(cwd)) || chdir(TF_SOURCE_DIR) != 0)
        return;
    psManager& manager = *tfFuzzStartParticles();
    int number = 0;
    const std::string plain = Write(*manager.GetDefaultSystem());
    seed("fuzz_particles", number++, plain);
    seed("fuzz_particles", number++, Write(*ShapesSystem(manager)));
    seed("fuzz_particles", number++, Write(*AtlasSystem(manager)));
    // The default system's one emitter record starts after the system's tag, bounds and count.
    const size_t emitter = 6 + 24 + 4;
    if (plain.size() > emitter + 16)
    {
        // Version 3: no start-after fields (the 8 bytes before the two end markers).
        std::string v3 = plain;
        const u32 word3 = 3u | 0x80000000u;
        std::memcpy(&v3[emitter], &word3, 4);
        v3.erase(v3.size() - 12, 8);
        seed("fuzz_particles", number++, v3);
    }
    if (chdir(cwd) != 0)
        return;
}
