/*
 * Publishes the ski line functions to the scripts and answers their calls. Each call resolves its
 * entity pointer again through s_LineOf and keeps nothing between calls, so a line that has gone
 * gives the neutral result.
 */
#include "pesSkiScriptManager.h"

#include <cstdint>

#include "LuaPlus.h"
#include "ceEntity.h"
#include "csScriptDispatch.h"
#include "csScriptManager.h"
#include "pesCoSkiLine.h"
#include "pesGemSkiAPI.h"

pesCoSkiLine* pesSkiScriptManager::s_LineOf(const void* entity)
{
    // The raw script pointer is first matched to a live entity; the component is looked up only on
    // that result.
    ceEntity* live = pesGemSkiAPI::s_LiveEntity(entity);
    return live ? dynamic_cast<pesCoSkiLine*>(live->GetComponentByName(pesCoSkiLine::s_szPoolName)) : nullptr;
}

bool pesSkiScriptManager::Register()
{
    LuaPlus::LuaObject meta;
    // When the table can't be published, no methods are registered, yet the result is still true.
    if (!pesGemSkiAPI::s_PublishTable(s_szTable, this, meta))
        return true;
    if (csScriptManager* scripts = csScriptManager::s_FindInstance())
        scripts->RegisterObject(s_szSectionTable, this);
    csScriptDispatch::RegisterMethod(meta, "GetLevel", &pesSkiScriptManager::GetLevel);
    csScriptDispatch::RegisterMethod(meta, "IsRevert", &pesSkiScriptManager::IsRevert);
    csScriptDispatch::RegisterMethod(meta, "GetSectionCount", &pesSkiScriptManager::GetSectionCount);
    csScriptDispatch::RegisterMethod(meta, "GetSectionLevel", &pesSkiScriptManager::GetSectionLevel);
    csScriptDispatch::RegisterMethod(meta, "IsSectionValid", &pesSkiScriptManager::IsSectionValid);
    // These names must match the methods registered above.
    for (const char* function : {"GetLevel", "IsRevert", "GetSectionCount", "GetSectionLevel", "IsSectionValid"})
        pesGemSkiAPI::s_Document(s_szTable, function);
    return true;
}

u32 pesSkiScriptManager::GetLevel(void* entity)
{
    const pesCoSkiLine* line = s_LineOf(entity);
    // UINT32_MAX has the bit pattern of -1 in 32 bits.
    return line ? (u32)line->GetDirectionLevel() : UINT32_MAX;
}

bool pesSkiScriptManager::IsRevert(void* entity)
{
    const pesCoSkiLine* line = s_LineOf(entity);
    return line ? line->IsRevert() : true;
}

u32 pesSkiScriptManager::GetSectionCount(void* entity)
{
    const pesCoSkiLine* line = s_LineOf(entity);
    return line ? (u32)line->GetSkiSections().size() : UINT32_MAX;
}

u32 pesSkiScriptManager::GetSectionLevel(void* entity, f64 index)
{
    const pesCoSkiLine* line = s_LineOf(entity);
    // Compared as unsigned, so a negative index is out of range.
    const u32 at = (u32)pesGemSkiAPI::s_ToInteger(index);
    if (!line || at >= line->GetSkiSections().size())
        return UINT32_MAX;
    const pesSkiSection& section = line->GetSkiSections()[at];
    // Reversal changes which level is read, not the index: section 0 is the same stored section
    // either way.
    return (u32)(line->IsRevert() ? section.m_eRevertSkiLevel : section.m_eSkiLevel);
}

bool pesSkiScriptManager::IsSectionValid(void* entity, f64 index)
{
    const pesCoSkiLine* line = s_LineOf(entity);
    // An index of -1 becomes 4294967295 as unsigned and so fails the comparison.
    return line && (u32)pesGemSkiAPI::s_ToInteger(index) < line->GetSkiSections().size();
}
