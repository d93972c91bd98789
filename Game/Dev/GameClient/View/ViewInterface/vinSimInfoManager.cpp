#include "vinSimInfoManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <strings.h>

#include "cbGlobalSettings.h"
#include "cbXMLBank.h"
#include "ceComponent.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "dbTerraformDisplayManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"
#include "saCoSimAlert.h"
#include "saSimAlertManager.h"
#include "sbCoBasePosition.h"
#include "stConnectorBuilding.h"
#include "stConnectorPlug.h"
#include "vinCoSimInfo.h"
#include "vinRouteInfoManager.h"

namespace
{
// A decimal integer (optional sign) that fits 32 bits.
bool ReadSimInfoInteger(const oxString& text, s32& out)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = (s32)value;
    return true;
}

constexpr s32 kSimInfoBasePositionType = 26; // SBCOBASEPOSITION, found with the pools derived from it

constexpr cbSettingDecl kSimInfoSettings[] = {
    cbSettingDecl::Bool("Render/SimInfo/DisplayIcons", "1"),
    cbSettingDecl::Bool("Render/SimInfo/DisplayText", "1"),
    cbSettingDecl::Bool("Render/SimInfo/UnpluggedPlugs/Render", "1").Added(),
    cbSettingDecl::F32("Render/SimInfo/UnpluggedPlugs/Size", "4.5", 0.0).Added(),
    // Red, green, blue and alpha, 0 to 255 each.
    cbSettingDecl::String("Render/SimInfo/UnpluggedPlugs/Color", "255,0,0,150").Added(),
    cbSettingDecl::String("Render/SimInfo/UnpluggedPlugs/Alerts", "BuildingUnplugged").Added(),
};

// "r,g,b,a" with four numbers of 0 to 255; false for anything else.
bool ReadSimInfoColour(const oxString& text, mgColor& out)
{
    unsigned v[4] = {0, 0, 0, 0};
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u,%u,%u,%u%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4)
        return false;
    for (unsigned c : v)
        if (c > 255)
            return false;
    out = mgColor((u8)v[0], (u8)v[1], (u8)v[2], (u8)v[3]);
    return true;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vinSimInfoManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(vinSimInfoManager)

void vinSimInfoManager::s_FillPropertySet(mpPropertySet<vinSimInfoManager>& set)
{
    set.AddVariable("SimInfoManager/ActivateRender", &vinSimInfoManager::m_bDisplayText, 0);
    set.AddVariable("SimInfoManager/UpdateCounter", &vinSimInfoManager::m_uUpdateCounter, 0);
}

cbSettingTable vinSimInfoManager::s_GetSettings() { return cbMakeSettingTable(kSimInfoSettings); }

bool vinSimInfoManager::s_ReadDisplayIcons()
{
    const cbSettingDecl& row = cbDeclared(kSimInfoSettings, "Render/SimInfo/DisplayIcons");
    bool on = true;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(row, on);
    return on;
}

vinSimInfoManager::vinSimInfoManager() { m_sName = s_szInstanceName; }

vinSimInfoManager::~vinSimInfoManager() { m_UpdateConnection.disconnect(); }

bool vinSimInfoManager::Ignite(const cmIgniteContext& context)
{
    const bool ignited = ceComponentManager::Ignite(context);
    // The connection is kept and cut at Stop and destruction: the timer may
    // outlive the manager.
    m_UpdateConnection.disconnect();
    if (context.m_pFirstSignal)
        m_UpdateConnection =
            cglTimer::Connect(context.m_pFirstSignal, [this](const cglTimeDesc& desc) { Update(desc); });
    ReadSettings();
    if (!LoadCatalogue(s_szCatalogue))
        OX_ERROR(s_szInstanceModule, "Corrupted file <%s>", s_szCatalogue);
    return ignited;
}

bool vinSimInfoManager::Stop()
{
    m_UpdateConnection.disconnect();
    return ceComponentManager::Stop();
}

