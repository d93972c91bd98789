// Writes the night sky's data into Data/Gfx/Sky (or the folder given): "Stars.bin" (the star
// field of ggStarField, file version 2), "Star.dds" (a round sprite fading to its edge),
// "StarsBlink.dds" (a strip of blink levels) and "Moon.dds" (a pale disc with soft edges and a
// few darker seas); and the two falling stars into Data/Gfx/Particles (or the second folder
// given): "falling_star.particles" and "falling_star2.particles", one dying emitter each that
// throws a short streak of fast particles across the sky and is finished once they expired (the
// second, rarer one longer, brighter and slightly golden). Run from the repository root; the
// engine runs on the headless stand-ins.
#include <cmath>
#include <cstdio>
#include <string>

#include "Surface.h"
#include "ggStarField.h"
#include "mgHeadlessEngine.h"
#include "oxFile.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "psEmitter.h"
#include "psManager.h"
#include "psSystem.h"

namespace
{
typedef mgColor (*TexelFn)(f32 u, f32 v);

bool WriteTexture(const std::string& path, u32 width, u32 height, TexelFn texel)
{
    WrapperDx11::SurfacePtr surface = WrapperDx11::Surface::s_Create(width, height, DXGI_FORMAT_R8G8B8A8_UNORM);
    if (!surface || !surface->GetResource())
        return false;
    surface->BeginUpdate();
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
            surface->SetPixel(x, y, texel(((f32)x + 0.5f) / (f32)width, ((f32)y + 0.5f) / (f32)height));
    surface->EndUpdate();
    return surface->SaveDDS(oxString(path.c_str()));
}

u8 Byte(f32 unit) { return (u8)std::lround(std::fmin(std::fmax(unit, 0.0f), 1.0f) * 255.0f); }

mgColor StarTexel(f32 u, f32 v)
{
    const f32 r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2.0f;
    const u8 light = Byte(1.0f - r * r);
    return mgColor(light, light, light, light);
}

// Mostly full light, with dips the flickering runs through.
mgColor BlinkTexel(f32 u, f32)
{
    const f32 wave = 0.75f + 0.25f * std::cos(u * 6.2831853f * 5.0f) * std::cos(u * 6.2831853f * 3.0f);
    const u8 light = Byte(wave);
    return mgColor(light, light, light, 255);
}

mgColor MoonTexel(f32 u, f32 v)
{
    const f32 r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2.0f;
    const f32 edge = std::fmin(std::fmax((1.0f - r) * 12.0f, 0.0f), 1.0f);
    f32 shade = 0.93f;
    const f32 seas[3][3] = {{0.38f, 0.40f, 0.12f}, {0.60f, 0.55f, 0.09f}, {0.45f, 0.68f, 0.07f}};
    for (const auto& sea : seas)
        if ((u - sea[0]) * (u - sea[0]) + (v - sea[1]) * (v - sea[1]) < sea[2] * sea[2])
            shade -= 0.18f;
    return mgColor(Byte(shade), Byte(shade * 0.97f), Byte(shade * 0.9f), Byte(edge));
}
struct ggFallingStar
{
    const char* m_szName;
    u32 m_uParticles;
    f32 m_fLife; // seconds
    f32 m_fSize; // world units
    f32 m_fLight;
    P3f m_Velocity; // world units a second, toward the lower left of the sky
};
const ggFallingStar kFallingStars[] = {
    {"falling_star", 24, 1.2f, 90.0f, 1.0f, P3f(-4000.0f, 2500.0f, -1800.0f)},
    {"falling_star2", 48, 2.0f, 140.0f, 1.4f, P3f(-5000.0f, 3000.0f, -2200.0f)},
};

bool WriteFallingStars(const std::string& folder)
{
    oxRefPtr<psManager> particles(OX_NEW(0) psManager());
    particles->Init();
    bool ok = true;
    for (const ggFallingStar& star : kFallingStars)
    {
        psSystemPtr system(OX_NEW(0) psSystem());
        psEmitterPtr emitter(OX_NEW(0) psEmitter(system.Get(), psEType_GPU_STATIC_PARTICLES));
        emitter->SetName("star");
        psMaterialDesc material;
        material.m_fLightningIntensity = star.m_fLight;
        emitter->SetMaterial(material);
        emitter->SetSystemLifeTime(star.m_fLife);
        emitter->SetParticleCount(star.m_uParticles);
        emitter->SetTexture(0, oxString("data/gfx/particles/textures/point.png"));
        emitter->SetGravity(star.m_Velocity);
        emitter->SetWind(P3f(0.0f, 0.0f, 0.0f));
        emitter->SetMinParticleSize(star.m_fSize * 0.25f);
        emitter->SetMaxParticleSize(star.m_fSize);
        emitter->SetRandomSpeed(0.3f);
        emitter->SetVelocitySlowdown(0.5f);
        emitter->SetDeath(true);
        system->AddEmitter(emitter);
        const std::string path = folder + "/" + star.m_szName + ".particles";
        ok = particles->SaveParticleSystem(oxString(path.c_str()), *system) && ok;
    }
    particles->Exit();
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    const std::string folder = argc > 1 ? argv[1] : "Data/Gfx/Sky";
    mgEngineDx* engine = mgStartHeadlessEngine(u"ggMakeSkyData", 64, 32);
    if (!engine)
    {
        std::fprintf(stderr, "ggMakeSkyData: the engine does not start\n");
        return 1;
    }
    oxStreamBin stars;
    stars.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    bool ok = ggWriteStarField(stars, ggStarFieldDesc());
    const std::string starsPath = folder + "/Stars.bin";
    FILE* out = ok ? std::fopen(starsPath.c_str(), "wb") : nullptr;
    ok = out && std::fwrite(stars.GetBuffer(), 1, stars.GetSize(), out) == stars.GetSize();
    if (out)
        ok = std::fclose(out) == 0 && ok;
    ok = ok && WriteTexture(folder + "/Star.dds", 16, 16, &StarTexel);
    ok = ok && WriteTexture(folder + "/StarsBlink.dds", 64, 4, &BlinkTexel);
    ok = ok && WriteTexture(folder + "/Moon.dds", 64, 64, &MoonTexel);
    ok = ok && WriteFallingStars(argc > 2 ? argv[2] : "Data/Gfx/Particles");
    OX_DELETE(engine);
    if (!ok)
    {
        std::fprintf(stderr, "ggMakeSkyData: %s cannot be written\n", folder.c_str());
        return 1;
    }
    std::printf("ggMakeSkyData: wrote Stars.bin, Star.dds, StarsBlink.dds and Moon.dds in %s and the falling stars\n",
                folder.c_str());
    return 0;
}
