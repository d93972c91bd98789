/*
 * Reads and writes five XML files, one for each object the level-of-detail manager holds. Load,
 * save and write-missing share one loop, which builds a property tree over a single object, works
 * out the path and passes both to a step. The tree is given the addresses of the manager's own
 * variables, so reading a file sets the manager directly and writing one stores its current
 * values. A failed step is logged and does not stop the remaining files.
 */
#include "ggLodFiles.h"

#include <functional>

#include "ggLodManager.h"
#include "ggLodNodeFilter.h"
#include "ggPropertyFile.h"
#include "mpPropertySet.h"
#include "mpXMLSerializer.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxXML.h"

const char* const g_szLodSettingsFolder = "Data/Config/RenderSettings/";
// The position is the file index: it has to agree with the cases of RegisterFile, where index 4
// takes the default branch.
const char* const g_aszLodSettingsFiles[5] = {"lod_vehicle.xml", "lod_building.xml", "lod_character.xml",
                                              "lod_furniture.xml", "lod_selection_building.xml"};

namespace
{
const char* const kRootElement = "LodSettings";

// Registers file i's keys with an empty prefix into the tree.
void RegisterFile(ggLodManager& manager, u32 index, mpPropertyTree& tree)
{
    // With no prefix the four threshold files all use the same keys, "Lod/0" to "Lod/3", which is
    // why each file needs a tree of its own.
    const oxString none;
    switch (index)
    {
    case 0:
        manager.GetVehicleSettings().RegisterProperties(tree, none);
        break;
    case 1:
        manager.GetBuildingSettings().RegisterProperties(tree, none);
        break;
    case 2:
        manager.GetCharacterSettings().RegisterProperties(tree, none);
        break;
    case 3:
        manager.GetFurnitureSettings().RegisterProperties(tree, none);
        break;
    default:
        manager.GetFilter().RegisterProperties(tree, none);
        break;
    }
}

oxString PathOf(const char* folder, u32 index)
{
    oxString path(folder ? folder : g_szLodSettingsFolder);
    // "Data" and "Data/" both lead to "Data/lod_vehicle.xml". An empty folder stays empty, giving
    // a relative path, and the test also keeps the index from going below 0. A null folder means
    // the default one.
    if (!path.IsEmpty() && path.c_str()[path.GetLength() - 1] != '/')
        path += "/";
    path += g_aszLodSettingsFiles[index];
    return path;
}

bool ForEachFile(ggLodManager& manager, const char* folder,
                 const std::function<bool(mpPropertyTree&, const oxString&)>& step)
{
    bool all = true;
    for (u32 i = 0; i < 5; ++i)
    {
        mpPropertyTree tree;
        RegisterFile(manager, i, tree);
        // The step stands before the && so that it still runs after an earlier file has failed.
        all = step(tree, PathOf(folder, i)) && all;
    }
    return all;
}
} // namespace

bool ggLoadLodSettings(ggLodManager& manager, const char* folder)
{
    return ForEachFile(manager, folder, [](mpPropertyTree& tree, const oxString& path) {
        // Tested apart from the parse so that an absent file gets its own message.
        if (!oxFileFunc::FileExist(path))
        {
            OX_ERROR("GAMEGRAPHICS", "ggLoadLodSettings: <%s> is missing, the current values are kept", path.c_str());
            return false;
        }
        oxXML document;
        oxXMLElement* element = document.LoadFromFile(path.c_str()) ? document.GetFirstChild() : nullptr;
        if (!element)
        {
            OX_ERROR("GAMEGRAPHICS", "ggLoadLodSettings: <%s> does not read as XML, the current values are kept",
                     path.c_str());
            return false;
        }
        mpProperty* root = tree.EnsureRoot();
        if (!root || !mpSerializeXML(*root, element, 0, mpPropertyTree::s_GetPlaceholderInstance()))
        {
            OX_ERROR("GAMEGRAPHICS", "ggLoadLodSettings: <%s> holds values that do not read, the current ones are kept",
                     path.c_str());
            return false;
        }
        return true;
    });
}

bool ggSaveLodSettings(ggLodManager& manager, const char* folder)
{
    return ForEachFile(manager, folder, [](mpPropertyTree& tree, const oxString& path) {
        const bool written = ggWritePropertyFile(tree, path.c_str(), kRootElement);
        if (!written)
            OX_ERROR("GAMEGRAPHICS", "ggSaveLodSettings: <%s> could not be written", path.c_str());
        return written;
    });
}

bool ggWriteMissingLodSettings(ggLodManager& manager, const char* folder)
{
    return ForEachFile(manager, folder, [](mpPropertyTree& tree, const oxString& path) {
        // A present file counts as success without being opened, so a user's broken file is left
        // as it is.
        if (oxFileFunc::FileExist(path))
            return true;
        const bool written = ggWritePropertyFile(tree, path.c_str(), kRootElement);
        if (written)
            OX_INFO("GAMEGRAPHICS", "ggLoadLodSettings: <%s> was absent and is written with the defaults",
                    path.c_str());
        else
            OX_ERROR("GAMEGRAPHICS", "ggLoadLodSettings: <%s> could not be written", path.c_str());
        return written;
    });
}
