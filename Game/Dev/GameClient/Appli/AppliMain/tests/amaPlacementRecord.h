#pragma once
// Command records of placements for the runs that replay them (Game/ReplayCommands), and
// the log lines of the placement tools in such a run's log.
#include <array>
#include <string>
#include <vector>

#include "amaProcessRun.h"

// A placement: its class opened, then its clicks straight down on (x, y), each pressed two
// steps of the city clock after the one before and released a step later.
struct amaPlacement
{
    const char* m_szClass;
    std::vector<std::array<double, 2>> m_vClicks;
};

inline std::string amaRecordOf(const std::vector<amaPlacement>& placements)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    for (const amaPlacement& placement : placements)
    {
        out += std::string("<Command>\n\tOPENPLACEMENT\n\t<FrameID>0</FrameID>\n\t<StepID>-4</StepID>\n\t<Plugin>\"\"</"
                           "Plugin>\n\t<PlacementClass>") +
               placement.m_szClass + "</PlacementClass>\n\t<PlacementOptions></PlacementOptions>\n</Command>\n";
        for (const auto& [x, y] : placement.m_vClicks)
            for (const char* type : {"MOUSEDOWNLEFT", "MOUSEUPLEFT"})
                out += std::string("<Command>\n\tCURSORPLACEMENT\n\t<FrameID>0</FrameID>\n\t<StepID>") +
                       (type[5] == 'D' ? "-2" : "-1") + "</StepID>\n\t<Plugin>\"\"</Plugin>\n\t<MouseRayP0>" +
                       std::to_string(x) + "," + std::to_string(y) +
                       ",500</MouseRayP0>\n\t<MouseRayVec>0,0,-1</MouseRayVec>\n\t<HeightOffset>0</"
                       "HeightOffset>\n\t<RotationAngle>0</RotationAngle>\n\t<CommandType>" +
                       type + "</CommandType>\n</Command>\n";
    }
    return out;
}

// The log of a run from that install takes every line of that module, Info lines included.
inline void amaLogModuleInfo(const fs::path& install, const char* module)
{
    const fs::path config = install / "LogConfig.cfg";
    std::string text = ReadFile(config);
    const size_t end = text.find("</LogConfig>");
    if (end == std::string::npos)
        return;
    text.insert(end, std::string("\t<Line ModuleName=\"") + module + "\" TypeMask=\"ALL\" LogDesc=\"Default\" />\n");
    WriteFile(config, text);
}
inline void amaLogModuleInfo(const ProcessRun& run, const char* module) { amaLogModuleInfo(run.GetInstall(), module); }

// The log line of each entity a placement's commit removes, and of each building it places.
constexpr const char* k_amaRemovedLine = "vplPlacementManager: the placement removes <";
constexpr const char* k_amaPlacedLine = "vplPlacementBuilding: the building <";
// The log line of each road the road tool lays.
constexpr const char* k_amaLaidLine = "vplPlacementRoad: the road <";

// The text from each start of a line of the log to that line's end, in order.
inline std::vector<std::string> amaLinesFrom(const std::string& log, const char* start)
{
    std::vector<std::string> out;
    for (size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1))
        out.push_back(log.substr(at, log.find('\n', at) - at));
    return out;
}
