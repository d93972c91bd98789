#pragma once
// A small traffic graph with its own path finder, for the path and repair tests.
#include <memory>
#include <vector>

#include "stConnectorBase.h"
#include "stPFMetaNode.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stTrafficTestGraph.h"
#include "strJunctionTraffic.h"

class stPathTestConnector : public stConnectorBase
{
public:
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
};

// A chain a - b - c - d with detours a - g - b, b - e - c and c - f - d, each junction
// with its own connector; vehicle 0 walks everywhere, vehicle 2 drives.
struct stPathWorld
{
    stPathWorld()
    {
        for (u32 i = 0; i < 7; ++i)
        {
            connectors.push_back(std::make_unique<stPathTestConnector>());
            // Traffic points: a search from a connector starts only at those.
            smtMetaJunction* j = graph.AddJunction<strJunctionTraffic>();
            j->Init(nullptr, 0, connectors.back().get());
            junctions.push_back(j);
        }
        const stTrafficTestLane lane{{{0, 1.0f}, {2, 4.0f}}};
        ab = graph.Connect(junctions[0], junctions[1], 10.0f, {lane});
        bc = graph.Connect(junctions[1], junctions[2], 10.0f, {lane});
        cd = graph.Connect(junctions[2], junctions[3], 10.0f, {lane});
        be = graph.Connect(junctions[1], junctions[4], 8.0f, {lane});
        ec = graph.Connect(junctions[4], junctions[2], 8.0f, {lane});
        cf = graph.Connect(junctions[2], junctions[5], 9.0f, {lane});
        fd = graph.Connect(junctions[5], junctions[3], 9.0f, {lane});
        ag = graph.Connect(junctions[0], junctions[6], 7.0f, {lane});
        gb = graph.Connect(junctions[6], junctions[1], 7.0f, {lane});
    }

    // The cheapest way from junction a to junction b for the vehicle.
    stPFMetaNode Find(u32 from, u32 to, u16 vehicle)
    {
        stPFSearchParams params;
        params.m_pSrcJunction = junctions[from];
        params.m_vuStartVehicles = {vehicle};
        params.m_fMaxCost = 1000.0f;
        params.m_bExplore = true;
        finder.PFSearch(params);
        stPFMetaNode node;
        node.m_pJunction = junctions[to];
        const stPFMetaValue* label = junctions[to]->FindLabel(finder.GetSearchStamp(), vehicle, 0xFFFF);
        node.m_uIndex = label ? junctions[to]->FindLabelIndex(vehicle, 0xFFFF) : stPFMetaNode::E_NO_INDEX;
        return node;
    }

    // Takes a metatrack out of the graph, as an edit of the network would.
    void Remove(smtMetaTrack* track)
    {
        for (u32 i = 0; i < 2; ++i)
            track->GetEnd(i)->RemoveLane(track);
    }

    std::vector<smtMetaJunction*> Sequence(const stPath& path) const
    {
        std::vector<smtMetaJunction*> out;
        for (const stPathNode2& node : path.GetNodeList())
            out.push_back(node.m_pJunction);
        return out;
    }

    stPathfinder finder;
    stTrafficTestGraph graph;
    std::vector<std::unique_ptr<stPathTestConnector>> connectors;
    std::vector<smtMetaJunction*> junctions;
    smtMetaTrack *ab, *bc, *cd, *be, *ec, *cf, *fd, *ag, *gb;
};
