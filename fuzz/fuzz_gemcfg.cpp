// The skier profiles of a gem parameter file: the input is the file's text; the
// "SkierProfiles" node of its root is read. Names are distinct and indices
// follow the list.
#include <set>
#include <string>

#include "mpPropertyManager.h"
#include "oxXML.h"
#include "pesSkierProfile.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (!mpPropertyManager::s_GetInstance())
    {
        mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
    }
    const std::string text((const char*)data, size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return 0;
    pesSkierProfileList profiles;
    profiles.Read(document.GetFirstChild(), "Data/Config/GemSki.cfg");
    std::set<std::string> names;
    for (u32 i = 0; i < profiles.GetCount(); ++i)
    {
        const pesSkierProfile* profile = profiles.Get(i);
        TF_FUZZ_CHECK(profile->GetIndex() == (s32)i);
        TF_FUZZ_CHECK(names.insert(profile->GetName().c_str()).second);
        TF_FUZZ_CHECK(profile->GetSkierLevel() >= pesESkiLevel_Green && profile->GetSkierLevel() < pesESkiLevel_COUNT);
    }
    return 0;
}
