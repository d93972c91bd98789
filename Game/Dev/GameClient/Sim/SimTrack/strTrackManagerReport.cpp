#include <cstdio>

#include "oxDate.h"
#include "oxHDFile.h"
#include "oxString.h"
#include "sczCitizenManager.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stConnectorBase.h"
#include "stPathfinder.h"
#include "strTrackManager.h"

void strTrackManager::WriteTrackAndPathReport(oxHDFile& file) const
{
    u32 lines = 0, buildings = 0, junctions = 0, metaTracks = 0, metaJunctions = 0, sideways = 0;
    u32 trackPaths = 0;
    for (const stConnectorBase* connector : m_vpConnector)
    {
        if (!connector)
            continue;
        if (connector->IsKindOf(stEConnectorKind_LINE))
            ++lines;
        else if (connector->IsKindOf(stEConnectorKind_BUILDING))
            ++buildings;
        else if (connector->IsKindOf(stEConnectorKind_JUNCTION))
            ++junctions;
        metaTracks += (u32)connector->GetMetaTracks().size();
        for (const smtMetaTrack* track : connector->GetMetaTracks())
            if (track)
                trackPaths += (u32)track->GetPaths().size();
        metaJunctions += (u32)connector->GetMetaJunctions().size();
        for (const smtMetaJunction* junction : connector->GetMetaJunctions())
            if (junction && junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
                ++sideways;
    }
    const f32 average = metaTracks ? (f32)trackPaths / (f32)metaTracks : 0.0f;
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    file.Printf("nConnBuilding;%d;\n", (s32)buildings);
    file.Printf("nCitizenHome;%d;\n", citizens ? (s32)citizens->GetCitizenHomeCount() : 0);
    file.Printf("nConnLine;%d;\n", (s32)lines);
    file.Printf("nConnJunction;%d;\n", (s32)junctions);
    // Track pieces are no longer counted on their own; the lines stay for
    // the readers of the file.
    file.Printf("nSumTrack;%d;\n", 0);
    file.Printf("nTrackConnection;%d;\n", 0);
    file.Printf("nTrackTraffic;%d;\n", 0);
    file.Printf("nTrackTrafficBase;%d;\n", 0);
    file.Printf("nTrackOther;%d;\n", 0);
    file.Printf("AvgTrackSectionCount;%02f;\n", 0.0);
    file.Printf("AvgTrackTrafficPathCount;%02f;\n", 0.0);
    file.Printf("nSumMetaTrack;%d;\n", (s32)metaTracks);
    file.Printf("AvgMetaTrackPathCount;%02f;\n", (double)average);
    file.Printf("nSumMetaJunction;%d;\n", (s32)metaJunctions);
    file.Printf("nMetaJunctionSideway;%d;\n", (s32)sideways);
    if (const stPathfinder* finder = stPathfinder::s_FindInstance())
        finder->WritePathReport(file);
}

oxString strTrackManager::DumpTrackAndPathReport()
{
    oxDate now;
    now.SetNowLocal();
    char name[64];
    std::snprintf(name, sizeof(name), "%s_%02d-%02d-%02d_%02d%02d%02d.csv", "TrackAndPathReport",
                  (s32)(now.GetYear() % 100), (s32)now.GetMonth(), (s32)now.GetDay(), (s32)now.GetHour(),
                  (s32)now.GetMinute(), (s32)now.GetSecond());
    oxHDFile file;
    if (!file.Open(oxString(name), oxString("wt"), oxPathTypeValues::E_LOCAL_APPDATA))
        return oxString();
    WriteTrackAndPathReport(file);
    file.Close();
    return oxString(name);
}
