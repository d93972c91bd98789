#pragma once
// The enabled entities of some prototypes by ground buckets of side 300 (the
// proximity cut-off), so that the nearest copy of a prototype within 300 is found
// among the 3 x 3 buckets around a point.
#include <cmath>
#include <unordered_map>
#include <vector>

#include "oxTypes.h"

class ceEntityPrototype;

class pesProximityGrid
{
public:
    static constexpr f32 s_fSide = 300.0f;
    static constexpr f32 s_fCutOffSquared = 90000.0f;

    void Clear() { m_mapPrototypes.clear(); }
    void Add(ceEntityPrototype* prototype, f32 x, f32 y)
    {
        Buckets& buckets = m_mapPrototypes[prototype];
        buckets.m_bHasEntities = true;
        buckets.m_mapCells[Key(Cell(x), Cell(y))].push_back({x, y});
    }
    // A prototype with entities, none of them enabled.
    void AddPrototype(ceEntityPrototype* prototype) { m_mapPrototypes[prototype].m_bHasEntities = true; }
    bool Has(ceEntityPrototype* prototype) const { return m_mapPrototypes.count(prototype) != 0; }
    // The smallest squared distance to a point of the prototype, at most the cut-off;
    // negative when the prototype has no entity.
    f32 NearestSquared(ceEntityPrototype* prototype, f32 x, f32 y) const
    {
        auto found = m_mapPrototypes.find(prototype);
        if (found == m_mapPrototypes.end() || !found->second.m_bHasEntities)
            return -1.0f;
        f32 best = s_fCutOffSquared;
        const s64 cx = Cell(x), cy = Cell(y);
        for (s64 i = cx - 1; i <= cx + 1; ++i)
            for (s64 j = cy - 1; j <= cy + 1; ++j)
            {
                auto cell = found->second.m_mapCells.find(Key(i, j));
                if (cell == found->second.m_mapCells.end())
                    continue;
                for (const Point& point : cell->second)
                {
                    const f32 dx = point.m_fX - x;
                    const f32 dy = point.m_fY - y;
                    const f32 d = dx * dx + dy * dy;
                    if (d < best)
                        best = d;
                }
            }
        return best;
    }

private:
    struct Point
    {
        f32 m_fX;
        f32 m_fY;
    };
    struct Buckets
    {
        bool m_bHasEntities = false;
        std::unordered_map<u64, std::vector<Point>> m_mapCells;
    };
    static s64 Cell(f32 v) { return (s64)std::floor(v / s_fSide); }
    static u64 Key(s64 i, s64 j) { return ((u64)(u32)(s32)i << 32) | (u64)(u32)(s32)j; }

    std::unordered_map<ceEntityPrototype*, Buckets> m_mapPrototypes;
};
