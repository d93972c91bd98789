#include "lndPaths.h"

#include "oxLog.h"
#include "oxPath.h"

namespace
{
const char k_LandscapeFolder[] = "Data/Gfx/Landscape/";
const char k_MaterialFolder[] = "Materials/";

oxString ConfinedPath(const oxString& folder, const oxString& name, const char* extension, const char* what)
{
    if (!oxIsConfinedPath(name.c_str()))
    {
        OX_ERROR("LANDSCAPE", "The %s name <%s> is not a relative name below %s: nothing is loaded", what, name.c_str(),
                 folder.c_str());
        return oxString();
    }
    oxString path = folder;
    path += name;
    path += extension;
    return path;
}
} // namespace

oxString lndGetLandscapeFolder() { return oxString(k_LandscapeFolder); }

oxString lndGetLandscapePath(const oxString& name)
{
    return ConfinedPath(lndGetLandscapeFolder(), name, ".land", "landscape");
}

oxString lndGetMaterialFolder()
{
    oxString folder = lndGetLandscapeFolder();
    folder += k_MaterialFolder;
    return folder;
}

oxString lndGetMaterialPath(const oxString& name)
{
    return ConfinedPath(lndGetMaterialFolder(), name, ".xml", "material");
}
