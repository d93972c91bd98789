/*
 * A constexpr table declares the library setting, and amaApplyLightFXSettings reads it and passes
 * it on; null settings skip the read, but the loader is still called.
 */
#include "amaLightFX.h"

#include "LightFX.h"
#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "oxString.h"

namespace
{
constexpr cbSettingDecl kLightFXSettings[] = {
    cbSettingDecl::String("LightFX/Library", ""),
};
} // namespace

cbSettingTable amaGetLightFXSettings() { return cbMakeSettingTable(kLightFXSettings); }

bool amaApplyLightFXSettings(cbGlobalSettings* settings)
{
    oxString path;
    if (settings)
        settings->Read(cbDeclared(kLightFXSettings, "LightFX/Library"), path);
    return lfxSetLibraryPath(path.c_str());
}
