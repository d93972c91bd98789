// Advertisement list reader: the input is a list document; every kept commercial has a
// format, a positive weight and a name below its folder, and draws for names holding the
// formats pick only commercials of the list.
#include <string>

#include "mktCommercial.h"
#include "mktCommercialManager.h"
#include "oxPath.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    mktCommercialManager commercials(5u, nullptr);
    const u32 kept = commercials.LoadCommercials(text.c_str(), (u32)text.size(), "fuzz.xml");
    TF_FUZZ_CHECK(kept <= mktCommercialManager::s_uMaxCommercials);
    u32 counted = 0;
    for (const auto& [format, list] : commercials.GetFormats())
    {
        TF_FUZZ_CHECK(!list.empty());
        for (const auto& commercial : list)
        {
            ++counted;
            TF_FUZZ_CHECK(commercial->GetFormat() == format);
            TF_FUZZ_CHECK(commercial->GetWeight() > 0.0f);
            TF_FUZZ_CHECK(oxIsConfinedPath(commercial->GetFilename()));
        }
        const std::string furniture = "f_mkt_pub_" + format + ".sgbin";
        const std::string picture = commercials.ChooseCommercial(furniture.c_str());
        TF_FUZZ_CHECK(picture == furniture || oxIsConfinedPath(picture));
    }
    TF_FUZZ_CHECK(counted == kept);
    return 0;
}
