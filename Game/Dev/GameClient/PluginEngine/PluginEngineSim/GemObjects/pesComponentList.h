#pragma once
// What the plug-in's component managers share about their lists: the pool-name
// test that selects a component, the removal of one copy, and the saved form
// (a count and one reference per component). Loaded references are held back
// until the save's pointers are resolved, then only those naming a component of
// the list's class are taken; the others are dropped and reported.
#include <algorithm>

#include "cbSave.h"
#include "ceComponent.h"
#include "ceComponentPool.h"
#include "ceSaveTag.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxVector.h"

// The component's pool has exactly that name; an empty filter selects nothing.
inline bool pesIsOfPool(const ceComponent* component, const oxFixedString& filter)
{
    return !filter.IsEmpty() && component && component->GetPool() && component->GetPool()->GetName() == filter;
}

// Erases the first copy; false when the item is not listed.
template <class T, class U>
bool pesEraseFirst(oxVector<T*>& list, const U* item)
{
    auto found = std::find_if(list.begin(), list.end(), [item](const T* listed) { return listed == item; });
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

class pesSavedComponents
{
public:
    // Writes the list, or reads it into the held-back references. False, reported
    // under who, when the count is missing or cannot fit in the chunk's bytes.
    template <class T>
    bool Serialize(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk, const oxVector<T*>& list, const char* who)
    {
        if (!stream.IsLoading())
        {
            u32 count = (u32)list.size();
            stream.SerializeU32(count);
            for (T* item : list)
            {
                ceComponent* component = item;
                save.SerializePointer(component, ceSaveTag::E_COMPONENT);
            }
            return true;
        }
        u32 count = 0;
        if (stream.SerializeU32(count) != 1)
        {
            OX_ERROR("PluginEngineSim", "%s: the saved list ends before its count", who);
            return false;
        }
        const u32 left = chunk.GetBytesLeft();
        if ((u64)count * 4u > (u64)left)
        {
            OX_ERROR("PluginEngineSim", "%s: %u saved components cannot fit in %u bytes", who, count, left);
            chunk.Skip();
            return false;
        }
        m_vpLoaded.assign(count, nullptr);
        for (ceComponent*& slot : m_vpLoaded)
            save.SerializePointer(slot, ceSaveTag::E_COMPONENT);
        m_bLoaded = true;
        return true;
    }

    // Once the pointers are resolved: the list becomes the loaded references that
    // name a component of class T in the pool of that name.
    template <class T>
    void Adopt(oxVector<T*>& list, const char* poolName, const char* who)
    {
        if (!m_bLoaded)
            return;
        m_bLoaded = false;
        const oxFixedString name(poolName);
        list.clear();
        u32 dropped = 0;
        for (ceComponent* component : m_vpLoaded)
        {
            T* item = pesIsOfPool(component, name) ? dynamic_cast<T*>(component) : nullptr;
            if (item)
                list.push_back(item);
            else
                ++dropped;
        }
        m_vpLoaded.clear();
        if (dropped)
            OX_ERROR("PluginEngineSim", "%s: %u saved references name no %s component and are dropped", who, dropped,
                     poolName);
    }

    // A chunk refused after this list was read: its references are not taken.
    void Discard(cbSave& save)
    {
        for (ceComponent*& slot : m_vpLoaded)
            save.CancelPending(&slot);
        m_vpLoaded.clear();
        m_bLoaded = false;
    }
    bool IsLoaded() const { return m_bLoaded; }

private:
    oxVector<ceComponent*> m_vpLoaded;
    bool m_bLoaded = false;
};
