/*
 * Records, thins out, normalises and saves the gauge states along a ski tourist's path. Init
 * leaves one zero step and AddStep appends further ones stamped with the current segment. The step
 * list must never be empty, because GetLastStep takes its back without a check, and each step must
 * hold all gauges, because they are read by index. Loading keeps both rules and also accepts older
 * chunk versions.
 */
#include "pesSkiPathContext.h"

#include <cmath>
#include <utility>

#include "cbSave.h"
#include "gtTouristAction.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesGemSkiManager.h"
#include "pesGemSkiParams.h"
#include "pesSkierProfile.h"
#include "scHistoLua.h"
#include "srsResourceChunk.h"

namespace
{
constexpr const char* kSkiPathModule = "PluginEngineSim";
constexpr const char* kContextChunk = "pesSkiPathContext::Serialize";

// A float list: its count, then the values; a loaded count is checked first.
bool SkiPathFloats(oxStreamIO& stream, cbSerializeTag& tag, oxVector<f32>& values)
{
    u32 count = (u32)values.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // The count is checked at 4 bytes a value before the list is sized, so a damaged count is
        // refused instead of driving the allocation.
        if (!srsCountFits(tag, stream, count, 4, "ski path chunk : floats", kSkiPathModule))
            return false;
        values.assign(count, 0.0f);
    }
    for (f32& value : values)
        if (stream.SerializeF32(value) != 1)
            return false;
    return true;
}

// A loaded value that is no number reads as 0.
void SkiPathFinite(f32& value)
{
    // The test also catches infinities, which would otherwise carry on into distances and scores.
    if (!std::isfinite(value))
        value = 0.0f;
}
} // namespace

bool pesSkiGaugeStep::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (!SkiPathFloats(stream, tag, m_vfGauges))
        return false;
    if (stream.IsLoading())
    {
        // Distance, NormaliseSteps and the score index the gauges without a check, so the length
        // is fixed here: a saved list of four gains two zeros, and one of eight loses its last
        // two.
        m_vfGauges.resize(E_GAUGE_COUNT, 0.0f);
        for (f32& gauge : m_vfGauges)
            SkiPathFinite(gauge);
    }
    if (version >= 1 && stream.SerializeU32(m_uSegment) != 1)
        return false;
    if (version >= 2 && stream.SerializeF32(m_fMoneyPercent) != 1)
        return false;
    if (stream.IsLoading())
        SkiPathFinite(m_fMoneyPercent);
    return true;
}

// Segment and money do not count. Gauge differences of 5, -4 and 2 add up to 11, just under the
// simplify threshold of 12, even between steps of different segments.
f32 pesSkiGaugeStep::Distance(const pesSkiGaugeStep& other) const
{
    f32 sum = 0.0f;
    for (u32 i = 0; i < E_GAUGE_COUNT; ++i)
        sum += std::fabs(m_vfGauges[i] - other.m_vfGauges[i]);
    return sum;
}

const char* pesSkiPathContext::GetMakerName() const { return pesGemSkiManager::s_szInstanceName; }

// The money, the initial money, the richness id and the hour keep their values, so a reused
// context needs them set separately.
void pesSkiPathContext::Init(pesSkierProfile* profile)
{
    m_uCurrentSegment = 0;
    m_pProfile = profile;
    // One zero step, kept in the first step's room: an evaluation starts each walk here.
    m_vSteps.resize(1);
    pesSkiGaugeStep& first = m_vSteps.front();
    first.m_vfGauges.assign(pesSkiGaugeStep::E_GAUGE_COUNT, 0.0f);
    first.m_uSegment = 0;
    first.m_fMoneyPercent = 0.0f;
}

void pesSkiPathContext::AddStep(const pesSkiGaugeStep& step)
{
    m_vSteps.push_back(step);
    m_vSteps.back().m_uSegment = m_uCurrentSegment;
}

// Takes over the gauge list of the passed step, which the caller must refill before using that
// step again.
void pesSkiPathContext::AddStep(pesSkiGaugeStep&& step)
{
    m_vSteps.push_back(std::move(step));
    m_vSteps.back().m_uSegment = m_uCurrentSegment;
}

