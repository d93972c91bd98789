/*
 * Turns a raw height-map file into the bytes of a landscape record held in memory. The map is
 * read, resampled bilinearly into the full map of a new landscape, copied to its base map, and the
 * landscape is serialized. Failure at each checked step gives an empty string, so a caller tests
 * for emptiness.
 */
#include "lndLandscapeMaker.h"

#include <algorithm>
#include <cmath>

#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "oxFile.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamBin.h"

bool lndResampleHeightMap(const lndHeightMap& source, u32 side, lndHeightMap& out)
{
    if (side < 2 || !out.GetFloatMap().Resize(side, side))
        return false;
    const P2u32 grid = source.GetGridSize();
    // The first and last samples of both maps coincide: 5 source samples raised to 9 give a step
    // of 4 / 8 = 0.5, so i = 3 reads position 1.5, midway between samples 1 and 2. A side of 1
    // would divide by zero here.
    const f64 sx = (f64)(grid.x - 1) / (f64)(side - 1), sy = (f64)(grid.y - 1) / (f64)(side - 1);
    for (u32 j = 0; j < side; ++j)
        for (u32 i = 0; i < side; ++i)
        {
            const f64 gx = i * sx, gy = j * sy;
            const s32 x0 = (s32)std::floor(gx), y0 = (s32)std::floor(gy);
            const f64 a = gx - x0, b = gy - y0;
            // Reads past the last sample are clamped by the map.
            const f64 h00 = source.GetRawHeight(x0, y0), h10 = source.GetRawHeight(x0 + 1, y0);
            const f64 h01 = source.GetRawHeight(x0, y0 + 1), h11 = source.GetRawHeight(x0 + 1, y0 + 1);
            const f64 top = h00 + a * (h10 - h00), bottom = h01 + a * (h11 - h01);
            out.SetRawHeight((s32)i, (s32)j, (f32)(top + b * (bottom - top)));
        }
    const P2f size = source.GetSize();
    out.SetSize(size.x, size.y);
    out.SetScale(source.GetScale());
    return true;
}

std::string lndMakeLandscapeBytes(const char* heightMapFile, u32 side, f32 worldSize)
{
    oxFile file;
    lndHeightMap source;
    if (!file.Open(oxString(heightMapFile), "rb") || !source.SerializeRaw(file))
    {
        OX_ERROR("LANDSCAPE", "lndMakeLandscape: the height map <%s> does not read", heightMapFile);
        return std::string();
    }
    file.Close();
    lndLandscapePtr landscape(OX_NEW(2) lndLandscape);
    landscape->SetKeepFullMap(true);
    if (!lndResampleHeightMap(source, side, *landscape->GetFullMap()) ||
        !landscape->GetBaseMap()->CopyFrom(*landscape->GetFullMap()))
        return std::string();
    // The base map was copied before this, so each map has to be given the size separately; zero
    // or less keeps the source's size.
    if (worldSize > 0.f)
    {
        landscape->GetFullMap()->SetSize(worldSize, worldSize);
        landscape->GetBaseMap()->SetSize(worldSize, worldSize);
    }
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    if (!landscape->Serialize(out))
        return std::string();
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}
