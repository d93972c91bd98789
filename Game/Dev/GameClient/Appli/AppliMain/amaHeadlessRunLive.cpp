// The live side of a city run: the live line of each turn, the report lines and the vehicle list
// beside the level shot.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "amaHeadlessRun.h"
#include "lsmReport.h"
#include "lsmReportDefinition.h"
#include "lsmReportManager.h"
#include "lsnActor.h"
#include "lsnEActorClass.h"
#include "lsnMetaBehaviour.h"
#include "lsnMetaLane.h"
#include "lsnTraficController.h"
#include "oxEnumText.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "pesTurnReport.h"

namespace
{
const char* const kLiveRunModule = "AppliMain";
constexpr f64 kPi = 3.14159265358979323846;
} // namespace

std::string amaHeadlessRun::s_LiveLine(u32 vehicles, u32 buses, u32 pedestrians, u32 lanes)
{
    // Four u32 values of at most ten digits plus the fixed words come to under 90 characters, so
    // the 160 bytes never cut the line.
    char text[160];
    std::snprintf(text, sizeof(text), "live: %u vehicles (%u buses), %u pedestrians on %u lanes", vehicles, buses,
                  pedestrians, lanes);
    return text;
}

// A null name or theme becomes empty text, because adding a null char pointer to a std::string is
// undefined.
std::string amaHeadlessRun::s_ReportLine(const char* name, const char* theme, s32 priority)
{
    return std::string("report: ") + (name ? name : "") + " (theme " + (theme ? theme : "") + ", priority " +
           std::to_string(priority) + ")";
}

// Swaps the picture's extension for "-live.txt". A dot counts as an extension only after the last
// slash: "shots/city.png" gives "shots/city-live.txt", while "shots.v2/city" keeps its whole path
// and gives "shots.v2/city-live.txt".
std::string amaHeadlessRun::s_VehicleListFile(const std::string& picture)
{
    const size_t slash = picture.find_last_of('/');
    const size_t dot = picture.find_last_of('.');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (extension ? picture.substr(0, dot) : picture) + "-live.txt";
}

// Takes the entries by value so that the sort leaves the caller's list in its own order.
std::string amaHeadlessRun::s_VehicleListText(std::vector<VehicleEntry> entries)
{
    // Orders by x, then by y. The stable sort leaves vehicles at the same x and y in the order
    // they came in, so equal input gives equal text.
    std::stable_sort(entries.begin(), entries.end(), [](const VehicleEntry& a, const VehicleEntry& b) {
        return a.m_fX != b.m_fX ? a.m_fX < b.m_fX : a.m_fY < b.m_fY;
    });
    std::string text;
    for (const VehicleEntry& entry : entries)
    {
        char line[192];
        std::snprintf(line, sizeof(line), "%s %.3f %.3f %.3f %.2f\n", entry.m_sClass.c_str(), (double)entry.m_fX,
                      (double)entry.m_fY, (double)entry.m_fZ, (double)entry.m_fHeading);
        text += line;
    }
    return text;
}

namespace
{
// The list entry of a vehicle whose actor is there.
amaHeadlessRun::VehicleEntry VehicleEntryOf(const lsnMetaBehaviour& behaviour, const lsnActor& actor)
{
    const oxEnumTextBase& names = *oxEnumText<lsnEActorClass>::s_GetInstance();
    amaHeadlessRun::VehicleEntry entry;
    // A class without a registered text is listed by its number, so the first column is filled
    // either way.
    const oxFixedString* name = names.GetText((s32)behaviour.GetActorClass());
    entry.m_sClass = name ? name->c_str() : std::to_string((s32)behaviour.GetActorClass());
    const P3f& position = actor.GetPosition();
    entry.m_fX = position.x;
    entry.m_fY = position.y;
    entry.m_fZ = position.z;
    // The heading is the direction of travel, counter-clockwise from +x: the Z angle of a
    // placement facing (dx, dy) is atan2(dy, dx) plus a quarter turn.
    f64 degrees = std::fmod((f64)actor.GetRotation().z * 180.0 / kPi - 90.0, 360.0);
    // std::fmod keeps the sign of its first operand, so the angle can be negative here. A rotation
    // of 0 gives -90 and becomes 270; a rotation of pi gives 180 - 90 = 90, which is travel along
    // +y.
    if (degrees < 0.0)
        degrees += 360.0;
    entry.m_fHeading = (f32)degrees;
    return entry;
}
} // namespace

std::vector<amaHeadlessRun::VehicleEntry> amaHeadlessRun::s_CurrentVehicles()
{
    std::vector<VehicleEntry> entries;
    if (!lsnTraficController::s_HasInstance())
        return entries;
    // Vehicles that have no actor at the moment have no position to list and are left out, so the
    // result can be shorter than the controller's list.
    for (const lsnMetaBehaviour* behaviour : lsnTraficController::s_GetInstance()->ListVehicles())
        if (const lsnActorPtr& actor = behaviour->GetActor())
            entries.push_back(VehicleEntryOf(*behaviour, *actor));
    return entries;
}

