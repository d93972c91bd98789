// The firm statistics and the scripts: the firm types read from FIRMS.State, their
// prototype lists written back into it, and the statistics and counters exchanged
// after each pass. Every Lua access runs protected; a Lua error is reported and
// leaves what was read so far.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "LuaPlus.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxLog.h"
#include "sbEPrototypeSection.h"
#include "scFirmsStats.h"
#include "scPsBudgetAgent.h"

namespace
{
constexpr const char* kFirmsLuaModule = "SCRIPT";

// FIRMS.State when FIRMS and it are tables; otherwise reported (with the texts of
// the build reports, logged as errors) and nil.
LuaPlus::LuaObject FirmsState(csLuaState& lua, bool report)
{
    LuaPlus::LuaObject firms = lua.GetLuaState()->GetGlobal("FIRMS");
    if (!firms.IsTable())
    {
        if (report)
            OX_ERROR(kFirmsLuaModule, "Can't find LUA table FIRMS");
        return LuaPlus::LuaObject();
    }
    LuaPlus::LuaObject state = firms.GetByName("State");
    if (!state.IsTable())
    {
        if (report)
            OX_ERROR(kFirmsLuaModule, "Can't find LUA table FIRMS.State");
        return LuaPlus::LuaObject();
    }
    return state;
}

// The entries of a table in its traversal order (lua_next), keys as texts.
struct scFirmsWalk
{
    // Both pointers belong to the caller and must outlive the protected call. The entries are
    // collected there and worked on afterwards, outside the traversal.
    LuaPlus::LuaObject* m_pTable;
    std::vector<std::pair<std::string, LuaPlus::LuaObject>>* m_pEntries;
    void operator()(lua_State* L)
    {
        m_pTable->Push(L);
        lua_pushnil(L);
        while (lua_next(L, -2) != 0)
        {
            // The key is copied before it is turned to text, so that lua_next still sees it.
            lua_pushvalue(L, -2);
            // Only text and number keys give a name. Any other key becomes an empty text, which
            // ReadFirmType later refuses with a report.
            const char* key =
                lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER ? lua_tostring(L, -1) : nullptr;
            // The stack holds key, value and key copy here, so -2 is the value. The text is copied
            // into the std::string before the pop below releases it.
            m_pEntries->emplace_back(key ? key : "", LuaPlus::LuaObject(L, -2));
            // Takes off the key copy and the value but leaves the key, from which lua_next goes
            // on.
            lua_pop(L, 2);
        }
        lua_pop(L, 1);
    }
};

// Leaves out as it was when the field is missing or is no text; numbers that convert to text are
// accepted.
bool ReadText(const LuaPlus::LuaObject& entry, const char* field, oxString& out)
{
    LuaPlus::LuaObject value = entry.GetByName(field);
    if (!value.IsConvertibleToString())
        return false;
    out = value.ToString();
    return true;
}

// Leaves out untouched on failure, which ReadLuaCounters relies on to keep an earlier value.
bool ReadNumber(const LuaPlus::LuaObject& table, const char* field, f32& out)
{
    LuaPlus::LuaObject value = table.GetByName(field);
    if (!value.IsNumber())
        return false;
    out = (f32)value.GetNumber();
    return true;
}

// One firm type from its FIRMS.State entry; false, reported, when a field is missing.
bool ReadFirmType(const std::string& key, const LuaPlus::LuaObject& entry, scFirmTypeStats& record)
{
    const char* name = key.c_str();
    if (key.empty() || std::strchr(name, ';'))
    {
        // The saved tax rates come back as "rate;name" texts: such a name could not.
        OX_ERROR(kFirmsLuaModule,
                 "Can't use the firm type name <%s> of LUA table FIRMS.State: it is empty or holds ';'", name);
        return false;
    }
    // Set ahead of the other fields; when one of them is missing, the caller drops the half-filled
    // record.
    record.m_strFirmType = name;
    if (!entry.IsTable() || !ReadText(entry, "TagRequest", record.m_strTagRequest))
    {
        OX_ERROR(kFirmsLuaModule, "Can't find TagRequest field in LUA table FIRMS.State.%s.TagRequest", name);
        return false;
    }
    if (!ReadText(entry, "CompatibleZACTagRequest", record.m_strCompatibleZACTagRequest))
    {
        OX_ERROR(kFirmsLuaModule, "Can't find TagRequest field in LUA table FIRMS.State.%s.CompatibleZACTagRequest",
                 name);
        return false;
    }
    LuaPlus::LuaObject taxes = entry.GetByName("Taxes");
    if (!taxes.IsTable())
    {
        OX_ERROR(kFirmsLuaModule, "Can't find LUA table FIRMS.State.%s.Taxes", name);
        return false;
    }
    // All four rates are required: a type whose table lacks one of them is refused as a whole, not
    // given a default.
    const std::pair<const char*, f32*> rates[] = {{"TaxeRateMin", &record.m_fTaxeRateMin},
                                                  {"TaxeRateMax", &record.m_fTaxeRateMax},
                                                  {"TaxeRateDefault", &record.m_fTaxeRateDefault},
                                                  {"TaxeRateCurrent", &record.m_fTaxeRateCurrent}};
    for (const auto& rate : rates)
        if (!ReadNumber(taxes, rate.first, *rate.second))
        {
            OX_ERROR(kFirmsLuaModule, "Can't find LUA table FIRMS.State.%s.Taxes.%s", name, rate.first);
            return false;
        }
    return true;
}

// Table[field] emptied and made anew, then filled with the names keyed "1", "2", ...
LuaPlus::LuaObject FreshTable(LuaPlus::LuaObject& table, const char* field)
{
    table.SetNil(field);
    return table.CreateTable(field);
}
} // namespace

