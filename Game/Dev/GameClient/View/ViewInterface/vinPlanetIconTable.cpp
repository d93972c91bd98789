#include "vinPlanetIconTable.h"

void vinIconRendererFactory::BuildIcon(vinIconEntry& entry, const char* name, const P3f& position)
{
    entry.SetPosition(position);
    entry.SetSize(m_rRenderer.GetSize());
    m_rRenderer.SetIcon(entry, name ? name : "", position);
    entry.SetVisible(true);
}

s32 vinPlanetIconTable::Add(const char* name, const P3f& position)
{
    if (!m_pFactory)
        return -1;
    m_lIcons.emplace_front();
    vinIconEntry& entry = m_lIcons.front();
    m_pFactory->BuildIcon(entry, name, position);
    s32 id;
    if (m_lFreeIds.empty())
    {
        id = (s32)m_vSlots.size();
        m_vSlots.push_back(&entry);
    }
    else
    {
        id = m_lFreeIds.front();
        m_lFreeIds.pop_front();
        m_vSlots[(size_t)id] = &entry;
    }
    entry.SetId(id);
    return id;
}

void vinPlanetIconTable::Remove(s32 id)
{
    vinIconEntry* entry = Get(id);
    if (!m_pFactory || !entry)
        return;
    m_pFactory->ReleaseIcon(*entry);
    for (auto it = m_lIcons.begin(); it != m_lIcons.end(); ++it)
        if (&*it == entry)
        {
            m_lIcons.erase(it);
            break;
        }
    m_vSlots[(size_t)id] = nullptr;
    m_lFreeIds.push_front(id);
}

void vinPlanetIconTable::RemoveAll()
{
    for (size_t id = 0; id < m_vSlots.size(); ++id)
        Remove((s32)id);
}

vinIconEntry* vinPlanetIconTable::Get(s32 id) const
{
    if (id < 0 || (size_t)id >= m_vSlots.size())
        return nullptr;
    return m_vSlots[(size_t)id];
}

void vinPlanetIconTable::SetFactory(vinIconFactory* factory)
{
    if (factory == m_pFactory)
        return;
    RemoveAll();
    m_pFactory = factory;
}

void vinPlanetIconTable::SetIcon(s32 id, const char* name)
{
    vinIconEntry* entry = Get(id);
    if (!entry || !m_pFactory)
        return;
    const dgTexRect rect = m_pFactory->GetIconRect(name ? name : "");
    if (dgBillboardQuad* quad = entry->GetGeometryBuffer())
        quad->SetTexCoords(rect);
}

void vinPlanetIconTable::SetSize(s32 id, f32 size)
{
    vinIconEntry* entry = Get(id);
    if (!entry || !m_pFactory)
        return;
    entry->SetSize(size);
    if (dgBillboardQuad* quad = entry->GetGeometryBuffer())
        quad->SetSize(size);
}

void vinPlanetIconTable::SetVisible(s32 id, bool visible)
{
    if (vinIconEntry* entry = Get(id))
        entry->SetVisible(visible);
}

void vinPlanetIconTable::Clear()
{
    m_lFreeIds.clear();
    m_vSlots.clear();
    // Each entry's billboard leaves its batch as the entry goes.
    m_lIcons.clear();
}
