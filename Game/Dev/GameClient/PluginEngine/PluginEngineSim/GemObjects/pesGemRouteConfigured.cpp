/*
 * Supplies a route gem with its vehicle type, line colours and stop time. Ignite runs the base
 * first, then looks up the vehicle type and reads the configuration, which LoadConfig can also
 * reread on its own. Neither a missing vehicle type nor an unreadable file changes Ignite's
 * answer, which is the base's alone.
 */
#include "pesGemRouteConfigured.h"

#include <cstdlib>
#include <cstring>

#include "oxLog.h"
#include "oxXML.h"
#include "sbConfigXML.h"
#include "strTrackManager.h"

namespace
{
constexpr const char* kGemRouteConfigModule = "PluginEngineSim";
} // namespace

pesGemRouteConfigured::pesGemRouteConfigured(const char* name, const char* gem, const char* vehicle, const char* file,
                                             const char* colours)
    : m_szVehicle(vehicle)
    , m_szColours(colours)
    , m_sConfigFile(file)
{
    // Inherited members cannot stand in the initialiser list, so they are assigned here.
    m_sName = name;
    m_GemName = gem;
}

bool pesGemRouteConfigured::Ignite(const cmIgniteContext& context)
{
    const bool result = stGemRouteManager::Ignite(context);
    // Emptied first so that a second Ignite does not list the type twice.
    m_vVehicleTypeId.clear();
    if (const strTrackManager* tracks = strTrackManager::s_FindInstance())
    {
        const u32 id = tracks->GetVehicleTypeId(m_szVehicle, true);
        if (id != strTrackManager::E_NO_VEHICLE)
            m_vVehicleTypeId.push_back(id);
    }
    LoadConfig();
    return result;
}

bool pesGemRouteConfigured::Stop()
{
    m_vVehicleTypeId.clear();
    return stGemRouteManager::Stop();
}

bool pesGemRouteConfigured::LoadConfig()
{
    // Reset before reading, so a failed load leaves no colours and a stop time of 0 rather than
    // the values of an earlier file.
    m_vLineColor.clear();
    m_fAverageStopTime = 0.0f;
    m_bConfigLoaded = false;
    std::shared_ptr<oxXML> document = sbLoadConfigXML(m_sConfigFile.c_str());
    const oxXMLElement* root = document ? document->GetFirstChild() : nullptr;
    if (!root)
    {
        OX_ERROR(kGemRouteConfigModule, "Can't serialize <%s>", m_sConfigFile.c_str());
        return false;
    }
    if (const oxXMLElement* colours = root->FindPath(m_szColours))
        for (const oxXMLElement* child = colours->GetFirstChild(); child; child = child->GetNextSibling())
        {
            if (std::strcmp(child->GetName(), "Color") != 0)
                continue;
            mgColor colour;
            u32 position = 0;
            // One bad colour costs only itself, but the later ones move up: if the second of three
            // fails, the third takes index 1.
            if (colour.Parse(child->GetData(), position))
                m_vLineColor.push_back(colour);
            else
                OX_ERROR(kGemRouteConfigModule, "%s: unreadable line colour <%s>, skipped", m_sConfigFile.c_str(),
                         child->GetData());
        }
    // Text that does not start with a number gives 0; a missing element keeps the 0 set above.
    if (const oxXMLElement* stopTime = root->FindPath("Params/AverageStopTime"))
        m_fAverageStopTime = (f32)std::strtod(stopTime->GetData(), nullptr);
    m_bConfigLoaded = true;
    return true;
}