csLuaState* scFirmsLuaState()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    return scripts ? scripts->GetLuaState() : nullptr;
}

// A missing script manager or Lua state counts as no table, without a report.
bool scFirmsStats::s_HasFirmsTable()
{
    csLuaState* lua = scFirmsLuaState();
    return lua && lua->GetLuaState() && lua->GetLuaState()->GetGlobal("FIRMS").IsTable();
}

namespace
{
// Runs fn(lua, FIRMS.State) when the script state and the table exist; a Lua
// error raised inside is reported by the script state.
template <class Fn>
void WithFirmsState(bool report, Fn&& fn)
{
    // Without a script state, fn does not run and nothing is reported, whatever the flag says.
    // Callers therefore keep the data they had.
    csLuaState* lua = scFirmsLuaState();
    if (!lua || !lua->GetLuaState())
        return;
    try
    {
        LuaPlus::LuaObject state = FirmsState(*lua, report);
        if (state.IsNil())
            return;
        fn(lua, state);
    }
    catch (const LuaPlus::LuaException& error)
    {
        // Work fn did before the error stays done; nothing is rolled back.
        lua->ReportException(error);
    }
}
} // namespace

void scFirmsStats::BuildFirmTypes(bool reportMissing)
{
    WithFirmsState(reportMissing, [&](csLuaState* lua, LuaPlus::LuaObject& state) {
        // Cleared only once FIRMS.State is known to exist, so a missing table leaves the former
        // types in place.
        m_vFirmTypes.clear();
        std::vector<std::pair<std::string, LuaPlus::LuaObject>> entries;
        scFirmsWalk walk{&state, &entries};
        // The raw stack work runs protected, while the records are built after it from the
        // collected entries.
        LuaPlus::RunProtected(lua->GetCState(), walk);
        for (const auto& entry : entries)
        {
            scFirmTypeStats record;
            // The index is the place the record will take. A refused entry takes none: with the
            // second of three entries refused, the others get 0 and 1. The order is that of
            // lua_next, which Lua does not define, so an index holds for one build only and names
            // are the lasting key.
            record.m_uFirmTypeIndex = (u32)m_vFirmTypes.size();
            if (!ReadFirmType(entry.first, entry.second, record))
                continue;
            // Zeroes the figures but keeps the name, requests, rates and index just set.
            record.Reset();
            m_vFirmTypes.push_back(record);
        }
    });
}

