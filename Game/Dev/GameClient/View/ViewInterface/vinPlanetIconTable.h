#pragma once
// The icons shown on the planet, each known by a small id that stays valid until the icon is
// removed; the ids of removed icons are reused, the last freed first. Icons are made and
// textured by the table's icon factory; without one the table makes none, and a new factory
// removes every icon first.
#include <list>
#include <vector>

#include "vinIconFactory.h"

class vinPlanetIconTable
{
public:
    vinPlanetIconTable() = default;
    ~vinPlanetIconTable() { Clear(); }
    vinPlanetIconTable(const vinPlanetIconTable&) = delete;
    vinPlanetIconTable& operator=(const vinPlanetIconTable&) = delete;

    // The new icon's id; -1 without a factory.
    s32 Add(const char* name, const P3f& position);
    // Nothing without a factory or for an id that is no icon.
    void Remove(s32 id);
    void RemoveAll();
    // Null for -1, an id not below the slot count, or a removed icon.
    vinIconEntry* Get(s32 id) const;
    bool IsValid(s32 id) const { return Get(id) != nullptr; }
    // The factory is not owned; changing it removes every icon, the same one keeps them.
    void SetFactory(vinIconFactory* factory);
    vinIconFactory* GetFactory() const { return m_pFactory; }
    // With a factory: the icon's billboard takes the name's rectangle.
    void SetIcon(s32 id, const char* name);
    // With a factory: every vertex of the icon's billboard takes half the size as extent.
    void SetSize(s32 id, f32 size);
    void SetVisible(s32 id, bool visible);
    // The free ids, the slots and the icons all go, with no factory call.
    void Clear();

    u32 GetSlotCount() const { return (u32)m_vSlots.size(); }
    u32 GetIconCount() const { return (u32)m_lIcons.size(); }

private:
    std::list<vinIconEntry> m_lIcons;
    // Indexed by id; null for a free slot.
    std::vector<vinIconEntry*> m_vSlots;
    std::list<s32> m_lFreeIds;
    vinIconFactory* m_pFactory = nullptr;
};
