#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../../SimTransport/tests/stTrafficTestGraph.h"
#include "strJunctionTraffic.h"

namespace
{
// Junction lists of portals and of stop lists, as their owners would keep them.
std::map<const void*, std::vector<const smtMetaJunction*>>& LinkedLists()
{
    static std::map<const void*, std::vector<const smtMetaJunction*>> lists;
    return lists;
}

bool IsListed(const void* holder, const smtMetaJunction* junction)
{
    auto it = LinkedLists().find(holder);
    if (it == LinkedLists().end())
        return false;
    for (const smtMetaJunction* listed : it->second)
        if (listed == junction)
            return true;
    return false;
}

// Empties the junction lists after each test.
struct smtLinkTestsInstalled
{
    ~smtLinkTestsInstalled() { LinkedLists().clear(); }
};

// A stop whose holders answer through the lists above.
strJunctionTrafficSideway* AddListedStop(stTrafficTestGraph& graph)
{
    auto* stop = graph.AddJunction<strJunctionTrafficSideway>();
    stop->SetLinkTests(&IsListed, &IsListed);
    return stop;
}

TEST(TrafficSearchMetaTrack, LinkedJunctionsOfAStop)
{
    smtLinkTestsInstalled installed;
    stTrafficTestGraph graph;
    auto* stop = AddListedStop(graph);
    smtMetaJunction* viaPortal = graph.AddJunction();
    smtMetaJunction* viaRoute = graph.AddJunction();
    smtMetaJunction* unlinked = graph.AddJunction();
    int portal = 0, firstList = 0, secondList = 0;
    LinkedLists()[&portal] = {viaPortal};
    LinkedLists()[&firstList] = {viaRoute};
    LinkedLists()[&secondList] = {unlinked};
    stop->SetPortal(&portal);
    stop->AddStopList(&firstList);
    stop->AddStopList(&secondList);

    // The portal's lists and the first stop list's route both count; later
    // stop lists do not.
    EXPECT_TRUE(stop->IsLinkedTo(viaPortal));
    EXPECT_TRUE(stop->IsLinkedTo(viaRoute));
    EXPECT_FALSE(stop->IsLinkedTo(unlinked));
    EXPECT_FALSE(stop->IsLinkedTo(nullptr));

    // The tests belong to each stop: one on the same portal without them links nothing.
    auto* bare = graph.AddJunction<strJunctionTrafficSideway>();
    bare->SetPortal(&portal);
    bare->AddStopList(&firstList);
    EXPECT_FALSE(bare->IsLinkedTo(viaPortal));
    EXPECT_FALSE(bare->IsLinkedTo(viaRoute));

    stop->SetPortal(nullptr);
    EXPECT_FALSE(stop->IsLinkedTo(viaPortal));
    EXPECT_TRUE(stop->IsLinkedTo(viaRoute));
}

TEST(TrafficSearchMetaTrack, DistanceOfJunctionsLinkedToAnEnd)
{
    smtLinkTestsInstalled installed;
    stTrafficTestGraph graph;
    auto* start = AddListedStop(graph);
    auto* end = AddListedStop(graph);
    auto* plainEnd = graph.AddJunction<strJunctionTraffic>();
    smtMetaJunction* both = graph.AddJunction();
    smtMetaJunction* endOnly = graph.AddJunction();
    smtMetaJunction* none = graph.AddJunction();
    int startList = 0, endList = 0;
    LinkedLists()[&startList] = {both};
    LinkedLists()[&endList] = {both, endOnly};
    start->AddStopList(&startList);
    end->AddStopList(&endList);
    smtMetaTrack* track = graph.Connect(start, end, 20.0f, {stTrafficTestLane{}});
    // Only a junction-point end stands for what is linked to it.
    smtMetaTrack* toPlain = graph.Connect(plainEnd, end, 8.0f, {stTrafficTestLane{}});

    struct Case
    {
        const smtMetaTrack* track;
        const smtMetaJunction* element;
        f32 distance;
    } cases[] = {
        {track, start, 0.0f},     {track, end, 20.0f},       {track, both, 0.0f}, // the start end first
        {track, endOnly, 20.0f},  {track, none, 0.0f},       {toPlain, both, 8.0f},
        {toPlain, endOnly, 8.0f}, {toPlain, plainEnd, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.distance, c.track->GetDistanceOf(c.element)) << "case " << (&c - cases);

    // Without anyone answering for the lists nothing is linked.
    start->SetLinkTests(nullptr, nullptr);
    end->SetLinkTests(nullptr, nullptr);
    EXPECT_EQ(0.0f, track->GetDistanceOf(endOnly));
}
} // namespace