void scFirmsStats::BuildPrototypeLists(bool reportMissing)
{
    WithFirmsState(reportMissing, [&](csLuaState* lua, LuaPlus::LuaObject& state) {
        ceEntityManager* entities = ceEntityManager::s_FindInstance();
        // All prototypes are emptied before any type is matched, since their indices refer to the
        // former type list and a prototype can collect several types below.
        if (entities)
            for (ceEntityPrototype* prototype : entities->GetPrototypesInOrder())
                if (auto* section = prototype ? static_cast<scPsBudgetAgent*>(
                                                    prototype->GetSection(sbEPrototypeSection_BUDGETAGENT, false))
                                              : nullptr)
                {
                    section->m_vFirmTypeIndices.clear();
                    // Set for every prototype with a budget section, including those that no type
                    // selects.
                    section->m_bFirmTypesMatched = true;
                }
        for (scFirmTypeStats& record : m_vFirmTypes)
        {
            OX_ASSERT_TEXT(!record.m_strFirmType.IsEmpty(), "AppliMain", "(st.m_strFirmType.empty() == false)",
                           "strFirmType is empty");
            // Filled even when the script entry turns out to be missing below, because the search
            // does not depend on Lua.
            record.m_vZACPrototypes.clear();
            if (entities && !record.m_strCompatibleZACTagRequest.IsEmpty())
                entities->SearchPrototypeVectorFromTagRequest(record.m_strCompatibleZACTagRequest.c_str(),
                                                              record.m_vZACPrototypes);
            oxVector<ceEntityPrototype*> found;
            if (entities && !record.m_strTagRequest.IsEmpty())
                entities->SearchPrototypeVectorFromTagRequest(record.m_strTagRequest.c_str(), found);
            LuaPlus::LuaObject entry = state.GetByName(record.m_strFirmType.c_str());
            if (!entry.IsTable())
            {
                OX_ERROR(kFirmsLuaModule, "Can't find LUA table FIRMS.State.%s", record.m_strFirmType.c_str());
                // Leaves the whole function, not just this type: the types after it get no lists
                // in this build.
                return;
            }
            LuaPlus::LuaObject zac = FreshTable(entry, "ZACPrototypes");
            // Advances only for prototypes that exist, so the keys run "1", "2", "3" without gaps.
            // They are texts, not Lua array indices.
            u32 position = 0;
            for (ceEntityPrototype* prototype : record.m_vZACPrototypes)
                if (prototype)
                    zac.SetString(std::to_string(++position).c_str(), prototype->GetFilename().c_str());
            LuaPlus::LuaObject prototypes = FreshTable(entry, "Prototypes");
            // The section pointers are not owned; they are dropped here before the new ones are
            // added.
            record.m_vPsBudgetAgents.clear();
            for (ceEntityPrototype* prototype : found)
            {
                auto* section =
                    prototype
                        ? static_cast<scPsBudgetAgent*>(prototype->GetSection(sbEPrototypeSection_BUDGETAGENT, false))
                        : nullptr;
                // Public buildings belong to no firm type even when the tag request selects them;
                // the pass counts them in a record of their own.
                if (!section || section->m_bIsPublicBuilding)
                    continue;
                record.m_vPsBudgetAgents.push_back(section);
                // The link goes both ways: the type lists the section, and the section holds the
                // type's index, which AddFirmInPass follows for each agent.
                section->m_vFirmTypeIndices.push_back(record.m_uFirmTypeIndex);
                // The section is already in the list, so the size is its key counted from 1: the
                // first one is written as "1".
                prototypes.SetString(std::to_string(record.m_vPsBudgetAgents.size()).c_str(),
                                     prototype->GetFilename().c_str());
            }
        }
    });
}

