/*
 * Reduces one stretch of a metatrack to plain data, then turns that data into one new gauge step
 * of a ski path context. ReadTrack collects load, plugs, sections and line activity;
 * pesEvaluateSkiSegment works from those fields without going back to the track. Each evaluation
 * starts from the context's last step and appends its own, so segments must come in path order.
 * Money travels through the context, and the step records its percentage.
 */
#include "pesSkiPathSegment.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "pesCoSkiLine.h"
#include "pesGemSkiParams.h"
#include "pesSkiPathContext.h"
#include "pesSkierProfile.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stConnectorBase.h"
#include "stoCoTouristActivity.h"
#include "stoPsTouristActivity.h"
#include "strTrackParams.h"

namespace
{
// value += record[i] x factor for each gauge.
void SkiSegmentAdd(oxVector<f32>& gauges, const pesSkierParams& record, f32 factor)
{
    for (u32 i = 0; i < pesSkiGaugeStep::E_GAUGE_COUNT; ++i)
        gauges[i] += record[i] * factor;
}

ceEntity* SkiSegmentEntityOf(const stConnectorBase* connector) { return connector ? connector->GetEntity() : nullptr; }

f32 SkiSegmentPlaneDistance(const P3f& a, const P3f& b)
{
    const f32 dx = b.x - a.x;
    const f32 dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The line sections the metatrack spans, measured as the metatrack measures
// distances: its first and last sections from its end junctions.
void SkiSegmentSections(const smtMetaTrack& track, const pesCoSkiLine& ski, oxVector<pesSkiSegment::Section>& out)
{
    const smtMetaTrackLineSections* sections = track.GetLineSections();
    const oxVector<pesSkiSection>& levels = ski.GetSkiSections();
    if (!sections)
        return;
    P3f ends[2] = {P3f(0, 0, 0), P3f(0, 0, 0)};
    for (u32 i = 0; i < 2; ++i)
        if (const smtMetaJunction* end = track.GetEnd(i))
            end->GetPosition(ends[i]);
    const u32 first = track.GetEndSection(0);
    // Clamped to the last existing section; with no sections this gives 0 and the loop's second
    // test stops it at once.
    const u32 last =
        std::min(track.GetEndSection(1), sections->GetSectionCount() ? sections->GetSectionCount() - 1 : 0);
    f32 covered = 0.0f;
    for (u32 s = first; s <= last && s < sections->GetSectionCount(); ++s)
    {
        f32 length = sections->GetSectionLength(s);
        // The end sections may be covered only in part, so their lengths run from the junctions.
        // When both ends lie in the same section, both points are replaced and the length is the
        // plane distance between the two junctions.
        if (s == first || s == last)
        {
            P3f a, b;
            sections->GetSectionSegment(s, a, b);
            if (s == first)
                a = ends[0];
            if (s == last)
                b = ends[1];
            length = SkiSegmentPlaneDistance(a, b);
        }
        pesSkiSegment::Section entry;
        entry.m_fBegin = covered;
        entry.m_fLength = length;
        // A section beyond the ski line's level list keeps the default Green in both directions
        // but still takes up its length, so later sections keep their positions.
        if (s < levels.size())
        {
            entry.m_eForward = levels[s].m_eSkiLevel;
            entry.m_eReverse = levels[s].m_eRevertSkiLevel;
        }
        out.push_back(entry);
        covered += length;
    }
}
} // namespace

f32 pesSkiTrackLoadRatio(const smtMetaTrack& track, u16 vehicleType, bool countThis)
{
    // A first pass finds out whether some lane carries the vehicle; only then are the other lanes
    // left out.
    bool any = false;
    for (const smtMetaLane& lane : track.GetLanes())
        any = any || lane.CarriesVehicle(vehicleType);
    f32 best = 0.0f;
    for (const smtMetaLane& lane : track.GetLanes())
    {
        if (any && !lane.CarriesVehicle(vehicleType))
            continue;
        const strTrackParams* params = lane.GetParams();
        const f64 capacity = (params ? (f64)params->GetCapacity() : 0.0) * (f64)lane.GetCapacityFactor();
        // With capacity 10, lane factor 0.5 and 4 vehicles counted, countThis makes it 5 / 5 =
        // 1.0, which is exactly full.
        const u32 count = lane.GetCount() + (countThis ? 1u : 0u);
        // No usable capacity: any vehicle saturates it.
        const f32 ratio = capacity > 0.0 ? (f32)((f64)count / capacity) : (count ? FLT_MAX : 0.0f);
        best = std::max(best, ratio);
    }
    return best;
}

void pesSkiSegment::ReadTrack(smtMetaTrack* track, f32 start, f32 end, u16 vehicleType, bool countThis, u32 repeat)
{
    // Every field is set again before the null check because the caller reuses one segment.
    // Without a track, start and end remain, so the evaluation still charges the distance.
    m_fStart = start;
    m_fEnd = end;
    m_uVehicleType = vehicleType;
    m_uRepeat = repeat;
    m_fLoadRatio = 0.0f;
    m_bCarriesPlugs = false;
    m_vPlugs.clear();
    m_bSkiLine = false;
    m_vSections.clear();
    m_pLineActivity = nullptr;
    if (!track)
        return;
    m_fLoadRatio = pesSkiTrackLoadRatio(*track, vehicleType, countThis);
    // Buildings plugged along a line are the metatrack's intermediate junctions.
    m_bCarriesPlugs = track->IsLineOwned() && !track->GetIntermediates().empty();
    if (m_bCarriesPlugs)
        for (const smtMetaJunction* junction : track->GetIntermediates())
        {
            ceEntity* entity = junction ? SkiSegmentEntityOf(junction->GetOwner()) : nullptr;
            auto* activity =
                entity
                    ? dynamic_cast<stoCoTouristActivity*>(entity->GetComponent(stoCoTouristActivity::E_COMPONENT_TYPE))
                    : nullptr;
            // Junctions whose owner has no tourist activity are dropped, so m_bCarriesPlugs can be
            // true while m_vPlugs is empty.
            if (activity)
                m_vPlugs.push_back({track->GetDistanceOf(junction), activity});
        }
    // The evaluation walks this list in order, or from its end when going backward, and needs it
    // sorted. Plugs at equal distance keep the track's order.
    std::stable_sort(m_vPlugs.begin(), m_vPlugs.end(),
                     [](const Plug& a, const Plug& b) { return a.m_fPosition < b.m_fPosition; });
    ceEntity* line = track->IsLineOwned() ? SkiSegmentEntityOf(track->GetOwner()) : nullptr;
    if (!line)
        return;
    // The name is interned once: a walk asks it of every segment.
    static const oxFixedString s_SkiLineName(pesCoSkiLine::s_szPoolName);
    const ceEntityPattern* pattern = line->GetPattern();
    ceComponent* component = pattern && line->IsValid() ? pattern->GetComponentByName(line, s_SkiLineName) : nullptr;
    if (auto* ski = dynamic_cast<pesCoSkiLine*>(component))
    {
        m_bSkiLine = true;
        SkiSegmentSections(*track, *ski, m_vSections);
    }
    // Read for lines without a ski line component too, so their activity effects also count.
    if (const ceEntityPrototype* prototype = line->GetPrototype())
        m_pLineActivity = dynamic_cast<const stoPsTouristActivity*>(
            prototype->GetSection(stoPsTouristActivity::E_SECTION_TYPE, false));
}

void pesEvaluateSkiSegment(const pesSkiSegment& segment, const pesGemVisitParams& params, s32 skiVehicleType,
                           pesSkiPathContext& context)
{
    // A copy of the last step, so the gauges accumulate along the path; gauges below refers into
    // this copy.
    pesSkiGaugeStep next = context.GetLastStep();
    oxVector<f32>& gauges = next.m_vfGauges;
    // A section length that is not positive would divide by zero: nothing grows.
    const f32 inv = params.m_fSectionLength > 0.0f ? 1.0f / params.m_fSectionLength : 0.0f;
    const f32 start = segment.m_fStart;
    const f32 end = segment.m_fEnd;
    const f32 length = std::fabs(end - start);
    const bool backward = start > end;
    // A track at or below capacity counts as 1, so only crowding beyond capacity raises the energy
    // term.
    const f32 load = std::max(1.0f, segment.m_fLoadRatio);
    const pesSkierProfile* profile = context.GetProfile();
    const u32 skier = profile ? (u32)profile->GetSkierLevel() : (u32)pesESkiLevel_Green;

    f32 cursor = start;
    if (segment.m_bCarriesPlugs)
    {
        const u32 count = (u32)segment.m_vPlugs.size();
        const u32 hour = context.GetHour() < 0 ? 0xFFFFFFFFu : (u32)context.GetHour();
        for (u32 k = 0; k < count; ++k)
        {
            const pesSkiSegment::Plug& plug = segment.m_vPlugs[backward ? count - 1 - k : k];
            const f32 p = plug.m_fPosition;
            // The start is excluded and the end included in both directions, so a plug on the
            // joint of two segments is offered once: at 50 it belongs to the walk from 0 to 50,
            // not to the one from 50 to 100.
            const bool inside = backward ? (end <= p && p < start) : (start < p && p <= end);
            if (!inside || !plug.m_pActivity)
                continue;
            // The distance up to the plug is added first, so the activity sees the gauges as they
            // stand on arrival. From 0 to 100 with plugs at 30 and 70, the legs are 30 and 40, and
            // the last 30 is added after the loop.
            SkiSegmentAdd(gauges, params.m_oGaugeIncreaseBySectionLength, std::fabs(p - cursor) * inv);
            f32 money = context.GetMoney();
            if (plug.m_pActivity->TryVisit(gauges, money, context.GetRichnessId(), hour))
            {
                context.SetMoney(money);
                plug.m_pActivity->AddSatisfaction(pesSkiStepScore(next, params));
            }
            // Moves on even when the visit is refused, since the distance has already been
            // charged. Skipped plugs leave the cursor alone, so their leg falls into the next one.
            cursor = p;
        }
    }
    SkiSegmentAdd(gauges, params.m_oGaugeIncreaseBySectionLength, std::fabs(cursor - end) * inv);

    f32 fun = 0.0f;
    f32 energy = 0.0f;
    if (skiVehicleType >= 0 && segment.m_uVehicleType == (u32)skiVehicleType)
    {
        if (segment.m_bSkiLine)
        {
            const f32 low = std::min(start, end);
            const f32 high = std::max(start, end);
            for (const pesSkiSegment::Section& section : segment.m_vSections)
            {
                // Overlap of the walk with the section: a section from 40 to 70 on a walk from 50
                // to 100 gives 70 - 50 = 20.
                const f32 covered =
                    std::min(high, section.m_fBegin + section.m_fLength) - std::max(low, section.m_fBegin);
                if (!(covered > 0.0f))
                    continue;
                const u32 level = (u32)(backward ? section.m_eReverse : section.m_eForward);
                if (level >= pesGemVisitParams::E_LEVEL_COUNT)
                    continue;
                const pesSkierParams& k = params.m_aSkierLevel[skier][level];
                fun += k[stoETouristGauge_Fun] * covered * inv;
                energy += k[stoETouristGauge_Energy] * covered * inv;
                // Security goes straight into the gauges, while fun and energy are held back for
                // the damping and crowding factors below.
                gauges[stoETouristGauge_Security] += k[stoETouristGauge_Security] * covered * inv;
            }
        }
        else
        {
            // On skis but off a ski line, the whole length counts as Green and adds no security.
            const pesSkierParams& k = params.m_aSkierLevel[skier][pesESkiLevel_Green];
            fun = k[stoETouristGauge_Fun] * length * inv;
            energy = k[stoETouristGauge_Energy] * length * inv;
        }
    }
    else
    {
        // The vehicle type is the index into the records; types past the end share the default
        // one.
        const pesSkierParams& k = segment.m_uVehicleType < params.m_vVehicle.size()
                                      ? params.m_vVehicle[segment.m_uVehicleType]
                                      : params.m_oDefaultVehicle;
        fun = k[stoETouristGauge_Fun] * length * inv;
        energy = k[stoETouristGauge_Energy] * length * inv;
    }
    if (segment.m_pLineActivity)
        segment.m_pLineActivity->ApplyGauges(gauges, length * inv);
    // The first passage has repeat 0 and keeps its full fun, as exp(0) is 1; with positive damping
    // each repeat shrinks it.
    if (fun != 0.0f)
        fun *= std::exp(-params.m_fFunDamping * (f32)segment.m_uRepeat);
    // The factor is 1 up to capacity and approaches 2 with positive damping: load 2 and damping 1
    // give 2 - 0.37 = 1.63. A load of FLT_MAX therefore still yields a bounded factor. Only the
    // ride's energy is scaled, not the distance, visits or line effects.
    energy *= 2.0f - std::exp(-(load - 1.0f) * params.m_fFatigueDamping);
    gauges[stoETouristGauge_Fun] += fun;
    gauges[stoETouristGauge_Energy] += energy;
    // Taken after the visits, so what they cost shows in this step.
    next.m_fMoneyPercent = context.GetMoneyPercent();
    context.AddStep(std::move(next));
}