void pesSkiPathContext::SimplifySteps()
{
    const u32 count = (u32)m_vSteps.size();
    if (count < 3)
        return;
    // Kept steps move down in place: [0, kept) holds them.
    u32 kept = 1;
    // Each step is compared with the last kept one, not with its neighbour, so a slow drift is
    // still recorded. With Fun at 0, 8, 16 and 20 and the other gauges equal, 8 is dropped, 16 is
    // kept, and 20 stays as the last step although it is only 4 away. The negated comparison also
    // keeps a step whose distance is not a number.
    for (u32 i = 1; i + 1 < count; ++i)
        if (!(m_vSteps[i].Distance(m_vSteps[kept - 1]) < E_SIMPLIFY_THRESHOLD))
        {
            // A step already in its place is skipped, as moving a vector onto itself could lose
            // its contents.
            if (kept != i)
                m_vSteps[kept] = std::move(m_vSteps[i]);
            ++kept;
        }
    if (kept != count - 1)
        m_vSteps[kept] = std::move(m_vSteps[count - 1]);
    // Cuts off the tail, whose steps were dropped or moved down.
    m_vSteps.resize(kept + 1);
}

void pesSkiPathContext::NormaliseSteps(const pesSkierProfile* profile)
{
    // The gauges are overwritten in place, so this must run once per step: without a profile an
    // Energy of 30 becomes 70, and a second pass would turn it back into 30.
    const P2f fun = profile ? profile->m_vFunRange : P2f(0.0f, 100.0f);
    const P2f whole(0.0f, 100.0f);
    for (pesSkiGaugeStep& step : m_vSteps)
    {
        oxVector<f32>& g = step.m_vfGauges;
        g[stoETouristGauge_Fun] = pesGemVisitParams::PercentInRange(g[stoETouristGauge_Fun], fun);
        g[stoETouristGauge_Energy] = 100.0f - pesGemVisitParams::PercentInRange(g[stoETouristGauge_Energy], fun);
        g[stoETouristGauge_Security] = 100.0f - pesGemVisitParams::PercentInRange(g[stoETouristGauge_Security], fun);
        for (u32 gauge :
             {(u32)stoETouristGauge_WC, (u32)stoETouristGauge_TemperatureComfort, (u32)stoETouristGauge_Satiety})
            g[gauge] = 100.0f - pesGemVisitParams::PercentInRange(g[gauge], whole);
    }
}

// With 50 left of 200 the result is 25.
f32 pesSkiPathContext::GetMoneyPercent() const
{
    // A tourist who came without money has spent none of it.
    return m_fInitialMoney != 0.0f ? m_fMoney / m_fInitialMoney * 100.0f : 0.0f;
}

mgColor pesSkiPathContext::GetColor() const
{
    return m_pProfile ? m_pProfile->m_DebugColor : mgColor(128, 128, 0, 255);
}

void pesSkiPathContext::FillLua(lua_State* state, s32 tableIndex) const
{
    if (!state)
        return;
    // The gauges go out as stored, so they are percentages only once NormaliseSteps has run. Money
    // comes from the context's current amounts, not from the step's recorded percentage.
    const pesSkiGaugeStep& last = GetLastStep();
    const struct
    {
        const char* m_szKey;
        u32 m_uGauge;
    } keys[] = {{"Fun", stoETouristGauge_Fun},
                {"Energy", stoETouristGauge_Energy},
                {"Security", stoETouristGauge_Security},
                {"Toilets", stoETouristGauge_WC},
                {"Heat", stoETouristGauge_TemperatureComfort},
                {"Hungry", stoETouristGauge_Satiety}};
    for (const auto& key : keys)
        scHistoSetInteger(state, tableIndex, key.m_szKey, gtLuaToS32(last.m_vfGauges[key.m_uGauge]));
    scHistoSetInteger(state, tableIndex, "Money", gtLuaToS32(GetMoneyPercent()));
}

