/*
 * Tracks alert components by plain pointers it does not own, in a full list and a changed list.
 * Components enter and leave through the add and remove callbacks, and report themselves through
 * MarkChanged. Loading fills the full list first; the post-load notification then drops the null
 * entries and rebuilds the changed list from it.
 */
#include "saSimAlertManager.h"

#include <algorithm>

#include "cbSave.h"
#include "ceComponent.h"
#include "cmNotificationIds.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "saCoSimAlert.h"
#include "sbScene.h"

namespace
{
enum : u32
{
    E_POINTER_BYTES = 4,
};

void EraseFirst(std::vector<saCoSimAlert*>& list, saCoSimAlert* component)
{
    auto found = std::find(list.begin(), list.end(), component);
    if (found != list.end())
        list.erase(found);
}
} // namespace

saSimAlertManager::saSimAlertManager() { m_sName = "saSimAlertManager"; }

saSimAlertManager::~saSimAlertManager() = default;

void saSimAlertManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type != E_NOTIFY_POST_LOAD)
        return;
    m_vpAll.erase(std::remove(m_vpAll.begin(), m_vpAll.end(), nullptr), m_vpAll.end());
    // Copied after the nulls are gone, so readers of the changed list need no null check for
    // loaded entries.
    m_vpChanged = m_vpAll;
    if (data)
        static_cast<cbSave*>(data)->AddPercent(10.0f);
}

bool saSimAlertManager::CanSave(s32) { return true; }

bool saSimAlertManager::Reset(s32 sceneType)
{
    if (sceneType == E_SCENE_CITY)
    {
        m_vpAll.clear();
        m_vpChanged.clear();
    }
    return true;
}

void saSimAlertManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    if (component && component->IsKindOf(E_COMPONENT_TYPE))
        m_vpAll.push_back(static_cast<saCoSimAlert*>(component));
    ceComponentManager::OnComponentAdded(entity, component);
}

void saSimAlertManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    if (component && component->IsKindOf(E_COMPONENT_TYPE))
    {
        saCoSimAlert* alert = static_cast<saCoSimAlert*>(component);
        EraseFirst(m_vpAll, alert);
        // The component must leave this list too, or a pointer to a removed component would stay
        // for the next reader.
        EraseFirst(m_vpChanged, alert);
    }
}

void saSimAlertManager::MarkChanged(saCoSimAlert* component)
{
    // A component is listed once however often it changes before ClearChanged.
    if (component && std::find(m_vpChanged.begin(), m_vpChanged.end(), component) == m_vpChanged.end())
        m_vpChanged.push_back(component);
}

bool saSimAlertManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, 0);
    if (!tag.IsValid())
        return false;
    // Any other scene gets the chunk alone, with neither count nor pointers, and its load leaves
    // the lists as they are.
    if (save.GetHeaderId() != E_SCENE_CITY)
        return true;
    u32 count = (u32)m_vpAll.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        const u32 left = stream.GetBytesLeft();
        if (left != 0xFFFFFFFFu && (u64)count * E_POINTER_BYTES > left)
        {
            OX_ERROR("SimAlert", "[saSimAlertManager] %u alert components refused: the chunk holds %u bytes", count,
                     left);
            tag.Skip();
            return false;
        }
        // Slots start as null, so one whose object is not restored can be recognised and dropped
        // in OnNotify.
        m_vpAll.assign(count, nullptr);
    }
    for (saCoSimAlert*& component : m_vpAll)
        save.SerializePointer(component);
    return true;
}