void scFirmsStats::MatchPrototype(ceEntityPrototype* prototype, scPsBudgetAgent& section)
{
    // Marked before the early exits, so public buildings and calls without an entity manager count
    // as matched too.
    section.m_bFirmTypesMatched = true;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!prototype || !entities || section.m_bIsPublicBuilding)
        return;
    for (scFirmTypeStats& record : m_vFirmTypes)
    {
        // The entity manager scores the request over the prototypes made so far, the
        // one just loaded among them.
        oxVector<ceEntityPrototype*> found;
        if (!record.m_strTagRequest.IsEmpty())
            entities->SearchPrototypeVectorFromTagRequest(record.m_strTagRequest.c_str(), found);
        const bool selected = std::find(found.begin(), found.end(), prototype) != found.end();
        // A type already linked is passed over; otherwise a repeated call would list the section
        // twice and count its firms twice in that type.
        if (!selected || std::find(section.m_vFirmTypeIndices.begin(), section.m_vFirmTypeIndices.end(),
                                   record.m_uFirmTypeIndex) != section.m_vFirmTypeIndices.end())
            continue;
        record.m_vPsBudgetAgents.push_back(&section);
        section.m_vFirmTypeIndices.push_back(record.m_uFirmTypeIndex);
        // Taken after the section was added, so the script list goes on where BuildPrototypeLists
        // stopped: after 4 sections the new one gets key "5".
        const u32 position = (u32)record.m_vPsBudgetAgents.size();
        // The links above do not depend on the scripts. When the tables are missing they stay, and
        // just the script's list goes without the name.
        WithFirmsState(false, [&](csLuaState*, LuaPlus::LuaObject& state) {
            LuaPlus::LuaObject entry = state.GetByName(record.m_strFirmType.c_str());
            LuaPlus::LuaObject prototypes = entry.IsTable() ? entry.GetByName("Prototypes") : LuaPlus::LuaObject();
            if (prototypes.IsTable())
                prototypes.SetString(std::to_string(position).c_str(), prototype->GetFilename().c_str());
        });
    }
}

void scFirmsStats::WriteLuaState()
{
    WithFirmsState(false, [&](csLuaState* lua, LuaPlus::LuaObject& state) {
        // Every type in one protected call: a Lua error stops the export where it happened.
        struct Writer
        {
            // Pointers to the types and the state object, both of which outlive the protected
            // call.
            const oxVector<scFirmTypeStats>* m_pTypes;
            LuaPlus::LuaObject* m_pState;
            void operator()(lua_State* L)
            {
                m_pState->Push(L);
                // An absolute index, since the pushes in the loop would shift a relative one.
                const int state = lua_gettop(L);
                for (const scFirmTypeStats& record : *m_pTypes)
                {
                    lua_getfield(L, state, record.m_strFirmType.c_str());
                    // A type whose entry the scripts removed or replaced is passed over without a
                    // report; the pop below is needed either way to keep the stack level.
                    if (lua_istable(L, -1))
                        record.WriteLuaAt(L, lua_gettop(L));
                    lua_pop(L, 1);
                }
                lua_pop(L, 1);
            }
        } writer{&m_vFirmTypes, &state};
        LuaPlus::RunProtected(lua->GetCState(), writer);
    });
}

// Reset keeps these counters, so the values read here last through the following passes until they
// are read again.
void scFirmsStats::ReadLuaCounters()
{
    WithFirmsState(false, [&](csLuaState* lua, LuaPlus::LuaObject& state) {
        for (scFirmTypeStats& record : m_vFirmTypes)
        {
            LuaPlus::LuaObject entry = state.GetByName(record.m_strFirmType.c_str());
            // Types without an entry keep their counters.
            if (!entry.IsTable())
                continue;
            // Each counter is read on its own: one that is missing or no number keeps its former
            // value and does not stop the others.
            ReadNumber(entry, "ImmigrationCounter", record.m_fImmigrationCounter);
            ReadNumber(entry, "EmigrationCounter", record.m_fEmigrationCounter);
            ReadNumber(entry, "EmigrationRandCounter", record.m_fEmigrationRandCounter);
        }
    });
}