void vinSimInfoManager::ReadSettings()
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (!settings)
    {
        SetUnpluggedAlerts(cbDeclared(kSimInfoSettings, "Render/SimInfo/UnpluggedPlugs/Alerts").m_szDefault);
        return;
    }
    settings->Read(cbDeclared(kSimInfoSettings, "Render/SimInfo/DisplayText"), m_bDisplayText);
    settings->Read(cbDeclared(kSimInfoSettings, "Render/SimInfo/UnpluggedPlugs/Render"), m_bRenderPlugs);
    settings->Read(cbDeclared(kSimInfoSettings, "Render/SimInfo/UnpluggedPlugs/Size"), m_fPlugSize);
    const cbSettingDecl& colourRow = cbDeclared(kSimInfoSettings, "Render/SimInfo/UnpluggedPlugs/Color");
    oxString colour;
    settings->Read(colourRow, colour);
    if (!ReadSimInfoColour(colour, m_PlugColor))
    {
        OX_WARNING(s_szInstanceModule, "%s: <%s> is no colour, <%s> is used", colourRow.m_szPath, colour.c_str(),
                   colourRow.m_szDefault);
        ReadSimInfoColour(oxString(colourRow.m_szDefault), m_PlugColor);
    }
    oxString alerts;
    settings->Read(cbDeclared(kSimInfoSettings, "Render/SimInfo/UnpluggedPlugs/Alerts"), alerts);
    SetUnpluggedAlerts(alerts.c_str());
}

void vinSimInfoManager::SetUnpluggedAlerts(const char* names)
{
    m_vUnpluggedAlerts.clear();
    const std::string text = names ? names : "";
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find(';', start), text.size());
        if (end > start)
            m_vUnpluggedAlerts.push_back(oxFixedString(text.substr(start, end - start).c_str()));
        start = end + 1;
    }
}

bool vinSimInfoManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    return vinSerializeEmptyPart(stream, s_szInstanceName);
}

bool vinSimInfoManager::CanSave(s32) { return true; }

bool vinSimInfoManager::Reset(s32 flag)
{
    if (!flag)
    {
        m_vpComponents.clear();
        m_vpUnplugged.clear();
        m_vpUnpluggedPlugs.clear();
    }
    return true;
}

void vinSimInfoManager::OnComponentAdded(ceEntity*, ceComponent* component)
{
    if (component && component->GetPool() && component->GetPool()->GetTypeId() == vinCoSimInfo::E_COMPONENT_TYPE)
        if (auto* info = dynamic_cast<vinCoSimInfo*>(component))
            m_vpComponents.push_back(info);
}

void vinSimInfoManager::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    if (!component)
        return;
    m_vpComponents.erase(std::remove(m_vpComponents.begin(), m_vpComponents.end(), component), m_vpComponents.end());
    m_vpUnplugged.erase(std::remove(m_vpUnplugged.begin(), m_vpUnplugged.end(), component), m_vpUnplugged.end());
}

void vinSimInfoManager::Update(const cglTimeDesc&)
{
    saSimAlertManager* alerts = saSimAlertManager::s_FindInstance();
    if (!alerts)
        return;
    ++m_uUpdateCounter;
    for (saCoSimAlert* alert : alerts->GetChanged())
    {
        ceEntity* entity = alert ? alert->GetEntity() : nullptr;
        auto* info =
            entity ? dynamic_cast<vinCoSimInfo*>(entity->GetComponentExact(vinCoSimInfo::E_COMPONENT_TYPE)) : nullptr;
        if (!info)
            continue;
        info->UpdateFromAlerts(*alert);
        info->ShowAlertIcons(*alert);
        TestUnplugged(info);
    }
    alerts->ClearChanged();
}

bool vinSimInfoManager::IsUnplugged(const saCoSimAlert* alerts) const
{
    if (!alerts || !alerts->IsEnabled() || m_vUnpluggedAlerts.empty())
        return false;
    for (const saSimAlert& alert : alerts->GetAlerts())
        for (const oxFixedString& name : m_vUnpluggedAlerts)
            if (alert.GetName() == name)
                return true;
    return false;
}

void vinSimInfoManager::TestUnplugged(vinCoSimInfo* info)
{
    ceEntity* entity = info ? info->GetEntity() : nullptr;
    auto* alerts =
        entity ? dynamic_cast<saCoSimAlert*>(entity->GetComponentExact(saSimAlertManager::E_COMPONENT_TYPE)) : nullptr;
    if (!alerts)
        return;
    const bool unplugged = IsUnplugged(alerts);
    auto found = std::find(m_vpUnplugged.begin(), m_vpUnplugged.end(), info);
    if (found == m_vpUnplugged.end())
    {
        if (unplugged)
            m_vpUnplugged.push_back(info);
    }
    else if (!unplugged)
        *found = nullptr; // dropped at the next render step
}

