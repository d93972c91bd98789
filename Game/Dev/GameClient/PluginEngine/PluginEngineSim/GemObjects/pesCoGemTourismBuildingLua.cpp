// The tourism building's exchange with the domain script, its balloons, its
// manager and its property set.
#include <lua.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "LuaPlus.h"
#include "ceComponentPool.h"
#include "cmeMessage.h"
#include "gtTouristAction.h"
#include "gtbPsRecords.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "pesCoGemTourismBuilding.h"
#include "pesCoGemTourist.h"
#include "pesGemLuaHandle.h"
#include "pesNewManagerTourist.h"
#include "pesPluginPools.h"
#include "pesPsGemTourismBuilding.h"
#include "pesViewLinks.h"
#include "sbPropertyXML.h"
#include "scHistoLua.h"
#include "scLuaKeys.h"

MP_IMPLEMENT_PROPERTY_SET(pesCoGemTourismBuilding)
MP_IMPLEMENT_PROPERTY_ACCESSORS(pesCoGemTourismBuilding, GetProperties)

namespace
{
template <class Record>
void GtbAggregateRecord(mpPropertySet<pesCoGemTourismBuilding>& set, Record pesCoGemTourismBuilding::*member,
                        const char* prefix)
{
    if (mpPropertySet<Record>* records = sbGetClassPropertySet<Record>())
        set.Aggregate(records, mpMakeAccessMethod<mpMemberAggregation<pesCoGemTourismBuilding, Record>>(member),
                      prefix);
}

// The keys of a building's entry the read-back looks up, kept interned through
// scLuaKeys: a look-up is a raw read of the key and a table read, with no hashing
// of its text. The enumeration's values are the keys' indexes in that table.
const char* const k_aGtbEntryKeys[] = {"ResourceProblem", "Open",   "Active", "tTourists", "AdditionnalComments",
                                       "ManagerAdvise",   "LocKey", "Hour",   "IsOK",      "MaintenanceState",
                                       "Pointer"};
enum gtbEEntryKey : s32
{
    gtbEEntryKey_RESOURCE_PROBLEM = 1,
    gtbEEntryKey_OPEN,
    gtbEEntryKey_ACTIVE,
    gtbEEntryKey_TOURISTS,
    gtbEEntryKey_ADDITIONAL_COMMENTS,
    gtbEEntryKey_MANAGER_ADVISE,
    gtbEEntryKey_LOC_KEY,
    gtbEEntryKey_HOUR,
    gtbEEntryKey_IS_OK,
    gtbEEntryKey_MAINTENANCE_STATE,
    gtbEEntryKey_POINTER,
};
static_assert(sizeof(k_aGtbEntryKeys) / sizeof(k_aGtbEntryKeys[0]) == gtbEEntryKey_POINTER);

// Pushes table[key] as lua_getfield does (metamethods included).
void GtbGetField(lua_State* L, s32 table, s32 keys, gtbEEntryKey key)
{
    lua_rawgeti(L, keys, key);
    lua_gettable(L, table);
}

// The number field as gtLuaFieldS32 reads it.
s32 GtbFieldS32(lua_State* L, s32 table, s32 keys, gtbEEntryKey key, s32 fallback)
{
    GtbGetField(L, table, keys, key);
    const s32 value = lua_type(L, -1) == LUA_TNUMBER ? gtLuaToS32(lua_tonumber(L, -1)) : fallback;
    lua_pop(L, 1);
    return value;
}

bool GtbFieldBool(lua_State* L, s32 table, s32 keys, gtbEEntryKey key)
{
    GtbGetField(L, table, keys, key);
    const bool value = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return value;
}

// Calls visit with the tourists named by the "Pointer" handles of the list's
// entries 1 to its length, in order, a batch of them (array, count) at a time;
// entries naming no tourist are left out. The paying and ranking fields of each
// tourist are fetched while the rest of its batch is read.
template <class Visit>
void GtbForEachListed(lua_State* L, s32 list, s32 keys, Visit visit)
{
    if (!lua_istable(L, list))
        return;
    // The name is interned once: every building's read-back looks the pool up.
    static const oxFixedString s_TouristPoolName(pesCoGemTourist::s_szPoolName);
    ceComponentPool* pool = pesGemFindLuaHandlePool(s_TouristPoolName);
    // The plug-in's own tourist pool lists tourists only: its handles are
    // read straight from its list, with no cast per entry.
    const auto* typed = dynamic_cast<const pesComponentPool<pesCoGemTourist>*>(pool);
    const s32 count = (s32)lua_objlen(L, list);
    const char* const what = "pesCoGemTourismBuilding::UpdateFromLuaInfo Pointer";
    lua_rawgeti(L, keys, gtbEEntryKey_POINTER);
    const s32 key = lua_gettop(L);
    // The entries of a batch and their handles stay on the stack until the
    // batch is read, so that an entry costs no call to pop them; a stack that
    // cannot grow is read one entry at a time. The batch's tourists are
    // gathered here and visited once the batch is read.
    constexpr s32 k_iBatch = 64;
    const s32 batch = lua_checkstack(L, 2 * k_iBatch) ? k_iBatch : 1;
    pesCoGemTourist* found[k_iBatch];
    for (s32 first = 1; first <= count; first += batch)
    {
        const s32 last = count - first < batch ? count : first + batch - 1;
        u32 made = 0;
        for (s32 i = first; i <= last; ++i)
        {
            lua_rawgeti(L, list, i);
            if (lua_type(L, -1) != LUA_TTABLE)
                continue;
            lua_pushvalue(L, key);
            lua_rawget(L, -2);
            s32 type = lua_type(L, -1);
            if (type == LUA_TNIL)
            {
                // Read again as lua_getfield does: the entry's metatable may name it.
                lua_pop(L, 1);
                lua_pushvalue(L, key);
                lua_gettable(L, -2);
                type = lua_type(L, -1);
            }
            pesCoGemTourist* tourist = nullptr;
            if (typed)
            {
                // Read again after the script's table reads.
                const oxVector<pesCoGemTourist*>& tourists = typed->GetComponents();
                const u32 known = (u32)tourists.size();
                u32 handle = 0;
                // A whole number within the list names its tourist; anything
                // else goes to the checked reader, which logs it.
                const f64 value = type == LUA_TNUMBER ? (f64)lua_tonumber(L, -1) : 0.0;
                if (value >= 1.0 && value <= (f64)known && (f64)(u32)value == value)
                    handle = (u32)value;
                else if (type != LUA_TNIL)
                    handle = pesGemReadLuaHandle(L, -1, known, pesCoGemTourist::s_szPoolName, what);
                if (handle)
                    tourist = tourists[handle - 1];
            }
            else
                tourist = dynamic_cast<pesCoGemTourist*>(
                    pesGemResolveLuaHandleIn(L, -1, pool, pesCoGemTourist::s_szPoolName, what));
            if (tourist)
            {
                __builtin_prefetch(tourist->GetBudgetAddress());
                __builtin_prefetch(&tourist->GetAction().m_iPriorityPoint);
                found[made++] = tourist;
            }
        }
        lua_settop(L, key);
        visit(found, made);
    }
    lua_pop(L, 1);
}

void GtbSetMessage(lua_State* L, s32 table, const gtbMessage& message, s64 hour)
{
    scHistoSetInteger(L, table, "Hour", hour);
    lua_pushstring(L, message.m_LocKey.c_str());
    lua_setfield(L, table, "LocKey");
    lua_pushboolean(L, message.m_bIsOK);
    lua_setfield(L, table, "IsOK");
}
} // namespace

