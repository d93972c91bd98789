#pragma once
// A star of three metatracks for the path finder's debug drawing tests: paths
// along it and the texts the drawing writes.
#include <string>
#include <utility>
#include <vector>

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
