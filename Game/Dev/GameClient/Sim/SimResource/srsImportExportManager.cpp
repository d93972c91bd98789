/*
 * Follows components as they are added and removed, and keeps those that are city links in a list
 * of plain pointers. Both notifications are also passed to the base class. Saving, resetting and
 * stopping do not touch the list here.
 */
#include "srsImportExportManager.h"

#include "cbSave.h"
#include "oxStreamIO.h"
#include "ceComponent.h"
#include "srsCoCityLink.h"

srsImportExportManager::srsImportExportManager() { m_sName = "srsImportExportManager"; }

srsImportExportManager::~srsImportExportManager() = default;

bool srsImportExportManager::Stop()
{
    ceComponentManager::Stop();
    return true;
}

bool srsImportExportManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    // While E_CHUNK_VERSION is 1, this also skips the chunks written here.
    if (stream.IsLoading() && tag.GetVersion() < E_FIRST_EMPTY_VERSION)
        tag.Skip();
    return true;
}

bool srsImportExportManager::CanSave(s32) { return true; }

bool srsImportExportManager::Reset(s32) { return true; }

void srsImportExportManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    // The kind is tested before the static_cast, which checks nothing itself.
    if (component && component->IsKindOf(srsCoCityLink::E_COMPONENT_TYPE))
        m_vpCityLinks.push_back(static_cast<srsCoCityLink*>(component));
    ceComponentManager::OnComponentAdded(entity, component);
}

void srsImportExportManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    if (!component || !component->IsKindOf(srsCoCityLink::E_COMPONENT_TYPE))
        return;
    for (u32 i = 0; i < m_vpCityLinks.size(); ++i)
        if (m_vpCityLinks[i] == component)
        {
            // Erasing in place keeps the remaining links in order of arrival.
            m_vpCityLinks.erase(m_vpCityLinks.begin() + i);
            return;
        }
}

void srsImportExportManager::Update() {}
