#pragma once
// One building's walkways laid as a side x side grid of corners (step apart,
// a walkway between each pair of neighbours, one lane for vehicle 0), all
// listed by one connector. Walkways are added row by row: from each corner
// to its right neighbour, then to the one below.
#include <functional>
#include <vector>

#include "smtMetaJunction.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "stTrafficTestGraph.h"

// A connector listing metatracks it does not own.
class stWalkGridConnector : public stConnectorBase
{
public:
    ~stWalkGridConnector() override { GetMetaTracks().clear(); }
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
};

struct stWalkTestGrid
{
    // joined(a, b, track) is told of each walkway, corners by index y * side + x.
    stWalkTestGrid(u32 sideCount, f32 stepLength, const std::function<void(u32, u32, u32)>& joined = {})
        : side(sideCount)
        , step(stepLength)
        , plugs(sideCount * sideCount)
        , corners(sideCount * sideCount)
    {
        for (u32 j = 0; j < side; ++j)
            for (u32 i = 0; i < side; ++i)
            {
                const u32 k = j * side + i;
                plugs[k].SetPosition(P3f(step * (f32)i, step * (f32)j, 0.0f));
                corners[k] = graph.AddJunction();
                corners[k]->Init(&plugs[k], smtMetaJunction::E_AT_PLUG, &connector);
            }
        auto join = [&](u32 a, u32 b) {
            const u32 track = (u32)connector.GetMetaTracks().size();
            connector.GetMetaTracks().push_back(
                graph.Connect(corners[a], corners[b], step, {stTrafficTestLane{{{0, 1.0f}}}}));
            if (joined)
                joined(a, b, track);
        };
        for (u32 j = 0; j < side; ++j)
            for (u32 i = 0; i < side; ++i)
            {
                if (i + 1 < side)
                    join(j * side + i, j * side + i + 1);
                if (j + 1 < side)
                    join(j * side + i, (j + 1) * side + i);
            }
    }

    u32 side;
    f32 step;
    std::vector<stConnectorPlug> plugs;
    stWalkGridConnector connector;
    stTrafficTestGraph graph;
    std::vector<smtMetaJunction*> corners;
};
