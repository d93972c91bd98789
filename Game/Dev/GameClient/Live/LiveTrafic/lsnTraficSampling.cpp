/*
 * Turns the sampler's layers into weights along one transport line and draws layers at random in
 * proportion to them. A set is created while the sampler exists, then Compute fills the sample
 * values and sums, and both pick methods read them through Walk; before the first Compute the
 * total is 0 and they answer null. Compute can be run again, since it rebuilds each value and sum
 * from zero.
 */
#include "lsnTraficSampling.h"

#include <cmath>

#include "lmdLiveRandom.h"
#include "lsnTraficSampler.h"
#include "oxLog.h"
#include "slaLayerManager.h"
#include "stCoTransportLine.h"

namespace
{
constexpr const char* kSamplingModule = "LIVE";

// A draw of x with the live random generator; 0 without one.
f32 Draw(f32 x) { return lmdLiveRandom::s_HasInstance() ? lmdLiveRandom::s_GetInstance()->RandomFloat(x) : 0.0f; }
} // namespace

lsnTraficSampling* lsnTraficSampling::s_CreateSampling()
{
    if (!lsnTraficSampler::s_HasInstance())
        return nullptr;
    auto* sampling = new lsnTraficSampling();
    if (const std::vector<lsnTraficSamplingLayer>* layers = lsnTraficSampler::s_GetInstance()->GetLayers())
    {
        sampling->m_vSamples.reserve(layers->size());
        // Each sample points at an element of the sampler's own vector, so the set must not be
        // used after that vector is changed or freed.
        for (const lsnTraficSamplingLayer& layer : *layers)
            sampling->m_vSamples.push_back(lsnTraficSample{&layer, 0.0f});
    }
    return sampling;
}

void lsnTraficSampling::s_DestroySampling(lsnTraficSampling* sampling)
{
    if (!sampling)
        return;
    sampling->m_vSamples.clear();
    delete sampling;
}

f32 lsnTraficSampling::ComputeSample(lsnTraficSample& sample, stCoTransportLine& line)
{
    // Cleared first, so that the early returns leave 0 and not the value of an earlier line.
    sample.m_fValue = 0.0f;
    OX_ASSERT_TEXT(sample.m_pReferenceSample != nullptr, kSamplingModule, "( NULL != m_pReferenceSample )",
                   "[lsnTraficSampling] corruption.");
    if (!sample.m_pReferenceSample)
        return 0.0f;
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    slaLayerBase* layer = layers ? layers->FindLayer(sample.m_pReferenceSample->m_fsName) : nullptr;
    if (!layer)
        return 0.0f;
    f32 sum = 0.0f;
    const u32 sections = line.GetSectionCount();
    for (u32 section = 0; section < sections; ++section)
        sum += layer->GetLineSectionValue(&line, section);
    sample.m_fValue = sum * sample.m_pReferenceSample->m_fMultiplier;
    return sample.m_fValue;
}

bool lsnTraficSampling::Compute(stCoTransportLine* line)
{
    // Leaves before any reset: a null line keeps the previous results.
    if (!line)
        return false;
    m_fTotal = 0.0f;
    m_fGem = 0.0f;
    m_fPopulation = 0.0f;
    for (lsnTraficSample& sample : m_vSamples)
    {
        // A sample without a layer gets -1 and still goes to ComputeSample, which reports it and
        // adds 0.
        const s32 type = sample.m_pReferenceSample ? sample.m_pReferenceSample->m_iType : -1;
        if (type == lsnETraficLayerType_PLUS)
            continue;
        const f32 value = ComputeSample(sample, *line);
        if (type == lsnETraficLayerType_POP)
            m_fPopulation += value;
        else if (type == lsnETraficLayerType_GEM)
            m_fGem += value;
        m_fTotal += value;
    }
    // A second pass, because a "plus" layer may stand before a "pop" one in the list and needs the
    // full population. With population 10 and multiplier 0.5 it adds 5 to the total, while the
    // population stays 10.
    f32 plus = 0.0f;
    for (lsnTraficSample& sample : m_vSamples)
        if (sample.m_pReferenceSample && sample.m_pReferenceSample->m_iType == lsnETraficLayerType_PLUS)
        {
            sample.m_fValue = sample.m_pReferenceSample->m_fMultiplier * m_fPopulation;
            plus += sample.m_fValue;
        }
    m_fTotal += plus;
    for (f32& share : m_afShares)
        share = 0.25f;
    return true;
}

const lsnTraficSample* lsnTraficSampling::Walk(f32 r, s32 citizens) const
{
    for (const lsnTraficSample& sample : m_vSamples)
    {
        const bool pop = sample.m_pReferenceSample && sample.m_pReferenceSample->m_iType == lsnETraficLayerType_POP;
        // A negative argument walks every sample, 1 only the "pop" ones, 0 only the others.
        if (citizens >= 0 && pop != (citizens == 1))
            continue;
        // Strictly greater, so a sample of value 0 is never picked. With values 2, 0, 3 and r = 2,
        // the first two are passed and the third is returned.
        if (sample.m_fValue > r)
            return &sample;
        r -= sample.m_fValue;
    }
    return nullptr;
}

const lsnTraficSample* lsnTraficSampling::PickSample() const
{
    if (std::ceil(m_fTotal) == 0.0f)
        return nullptr;
    return Walk(Draw(m_fTotal), -1);
}

const lsnTraficSample* lsnTraficSampling::PickSampleByCitizenShare() const
{
    if (std::ceil(m_fTotal) == 0.0f)
        return nullptr;
    const f32 citizen =
        lsnTraficSampler::s_HasInstance() ? lsnTraficSampler::s_GetInstance()->GetPercentageCitizen() : 0.0f;
    // Without a generator the draw is 0, so any positive percentage takes the citizen branch.
    if (Draw(1.0f) < citizen)
    {
        if (!(m_fPopulation > 0.0f))
            return nullptr;
        return Walk(Draw(m_fPopulation), 1);
    }
    return Walk(Draw(m_fTotal - m_fPopulation), 0);
}

f32 lsnTraficSampling::GetShare(stETrafficBehaviour kind) const
{
    // The unsigned cast turns a negative kind into a large number, so one comparison covers both
    // ends.
    const bool valid = (u32)kind < stETrafficBehaviour_COUNT;
    OX_ASSERT_TEXT(valid, kSamplingModule, "( _eBehaviour < stETrafficBehaviour_COUNT )",
                   "[lsnTraficSampling] index out of bounds.");
    return valid ? m_afShares[kind] : 0.0f;
}
