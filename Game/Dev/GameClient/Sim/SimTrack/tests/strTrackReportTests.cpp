/*
 * Checks the text report that a strTrackManager writes about its connectors, metatracks and paths
 * by comparing it with literal lines. The fixture's Write sends the report through a temporary
 * file and returns the content as a string. Hand-built connectors and a small traffic graph supply
 * the counts, while a stPathfinder or sczCitizenManager alive in the test affects the output
 * without being passed to the manager. The last test takes the dump route instead, where the
 * manager picks the file name itself.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../../SimTransport/tests/stTrafficTestGraph.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfFileBytes.h"
#include "oxHDFile.h"
#include "oxPath.h"
#include "sczCitizenManager.h"
#include "stCoPath.h"
#include "stConnectorBase.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "strJunctionTraffic.h"
#include "strTrackManager.h"

namespace
{
// A connector of a given kind holding metaobjects it does not own here.
class strReportTestConnector : public stConnectorBase
{
public:
    explicit strReportTestConnector(stEConnectorKind kind) : m_eTestKind(kind) {}
    // Runs before the base destructor, so the base part finds both lists empty and has no
    // metaobjects left to act on.
    ~strReportTestConnector() override
    {
        GetMetaTracks().clear();
        GetMetaJunctions().clear();
    }
    // Answers yes for the kind given at construction and leaves any other kind to the base class.
    bool IsKindOf(stEConnectorKind kind) const override
    {
        return kind == m_eTestKind || stConnectorBase::IsKindOf(kind);
    }
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }

private:
    stEConnectorKind m_eTestKind;
};

std::string strReadReportFile(const std::string& path) { return tfReadBytes(path); }

struct TrafficSearchTrackReport : sbSimTest
{
    // The inner block closes the file before it is read back and removed. A failed open is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string Write(const strTrackManager& tracks)
    {
        const std::string path = std::string(tfTestTempRoot()) + "/trackreport.csv";
        {
            oxHDFile file;
            EXPECT_TRUE(file.OpenNarrow(path.c_str(), "wt"));
            tracks.WriteTrackAndPathReport(file);
            file.Close();
        }
        const std::string text = strReadReportFile(path);
        std::remove(path.c_str());
        return text;
    }
};

// The comparison is on whole strings, so the order of the lines and the six decimals of the
// averages count too.
const char* const kEmptyTrackLines = "nConnBuilding;0;\nnCitizenHome;0;\nnConnLine;0;\nnConnJunction;0;\nnSumTrack;0;\n"
                                     "nTrackConnection;0;\nnTrackTraffic;0;\nnTrackTrafficBase;0;\nnTrackOther;0;\n"
                                     "AvgTrackSectionCount;0.000000;\nAvgTrackTrafficPathCount;0.000000;\n"
                                     "nSumMetaTrack;0;\nAvgMetaTrackPathCount;0.000000;\nnSumMetaJunction;0;\n"
                                     "nMetaJunctionSideway;0;\n";

TEST_F(TrafficSearchTrackReport, EmptyNetworkHasEveryLine)
{
    strTrackManager tracks;
    // Without a path finder only the track lines are written.
    EXPECT_EQ(kEmptyTrackLines, Write(tracks));
    stPathfinder finder;
    const std::string withPaths = Write(tracks);
    // Position 0 means the track lines still come first and unchanged; the path lines are appended
    // after them.
    EXPECT_EQ(0u, withPaths.find(kEmptyTrackLines));
    // 11 is the length of "nCoPath;0;" plus its newline, so this is the first line after the track
    // part.
    EXPECT_EQ("nCoPath;0;\n", withPaths.substr(std::string(kEmptyTrackLines).size(), 11));
    // 17 is the length of the expected last line with its newline.
    EXPECT_EQ("nPathVehOther;0;\n", withPaths.substr(withPaths.size() - 17));
}

TEST_F(TrafficSearchTrackReport, CountsConnectorsAndMetaObjects)
{
    strTrackManager tracks;
    sczCitizenManager citizens;
    citizens.SetCitizenHomeCount(4);
    stTrafficTestGraph graph;
    smtMetaJunction* plain = graph.AddJunction();
    smtMetaJunction* point = graph.AddJunction<strJunctionTraffic>();
    smtMetaJunction* stop = graph.AddJunction<strJunctionTrafficSideway>();
    smtMetaTrack* a = graph.Connect(plain, point, 5.0f, {stTrafficTestLane{}});
    smtMetaTrack* b = graph.Connect(point, stop, 5.0f, {stTrafficTestLane{}});
    smtMetaTrack* c = graph.Connect(stop, plain, 5.0f, {stTrafficTestLane{}});
    stPath p1, p2;
    stPathNode2 node;
    // Both paths cross a, and p1 alone goes on over b. With none on c that gives 2 + 1 + 0 = 3
    // paths over 3 metatracks, an average of 1.
    for (stPath* path : {&p1, &p2})
    {
        node.m_pJunction = plain;
        node.m_pMetaTrack = a;
        a->AddPath(path, node, point);
    }
    node.m_pJunction = point;
    node.m_pMetaTrack = b;
    b->AddPath(&p1, node, stop);

    strReportTestConnector line1(stEConnectorKind_LINE), line2(stEConnectorKind_LINE);
    strReportTestConnector junction(stEConnectorKind_JUNCTION), building(stEConnectorKind_BUILDING);
    // Adds to none of the connector counts: the report below shows one building, two lines and one
    // junction for five connectors.
    strReportTestConnector base(stEConnectorKind_BASE);
    line1.GetMetaTracks() = {a, b};
    line1.GetMetaJunctions() = {plain, point};
    line2.GetMetaTracks() = {c};
    line2.GetMetaJunctions() = {stop};
    for (stConnectorBase* connector : {(stConnectorBase*)&line1, (stConnectorBase*)&line2, (stConnectorBase*)&junction,
                                       (stConnectorBase*)&building, (stConnectorBase*)&base})
        tracks.GetConnectors().push_back(connector);

    // Three paths over three metatracks; the point and the stop both count
    // as points along a line.
    EXPECT_EQ("nConnBuilding;1;\nnCitizenHome;4;\nnConnLine;2;\nnConnJunction;1;\nnSumTrack;0;\n"
              "nTrackConnection;0;\nnTrackTraffic;0;\nnTrackTrafficBase;0;\nnTrackOther;0;\n"
              "AvgTrackSectionCount;0.000000;\nAvgTrackTrafficPathCount;0.000000;\n"
              "nSumMetaTrack;3;\nAvgMetaTrackPathCount;1.000000;\nnSumMetaJunction;3;\nnMetaJunctionSideway;2;\n",
              Write(tracks));
    // The connectors are declared after tracks and so destroyed before it; clearing the list keeps
    // the manager from holding pointers to dead objects.
    tracks.GetConnectors().clear();
    // Undoes the three AddPath calls while p1 and p2 still exist, since the graph with its
    // metatracks outlives them.
    a->RemovePath(&p1);
    a->RemovePath(&p2);
    b->RemovePath(&p1);
}

TEST_F(TrafficSearchTrackReport, DumpWritesADatedFileOfTheLocalFolder)
{
    oxUniFileFunc::StoreApplicationDirName(); // as the process entry does
    strTrackManager tracks;
    const oxString name = tracks.DumpTrackAndPathReport();
    const std::string text = name.c_str();
    // An ASSERT, because the substr below would start out of range on a name shorter than four
    // characters. The expected length is 19 + 15 + 4 = 38.
    ASSERT_EQ(std::string("TrackAndPathReport_").size() + 15 + 4, text.size()) << text;
    EXPECT_EQ(0u, text.find("TrackAndPathReport_"));
    EXPECT_EQ(".csv", text.substr(text.size() - 4));
    oxHDFile file;
    ASSERT_TRUE(file.Open(name, oxString("r"), oxPathTypeValues::E_LOCAL_APPDATA));
    std::string read(file.GetFileSize(), '\0');
    file.Read(read.data(), 1, (u32)read.size());
    file.Close();
    // No connectors and no path finder exist here, so the dump must match the empty track lines
    // exactly, with nothing after them.
    EXPECT_EQ(kEmptyTrackLines, read);
}
} // namespace
