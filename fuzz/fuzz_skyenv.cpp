// The sky's cube-map environments: the input's lines taken as the entries of a listing of
// "Data/Gfx/Sky/Cubemaps" (loose or packed names), grouped by the sky manager. Every path kept
// stays below "Data/Gfx/Sky/" without leaving it, every environment has a name and at least one
// path, names differ without regard to case, and every index clamps into the list (or -1) with a
// name that is the environment's.
#include <cctype>
#include <string>
#include <vector>

#include "ggSkyManager.h"
#include "oxPath.h"
#include "oxStringMap.h"
#include "tfFuzzSupport.h"

namespace
{
std::string Lower(std::string text)
{
    for (char& c : text)
        c = (char)std::tolower((unsigned char)c);
    return text;
}

bool Kept(const oxString& path)
{
    if (path.IsEmpty())
        return true;
    const std::string text = path.c_str();
    return Lower(text).rfind("data/gfx/sky/", 0) == 0 && oxIsConfinedPath(std::string_view(text));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    oxStringList listing;
    std::string line;
    for (size_t i = 0; i <= size; ++i)
    {
        if (i == size || data[i] == '\n')
        {
            listing.push_back(oxString(line.c_str()));
            line.clear();
        }
        else if (data[i] != 0)
            line.push_back((char)data[i]);
    }
    oxRefPtr<ggSkyManager> sky(OX_NEW(0) ggSkyManager());
    sky->BuildEnvironments(listing);
    const u32 count = sky->GetEnvironmentCount();
    TF_FUZZ_CHECK(count <= listing.size());
    std::vector<std::string> names;
    for (u32 i = 0; i < count; ++i)
    {
        const ggSkyEnvironment* environment = sky->GetEnvironment((s32)i);
        TF_FUZZ_CHECK(environment);
        const oxString* paths[] = {&environment->m_strDay, &environment->m_strSunrise, &environment->m_strSunset,
                                   &environment->m_strNight, &environment->m_strEnvironmentFile};
        bool any = false;
        for (const oxString* path : paths)
        {
            TF_FUZZ_CHECK(Kept(*path));
            any = any || !path->IsEmpty();
        }
        TF_FUZZ_CHECK(any);
        const std::string name = Lower(environment->m_strName.c_str());
        TF_FUZZ_CHECK(!name.empty());
        for (const std::string& other : names)
            TF_FUZZ_CHECK(other != name);
        names.push_back(name);
    }
    for (s32 index = -3; index <= (s32)count + 2; ++index)
    {
        const s32 clamped = sky->ClampEnvironment(index);
        TF_FUZZ_CHECK(clamped >= -1 && clamped < (s32)count);
        const ggSkyEnvironment* environment = sky->GetEnvironment(index);
        TF_FUZZ_CHECK((clamped == -1) == (environment == nullptr));
        TF_FUZZ_CHECK(std::string(sky->GetEnvironmentName(index).c_str()) ==
                      (environment ? environment->m_strName.c_str() : ""));
    }
    return 0;
}