void pesCoGemTourismBuilding::s_FillPropertySet(mpPropertySet<pesCoGemTourismBuilding>& set)
{
    GtbAggregateRecord(set, &pesCoGemTourismBuilding::m_Base, "Base");
    GtbAggregateRecord(set, &pesCoGemTourismBuilding::m_Activity, "Activity");
    GtbAggregateRecord(set, &pesCoGemTourismBuilding::m_Hotel, "Hotel");
    GtbAggregateRecord(set, &pesCoGemTourismBuilding::m_CurrentBudgetTurn, "CurrentBudgetTurn");
    GtbAggregateRecord(set, &pesCoGemTourismBuilding::m_PreviousBudgetTotal, "PreviousBudgetTotal");
    GtbAggregateRecord(set, &pesCoGemTourismBuilding::m_BudgetTotal, "BudgetTotal");
    set.AddVariable("UpgradeLevel", &pesCoGemTourismBuilding::m_uUpgradeLevel, mpEFlag_READONLY, "");
    if (mpPropertySet<pesPsGemTourismBuilding>* prototype = pesPsGemTourismBuilding::s_GetPropertySet())
        set.Aggregate(prototype,
                      mpMakeAccessMethod<mpMemberPtrAggregation<pesCoGemTourismBuilding, pesPsGemTourismBuilding>>(
                          &pesCoGemTourismBuilding::m_pPrototype),
                      "Prototype");
}