std::vector<amaHeadlessRun::LaneEntry> amaHeadlessRun::s_CurrentTraffic()
{
    std::vector<LaneEntry> lanes;
    if (!lsnTraficController::s_HasInstance())
        return lanes;
    for (const lsnMetaLane* lane : lsnTraficController::s_GetInstance()->ListVehicleLanes())
    {
        // Lanes without vehicles get an entry too, so an index in the result is the lane's
        // position in ListVehicleLanes.
        LaneEntry entry;
        entry.m_uCapacity = lane->GetCapacityLimit();
        for (const lsnMetaBehaviourPtr& behaviour : lane->GetBehaviours())
        {
            // The conditional yields a temporary pointer, which the const reference keeps alive
            // for the loop body. A null behaviour gives an empty actor, and the test below then
            // stops before it dereferences the behaviour.
            const lsnActorPtr& actor = behaviour ? behaviour->GetActor() : lsnActorPtr();
            if (!actor || !lsnTraficController::s_IsVehicleClass(behaviour->GetActorClass()))
                continue;
            // The two vectors grow together: m_vSpeeds[k] is the speed of m_vVehicles[k]. Buses
            // are counted in m_uBuses and are also part of the vehicles.
            entry.m_vVehicles.push_back(VehicleEntryOf(*behaviour, *actor));
            entry.m_vSpeeds.push_back(behaviour->m_fSpeed);
            if (behaviour->GetActorClass() == lsnEActorClass_VEHICLE_BUS)
                ++entry.m_uBuses;
        }
        lanes.push_back(std::move(entry));
    }
    return lanes;
}

// Builds one turn's block: the totals, then one line per lane, then one line per vehicle that
// names its lane by index. Two lanes with 3 and 1 vehicles and a capacity of 5 each start turn 1
// with "turn 1: 4 vehicles on 2 vehicle lanes of capacity 10".
std::string amaHeadlessRun::s_TurnTrafficText(u32 turn, const std::vector<LaneEntry>& lanes)
{
    size_t vehicles = 0;
    // The sum is 64 bits wide so that adding up many 32-bit capacities does not wrap.
    u64 capacity = 0;
    for (const LaneEntry& lane : lanes)
    {
        vehicles += lane.m_vVehicles.size();
        capacity += lane.m_uCapacity;
    }
    char line[224];
    std::snprintf(line, sizeof(line), "turn %u: %zu vehicles on %zu vehicle lanes of capacity %llu\n", turn, vehicles,
                  lanes.size(), (unsigned long long)capacity);
    std::string text = line;
    for (size_t i = 0; i < lanes.size(); ++i)
    {
        std::snprintf(line, sizeof(line), "lane %zu: %zu vehicles (%u buses) of capacity %u\n", i,
                      lanes[i].m_vVehicles.size(), lanes[i].m_uBuses, lanes[i].m_uCapacity);
        text += line;
    }
    for (size_t i = 0; i < lanes.size(); ++i)
        for (size_t k = 0; k < lanes[i].m_vVehicles.size(); ++k)
        {
            const VehicleEntry& entry = lanes[i].m_vVehicles[k];
            // An entry built without a matching speed is written with speed 0 instead of reading
            // past the end of m_vSpeeds.
            const f32 speed = k < lanes[i].m_vSpeeds.size() ? lanes[i].m_vSpeeds[k] : 0.0f;
            std::snprintf(line, sizeof(line), "%s %.3f %.3f %.3f %.2f lane %zu speed %.2f\n", entry.m_sClass.c_str(),
                          (double)entry.m_fX, (double)entry.m_fY, (double)entry.m_fZ, (double)entry.m_fHeading, i,
                          (double)speed);
            text += line;
        }
    return text;
}

bool amaHeadlessRun::s_WriteNewFile(const std::string& file, const std::string& text, const char* setting)
{
    // "x": the open fails when the file is there, so no earlier list is ever replaced.
    std::FILE* out = std::fopen(file.c_str(), "wbx");
    if (!out)
    {
        OX_ERROR(kLiveRunModule, "%s: the vehicle list \"%s\" could not be written: %s", setting, file.c_str(),
                 std::strerror(errno));
        return false;
    }
    // Both steps run before either result is tested, so the file is closed even after a short
    // write. The result of fclose counts as well, since buffered data may reach the disk only
    // then. Empty text passes, as 0 bytes written equals its size.
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed)
    {
        OX_ERROR(kLiveRunModule, "%s: the vehicle list \"%s\" could not be written in full", setting, file.c_str());
        return false;
    }
    return true;
}

// With no traffic controller or no vehicles this still creates the file, empty, and returns true.
bool amaHeadlessRun::WriteVehicleList(const std::string& picture) const
{
    const std::vector<VehicleEntry> vehicles = s_CurrentVehicles();
    const std::string file = s_VehicleListFile(picture);
    if (!s_WriteNewFile(file, s_VehicleListText(vehicles)))
        return false;
    OX_INFO(kLiveRunModule, "Game/LevelShotAtQuit: the %u vehicles of the shot's frame are listed in \"%s\"",
            (u32)vehicles.size(), file.c_str());
    return true;
}

