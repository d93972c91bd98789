/*
 * Holds a tourist's five values and turns the four tastes into a sorted ranking that ends with the
 * richness. The ranking is a copy: a value changed through SetRichness does not reach it until
 * BuildRanking runs again, which loading does by itself. Saving and loading share one field list,
 * and the richness bound comes from the culture manager or a default of 4.
 */
#include "stoTouristProfile.h"

#include <lua.h>

#include <cstdint>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "scHistoLua.h"
#include "scuCultureManager.h"
#include "stoRecordChunk.h"

stoProfileAttractiveness::stoProfileAttractiveness(stoETouristAttractiveness kind, s32 value, s32 reference)
    : m_eKind(kind)
    , m_iValue(value)
    , m_iReference(reference)
    , m_iGap(s_ComputeGap(value, reference))
{}

s32 stoProfileAttractiveness::s_ComputeGap(s32 value, s32 reference)
{
    // 64 bits hold the difference of any two s32. The test is one-sided: 5 against 4 gives 0,
    // while 4 against 5 gives 1.
    const s64 difference = (s64)value - (s64)reference;
    if (difference == 0 || difference == 1)
        return 0;
    const s64 gap = difference < 0 ? -difference : difference;
    return gap > INT32_MAX ? INT32_MAX : (s32)gap;
}

MP_IMPLEMENT_PROPERTY_SET(stoTouristProfile)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoTouristProfile, GetProperties)

void stoTouristProfile::s_FillPropertySet(mpPropertySet<stoTouristProfile>& set)
{
    set.AddVariable("RichnessId", &stoTouristProfile::m_uRichnessId, 0);
    set.AddVariable("Consumer", &stoTouristProfile::m_uConsumer, 0);
    set.AddVariable("Sociability", &stoTouristProfile::m_uSociability, 0);
    set.AddVariable("Athletic", &stoTouristProfile::m_uAthletic, 0);
    set.AddVariable("Gluttony", &stoTouristProfile::m_uGluttony, 0);
}

u32 stoTouristProfile::s_GetNbRichness()
{
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    const u32 count = cultures ? cultures->GetNbRichness() : 0;
    // A manager that reports 0 levels counts as none, so the upper bound in Serialize stays at
    // least 1.
    return count ? count : 4;
}

void stoTouristProfile::SetRichness(u32 richnessId)
{
    OX_ASSERT_TEXT(richnessId > 0, kstoRecordModule, "_iRichnessId > 0",
                   "stoTouristProfile::SetRichness Invalid richness ID");
    // Lets 0 through because the assertion above has covered it; one bad id gives one report.
    OX_ASSERT_TEXT(richnessId == 0 || richnessId <= s_GetNbRichness(), kstoRecordModule,
                   "_iRichnessId <= scuCultureManager::s_GetInstance()->GetNbRichness()",
                   "stoTouristProfile::SetRichness Invalid richness ID");
    m_uRichnessId = richnessId;
}

void stoTouristProfile::BuildRanking()
{
    m_vRanking.reserve(E_RANKING_SIZE);
    m_vRanking.clear();
    m_vRanking.emplace_back(stoETouristAttractiveness_Athletic, (s32)m_uAthletic, 0);
    m_vRanking.emplace_back(stoETouristAttractiveness_Consumer, (s32)m_uConsumer, 0);
    m_vRanking.emplace_back(stoETouristAttractiveness_Gluttony, (s32)m_uGluttony, 0);
    m_vRanking.emplace_back(stoETouristAttractiveness_Sociability, (s32)m_uSociability, 0);
    // Insertion sort: an entry moves only past strictly smaller values.
    for (size_t i = 1; i < m_vRanking.size(); ++i)
    {
        // With Athletic 2, Consumer 5, Gluttony 5 and Sociability 1, Consumer moves past Athletic,
        // Gluttony stops behind the equal Consumer, and the order becomes Consumer, Gluttony,
        // Athletic, Sociability.
        const stoProfileAttractiveness entry = m_vRanking[i];
        size_t j = i;
        for (; j > 0 && m_vRanking[j - 1].m_iValue < entry.m_iValue; --j)
            m_vRanking[j] = m_vRanking[j - 1];
        m_vRanking[j] = entry;
    }
    m_vRanking.emplace_back(stoETouristAttractiveness_Richness, (s32)m_uRichnessId, 0);
}

void stoTouristProfile::GetLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    // The index is made absolute before the new table is pushed; a relative one such as -1 would
    // then name the new table.
    const s32 t = scHistoAbsIndex(L, tableIndex);
    lua_newtable(L);
    const s32 profile = lua_gettop(L);
    scHistoSetInteger(L, profile, "Athletic", m_uAthletic);
    scHistoSetInteger(L, profile, "Consumer", m_uConsumer);
    scHistoSetInteger(L, profile, "Gluttony", m_uGluttony);
    scHistoSetInteger(L, profile, "RichnessId", m_uRichnessId);
    scHistoSetInteger(L, profile, "Sociability", m_uSociability);
    lua_setfield(L, t, "Profile");
}

bool stoTouristProfile::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoTouristProfile::Serialize");
    stoFieldBlock()
        .Add(m_uRichnessId)
        .Add(m_uConsumer)
        .Add(m_uSociability)
        .Add(m_uAthletic)
        .Add(m_uGluttony)
        .Transfer(io);
    if (!io.IsLoading())
        return io.IsOk();
    const u32 levels = s_GetNbRichness();
    // The id is bounded before BuildRanking because the ranking copies it: with 4 levels a loaded
    // 9 becomes 4, a loaded 0 becomes 1.
    if (m_uRichnessId < 1)
        m_uRichnessId = 1;
    else if (m_uRichnessId > levels)
        m_uRichnessId = levels;
    BuildRanking();
    return io.IsOk();
}
