// The graphics root's preloading list: every entry kept from the bytes names a PNG or a model
// by a path that stays below the data folder, a luminance mark only on a PNG, and there are
// never more entries than lines.
#include <algorithm>
#include <vector>

#include "ggPreloading.h"
#include "oxPath.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    std::vector<ggPreloadEntry> entries;
    ggParsePreloadingList(reinterpret_cast<const char*>(data), size, entries);
    const size_t lines = (size_t)std::count(data, data + size, (uint8_t)'\n') + 1;
    TF_FUZZ_CHECK(entries.size() <= lines);
    for (const ggPreloadEntry& entry : entries)
    {
        const std::string path = entry.m_sPath.c_str();
        TF_FUZZ_CHECK(oxIsConfinedPath(path));
        const size_t dot = path.find_last_of('.');
        TF_FUZZ_CHECK(dot != std::string::npos);
        std::string ext = path.substr(dot + 1);
        for (char& c : ext)
            c = (char)((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
        TF_FUZZ_CHECK(entry.m_eKind == (ext == "png" ? ggEPreloadKind_TEXTURE : ggEPreloadKind_MODEL));
        TF_FUZZ_CHECK(ext == "png" || (ext == "sgbin" && !entry.m_bLuminance));
    }
    return 0;
}
