// The settings file's value check at start-up: the input is a settings file, whose value
// elements the start-up checks against every declared setting's type before the city starts.
// Each refusal names one value element, so a file refuses no more values than it holds
// elements; a file that does not read as XML refuses none.
#include <cstring>
#include <string>

#include "amaSettingTables.h"
#include "mpPropertyManager.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    // The enumerations the tables name read their value names through the property types.
    static const bool s_bTypes = [] {
        if (!mpPropertyManager::s_GetInstance())
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        return true;
    }();
    (void)s_bTypes;
    tfFuzzWriteFile("fuzz_settings.cfg", data, size);
    const u32 refused = amaRefuseUnreadableSettingsFile("fuzz_settings.cfg");
    size_t opened = 0;
    for (size_t i = 0; i < size; ++i)
        opened += data[i] == '<' ? 1 : 0;
    TF_FUZZ_CHECK(refused <= opened);
    return 0;
}
