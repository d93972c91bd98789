#include "vinRouteInfoManager.h"

#include <algorithm>

#include "cbSave.h"
#include "ceComponent.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "vinCoRouteInfo.h"

bool vinSerializeEmptyPart(oxStreamIO& stream, const char* owner)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, 0);
    const bool ok = tag.IsValid() && !(loading && tag.GetVersion() != 0);
    if (!ok)
        OX_ERROR("INTERFACE", "%s: its part of the interface chunk cannot be read", owner);
    if (loading)
        tag.Skip();
    return ok;
}

vinRouteInfoManager::vinRouteInfoManager() { m_sName = s_szInstanceName; }

vinRouteInfoManager::~vinRouteInfoManager() = default;

bool vinRouteInfoManager::Exit()
{
    ceComponentManager::Exit();
    return true;
}

bool vinRouteInfoManager::Stop()
{
    ceComponentManager::Stop();
    return true;
}

bool vinRouteInfoManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    return vinSerializeEmptyPart(stream, s_szInstanceName);
}

bool vinRouteInfoManager::CanSave(s32) { return true; }

bool vinRouteInfoManager::Reset(s32 flag)
{
    if (!flag)
        m_vpRouteInfos.clear();
    return true;
}

void vinRouteInfoManager::OnComponentAdded(ceEntity*, ceComponent* component)
{
    if (component && component->IsKindOf(vinCoRouteInfo::E_COMPONENT_TYPE))
        if (auto* info = dynamic_cast<vinCoRouteInfo*>(component))
            m_vpRouteInfos.push_back(info);
}

void vinRouteInfoManager::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    if (!component || !component->IsKindOf(vinCoRouteInfo::E_COMPONENT_TYPE))
        return;
    auto found = std::find(m_vpRouteInfos.begin(), m_vpRouteInfos.end(), component);
    if (found != m_vpRouteInfos.end())
        m_vpRouteInfos.erase(found);
}
