/*
 * Checks the path report that a finder writes and the named properties through which it is stepped
 * and configured. The report tests build path components in memory, register them with a finder,
 * let it write to a temporary file and compare the whole text. The property tests look a variable
 * up by name, write and read it as text, and watch the effect through the finder's own getters. A
 * step requested that way is carried out later, by the next debug draw, so those tests alternate
 * requests and draws.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport/tfTestSupport.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfFileBytes.h"
#include "mgShape3D.h"
#include "mpProperty.h"
#include "mpBaseVariable.h"
#include "oxHDFile.h"
#include "sczCitizenManager.h"
#include "stCoPath.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stTrafficTestGraph.h"

namespace
{
// Compact description of one path, which MakePath turns into a real one. For citizen paths the id
// gives the direction in the report: 0 counts as to the job and 1 as from it.
struct stReportPathShape
{
    u32 m_uKind;
    u32 m_uId;
    std::vector<u16> m_vVehicles; // one node per entry; empty: no nodes
    bool m_bBroken;
};

struct TrafficSearchReport : sbSimTest
{
    // The report of finder as written to a file.
    std::string Report(const stPathfinder& finder)
    {
        const std::string path = std::string(tfTestTempRoot()) + "/pathreport.csv";
        {
            // The inner scope closes the file and ends its life before the text is read back, so
            // nothing is left in a write buffer.
            oxHDFile file;
            EXPECT_TRUE(file.OpenNarrow(path.c_str(), "wt"));
            finder.WritePathReport(file);
            file.Close();
        }
        const std::string text = tfReadBytes(path);
        std::remove(path.c_str());
        return text;
    }

    // Builds a path inside the component, which takes over the new object; the returned pointer is
    // for further changes by the test. Each vehicle entry gets a node with a junction of its own
    // from the shared graph.
    stPath* MakePath(stCoPath& component, const stReportPathShape& shape)
    {
        stPath* path = component.AdoptPath(new stPath(&component));
        path->SetKind(shape.m_uKind);
        path->SetId(shape.m_uId);
        oxVector<stPathNode2> nodes;
        for (u16 vehicle : shape.m_vVehicles)
        {
            stPathNode2 node;
            node.m_uVehicleType = vehicle;
            node.m_pJunction = m_Graph.AddJunction();
            nodes.push_back(node);
        }
        // Both ends are set even for a shape without nodes, so such a path is invalid for its
        // missing nodes and not for missing ends.
        smtMetaJunction* end = m_Graph.AddJunction();
        path->SetNodes(nodes, end, end);
        path->SetBroken(shape.m_bBroken);
        return path;
    }

    stTrafficTestGraph m_Graph;
    tfRecordingLog m_Log;
};

TEST_F(TrafficSearchReport, EmptyNetworkReportsZeros)
{
    // With no valid path the average has nothing to divide by, and the report is expected to print
    // 0.000000.
    stPathfinder finder;
    EXPECT_EQ("nCoPath;0;\nnSumPath;0;\nnPathInvalid;0;\nnCitizen;0;\nnPathCitizen;0;\nnPathCitizenToJob;0;\n"
              "nPathCitizenFromJob;0;\nnPathResource;0;\nnPathGemRoute;0;\nnPathAutomaticRoute;0;\n"
              "nPathParkEntrance;0;\nnPathOther;0;\nAverageNodeByPath;0.000000;\nnPathVehPedestrian;0;\n"
              "nPathVehCar;0;\nnPathVehOther;0;\n",
              Report(finder));
}

TEST_F(TrafficSearchReport, CountsEveryPathOfEveryComponent)
{
    stPathfinder finder;
    sczCitizenManager citizens;
    citizens.SetCitizenCount(12);
    stCoPath first, second, empty;
    const stReportPathShape firstPaths[] = {
        {stEPathKind_CITIZEN, 0, {0, 0, 2}, false}, // to work, on foot
        {stEPathKind_CITIZEN, 1, {2, 0}, false},    // back, by car
        {stEPathKind_CITIZEN, 1, {}, false},        // no nodes: invalid, still a citizen path
        {stEPathKind_RESOURCE, 0, {5, 5, 5, 5}, false},
    };
    // Kind 9 matches none of the named kinds used here and lands in nPathOther.
    const stReportPathShape secondPaths[] = {
        {stEPathKind_GEMROUTE, 0, {3}, false},
        {stEPathKind_AUTOMATICROUTE, 0, {0, 0}, true}, // broken: invalid
        {stEPathKind_PARKENTRANCE, 2, {2, 2}, false},
        {9, 0, {0}, false},
    };
    for (const stReportPathShape& shape : firstPaths)
        MakePath(first, shape);
    for (const stReportPathShape& shape : secondPaths)
        MakePath(second, shape);
    // A path that lost its ends has nodes but is invalid.
    stPath* lost = MakePath(second, {stEPathKind_RESOURCE, 0, {0, 0}, false});
    // The node list is handed back unchanged, so the missing ends are the one thing that makes
    // this path invalid.
    lost->SetNodes(lost->GetNodeList(), nullptr, nullptr);
    // The kind counters include invalid paths: three citizen paths are reported although one has
    // no nodes. The average and the vehicle counters take valid paths only, so 13 nodes over 6
    // paths give 2.166667. A path counts under the vehicle of its first node: {0, 0, 2} is a
    // pedestrian path and {2, 0} a car path, while those starting with 5 and 3 are other. The
    // empty component still adds to nCoPath.
    finder.AddPathComponent(&first);
    finder.AddPathComponent(&second);
    finder.AddPathComponent(&empty);

    // Valid: 3 + 2 + 4 + 1 + 2 + 1 nodes over 6 paths.
    EXPECT_EQ("nCoPath;3;\nnSumPath;9;\nnPathInvalid;3;\nnCitizen;12;\nnPathCitizen;3;\nnPathCitizenToJob;1;\n"
              "nPathCitizenFromJob;2;\nnPathResource;2;\nnPathGemRoute;1;\nnPathAutomaticRoute;1;\n"
              "nPathParkEntrance;1;\nnPathOther;1;\nAverageNodeByPath;2.166667;\nnPathVehPedestrian;2;\n"
              "nPathVehCar;2;\nnPathVehOther;2;\n",
              Report(finder));
    // Locals die in reverse order, so the components go before the finder. They are taken out here
    // while they still exist.
    finder.RemovePathComponent(&first);
    finder.RemovePathComponent(&second);
    finder.RemovePathComponent(&empty);
}

// The property works as a button. Writing to it raises a request whatever the text says, even "0",
// and reading it gives "0" while the request is pending.
TEST_F(TrafficSearchReport, StepPropertyReadsFalseAndRequestsAStep)
{
    stPathfinder finder;
    mgShape3D shape;
    mpProperty* property = finder.GetProperty("Pathfinder/_DoIterativeStep");
    ASSERT_NE(nullptr, property);
    mpBaseVariable* variable = property->GetVariable(&finder);
    ASSERT_NE(nullptr, variable);
    const char* writes[] = {"1", "0"};
    for (const char* text : writes)
    {
        // In the second round this also proves that the draw at the end of the first one used up
        // the request.
        EXPECT_FALSE(finder.IsIterativeStepRequested());
        EXPECT_TRUE(variable->FromString(oxString(text))) << text;
        EXPECT_TRUE(finder.IsIterativeStepRequested()) << text;
        oxString read;
        ASSERT_TRUE(variable->ToString(read));
        EXPECT_STREQ("0", read.c_str()) << text;
        // Without a stepped search the request is used up doing nothing.
        finder.DrawDebug(shape);
    }
    EXPECT_FALSE(finder.IsIterativeStepRequested());
}

TEST_F(TrafficSearchReport, RequestedStepRunsAtTheDebugRender)
{
    stTrafficTestGraph& graph = m_Graph;
    smtMetaJunction* s = graph.AddJunction();
    smtMetaJunction* m = graph.AddJunction();
    smtMetaJunction* e = graph.AddJunction();
    // Vehicle 0 at speed 1, so a track of length 10 costs 10.
    const stTrafficTestLane walk{{{0, 1.0f}}};
    graph.Connect(s, m, 10.0f, {walk});
    graph.Connect(m, e, 10.0f, {walk});
    stPathfinder finder;
    mgShape3D shape;
    stPFSearchParams params;
    params.m_pSrcJunction = s;
    params.m_vuStartVehicles = {0};
    params.m_bIterative = true;
    // For an iterative search, true means that it has been started; the labels come with the later
    // steps.
    ASSERT_TRUE(finder.PFSearch(params));
    mpBaseVariable* variable = finder.GetProperty("Pathfinder/_DoIterativeStep")->GetVariable(&finder);
    // Frames without a request leave the search where it is.
    finder.DrawDebug(shape);
    EXPECT_EQ(nullptr, e->FindLabel(finder.GetSearchStamp(), 0, 0xFFFF));
    u32 frames = 0;
    // The cap of 10 frames ends the loop if the search never finishes. Three requested draws are
    // expected for this chain of three junctions, and the far end then costs 10 + 10 = 20.
    while (finder.GetCurrentParams() && frames < 10)
    {
        variable->FromString(oxString("1"));
        finder.DrawDebug(shape);
        ++frames;
    }
    EXPECT_EQ(nullptr, finder.GetCurrentParams());
    EXPECT_EQ(3u, frames);
    const stPFMetaValue* reached = e->FindLabel(finder.GetSearchStamp(), 0, 0xFFFF);
    ASSERT_NE(nullptr, reached);
    EXPECT_FLOAT_EQ(20.0f, reached->m_fCost);
}

// Here the property is a plain switch that starts on. It is checked in both directions: a text
// write shows in the getter, and a call of the setter shows in the text.
TEST_F(TrafficSearchReport, RoadSelectionPathProperty)
{
    stPathfinder finder;
    mpBaseVariable* variable = finder.GetProperty("Pathfinder/RoadSelectionPath")->GetVariable(&finder);
    ASSERT_NE(nullptr, variable);
    EXPECT_TRUE(finder.GetRoadSelectionPath());
    EXPECT_TRUE(variable->FromString(oxString("0")));
    EXPECT_FALSE(finder.GetRoadSelectionPath());
    oxString off;
    ASSERT_TRUE(variable->ToString(off));
    EXPECT_STREQ("0", off.c_str());
    finder.SetRoadSelectionPath(true);
    oxString on;
    ASSERT_TRUE(variable->ToString(on));
    EXPECT_STREQ("1", on.c_str());
}
} // namespace