pesNewManagerTourist* pesCoGemTourismBuilding::SetManager(pesNewManagerTourist* manager)
{
    m_pManager = manager;
    SetOwners();
    return manager;
}

void pesCoGemTourismBuilding::AddDomainMoney(f64 amount)
{
    if (m_pManager)
        m_pManager->AddDomainMoney(amount);
}

void pesCoGemTourismBuilding::OnMessage(s32, const cmeMessage& message)
{
    if (message.GetType() != E_MESSAGE_SCRIPT_TABLE || !message.GetData())
        return;
    auto* table = static_cast<LuaPlus::LuaObject*>(message.GetData());
    lua_State* L = table->GetCState();
    if (!L)
        return;
    LuaPlus::LuaObject sub = table->CreateTable("GemTourismBuilding");
    sub.Push(L);
    GetLuaInfo(L, lua_gettop(L));
    lua_pop(L, 1);
}

bool pesCoGemTourismBuilding::GetLuaInfo(lua_State* L, s32 table)
{
    const gtbPsUpgrade* upgrade = GetCurrentUpgrade();
    if (!L || !upgrade)
        return true;
    table = scHistoAbsIndex(L, table);
    lua_pushstring(L, pesPsGemTourismBuilding::s_ViewName(m_pEntityPrototype).c_str());
    lua_setfield(L, table, "Name");
    scHistoSetInteger(L, table, "UpgradeLevel", (s64)m_uUpgradeLevel + 1);
    lua_newtable(L);
    upgrade->GetLuaInfo(L, lua_gettop(L));
    lua_setfield(L, table, "Upgrade");
    scHistoSetInteger(L, table, "ResourceProblem", m_Base.m_iResourceProblem);
    lua_pushboolean(L, m_Base.m_bOpen);
    lua_setfield(L, table, "Open");
    lua_pushboolean(L, m_Base.m_bActive);
    lua_setfield(L, table, "Active");
    lua_newtable(L);
    m_BudgetTotal.GetLuaInfo(L, lua_gettop(L));
    lua_setfield(L, table, "BudgetTotal");
    m_CurrentBudgetTurn.GetLuaInfo(L, table);
    auto layer = [&](const char* key) { return m_pManager ? m_pManager->GetLayerValue(*this, key) : 0.0f; };
    if (upgrade->m_Base.m_bIsActivity)
    {
        scHistoSetInteger(L, table, "TouristCount", (s64)m_Activity.m_vpTourists.size());
        scHistoSetInteger(L, table, "NoiseLevel", gtLuaToS32(layer("Noise")));
        scHistoSetNumber(L, table, "MaintenanceState", m_Activity.m_fMaintenanceState);
        lua_newtable(L);
        GtbSetMessage(L, lua_gettop(L), m_Activity.m_ManagerAdvise, (s64)m_Activity.m_ManagerAdvise.m_iHour + 1);
        lua_setfield(L, table, "ManagerAdvise");
        lua_newtable(L);
        const s32 comments = lua_gettop(L);
        const oxVector<gtbMessage>& list = m_Activity.m_vComments;
        for (u32 i = 0; i < (u32)list.size(); ++i)
        {
            const gtbMessage& comment = list[list.size() - 1 - i];
            lua_newtable(L);
            GtbSetMessage(L, lua_gettop(L), comment, comment.m_iHour);
            lua_rawseti(L, comments, (s32)i + 1);
        }
        lua_setfield(L, table, "TouristsComments");
    }
    if (upgrade->m_Base.m_bIsHotel)
        scHistoSetInteger(L, table, "SleepQuality",
                          gtLuaToS32((f64)((f32)m_Hotel.m_uSleepQuality - layer("Noise") + layer("Security"))));
    pesGemPushLuaHandle(L, this);
    lua_setfield(L, table, "Pointer");
    // The entity is named by its building's handle.
    pesGemPushLuaHandle(L, GetEntity() ? this : nullptr);
    lua_setfield(L, table, "Entity");
    lua_newtable(L);
    const s32 counters = lua_gettop(L);
    for (const auto& counter : m_Counters)
        scHistoSetInteger(L, counters, counter.first.c_str(), counter.second);
    lua_setfield(L, table, "Counters");
    return true;
}

