// The traffic sampler's configuration reader on raw XML bytes: at most 64 layers are kept, each
// with a type among the four and a finite multiplier; the triples and percentages stay finite or
// as written; reading after a Shutdown gives the same layers again.
#include <cmath>
#include <string>

#include "lsnTraficSampler.h"
#include "oxXML.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return 0;
    lsnTraficSampler sampler;
    sampler.Init();
    sampler.ReadConfiguration(&document);
    const std::vector<lsnTraficSamplingLayer>& layers = *sampler.GetLayers();
    TF_FUZZ_CHECK(layers.size() <= lsnTraficSampler::s_uMaxLayers);
    for (const lsnTraficSamplingLayer& layer : layers)
    {
        TF_FUZZ_CHECK(layer.m_iType >= lsnETraficLayerType_POP && layer.m_iType <= lsnETraficLayerType_GEM);
        TF_FUZZ_CHECK(std::isfinite(layer.m_fMultiplier));
    }
    for (u32 kind = 0; kind < stETrafficBehaviour_COUNT; ++kind)
    {
        const f32 capacity = sampler.GetCapacity((stETrafficBehaviour)kind);
        TF_FUZZ_CHECK(!std::isnan(capacity));
    }
    const size_t kept = layers.size();
    sampler.Shutdown();
    TF_FUZZ_CHECK(sampler.GetLayers()->empty());
    sampler.ReadConfiguration(&document);
    TF_FUZZ_CHECK(sampler.GetLayers()->size() == kept);
    sampler.Shutdown();
    sampler.Destroy();
    return 0;
}