bool pesSkiPathContext::SerializeSteps(oxStreamIO& stream, cbSerializeTag& tag)
{
    u32 count = (u32)m_vSteps.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // The smallest step chunk holds at least its header and a gauge count.
        if (!srsCountFits(tag, stream, count, 8, "pesSkiPathContext::Serialize : steps", kSkiPathModule))
            return false;
        // Starting from fresh steps makes the segment and money percent read as 0 when an older
        // step chunk lacks them.
        m_vSteps.assign(count, pesSkiGaugeStep());
    }
    for (pesSkiGaugeStep& step : m_vSteps)
        if (!step.Serialize(stream))
        {
            OX_ERROR(kSkiPathModule, "%s : a damaged step", kContextChunk);
            return false;
        }
    return true;
}

bool pesSkiPathContext::Serialize(oxStreamIO& stream, cbSave&)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    {
        // The inner scope ends the base tag before the name is handled, so the name belongs to the
        // outer chunk.
        cbSerializeTag base(stream, E_BASE_CHUNK_VERSION);
        if (!base.IsValid())
            return false;
    }
    // The profile is saved by name, as its pointer means nothing in a later run; no profile is
    // saved as an empty name.
    oxFixedString name = m_pProfile ? m_pProfile->GetName() : oxFixedString();
    if (!name.Serialize(stream))
        return false;
    if (loading)
    {
        const pesGemSkiParams* params = pesGemSkiParams::s_FindInstance();
        // A profile that can't be found does not fail the load: the path goes on without one, and
        // GetColor and NormaliseSteps fall back to their defaults.
        m_pProfile = params && !name.IsEmpty() ? params->FindSkierProfile(name) : nullptr;
        if (!m_pProfile && !name.IsEmpty())
            OX_WARNING(kSkiPathModule, "%s : no skier profile <%s>, the path keeps none", kContextChunk, name.c_str());
    }
    bool ok = true;
    if (version == 0)
    {
        // A version 0 chunk passes through this block and the next: 16 bytes, then a float list,
        // both dropped, which leaves a single zero step.
        if (!loading || !srsCountFits(tag, stream, 16, 1, "pesSkiPathContext::Serialize : old bytes", kSkiPathModule))
            return false;
        u8 dropped[16];
        ok = stream.Serialize(dropped, 1, 16) == 16;
    }
    if (ok && version < 2)
    {
        oxVector<f32> dropped;
        ok = SkiPathFloats(stream, tag, dropped);
        if (ok && loading)
            m_vSteps.assign(1, pesSkiGaugeStep());
    }
    if (ok && version >= 2)
        ok = SerializeSteps(stream, tag);
    // A field newer than the loaded chunk keeps the value it had before. The money left, the hour
    // and the current segment are not in the chunk at all.
    if (ok && version >= 3)
    {
        ok = stream.SerializeF32(m_fInitialMoney) == 1;
        if (loading)
            SkiPathFinite(m_fInitialMoney);
    }
    if (ok && version >= 4)
        ok = stream.SerializeU32(m_uRichnessId) == 1;
    // A stored count of 0 is therefore accepted and gives one zero step.
    if (loading && m_vSteps.empty())
        m_vSteps.assign(1, pesSkiGaugeStep()); // never empty: the last step is always there
    if (!ok)
        OX_ERROR(kSkiPathModule, "%s : the chunk of version %u is damaged", kContextChunk, (u32)version);
    return ok;
}

f32 pesSkiStepScore(const pesSkiGaugeStep& step, const pesGemVisitParams& params)
{
    f32 sum = 0.0f;
    for (u32 i = 0; i < pesSkiGaugeStep::E_GAUGE_COUNT; ++i)
        sum += step.m_vfGauges[i] * params.m_oSatisfaction[i];
    // Gauges of 80 and 40 with weights 3 and 1, the rest 0 and a total of 4, give 280 / 4 = 70. A
    // total of 0 skips the division, so the plain weighted sum goes into the percent step.
    const f32 total = params.m_fSatisfactionTotal;
    if (total != 0.0f)
        sum /= total;
    return pesGemVisitParams::PercentInRange(sum, P2f(0.0f, 100.0f));
}
