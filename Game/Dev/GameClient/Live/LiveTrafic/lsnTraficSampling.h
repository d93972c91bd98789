#pragma once
// The sample set of one traffic track binding: one sample per sampling layer of the sampler
// (in its list order), each valued by its data layer along the binding's transport line, with
// their total, the citizens' and the gem districts' part of it, and the share of each traffic
// kind. Weighted draws pick the sample whose actor query a lane spawns. The set keeps pointers
// to the sampler's layers: it is computed and drawn from only while the sampler is started.
#include <vector>

#include "oxTypes.h"
#include "strTrackTypes.h"

class stCoTransportLine;
struct lsnTraficSamplingLayer;

struct lsnTraficSample
{
    const lsnTraficSamplingLayer* m_pReferenceSample = nullptr;
    f32 m_fValue = 0.0f;
};

class lsnTraficSampling
{
public:
    // With a sampler: a set with one sample of value 0 per layer; null without one.
    static lsnTraficSampling* s_CreateSampling();
    // The samples emptied and the set deleted; nothing for null.
    static void s_DestroySampling(lsnTraficSampling* sampling);

    // The samples valued from the line ("plus" ones last, as a share of the population), the
    // sums and the four shares (0.25 each); false for a null line.
    bool Compute(stCoTransportLine* line);
    // The first sample whose value exceeds a draw r in [0, total] (r less each value passed);
    // null when ceil(total) is 0 or none is found.
    const lsnTraficSample* PickSample() const;
    // A unit draw below the sampler's citizen percentage walks the "pop" samples with a draw in
    // [0, population] (null when population is 0); any other draw walks the others with one in
    // [0, total - population]. Null when ceil(total) is 0.
    const lsnTraficSample* PickSampleByCitizenShare() const;
    // The kind's share; a kind of 4 or more is reported ("index out of bounds.") and answers 0.
    f32 GetShare(stETrafficBehaviour kind) const;
    bool HasGem() const { return m_fGem > 0.0f; }
    f32 GetPopulatedTotal() const { return m_fPopulation > 0.0f ? m_fTotal : 0.0f; }

    f32 GetTotal() const { return m_fTotal; }
    f32 GetGem() const { return m_fGem; }
    f32 GetPopulation() const { return m_fPopulation; }
    // The three factors made with the set (1.0, 0.1, 1.0); i of 3 or more answers 0.
    f32 GetFactor(u32 i) const { return i < 3 ? m_afFactors[i] : 0.0f; }
    const std::vector<lsnTraficSample>& GetSamples() const { return m_vSamples; }
    std::vector<lsnTraficSample>& GetSamples() { return m_vSamples; }

private:
    lsnTraficSampling() = default;
    ~lsnTraficSampling() = default;
    // The sample's value along the line: the data layer's section values summed, times the
    // multiplier; a sample without a layer is reported and keeps 0.
    static f32 ComputeSample(lsnTraficSample& sample, stCoTransportLine& line);
    // The walk of a weighted draw over the samples whose "pop" type is (or is not) wanted.
    const lsnTraficSample* Walk(f32 r, s32 citizens) const;

    std::vector<lsnTraficSample> m_vSamples;
    f32 m_fTotal = 0.0f;
    f32 m_fGem = 0.0f;
    f32 m_afShares[stETrafficBehaviour_COUNT] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Set at creation and never changed by the sampler.
    f32 m_afFactors[3] = {1.0f, 0.1f, 1.0f};
    f32 m_fPopulation = 0.0f;
};
