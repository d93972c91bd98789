#pragma once
// How much traffic of which kind the tracks carry and which actors fill them. The sampler
// holds the global capacity, sampling and autofill factors, one triple of the same three per
// traffic kind, and the sampling layers read from "data/config/sampler.cfg": each names a
// simulation data layer, its weight, its type (citizens, services, a share of the citizens,
// gem districts) and, per kind, the actor query a sample of it spawns. A track binding's
// sample set (lsnTraficSampling) weighs those layers along its transport line and draws
// samples from them.
#include <vector>

#include "clSingleton.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"
#include "strTrackTypes.h"

class mpBasePropertySet;
class oxRepeatedReport;
class oxXMLElement;
class stCoTransportLine;

// The four types a sampling layer takes, by the "type" attribute's text.
enum lsnETraficLayerType : s32
{
    lsnETraficLayerType_POP = 0,
    lsnETraficLayerType_SERVICES = 1,
    lsnETraficLayerType_PLUS = 2,
    lsnETraficLayerType_GEM = 3,
};

// One entry of the sampler's layer list.
struct lsnTraficSamplingLayer
{
    oxFixedString m_fsName;
    f32 m_fMultiplier = 0.0f;
    // Per traffic kind, the actor query of a sample of this layer (empty: none).
    oxFixedString m_afsQueries[stETrafficBehaviour_COUNT];
    s32 m_iType = lsnETraficLayerType_POP;
};

// The capacity, sampling and autofill of one traffic kind.
struct lsnTraficBehaviourTriple
{
    f32 m_fCapacity = 1.0f;
    f32 m_fSampling = 0.1f;
    f32 m_fAutofill = 1.0f;
};

// One triple per traffic kind, each (1.0, 0.1, 1.0) when made.
struct lsnTraficBehaviourSettings
{
    std::vector<lsnTraficBehaviourTriple> m_vTriples = std::vector<lsnTraficBehaviourTriple>(stETrafficBehaviour_COUNT);
};

class lsnTraficSampler : public clSingleton<lsnTraficSampler>
{
public:
    static constexpr const char* s_szConfigFile = "data/config/sampler.cfg";
    // Layers past this count are refused.
    static constexpr u32 s_uMaxLayers = 64;
    static constexpr u32 s_uLayerRoom = 8;

    lsnTraficSampler();
    ~lsnTraficSampler() override;

    static lsnTraficSampler* s_GetInstance() { return clSingleton<lsnTraficSampler>::s_GetInstance(); }

    // The layer list (room for 8) and the behaviour settings, then the step.
    bool Init() override;
    // The configuration read (every triple first set back to (1.0, 0.1, 1.0)), the render
    // quality settings registered, the four per-kind factors set to 1.0, then the step; true
    // even without a file.
    bool Start() override;
    // The layers dropped, the render quality settings taken back, then the step.
    bool Shutdown() override;
    // The settings and the list deleted, then the step.
    bool Destroy() override;

    // Per-kind factor x the kind's triple x the global factor. A kind of 4 or more is reported
    // ("corruption.") and answers 0.
    f32 GetCapacity(stETrafficBehaviour kind) const;
    f32 GetSampling(stETrafficBehaviour kind) const;
    f32 GetPercentageSampling() const { return m_fPercentageSampling; }
    f32 GetPercentageCitizen() const { return m_fPercentageCitizen; }

    // A culture name moved one step along the "Demography" layer's sub-layers: with a unit draw
    // x below casting down the previous one, below casting down + casting up the next one, else
    // unchanged; unchanged at either end, for an empty name, without that layer and without a live
    // random generator.
    void ApplyCasting(oxString& culture) const;

    // The live layer's sampling properties bound to the members, and the global factors as
    // "Live/Settings/Capacity", "Live/Settings/Sampling" and "Live/Settings/Autofill". A set
    // that holds no tree of its own is refused (nothing registered).
    void RegisterProperties(mpBasePropertySet* settings);
    // Takes back the subtrees RegisterProperties made.
    void UnregisterProperties(mpBasePropertySet* settings);

    // Reads the configuration document's "sampler/t" root into the triples, the percentages
    // and the layer list (Start's step, also for tests). A null document changes nothing.
    void ReadConfiguration(const oxXMLElement* document);

    f32 m_fCapacity = 1.0f;
    f32 m_fSampling = 1.0f;
    f32 m_fAutofill = 1.0f;

    // Null outside Init..Destroy.
    const std::vector<lsnTraficSamplingLayer>* GetLayers() const { return m_pLayers; }
    const lsnTraficBehaviourSettings* GetBehaviourSettings() const { return m_pBehaviourSettings; }
    f32 GetCastingUp() const { return m_fCastingUp; }
    f32 GetCastingDown() const { return m_fCastingDown; }
    f32 GetBehaviourFactor(stETrafficBehaviour kind) const
    {
        return (u32)kind < stETrafficBehaviour_COUNT ? m_afBehaviourFactor[kind] : 0.0f;
    }

private:
    // Refusals past the last layer and drops of bad layers are each logged once per reading,
    // with the count of the others.
    void ReadLayer(const oxXMLElement& element, u32 index, oxRepeatedReport& refused, oxRepeatedReport& dropped);
    void RegisterRenderSettings();
    void UnregisterRenderSettings();

    std::vector<lsnTraficSamplingLayer>* m_pLayers = nullptr;
    lsnTraficBehaviourSettings* m_pBehaviourSettings = nullptr;
    f32 m_fPercentageSampling = 0.1f;
    f32 m_fCastingUp = 0.1f;
    f32 m_fCastingDown = 0.1f;
    // The configuration sets it; 0.5 until then.
    f32 m_fPercentageCitizen = 0.5f;
    f32 m_afBehaviourFactor[stETrafficBehaviour_COUNT] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bRenderSettingsRegistered = false;
};
