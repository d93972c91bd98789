#pragma once
// A plaza drawn among buildings and a road, as the plaza tool computes it on
// every frame: the golden test and the benchmark share it. Needs a surface
// manager instance with its pools (ignited).
#include <memory>
#include <vector>

#include "ssfExpansionTestKit.h"
#include "ssfSOExpand.h"
#include "ssfSOInfo.h"

struct ssfExpandGoldenScene
{
    ssfExpandGoldenScene()
    {
        *m_Info.GetIsPlaza() = true;
        *m_Info.GetExpandWidth() = 10.0f;
        m_Plaza.SetInfo(&m_Info);
        m_Plaza.Create({P3f(0, 0, 0), P3f(0, 20, 0), P3f(20, 20, 0), P3f(20, 0, 0)});
        m_Plaza.EnableCompute(true);
    }
    ~ssfExpandGoldenScene() { m_Plaza.Destroy(); }

    // Four buildings round the plaza and a road along its south side, then more
    // buildings in rings further out up to the candidate count.
    void MakeCandidates(u32 count)
    {
        m_vShapes.clear();
        const f32 boxes[4][4] = {{-12, 4, -2, 16}, {4, 22, 16, 32}, {22, 3, 30, 17}, {2, -16, 9, -9}};
        for (const auto& b : boxes)
            m_vShapes.push_back(std::make_unique<ExOutlineShape>(
                oxVector<P3f>{P3f(b[0], b[1], 0), P3f(b[0], b[3], 0), P3f(b[2], b[3], 0), P3f(b[2], b[1], 0)}));
        m_vShapes.push_back(std::make_unique<ExOutlineShape>(
            oxVector<P3f>{P3f(-30, -6, 0), P3f(-30, -2, 0), P3f(50, -2, 0), P3f(50, -6, 0)},
            sclECollisionType_TRANSPORTLINE));
        for (u32 i = (u32)m_vShapes.size(); i < count; ++i)
        {
            const f32 ring = 40.0f + 12.0f * (f32)(i / 16);
            const f32 angle = 0.3926991f * (f32)(i % 16);
            const f32 x = 10.0f + ring * std::cos(angle), y = 10.0f + ring * std::sin(angle);
            m_vShapes.push_back(std::make_unique<ExOutlineShape>(
                oxVector<P3f>{P3f(x - 3, y - 3, 0), P3f(x - 3, y + 3, 0), P3f(x + 3, y + 3, 0), P3f(x + 3, y - 3, 0)}));
        }
    }
    bool Compute(u32 count, ssfExpandResult& result)
    {
        if (m_vShapes.size() != count)
            MakeCandidates(count);
        oxVector<sclCollisionShape*> candidates;
        for (auto& shape : m_vShapes)
            candidates.push_back(shape.get());
        result.m_pInfo = &m_Info;
        return m_Plaza.Compute({}, candidates, nullptr, result);
    }

    ssfSOInfoExpand m_Info;
    ssfSOExpand m_Plaza;
    std::vector<std::unique_ptr<ExOutlineShape>> m_vShapes;
};
