/*
 * Turns one setting into a back-end name, asks the Direct3D layer to select it and remembers the
 * answer for later queries.
 */
#include "amaRenderBackend.h"

#include <strings.h>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "oxLog.h"
#include "oxString.h"
#include "tfD3D11Gl.h"

namespace
{
constexpr cbSettingDecl kRenderBackendSettings[] = {
    cbSettingDecl::String("Render/Backend", "gl"),
};
constexpr const char* kBackendSetting = cbDeclared(kRenderBackendSettings, "Render/Backend").m_szPath;

// The back end in use since the last selection (the stand-in answers a string of its own).
const char* g_szBackendInUse = nullptr;
} // namespace

cbSettingTable amaGetRenderBackendSettings() { return cbMakeSettingTable(kRenderBackendSettings); }

const char* amaParseRenderBackend(const char* value)
{
    // The null test has to come first, as strcasecmp must not be given a null pointer.
    if (!value || !*value || strcasecmp(value, "gl") == 0)
        return "gl";
    if (strcasecmp(value, "null") == 0)
        return "null";
    OX_ERROR("APPLI", "Setting \"%s\" has the unknown value <%s> (gl or null): the null back end is used",
             kBackendSetting, value);
    return "null";
}

const char* amaSelectRenderBackend(cbGlobalSettings* settings)
{
    // Stays empty without settings, which the parser turns into "gl".
    oxString value;
    if (settings)
        settings->Read(cbDeclared(kRenderBackendSettings, "Render/Backend"), value);
    // Stores the answer instead of the request, because the two can differ.
    g_szBackendInUse = tfD3D11SelectBackend(amaParseRenderBackend(value.c_str()));
    return g_szBackendInUse;
}

const char* amaGetRenderBackend() { return g_szBackendInUse ? g_szBackendInUse : "null"; }
