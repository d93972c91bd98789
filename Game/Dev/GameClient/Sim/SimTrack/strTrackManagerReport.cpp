/*
 * Writes two text files to the per-user folder: a semicolon-separated count of connectors,
 * metatracks and paths, and a list of track patterns grouped by validation state. The first is
 * made on demand, through a registered action or a direct call, under a name not yet taken. The
 * second runs only while pattern validation is on; it collects a record for each layout whose
 * pattern is found, sorts the records and then writes them. The sort must come before the writing,
 * because headings are printed where the state changes.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <strings.h>

#include "camActionMapper.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ctTagSearch.h"
#include "oxFileUtils.h"
#include "sltCoLayouts.h"
#include "sltPsLayouts.h"
#include "strTrackPattern.h"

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
        // The kinds are tested in this order and a connector counts for the first that fits. One
        // of another kind adds to none of the three, yet its metatracks and metajunctions still
        // enter the sums below.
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
    // The test avoids dividing by zero in an empty city. 30 paths over 12 metatracks give 2.5,
    // written as 2.500000.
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
    // The pathfinder adds its own lines to the same open file, after the counts.
    if (const stPathfinder* finder = stPathfinder::s_FindInstance())
        finder->WritePathReport(file);
}

namespace
{
// Enough for many reports in one second; past it the report is not written.
constexpr u32 kMaxReportSuffix = 1000;

// The first of "<stem>.csv", "<stem>_2.csv", ... absent from the folder.
bool strFreeReportName(const char* stem, oxEPathType type, oxString& name)
{
    // Suffix 1 stands for the bare stem, so the numbered names start at _2 and end at _1000.
    for (u32 suffix = 1; suffix <= kMaxReportSuffix; ++suffix)
    {
        char text[96];
        if (suffix == 1)
            std::snprintf(text, sizeof(text), "%s.csv", stem);
        else
            std::snprintf(text, sizeof(text), "%s_%u.csv", stem, suffix);
        std::string path;
        if (!oxFileFunc::GetDiskPath(oxString(text), type, path))
            return false;
        std::error_code error;
        // A failed check also returns false from exists, so the error is tested as well; a name
        // counts as free only when its absence is certain.
        if (!std::filesystem::exists(path, error) && !error)
        {
            name = oxString(text);
            return true;
        }
    }
    return false;
}

// Indexed by the validation state, so the order here must follow the enum.
const char* const kPatternHeadings[] = {
    "\n\n\n\n_________________ Pattern with no plug _________________\n",
    "\n\n\n\n_________________ Pattern with unreferenced plug _________________\n",
    "\n\n\n\n_________________ Pattern with no vehicle _________________\n",
    "\n\n\n\n_________________ Pattern OK _________________\n",
};
// Stops the build when a state is added before the OK state without a heading. It checks the
// number only, not the order.
static_assert(sizeof(kPatternHeadings) / sizeof(kPatternHeadings[0]) == strETrackPatternState_OK + 1);
} // namespace

oxString strTrackManager::DumpTrackAndPathReport()
{
    oxDate now;
    now.SetNowLocal();
    char stem[64];
    // The stem is exact to the second. Two dumps within one second share it, and the later one
    // gets _2 from the name search.
    std::snprintf(stem, sizeof(stem), "%s_%02d-%02d-%02d_%02d%02d%02d", "TrackAndPathReport",
                  (s32)(now.GetYear() % 100), (s32)now.GetMonth(), (s32)now.GetDay(), (s32)now.GetHour(),
                  (s32)now.GetMinute(), (s32)now.GetSecond());
    oxString name;
    // An empty name tells the caller that no report was written, either for want of a free name
    // or, below, because the file did not open.
    if (!strFreeReportName(stem, oxPathTypeValues::E_LOCAL_APPDATA, name))
        return oxString();
    oxHDFile file;
    if (!file.Open(name, oxString("wt"), oxPathTypeValues::E_LOCAL_APPDATA))
        return oxString();
    WriteTrackAndPathReport(file);
    file.Close();
    return name;
}

void strTrackManager::RegisterActions(camActionMapper& mapper)
{
    const char* const action = "DumpTrackAndPathReport";
    // Creating the action only when it is absent lets this run again on the same mapper; the
    // callback is set either way.
    if (!mapper.FindAction(action))
        mapper.CreateAction(action);
    // The callback holds a bare pointer to this manager, so it must not be called after the
    // manager is gone. The report's name is dropped here, so a failed dump goes unnoticed.
    mapper.SetCallback(action, [this](const camEvent&) {
        DumpTrackAndPathReport();
        return true;
    });
}

void strTrackManager::SortPatternRecords(oxVector<strPatternRecord>& records)
{
    // State comes first, to keep each group together, then the name without regard to case. Names
    // that differ only in case compare equal and keep the order in which they were collected.
    std::stable_sort(records.begin(), records.end(), [](const strPatternRecord& a, const strPatternRecord& b) {
        if (a.m_eState != b.m_eState)
            return a.m_eState < b.m_eState;
        return strcasecmp(a.m_sName.c_str(), b.m_sName.c_str()) < 0;
    });
}

void strTrackManager::WritePatternSummary(oxHDFile& file, const oxVector<strPatternRecord>& records)
{
    // Starts at -1, which matches no state, so the first record with a valid state prints its
    // heading. States without records get no heading, and unsorted records would repeat headings.
    s32 written = -1;
    for (const strPatternRecord& record : records)
    {
        const s32 state = (s32)record.m_eState;
        if (state != written && state >= 0 && state <= (s32)strETrackPatternState_OK)
        {
            file.Printf("%s", kPatternHeadings[state]);
            written = state;
        }
        file.Printf("%s\n", record.m_sName.c_str());
    }
}

void strTrackManager::ValidatePatterns(ceEntityManager* entities)
{
    if (!IsPatternValidationOn())
        return;
    if (!entities)
        entities = ceEntityManager::s_FindInstance();
    oxVector<strPatternRecord> records;
    if (entities)
    {
        ctTagSearch all;
        all.SetMatchAll(true);
        entities->SearchPrototypeVector(all);
        for (const ceEntityPrototype* prototype : all.GetResults())
        {
            const auto* layouts =
                prototype
                    ? dynamic_cast<const sltPsLayouts*>(prototype->GetSection(sltCoLayouts::E_SECTION_TYPE, false))
                    : nullptr;
            if (!layouts)
                continue;
            // A layout named by several prototypes is recorded once for each of them, and one
            // whose pattern cannot be found or loaded is left out.
            for (const oxString& layout : layouts->GetLayoutFiles())
                if (const strTrackPattern* pattern = FindOrLoadPattern(layout.c_str()))
                    records.push_back({layout, pattern->GetValidationState()});
        }
    }
    // Without an entity manager the list is empty, and the summary file is still opened and
    // written without entries.
    SortPatternRecords(records);
    // The per-user folder: the install folder may be read-only.
    oxHDFile file;
    if (!file.Open(oxString("TrackPatternsSummary.txt"), oxString("wt"), oxPathTypeValues::E_LOCAL_APPDATA))
        return;
    WritePatternSummary(file, records);
    file.Close();
}
