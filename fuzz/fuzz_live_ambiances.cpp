// The ambiance file reader on raw XML bytes: whatever is kept has all its values, finite
// numbers, and a kind among the four behaviour kinds; the lists hold exactly the kept entries,
// never more than the elements under "ambiances"; reading twice appends the same entries again.
#include <cmath>
#include <string>

#include "lmdAmbianceManager.h"
#include "oxXML.h"
#include "tfFuzzSupport.h"

namespace
{
size_t Total(const lmdAmbianceLists& lists)
{
    size_t total = lists.m_vLayers.size();
    for (u32 kind = 0; kind < lmdTRAFFIC_KINDS; ++kind)
        total += lists.m_vTrafficAmbiances[kind].size() + lists.m_vTrafficSounds[kind].size();
    return total;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return 0;
    lmdAmbianceLists lists;
    const u32 kept = lmdReadAmbiances(&document, lists);
    TF_FUZZ_CHECK(kept == Total(lists));
    const oxXMLElement* root = document.FindPath("ambiances");
    TF_FUZZ_CHECK(root || kept == 0);
    if (root)
        TF_FUZZ_CHECK(kept <= root->GetChildCount());
    for (const lmdLayerAmbiance& entry : lists.m_vLayers)
        TF_FUZZ_CHECK(std::isfinite(entry.m_fThreshold) && std::isfinite(entry.m_fMultiplier) &&
                      std::isfinite(entry.m_fSoundHeight));
    for (u32 kind = 0; kind < lmdTRAFFIC_KINDS; ++kind)
        for (const lmdTrafficAmbiance& entry : lists.m_vTrafficAmbiances[kind])
            TF_FUZZ_CHECK(std::isfinite(entry.m_fThresholdMin) && std::isfinite(entry.m_fThresholdMax) &&
                          std::isfinite(entry.m_fSoundHeight));
    TF_FUZZ_CHECK(lmdReadAmbiances(&document, lists) == kept);
    TF_FUZZ_CHECK(Total(lists) == 2u * kept);
    return 0;
}
