/*
 * Walks the paths of the pathfinder's components, tallies them by kind, validity and vehicle, and
 * writes the totals to a file as "name;value;" lines. WritePathReport does the walk and hands each
 * path to stPathCounts::Add, which holds the counting rules. The tally is a local that starts at
 * zero, so each report stands on its own and the pathfinder is left unchanged.
 */
#include "oxHDFile.h"
#include "sczCitizenManager.h"
#include "stCoPath.h"
#include "stPath.h"
#include "stPathfinder.h"

namespace
{
struct stPathCounts
{
    u32 m_uComponents = 0;
    u32 m_uPaths = 0;
    u32 m_uInvalid = 0;
    u32 m_uCitizen = 0;
    u32 m_uToJob = 0;
    u32 m_uFromJob = 0;
    u32 m_uResource = 0;
    u32 m_uGemRoute = 0;
    u32 m_uAutomaticRoute = 0;
    u32 m_uParkEntrance = 0;
    u32 m_uOther = 0;
    u32 m_uValid = 0;
    u64 m_uValidNodes = 0;
    u32 m_uPedestrian = 0;
    u32 m_uCar = 0;
    u32 m_uOtherVehicle = 0;

    void Add(const stPath& path)
    {
        // The kind is counted before validity is tested, so the kind totals add up to m_uPaths and
        // include invalid paths.
        ++m_uPaths;
        switch (path.GetKind())
        {
        case stEPathKind_CITIZEN:
            ++m_uCitizen;
            // Ids 0 and 1 split the citizen paths by direction; a path with another id counts in
            // m_uCitizen alone.
            m_uToJob += path.GetId() == 0 ? 1 : 0;
            m_uFromJob += path.GetId() == 1 ? 1 : 0;
            break;
        case stEPathKind_RESOURCE:
            ++m_uResource;
            break;
        case stEPathKind_GEMROUTE:
            ++m_uGemRoute;
            break;
        case stEPathKind_AUTOMATICROUTE:
            ++m_uAutomaticRoute;
            break;
        case stEPathKind_PARKENTRANCE:
            ++m_uParkEntrance;
            break;
        default:
            ++m_uOther;
            break;
        }
        const oxVector<stPathNode2>& nodes = path.GetNodeList();
        // A path without nodes counts as invalid too. The early return also guards nodes[0] below.
        if (path.IsInvalid() || nodes.empty())
        {
            ++m_uInvalid;
            return;
        }
        ++m_uValid;
        m_uValidNodes += nodes.size();
        // The first node's vehicle stands for the whole path, so a path that changes vehicle is
        // counted once.
        const u16 vehicle = nodes[0].m_uVehicleType;
        if (vehicle == 0)
            ++m_uPedestrian;
        else if (vehicle == 2)
            ++m_uCar;
        else
            ++m_uOtherVehicle;
    }
};
} // namespace

void stPathfinder::WritePathReport(oxHDFile& file) const
{
    stPathCounts counts;
    for (const stCoPath* component : m_vpPathComponents)
    {
        if (!component)
            continue;
        ++counts.m_uComponents;
        for (const stPath* path : component->GetPaths())
            if (path)
                counts.Add(*path);
    }
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    // Invalid paths are left out of the average; with no valid path it is 0 instead of a division
    // by zero.
    const f32 average = counts.m_uValid ? (f32)counts.m_uValidNodes / (f32)counts.m_uValid : 0.0f;
    file.Printf("nCoPath;%d;\n", (s32)counts.m_uComponents);
    file.Printf("nSumPath;%d;\n", (s32)counts.m_uPaths);
    file.Printf("nPathInvalid;%d;\n", (s32)counts.m_uInvalid);
    file.Printf("nCitizen;%d;\n", citizens ? (s32)citizens->GetCitizenCount() : 0);
    file.Printf("nPathCitizen;%d;\n", (s32)counts.m_uCitizen);
    file.Printf("nPathCitizenToJob;%d;\n", (s32)counts.m_uToJob);
    file.Printf("nPathCitizenFromJob;%d;\n", (s32)counts.m_uFromJob);
    file.Printf("nPathResource;%d;\n", (s32)counts.m_uResource);
    file.Printf("nPathGemRoute;%d;\n", (s32)counts.m_uGemRoute);
    file.Printf("nPathAutomaticRoute;%d;\n", (s32)counts.m_uAutomaticRoute);
    file.Printf("nPathParkEntrance;%d;\n", (s32)counts.m_uParkEntrance);
    file.Printf("nPathOther;%d;\n", (s32)counts.m_uOther);
    // No precision is given, so six decimals are written: 7 nodes over 2 valid paths give
    // 3.500000.
    file.Printf("AverageNodeByPath;%02f;\n", (double)average);
    file.Printf("nPathVehPedestrian;%d;\n", (s32)counts.m_uPedestrian);
    file.Printf("nPathVehCar;%d;\n", (s32)counts.m_uCar);
    file.Printf("nPathVehOther;%d;\n", (s32)counts.m_uOtherVehicle);
}
