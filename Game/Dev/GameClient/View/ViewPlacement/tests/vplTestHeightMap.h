#pragma once
// A square height map for the placement tests: cells samples a side over cells metres, centred on
// the origin (grid point i lies at i - cells / 2), every sample at the given height.
#include "lndHeightMap.h"
#include "oxMem.h"
#include "oxRefCounted.h"

inline oxRefPtr<lndHeightMap> vplTestHeightMap(u32 cells, f32 height = 0.0f)
{
    oxRefPtr<lndHeightMap> map = OX_NEW(2) lndHeightMap();
    map->SetSize((f32)cells, (f32)cells);
    map->SetScale(1.0f);
    map->GetFloatMap().Resize(cells, cells);
    map->GetFloatMap().Fill(height);
    return map;
}
