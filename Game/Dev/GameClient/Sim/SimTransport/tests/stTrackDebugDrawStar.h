#pragma once
// A star of three metatracks for the path finder's debug drawing tests: paths
// along it and the texts the drawing writes.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mgShape3D.h"
#include "mpColor.h"
#include "oxVector.h"
#include "sbSimLinks.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "stPathNode2.h"
#include "stTrafficTestGraph.h"

inline std::vector<std::pair<P3f, std::string>> g_vTrackDebugDrawTexts;

inline void TrackDebugDrawWrite(const P3f& position, const mgColor&, const char* text)
{
    g_vTrackDebugDrawTexts.push_back({position, text ? text : ""});
}

class TrackDebugDrawConnector : public stConnectorBase
{
public:
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
};

// A star: centre (0, 0, 0) joined to (10, 0, 0), (0, 10, 0) and (-10, 0, 0),
// the arms 10, 20 and 30 long.
struct TrackDebugDrawStar
{
    TrackDebugDrawStar()
    {
        const P3f at[4] = {P3f(0, 0, 0), P3f(10, 0, 0), P3f(0, 10, 0), P3f(-10, 0, 0)};
        for (u32 i = 0; i < 4; ++i)
        {
            plugs[i].SetPosition(at[i]);
            junctions[i] = graph.AddJunction();
            junctions[i]->Init(&plugs[i], smtMetaJunction::E_AT_PLUG, &connector);
        }
        for (u32 i = 1; i < 4; ++i)
        {
            tracks[i - 1] = graph.Connect(junctions[0], junctions[i], 10.0f * (f32)i, {stTrafficTestLane{{{0, 1.0f}}}});
            tracks[i - 1]->SetOwner(&connector);
        }
        sbSimLinks::s_Get().m_pfnDebugText = &TrackDebugDrawWrite;
        g_vTrackDebugDrawTexts.clear();
    }
    ~TrackDebugDrawStar()
    {
        sbSimLinks::s_Get().m_pfnDebugText = nullptr;
        g_vTrackDebugDrawTexts.clear();
    }
    TrackDebugDrawConnector connector;
    stConnectorPlug plugs[4];
    stTrafficTestGraph graph;
    smtMetaJunction* junctions[4];
    smtMetaTrack* tracks[3];
};
// Nodes along the star: from the end of arm a to the centre, then out along arm b.
inline oxVector<stPathNode2> TrackDebugDrawNodes(const TrackDebugDrawStar& star, u32 a, u32 b)
{
    oxVector<stPathNode2> nodes(3);
    nodes[0].m_pJunction = star.junctions[a + 1];
    nodes[0].m_pMetaTrack = star.tracks[a];
    nodes[1].m_pJunction = star.junctions[0];
    nodes[1].m_pMetaTrack = star.tracks[b];
    nodes[2].m_pJunction = star.junctions[b + 1];
    return nodes;
}

// Two members' paths as a job provider's workers or a hotel's tourists draw them:
// the first member counted with two paths, the second with one. Member k (from
// 0) draws path i (from 1) at i x 0.5 + k, plus 0.1 and 0.05 per pair, the second
// path at half brightness; markers left aside.
inline void TrackDebugDrawExpectTwoMembersPaths(const mgShape3D& shape, const mgColor& color)
{
    const mgColor half(color.r / 2, color.g / 2, color.b / 2, color.a);
    const struct
    {
        f32 m_fHeight;
        mgColor m_Color;
    } expected[] = {{0.6f, color}, {0.65f, color}, {1.1f, half}, {1.15f, half}, {1.6f, color}, {1.65f, color}};
    std::vector<const mgShape3D::Line*> drawn;
    for (const mgShape3D::Line& line : shape.GetLines())
        if (!(line.m_FromColor == mgColor(0, 255, 0, 255)) && !(line.m_FromColor == mgColor(255, 0, 0, 255)))
            drawn.push_back(&line);
    ASSERT_EQ(6u, drawn.size());
    for (u32 i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(expected[i].m_fHeight, drawn[i]->m_From.z) << i;
        EXPECT_EQ(expected[i].m_Color, drawn[i]->m_FromColor) << i;
    }
}
