// The live side of a city run: the live line of each turn, the report lines and the vehicle list
// beside the level shot.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "amaHeadlessRun.h"
#include "lsmReport.h"
#include "lsmReportDefinition.h"
#include "lsmReportManager.h"
#include "lsnActor.h"
#include "lsnEActorClass.h"
#include "lsnMetaBehaviour.h"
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
    char text[160];
    std::snprintf(text, sizeof(text), "live: %u vehicles (%u buses), %u pedestrians on %u lanes", vehicles, buses,
                  pedestrians, lanes);
    return text;
}

std::string amaHeadlessRun::s_ReportLine(const char* name, const char* theme, s32 priority)
{
    return std::string("report: ") + (name ? name : "") + " (theme " + (theme ? theme : "") + ", priority " +
           std::to_string(priority) + ")";
}

std::string amaHeadlessRun::s_VehicleListFile(const std::string& picture)
{
    const size_t slash = picture.find_last_of('/');
    const size_t dot = picture.find_last_of('.');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (extension ? picture.substr(0, dot) : picture) + "-live.txt";
}

std::string amaHeadlessRun::s_VehicleListText(std::vector<VehicleEntry> entries)
{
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

std::vector<amaHeadlessRun::VehicleEntry> amaHeadlessRun::s_CurrentVehicles()
{
    std::vector<VehicleEntry> entries;
    if (!lsnTraficController::s_HasInstance())
        return entries;
    const oxEnumTextBase& names = *oxEnumText<lsnEActorClass>::s_GetInstance();
    for (const lsnMetaBehaviour* behaviour : lsnTraficController::s_GetInstance()->ListVehicles())
    {
        const lsnActorPtr& actor = behaviour->GetActor();
        if (!actor)
            continue;
        VehicleEntry entry;
        const oxFixedString* name = names.GetText((s32)behaviour->GetActorClass());
        entry.m_sClass = name ? name->c_str() : std::to_string((s32)behaviour->GetActorClass());
        const P3f& position = actor->GetPosition();
        entry.m_fX = position.x;
        entry.m_fY = position.y;
        entry.m_fZ = position.z;
        // The heading is the direction of travel, counter-clockwise from +x: the Z angle of a
        // placement facing (dx, dy) is atan2(dy, dx) plus a quarter turn.
        f64 degrees = std::fmod((f64)actor->GetRotation().z * 180.0 / kPi - 90.0, 360.0);
        if (degrees < 0.0)
            degrees += 360.0;
        entry.m_fHeading = (f32)degrees;
        entries.push_back(entry);
    }
    return entries;
}

bool amaHeadlessRun::s_WriteNewFile(const std::string& file, const std::string& text)
{
    // "x": the open fails when the file is there, so no earlier list is ever replaced.
    std::FILE* out = std::fopen(file.c_str(), "wbx");
    if (!out)
    {
        OX_ERROR(kLiveRunModule, "Game/LevelShotAtQuit: the vehicle list \"%s\" could not be written: %s", file.c_str(),
                 std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed)
    {
        OX_ERROR(kLiveRunModule, "Game/LevelShotAtQuit: the vehicle list \"%s\" could not be written in full",
                 file.c_str());
        return false;
    }
    return true;
}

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

void amaHeadlessRun::TakeLiveLine()
{
    lsnTraficCount count;
    if (lsnTraficController::s_HasInstance())
        count = lsnTraficController::s_GetInstance()->CountByActorClass();
    m_vLiveLines.push_back(s_LiveLine(count.m_uVehicles, count.m_uBuses, count.m_uPedestrians, count.m_uLanes));
}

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
    if (report)
    {
        const std::vector<oxString>& lines = report->GetLines();
        for (; m_uLinesPrinted < lines.size(); ++m_uLinesPrinted)
        {
            const std::string line = s_MonthLine(lines[m_uLinesPrinted].c_str());
            std::fputs((line + "\n").c_str(), stdout);
            // The month line and the live line are both taken as that turn begins.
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
    std::fflush(stdout);
}