void pesCoGemTourismBuilding::AddComments(const gtAction* const* actions, u32 count, u32 hour, s32 lifeTime)
{
    constexpr u32 most = gtbCoActivity::E_MAX_COMMENTS;
    oxVector<gtbMessage>& comments = m_Activity.m_vComments;
    // The oldest go at once, as many as the new ones need.
    const size_t keep = count < most ? most - count : 0;
    if (comments.size() > keep)
        comments.erase(comments.begin(), comments.begin() + (std::ptrdiff_t)(comments.size() - keep));
    for (u32 i = count > most ? count - most : 0; i < count; ++i)
    {
        // Filled in place: a copied message would intern its key again.
        gtbMessage& comment = comments.emplace_back();
        comment.m_LocKey = actions[i]->m_BulleLocKey;
        comment.m_iHour = (s32)hour;
        // A life time below one step would never reach 0 by ageing.
        comment.m_iLifeTime = lifeTime < 1 ? 1 : lifeTime;
        comment.m_bIsOK = actions[i]->m_bIsOK;
    }
}

void pesCoGemTourismBuilding::UpdateFromLuaInfo(lua_State* L, s32 table, u32 hour)
{
    const gtbPsUpgrade* upgrade = GetCurrentUpgrade();
    if (!L || !upgrade)
        return;
    table = scHistoAbsIndex(L, table);
    const s32 keys = scLuaKeys::Push(L, k_aGtbEntryKeys, gtbEEntryKey_POINTER);
    m_Base.m_iResourceProblem = GtbFieldS32(L, table, keys, gtbEEntryKey_RESOURCE_PROBLEM, 0);
    m_Base.m_bOpen = GtbFieldBool(L, table, keys, gtbEEntryKey_OPEN);
    m_Base.m_bActive = GtbFieldBool(L, table, keys, gtbEEntryKey_ACTIVE);
    const bool activity = upgrade->m_Base.m_bIsActivity;
    GtbGetField(L, table, keys, gtbEEntryKey_TOURISTS);
    const s32 list = lua_gettop(L);
    const bool listed = !lua_isnil(L, list);
    // Every listed entry pays (sales); an activity other than a hotel serves
    // each listed tourist once, in order; the served are ranked by priority
    // (compared unsigned), sorted as (priority, tourist) pairs so that the sort
    // reads no tourist. One walk over each batch of the resolved list does all
    // three.
    const bool selling = activity && m_Base.m_bActive && m_Base.m_bOpen && m_Base.m_iResourceProblem == 0 && listed;
    const bool serving = activity && !upgrade->m_Base.m_bIsHotel;
    const f32 fallback = (f32)upgrade->m_Activity.m_uPriceForTourist;
    const f32 price = !selling ? 0.0f : m_pManager ? m_pManager->GetPrice(*this, fallback) : fallback;
    static thread_local std::vector<std::pair<u32, pesCoGemTourist*>> s_vByPriority;
    std::vector<std::pair<u32, pesCoGemTourist*>>& byPriority = s_vByPriority;
    byPriority.clear();
    oxVector<pesCoGemTourist*>& served = m_Activity.m_vpTourists;
    if (serving)
        served.clear();
    u32 paid = 0;
    // Each read-back has its own number, so that a tourist marked served by one
    // is unmarked for the next.
    static std::atomic<u64> s_uReadBacks{0};
    const u64 readBack = s_uReadBacks.fetch_add(1, std::memory_order_relaxed) + 1;
    GtbForEachListed(L, list, keys, [&](pesCoGemTourist* const* tourists, u32 count) {
        for (u32 i = 0; i < count; ++i)
        {
            pesCoGemTourist* tourist = tourists[i];
            if (selling)
                paid += tourist->Pay(price) ? 1u : 0u;
            if (serving && tourist->FirstServedIn(readBack))
            {
                served.push_back(tourist);
                byPriority.emplace_back((u32)tourist->GetAction().m_iPriorityPoint, tourist);
            }
        }
    });
    lua_pop(L, 1);
    if (selling)
    {
        const f32 income = (f32)paid * price;
        AddDomainMoney((f64)income);
        m_CurrentBudgetTurn.m_fIncomes += income;
        m_CurrentBudgetTurn.UpdateCash();
    }
    if (serving)
    {
        UpdateOccupancy();
        m_Activity.m_fNoise = (f32)served.size() * upgrade->m_Activity.m_fNoisePerTourist;
    }
    else
        for (pesCoGemTourist* tourist : served)
            byPriority.emplace_back((u32)tourist->GetAction().m_iPriorityPoint, tourist);
    std::sort(byPriority.begin(), byPriority.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    m_Activity.m_vpRanked.resize(byPriority.size());
    pesCoGemTourist** ranked = m_Activity.m_vpRanked.data();
    for (const auto& entry : byPriority)
        *ranked++ = entry.second;
    if (activity)
    {
        const s32 lifeTime = m_pManager ? m_pManager->GetConfigurationInteger("TouristCommentLifeTime", 0) : 0;
        const gtAction* weightiest[gtbCoActivity::E_MAX_COMMENTS];
        u32 made = 0;
        for (u32 i = 0; i < (u32)m_Activity.m_vpRanked.size() && made < gtbCoActivity::E_MAX_COMMENTS; ++i)
        {
            const gtAction& action = m_Activity.m_vpRanked[i]->GetAction();
            if (action.m_pBuilding == this && !action.m_BulleLocKey.IsEmpty())
                weightiest[made++] = &action;
        }
        AddComments(weightiest, made, hour, lifeTime);
        GtbGetField(L, table, keys, gtbEEntryKey_ADDITIONAL_COMMENTS);
        const s32 extra = lua_gettop(L);
        const s32 extras = lua_istable(L, extra) ? (s32)lua_objlen(L, extra) : 0;
        for (s32 i = 1; i <= extras && made < gtbCoActivity::E_MAX_COMMENTS; ++i)
        {
            lua_rawgeti(L, extra, i);
            gtAction scratch;
            if (lua_istable(L, -1))
                scratch.UpdateFromLuaInfo(L, lua_gettop(L), this);
            lua_pop(L, 1);
            if (!scratch.m_BulleLocKey.IsEmpty())
            {
                ++made;
                const gtAction* added = &scratch;
                AddComments(&added, 1, hour, lifeTime);
            }
        }
        lua_pop(L, 1);
        GtbGetField(L, table, keys, gtbEEntryKey_MANAGER_ADVISE);
        const s32 advice = lua_gettop(L);
        if (lua_istable(L, advice))
        {
            gtbMessage& advise = m_Activity.m_ManagerAdvise;
            GtbGetField(L, advice, keys, gtbEEntryKey_LOC_KEY);
            advise.m_LocKey = oxFixedString(lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "");
            lua_pop(L, 1);
            const s32 adviceHour = GtbFieldS32(L, advice, keys, gtbEEntryKey_HOUR, 0);
            advise.m_iHour = adviceHour == (s32)-2147483647 - 1 ? adviceHour : adviceHour - 1;
            advise.m_bIsOK = GtbFieldBool(L, advice, keys, gtbEEntryKey_IS_OK);
        }
        lua_pop(L, 1);
        GtbGetField(L, table, keys, gtbEEntryKey_MAINTENANCE_STATE);
        const f64 state = lua_tonumber(L, -1);
        lua_pop(L, 1);
        m_Activity.m_fMaintenanceState = std::isnan(state) ? 0.0f : (f32)std::clamp(state, 0.0, 100.0);
    }
    lua_pop(L, 1);
    UpdateBalloons(hour);
}

void pesCoGemTourismBuilding::UpdateBalloons(u32 hour)
{
    const pesViewLinks& links = pesViewLinks::s_Get();
    if (!m_pBalloonContainer && links.m_pfnFindBalloonContainer)
        m_pBalloonContainer = links.m_pfnFindBalloonContainer(GetEntity());
    if (!m_pBalloonContainer || !links.m_pfnClearBalloons || !links.m_pfnBalloonCount || !links.m_pfnAddBalloon)
        return;
    links.m_pfnClearBalloons(m_pBalloonContainer, false);
    u32 shown = links.m_pfnBalloonCount(m_pBalloonContainer);
    const s32 most = m_pManager ? m_pManager->GetBalloonMaxMessages() : 0;
    const f32 life = m_pManager ? (f32)gtLuaToS32(m_pManager->GetBalloonLifeTime()) : 0.0f;
    for (pesCoGemTourist* tourist : m_Activity.m_vpRanked)
    {
        if (most <= 0 || shown >= (u32)most)
            break;
        const gtAction& action = tourist->GetAction();
        if (action.m_pBuilding != this || (s64)action.m_iHour != (s64)hour || action.m_BulleLocKey.IsEmpty())
            continue;
        const f64 draw = m_pManager ? (f64)m_pManager->GetRandom().GetUnitFloat() : 0.0;
        pesGemBalloon balloon;
        balloon.m_iDelay = gtLuaToS32((0.5 + 0.5 * draw) * (f64)(u32)action.m_iPriorityPoint);
        balloon.m_fLifeTime = life;
        balloon.m_Text = action.m_BulleLocKey;
        const u8 ok[4] = {0, 128, 0, 255};
        const u8 ko[4] = {128, 0, 0, 255};
        std::copy(action.m_bIsOK ? ok : ko, (action.m_bIsOK ? ok : ko) + 4, balloon.m_auColour);
        balloon.m_iBalloon = action.m_iBalloon;
        balloon.m_iIcon = action.m_iIcon;
        balloon.m_bIsOK = action.m_bIsOK;
        balloon.m_bOnRoad = action.m_eWhere == gtEWhere_ON_ROAD;
        links.m_pfnAddBalloon(m_pBalloonContainer, balloon);
        ++shown;
    }
}

void pesCoGemTourismBuilding::ClearBalloons()
{
    const pesViewLinks& links = pesViewLinks::s_Get();
    if (m_pBalloonContainer && links.m_pfnClearBalloons)
        links.m_pfnClearBalloons(m_pBalloonContainer, true);
}
