// Layout files: the input is the bytes of a layout file, loaded into a definition
// by a fresh layout manager whose entry templates come from the editor class files.
// What loads is instantiated (sub-layouts expanded), saved, and the saved file loads
// again with the same entries.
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
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"
#include "tfFuzzSupport.h"
#include "tfFuzzTags.h"

namespace
{
// The class files of the kinds the manager makes, written where the reader looks.
void WriteClassFiles()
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

struct LayoutWorld
{
    // The class files are read once, here: what the kept world allocates is no leak.
    LayoutWorld()
    {
        WriteClassFiles();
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

std::string Saved(sltLayoutDefinition& definition)
{
    oxXML document;
    definition.Serialize(&document, true);
    oxString text;
    document.WriteToString(text, true, oxEXMLOutput_UTF8);
    return text.c_str();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfFuzzTagTree();
    // Kept for the whole run (and reachable, so no leak is reported for it).
    static LayoutWorld* s_pWorld = new LayoutWorld();
    TF_FUZZ_CHECK(s_pWorld->classes.m_pEntities != nullptr);
    sltLayoutManager layouts;
    layouts.Init();
    oxXML document;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!document.Parse(text.c_str()))
        return 0;
    sltLayoutDefinition* definition = layouts.GetLayout(&document, "data/fuzz/input.layout");
    if (!definition)
        return 0;
    const size_t entries = definition->GetEntries().size();
    {
        sltLayoutInstance instance;
        TF_FUZZ_CHECK(instance.Instantiate(nullptr, definition));
        TF_FUZZ_CHECK(instance.GetBindings().size() >= entries);
        for (sltLayoutEntryBinding* binding : instance.GetBindings())
            TF_FUZZ_CHECK(binding && binding->GetEntry());
    }
    const std::string saved = Saved(*definition);
    oxXML again;
    TF_FUZZ_CHECK(again.Parse(saved.c_str()));
    sltLayoutDefinition* reread = layouts.GetLayout(&again, "data/fuzz/again.layout");
    TF_FUZZ_CHECK(reread != nullptr);
    TF_FUZZ_CHECK(reread->GetEntries().size() == entries);
    layouts.Exit();
    return 0;
}
