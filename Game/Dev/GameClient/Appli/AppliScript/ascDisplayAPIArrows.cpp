// The rainbow arrows of the Display table: arcs between two entities (a citizen stands for its
// home), registered under exact names and owned by the arrow manager.
#include "ascDisplayAPI.h"
#include "ascEntAPI.h"
#include "ceEntity.h"
#include "csScriptDispatch.h"
#include "dbDisplayUtils.h"
#include "dgArrowManager.h"
#include "dgRainbowArrow.h"
#include "mpColor.h"
#include "oxLog.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"

namespace
{
// The entity the arrow joins: a citizen's home building for a citizen; null for a homeless one.
ceEntity* ArrowEnd(ceEntity* entity)
{
    auto* citizen = static_cast<sczCoCitizen*>(entity->GetComponentByName("SCZCOCITIZEN"));
    if (!citizen)
        return entity;
    return citizen->GetHome() ? citizen->GetHome()->GetEntity() : nullptr;
}
} // namespace

u8 ascDisplayAPI::s_ColourByte(f32 value) { return u8(csScriptDispatch::NumberBits(double(value)) & 0xFFu); }

dgRainbowArrow* ascDisplayAPI::FindRainbowArrow(const char* name) const
{
    auto it = m_Arrows.find(name ? name : "");
    return it == m_Arrows.end() ? nullptr : it->second;
}

void ascDisplayAPI::CreateRainbowArrow(const char* name, void* start, void* finish, f32 red, f32 green, f32 blue,
                                       f32 width)
{
    OX_ASSERT_TEXT(start != nullptr, "SCRIPTAPI", "_pEntityStart!=0",
                   "ascDisplayAPI::CreateRainbowArrow _pEntityStart is null)");
    OX_ASSERT_TEXT(finish != nullptr, "SCRIPTAPI", "_pEntityEnd!=0",
                   "ascDisplayAPI::CreateRainbowArrow _pEntityEnd is null)");
    DestroyRainbowArrow(name);
    const mgColor colour(s_ColourByte(red), s_ColourByte(green), s_ColourByte(blue), 255);
    if (!name || !name[0] || !start || !finish)
        return;
    // Handles from scripts may name entities that are gone: only live ones are used.
    ceEntity* from = ascEntAPI::s_CheckEntity(start);
    ceEntity* to = ascEntAPI::s_CheckEntity(finish);
    if (!from || !to)
    {
        OX_ERROR("SCRIPTAPI", "ascDisplayAPI::CreateRainbowArrow: \"%s\" joins an entity that does not exist", name);
        return;
    }
    from = ArrowEnd(from);
    to = from ? ArrowEnd(to) : nullptr;
    if (!from || !to)
        return;
    if (dgRainbowArrow* arrow = dbDisplayUtils::s_CreateRainbowArrowBetweenEntities(from, to, colour, width))
        m_Arrows[name] = arrow;
}

void ascDisplayAPI::DestroyRainbowArrow(const char* name)
{
    auto it = m_Arrows.find(name ? name : "");
    if (it == m_Arrows.end())
        return;
    // An arrow the manager no longer lists is ignored by it.
    if (dgArrowManager* arrows = dgArrowManager::s_GetInstance())
        arrows->RemoveArrow(it->second, true);
    m_Arrows.erase(it);
}

void ascDisplayAPI::DestroyAllRainbowArrows()
{
    if (dgArrowManager* arrows = dgArrowManager::s_GetInstance())
        for (auto& it : m_Arrows)
            arrows->RemoveArrow(it.second, true);
    m_Arrows.clear();
}

bool ascDisplayAPI::DoesRainbowArrowExist(const char* name) { return FindRainbowArrow(name) != nullptr; }