void amaHeadlessRun::HoldTraffic()
{
    if (lsnTraficController::s_HasInstance())
        lsnTraficController::s_GetInstance()->SetHeld(true);
}

// Adds one line per call even without a traffic controller. PrintMonthLines pairs live lines with
// month lines by index, so a skipped turn would shift all later pairs.
void amaHeadlessRun::TakeLiveLine()
{
    lsnTraficCount count;
    if (lsnTraficController::s_HasInstance())
        count = lsnTraficController::s_GetInstance()->CountByActorClass();
    m_vLiveLines.push_back(s_LiveLine(count.m_uVehicles, count.m_uBuses, count.m_uPedestrians, count.m_uLanes));
    // The first failure sets the flag, and later turns are then not tried, so a bad path is
    // reported once and not at every turn.
    if (!m_sVehicleListEachTurn.IsEmpty() && !m_bVehicleListFailed)
        m_bVehicleListFailed = !AddTurnTraffic();
}

// The first turn must create the file, and later turns append to it. m_uTurnsListed goes up only
// after a successful write, so the turn numbers in the file run 1, 2, 3 without gaps.
bool amaHeadlessRun::AddTurnTraffic()
{
    const std::string file = oxUniFileFunc::GetFolderUtf8(
        oxPathTypeValues::E_PERSONAL, (std::string(s_szSavesFolder) + "/" + m_sVehicleListEachTurn.c_str()).c_str());
    const std::string text = s_TurnTrafficText(m_uTurnsListed + 1, s_CurrentTraffic());
    if (m_uTurnsListed == 0)
    {
        // The error_code overload does not throw. Its result is not looked at, because a missing
        // folder makes the open in s_WriteNewFile fail, and that is logged.
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
        if (!s_WriteNewFile(file, text, "Game/VehicleListEachTurn"))
            return false;
        ++m_uTurnsListed;
        return true;
    }
    std::FILE* out = std::fopen(file.c_str(), "ab");
    // If the open failed, out is null and both flags become false without touching the file.
    const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const bool closed = out && std::fclose(out) == 0;
    if (!written || !closed)
    {
        OX_ERROR(kLiveRunModule, "Game/VehicleListEachTurn: the traffic of turn %u could not be added to \"%s\": %s",
                 m_uTurnsListed + 1, file.c_str(), std::strerror(errno));
        return false;
    }
    ++m_uTurnsListed;
    return true;
}

// The hook captures this object, so DisconnectReportLines has to run before the object goes away.
// Reports without a definition add no line; the others wait in m_vReportLines until
// PrintMonthLines prints them.
void amaHeadlessRun::ConnectReportLines()
{
    if (!lsmReportManager::s_HasInstance())
        return;
    lsmReportManager::s_GetInstance()->SetPublishHook([this](const lsmReport& report) {
        const lsmReportDefinitionPtr& definition = report.GetDefinition();
        if (definition)
            m_vReportLines.push_back(
                s_ReportLine(definition->GetName().c_str(), definition->GetTheme().c_str(), definition->GetPriority()));
    });
}

void amaHeadlessRun::DisconnectReportLines()
{
    if (lsmReportManager::s_HasInstance())
        lsmReportManager::s_GetInstance()->SetPublishHook(nullptr);
}

void amaHeadlessRun::PrintMonthLines()
{
    const pesTurnReport* report = pesTurnReport::s_FindInstance();
    // With a turn report, each live line follows the month line of the same index; without one,
    // the live lines are printed alone.
    if (report)
    {
        const std::vector<oxString>& lines = report->GetLines();
        // The index is a member and survives the call, so each month line is printed once: with 3
        // lines and m_uLinesPrinted at 2, only the third is new.
        for (; m_uLinesPrinted < lines.size(); ++m_uLinesPrinted)
        {
            const std::string line = s_MonthLine(lines[m_uLinesPrinted].c_str());
            std::fputs((line + "\n").c_str(), stdout);
            // The month line and the live line are both taken at that turn's close.
            if (m_uLinesPrinted < m_vLiveLines.size() && m_uLiveLinesPrinted <= m_uLinesPrinted)
            {
                std::fputs((m_vLiveLines[m_uLinesPrinted] + "\n").c_str(), stdout);
                m_uLiveLinesPrinted = m_uLinesPrinted + 1;
            }
        }
    }
    else
        for (; m_uLiveLinesPrinted < m_vLiveLines.size(); ++m_uLiveLinesPrinted)
            std::fputs((m_vLiveLines[m_uLiveLinesPrinted] + "\n").c_str(), stdout);
    for (const std::string& line : m_vReportLines)
        std::fputs((line + "\n").c_str(), stdout);
    m_vReportLines.clear();
    // Redirected output is usually block-buffered; the flush lets a reading process see the lines
    // now.
    std::fflush(stdout);
}
