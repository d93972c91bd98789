#pragma once
// Shared by the layout harnesses: the editor class files of every entry kind,
// written where the entity manager reads them, and a world kept for the whole
// run that has read them once.
#include <cctype>
#include <filesystem>
#include <sanitizer/lsan_interface.h>
#include <string>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sltEditorClassWorld.h"
#include "cmNameRegistry.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutManager.h"
#include "tfFuzzSupport.h"

// The class files of the kinds the manager makes, written where the reader looks.
inline void tfFuzzWriteClassFiles()
{
    static const char* const s_Kinds[][2] = {
        {"Dummy", "DUMMY"},
        {"Junction", "JUNCTION"},
        {"Track", "TRACK"},
        {"Plug", "PLUG"},
        {"Linear", "LINEAR"},
        {"CarpetPattern", "CARPETPATTERN"},
        {"CollisionBox", "COLLISIONBOX"},
        {"PlacementDummy", "PLACEMENTDUMMY"},
        {"Tree", "TREE"},
        {"Furniture", "FURNITURE"},
        {"SubLayout", "SUBLAYOUT"},
    };
    // Lower-case names: the entity manager asks for normalised paths.
    std::filesystem::create_directories("data/design/editor");
    for (const auto& kind : s_Kinds)
    {
        const std::string text =
            std::string("<Prototype><Entity><Type>EDITORELEMENT</Type></Entity><LayoutEntry><ID>") + kind[0] +
            "</ID><Type>" + kind[1] + "</Type></LayoutEntry></Prototype>";
        std::string path = std::string("data/design/editor/") + kind[0] + ".class";
        for (char& c : path)
            c = (char)std::tolower((unsigned char)c);
        tfFuzzWriteFile(path.c_str(), text.data(), text.size());
    }
}

struct tfFuzzLayoutWorld
{
    // The class files are read once, here: what the kept world allocates is no leak.
    tfFuzzLayoutWorld()
    {
        tfFuzzWriteClassFiles();
        __lsan::ScopedDisabler kept;
        sltLayoutManager layouts;
        layouts.Init();
        for (s32 type = 0; type < (s32)sltELayoutEntryType_COUNT; ++type)
        {
            sltLayoutEntry read((sltELayoutEntryType)type);
            layouts.GetTemplateEntry(read);
        }
    }
    ceTestStringTable strings;
    cmRegistrySet registry;
    sltEditorClassWorld classes;
};

// The definition written as a layout file.
inline std::string tfFuzzSavedLayout(sltLayoutDefinition& definition)
{
    oxXML document;
    definition.Serialize(&document, true);
    oxString text;
    document.WriteToString(text, true, oxEXMLOutput_UTF8);
    return text.c_str();
}
