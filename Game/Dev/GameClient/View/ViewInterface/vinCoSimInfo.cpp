#include "vinCoSimInfo.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "ceComponentPool.h"
#include "saCoSimAlert.h"
#include "vinSimInfoManager.h"

vinCoSimInfo::vinCoSimInfo() { BindPool("VINCOSIMINFO"); }

vinCoSimInfo::~vinCoSimInfo() = default;

bool vinCoSimInfo::AddMessageByKey(const oxString& key)
{
    const vinSimInfoManager* manager = vinSimInfoManager::s_FindInstance();
    const vinSimInfoMessageProto* proto = manager ? manager->GetMessageProto(key.c_str()) : nullptr;
    if (!proto)
        return false;
    vinMessage message(key, (u32)std::max(proto->m_iPriority, 0), proto);
    m_oMessages.AddMessage(message);
    return true;
}

void vinCoSimInfo::UpdateFromAlerts(const saCoSimAlert& alerts)
{
    ClearMessages();
    for (const saSimAlert& alert : alerts.GetAlerts())
    {
        std::string id = alert.GetName().c_str();
        std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return (char)std::toupper(c); });
        AddMessageByKey(oxString(id.c_str()));
    }
}

void vinCoSimInfo::ShowIcon(const char* name, f32 value, const char* atlas)
{
    if (m_vIcons.size() >= E_MAX_ICONS)
        m_vIcons.erase(m_vIcons.begin());
    m_vIcons.push_back(Icon{name ? name : "", value, atlas ? atlas : s_szIconAtlas});
}

vinCoSimInfo* vinCoSimInfo::s_Of(ceComponent* component)
{
    // Only a component of this class: the link is handed whatever the entity holds.
    return component && component->IsKindOf(E_COMPONENT_TYPE) ? dynamic_cast<vinCoSimInfo*>(component) : nullptr;
}

void vinCoSimInfo::s_LinkClear(ceComponent* simInfo)
{
    if (vinCoSimInfo* info = s_Of(simInfo))
        info->ClearMessages();
}

bool vinCoSimInfo::s_LinkAdd(ceComponent* simInfo, const char* message)
{
    vinCoSimInfo* info = s_Of(simInfo);
    return info && message && info->AddMessageByKey(oxString(message));
}

void vinCoSimInfo::s_LinkPost(ceComponent* simInfo, const char* icon, f32 value)
{
    if (vinCoSimInfo* info = s_Of(simInfo))
        info->ShowIcon(icon, value);
}
