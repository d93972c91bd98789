/*
 * Builds file paths from landscape and material names, and takes a landscape path back to its
 * name. Both path functions go through ConfinedPath, which checks the name before joining folder,
 * name and extension, so a caller has to treat an empty result as a refusal.
 */
#include "lndPaths.h"

#include <string>

#include <strings.h>

#include "oxLog.h"
#include "oxPath.h"

namespace
{
const char k_LandscapeFolder[] = "Data/Gfx/Landscape/";
const char k_MaterialFolder[] = "Materials/";
const char k_LandscapeExtension[] = ".land";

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
    return ConfinedPath(lndGetLandscapeFolder(), name, k_LandscapeExtension, "landscape");
}

oxString lndGetLandscapeName(const oxString& file)
{
    const std::string text(file.c_str());
    // Less 1 for the terminating zero: 19 and 5 characters.
    const size_t folder = sizeof(k_LandscapeFolder) - 1, extension = sizeof(k_LandscapeExtension) - 1;
    // The length test comes first, as it keeps the extension's pointer inside the text. It also
    // demands at least one character of name. "Data/Gfx/Landscape/Island.land" has 30 characters,
    // which leaves the 6 of "Island".
    if (text.size() <= folder + extension || strncasecmp(text.c_str(), k_LandscapeFolder, folder) != 0 ||
        strcasecmp(text.c_str() + text.size() - extension, k_LandscapeExtension) != 0)
        return file;
    return oxString(text.substr(folder, text.size() - folder - extension).c_str());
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
