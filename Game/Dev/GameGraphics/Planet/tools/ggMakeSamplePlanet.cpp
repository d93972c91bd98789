// Writes the sample planet: "Data/Planet/Sample/Sample.planet" with three continents, the first
// two grouped, each drawn from its own texture "Data/Gfx/Planet/Sample/Continent<n>.tga" (a 64 x 64
// uncompressed 32-bit TGA: a green land blob with soft, transparent shores). Run from the
// repository root, or give the repository root as the argument.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ggPlanetContinent.h"
#include "ggPlanetManager.h"
#include "oxMem.h"
#include "oxStreamBin.h"

namespace
{
constexpr u32 kSize = 64;

struct SampleContinent
{
    P3f m_Direction;
    f32 m_fAngle;
    f32 m_fScale;
    // The blob: its lobes' centres (in unit texture space) and radii.
    f32 m_aLobes[3][3];
};

const SampleContinent kContinents[3] = {
    {P3f(1.0f, 0.0f, 0.0f), 0.0f, 8.0f, {{0.45f, 0.5f, 0.3f}, {0.65f, 0.35f, 0.2f}, {0.35f, 0.7f, 0.18f}}},
    {P3f(0.6f, 0.8f, 0.0f), 0.5f, 6.0f, {{0.5f, 0.45f, 0.28f}, {0.3f, 0.3f, 0.15f}, {0.7f, 0.65f, 0.2f}}},
    {P3f(-0.6f, -0.48f, -0.64f), 1.2f, 10.0f, {{0.5f, 0.5f, 0.35f}, {0.75f, 0.5f, 0.15f}, {0.25f, 0.4f, 0.12f}}},
};

// How far inside the nearest lobe a texel lies: above 1 inland, 0 at the shore, below 0 at sea.
f32 Land(const SampleContinent& c, f32 u, f32 v)
{
    f32 best = -1.0f;
    for (const auto& lobe : c.m_aLobes)
    {
        const f32 d = std::sqrt((u - lobe[0]) * (u - lobe[0]) + (v - lobe[1]) * (v - lobe[1])) / lobe[2];
        best = std::fmax(best, 1.0f - d);
    }
    return best;
}

u8 Byte(f32 unit) { return (u8)std::lround(std::fmin(std::fmax(unit, 0.0f), 1.0f) * 255.0f); }

// An uncompressed 32-bit TGA, rows from the top, texels as blue, green, red, alpha.
bool WriteTga(const std::string& path, const SampleContinent& c)
{
    std::vector<u8> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = (u8)kSize;
    bytes[14] = (u8)kSize;
    bytes[16] = 32;
    bytes[17] = 0x28; // 8 alpha bits, rows from the top
    for (u32 y = 0; y < kSize; ++y)
        for (u32 x = 0; x < kSize; ++x)
        {
            const f32 land = Land(c, ((f32)x + 0.5f) / kSize, ((f32)y + 0.5f) / kSize);
            const f32 height = std::fmax(land, 0.0f);
            bytes.push_back(Byte(0.15f + 0.1f * height));                   // blue
            bytes.push_back(Byte(0.35f + 0.4f * height));                   // green
            bytes.push_back(Byte(0.25f + 0.3f * height * height));          // red
            bytes.push_back(Byte(land > 0.0f ? 1.0f : 1.0f + land * 8.0f)); // alpha: soft shore
        }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? std::string(argv[1]) + "/" : std::string();
    std::filesystem::create_directories(root + "Data/Gfx/Planet/Sample");
    std::filesystem::create_directories(root + "Data/Planet/Sample");
    ggPlanetManagerPtr planet(OX_NEW(0) ggPlanetManager());
    bool ok = true;
    for (u32 i = 0; i < 3; ++i)
    {
        const std::string texture = "Data/Gfx/Planet/Sample/Continent" + std::to_string(i + 1) + ".tga";
        ok = ok && WriteTga(root + texture, kContinents[i]);
        ggPlanetContinent* continent = OX_NEW(0) ggPlanetContinent();
        continent->SetTexturePath(oxString(texture.c_str()));
        continent->SetScale(kContinents[i].m_fScale);
        continent->SetAngle(kContinents[i].m_fAngle);
        continent->SetDirection(kContinents[i].m_Direction);
        planet->AddContinent(continent);
    }
    // The first two continents move together.
    planet->SetSelected(0);
    planet->LinkToSelected(1);
    planet->SetSelected(-1);
    oxStreamBin body;
    body.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ok = ok && planet->Serialize(body);
    const std::string path = root + "Data/Planet/Sample/Sample.planet";
    FILE* out = ok ? std::fopen(path.c_str(), "wb") : nullptr;
    ok = out && std::fwrite(body.GetBuffer(), 1, body.GetSize(), out) == body.GetSize();
    if (out)
        ok = std::fclose(out) == 0 && ok;
    if (!ok)
    {
        std::fprintf(stderr, "ggMakeSamplePlanet: %s cannot be written\n", path.c_str());
        return 1;
    }
    std::printf("ggMakeSamplePlanet: wrote %s and its three continent textures\n", path.c_str());
    return 0;
}