void vinSimInfoManager::Render()
{
    if (!m_bRenderPlugs)
        return;
    m_vpUnpluggedPlugs.clear();
    for (size_t i = m_vpUnplugged.size(); i-- > 0;)
    {
        vinCoSimInfo* info = m_vpUnplugged[i];
        ceEntity* entity = info ? info->GetEntity() : nullptr;
        if (!entity || entity->IsFlagged() || !entity->IsEnabled())
        {
            m_vpUnplugged.erase(m_vpUnplugged.begin() + (std::ptrdiff_t)i);
            continue;
        }
        auto* position = dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kSimInfoBasePositionType));
        stConnectorBuilding* building = position ? position->GetPlug() : nullptr;
        if (!building)
            continue;
        for (u32 p = 0; p < building->GetPlugCount(); ++p)
            if (stConnectorPlug* plug = building->GetPlug(p))
                if (!plug->GetConnectedConnector())
                    m_vpUnpluggedPlugs.push_back(plug);
    }
    dbTerraformDisplayManager* boxes = dbTerraformDisplayManager::s_FindInstance();
    if (!boxes)
        return;
    for (const stConnectorPlug* plug : m_vpUnpluggedPlugs)
        boxes->AddBox(plug->GetPosition(), plug->GetDirection(), m_fPlugSize, m_PlugColor);
}

bool vinSimInfoManager::LoadCatalogue(const char* path)
{
    oxXMLPtr document;
    if (cbXMLBank::s_HasInstance())
        document = cbXMLBank::s_GetInstance()->GetXML(path, true);
    else
    {
        document = std::make_shared<oxXML>();
        if (!document->LoadFromFile(path))
            document.reset();
    }
    if (!document)
    {
        OX_ERROR("PluginEngineSim", "Can't serialize <%s>", path);
        return false;
    }
    return ReadCatalogue(document.get());
}

bool vinSimInfoManager::ReadCatalogue(const oxXMLElement* root)
{
    const oxXMLElement* list = root ? root->FindPathNoCase("messagelist") : nullptr;
    if (!list)
        return false;
    for (const oxXMLElement* message = list->GetFirstChild(); message; message = message->GetNextSibling())
    {
        if (strcasecmp(message->GetName(), "message") != 0)
            continue;
        oxString id, category, priority, duration, type, comment;
        vinSimInfoMessageProto proto;
        if (!message->GetChildText("messageid", id) || !message->GetChildText("categoryid", category) ||
            !message->GetChildText("priority", priority) || !message->GetChildText("duration", duration) ||
            !message->GetChildText("typeid", type) || !message->GetChildText("textcomment", comment) ||
            !ReadSimInfoInteger(priority, proto.m_iPriority) || !ReadSimInfoInteger(duration, proto.m_iDuration))
            return false;
        std::string key = id.c_str();
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return (char)std::toupper(c); });
        proto.m_strCategoryId = category;
        proto.m_strTypeId = type;
        proto.m_strComment = comment;
        m_oProtos[key] = proto;
    }
    return true;
}

const vinSimInfoMessageProto* vinSimInfoManager::GetMessageProto(const char* id) const
{
    auto found = id ? m_oProtos.find(id) : m_oProtos.end();
    return found != m_oProtos.end() ? &found->second : nullptr;
}

MP_IMPLEMENT_PROPERTY_SET(vinSimInfoMessageProto)

void vinSimInfoMessageProto::s_FillPropertySet(mpPropertySet<vinSimInfoMessageProto>& set)
{
    set.AddVariable("CategoryID", &vinSimInfoMessageProto::m_strCategoryId, mpEFlag_READONLY, "");
    set.AddVariable("TypeID", &vinSimInfoMessageProto::m_strTypeId, mpEFlag_READONLY, "");
    set.AddVariable("DurationInSteps", &vinSimInfoMessageProto::m_iDuration, mpEFlag_READONLY, "");
    set.AddVariable("DefaultPriority", &vinSimInfoMessageProto::m_iPriority, mpEFlag_READONLY, "");
    set.AddVariable("Comment", &vinSimInfoMessageProto::m_strComment, mpEFlag_READONLY, "");
}
