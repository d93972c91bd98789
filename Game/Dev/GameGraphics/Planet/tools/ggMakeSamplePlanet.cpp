// Writes the sample planet: "Data/Planet/Sample/Sample.planet" with three continents, the first
// two grouped, each drawn from its own texture "Data/Gfx/Planet/Sample/Continent<n>.tga" (a 64 x 64
// uncompressed 32-bit TGA: a green land blob with soft, transparent shores), and the textures every
// planet shares: the noise that grains the continents, the sand tile of the beaches and the
// clouds of the atmosphere, each a small tileable value noise. Run from the repository root, or
// give the repository root as the argument.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ggPlanet.h"
#include "ggPlanetContinent.h"
#include "ggPlanetManager.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "tfDirectXTex.h"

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
// A pseudo-random value in [0, 1] for a lattice point.
f32 LatticeValue(u32 x, u32 y, u32 seed)
{
    u32 h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (f32)((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Value noise on a period x period lattice, smoothly interpolated: it tiles over the unit square.
f32 TileNoise(f32 u, f32 v, u32 period, u32 seed)
{
    const f32 x = u * (f32)period, y = v * (f32)period;
    const u32 x0 = (u32)std::floor(x), y0 = (u32)std::floor(y);
    const f32 fx = x - (f32)x0, fy = y - (f32)y0;
    const f32 sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const u32 xa = x0 % period, xb = (x0 + 1) % period, ya = y0 % period, yb = (y0 + 1) % period;
    const f32 top = LatticeValue(xa, ya, seed) + (LatticeValue(xb, ya, seed) - LatticeValue(xa, ya, seed)) * sx;
    const f32 bottom = LatticeValue(xa, yb, seed) + (LatticeValue(xb, yb, seed) - LatticeValue(xa, yb, seed)) * sx;
    return top + (bottom - top) * sy;
}

// Three octaves of the tiling noise.
f32 Fractal(f32 u, f32 v, u32 seed)
{
    return 0.5f * TileNoise(u, v, 4, seed) + 0.3f * TileNoise(u, v, 8, seed + 1) + 0.2f * TileNoise(u, v, 16, seed + 2);
}

// A w x h picture of RGBA texels from the function of (u, v) at each texel's centre.
template <class Texel>
std::vector<u8> Picture(u32 w, u32 h, Texel texel)
{
    std::vector<u8> rgba;
    rgba.reserve((size_t)w * h * 4);
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
        {
            const P4f c = texel(((f32)x + 0.5f) / (f32)w, ((f32)y + 0.5f) / (f32)h);
            rgba.insert(rgba.end(), {Byte(c.x), Byte(c.y), Byte(c.z), Byte(c.w)});
        }
    return rgba;
}

bool WritePng(const std::string& path, u32 w, u32 h, std::vector<u8> rgba)
{
    DirectX::Image image{w, h, DXGI_FORMAT_R8G8B8A8_UNORM, (size_t)w * 4, (size_t)w * h * 4, rgba.data()};
    const std::wstring wide(path.begin(), path.end());
    return SUCCEEDED(DirectX::SaveToWICFile(image, DirectX::WIC_FLAGS_NONE,
                                            DirectX::GetWICCodec(DirectX::WIC_CODEC_PNG), wide.c_str()));
}

// An uncompressed 32-bit TGA of RGBA texels, rows from the top.
bool WriteRgbaTga(const std::string& path, u32 w, u32 h, const std::vector<u8>& rgba)
{
    std::vector<u8> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = (u8)(w & 0xff);
    bytes[13] = (u8)(w >> 8);
    bytes[14] = (u8)(h & 0xff);
    bytes[15] = (u8)(h >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        bytes.insert(bytes.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

// The noise (grey), the beach sand and the clouds (white density, tiling around the planet).
bool WriteSharedTextures(const std::string& root)
{
    std::filesystem::create_directories(std::filesystem::path(root + ggPlanet::kNoisePath).parent_path());
    std::filesystem::create_directories(std::filesystem::path(root + ggPlanet::kBeachPath).parent_path());
    const std::vector<u8> noise = Picture(64, 64, [](f32 u, f32 v) {
        const f32 n = Fractal(u, v, 11);
        return P4f(n, n, n, 1.0f);
    });
    const std::vector<u8> sand = Picture(64, 64, [](f32 u, f32 v) {
        const f32 grain = 0.88f + 0.12f * TileNoise(u, v, 16, 23);
        return P4f(grain, grain * 0.96f, grain * 0.86f, 1.0f);
    });
    const std::vector<u8> clouds = Picture(128, 64, [](f32 u, f32 v) {
        const f32 n = Fractal(u, v, 37);
        const f32 t = std::fmin(std::fmax((n - 0.45f) / 0.25f, 0.0f), 1.0f);
        const f32 density = t * t * (3.0f - 2.0f * t);
        return P4f(density, density, density, 1.0f);
    });
    return WritePng(root + ggPlanet::kNoisePath, 64, 64, noise) &&
           WritePng(root + ggPlanet::kBeachPath, 64, 64, sand) &&
           WriteRgbaTga(root + ggPlanet::kCloudsPath, 128, 64, clouds);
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
    if (!WriteSharedTextures(root))
    {
        std::fprintf(stderr, "ggMakeSamplePlanet: the planet's noise, beach or clouds texture cannot be written\n");
        return 1;
    }
    std::printf("ggMakeSamplePlanet: wrote %s, its three continent textures and the noise, beach and clouds textures\n",
                path.c_str());
    return 0;
}
