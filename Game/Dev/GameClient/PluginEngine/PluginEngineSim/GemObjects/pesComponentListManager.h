#pragma once
// A component manager that lists, for the whole city, the components of one
// plug-in pool: from Ignite on, every added component of that pool name is
// appended and announced (notification 37), every listed one removed is erased
// once and announced (38); the list is saved with the city scene (chunk v0) and
// emptied by a reset of scene 0.
#include "ceComponentManager.h"
#include "cmNotificationIds.h"
#include "pesComponentList.h"

template <class T>
class pesComponentListManager : public ceComponentManager
{
public:
    enum : s32
    {
        E_NOTIFY_COMPONENT_LISTED = 37,
        E_NOTIFY_COMPONENT_UNLISTED = 38,
    };
    static constexpr u16 E_CHUNK_VERSION = 0;

    pesComponentListManager(const char* name, const char* typeName) : m_szTypeName(typeName) { m_sName = name; }

    void OnNotify(s32 type, s32 param, void* data) override
    {
        if (type == E_NOTIFY_POINTERS_RESOLVED)
            m_oSaved.Adopt(m_vpComponents, m_szTypeName, m_sName.c_str());
        ceComponentManager::OnNotify(type, param, data);
    }
    bool Ignite(const cmIgniteContext& context) override
    {
        const bool result = ceComponentManager::Ignite(context);
        m_TypeFilter = m_szTypeName;
        return result;
    }
    // Only the city scene (scene id 0) holds the list; another scene's chunk is empty.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override
    {
        cbSerializeTag chunk(stream, E_CHUNK_VERSION);
        if (!chunk.IsValid())
            return false;
        if (save.GetHeaderId() != 0)
            return true;
        return m_oSaved.Serialize(stream, save, chunk, m_vpComponents, m_sName.c_str());
    }
    bool CanSave(s32) override { return true; }
    bool Reset(s32 flag) override
    {
        if (flag == 0)
            m_vpComponents.clear();
        return true;
    }
    // Nothing to show, but the table is taken.
    bool ExportToLua(lua_State*, s32) override { return true; }

    void OnComponentAdded(ceEntity*, ceComponent* component) override
    {
        T* item = dynamic_cast<T*>(component);
        if (!item || !pesIsOfPool(component, m_TypeFilter))
            return;
        m_vpComponents.push_back(item);
        cmNotification::SendAll(E_NOTIFY_ALL, E_NOTIFY_COMPONENT_LISTED, 0, component);
    }
    void OnComponentRemoved(ceEntity*, ceComponent* component) override
    {
        if (!pesIsOfPool(component, m_TypeFilter) || !pesEraseFirst(m_vpComponents, component))
            return;
        cmNotification::SendAll(E_NOTIFY_ALL, E_NOTIFY_COMPONENT_UNLISTED, 0, component);
    }

    const oxVector<T*>& GetComponents() const { return m_vpComponents; }
    const oxFixedString& GetTypeFilter() const { return m_TypeFilter; }

private:
    const char* m_szTypeName;
    oxVector<T*> m_vpComponents;
    oxFixedString m_TypeFilter;
    pesSavedComponents m_oSaved;
};
