// Layout files: the input is the bytes of a layout file, loaded into a definition
// by a fresh layout manager whose entry templates come from the editor class files.
// What loads is instantiated (sub-layouts expanded), saved, and the saved file loads
// again with the same entries.
#include <string>

#include "oxXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"
#include "tfFuzzLayouts.h"
#include "tfFuzzSupport.h"
#include "tfFuzzTags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfFuzzTagTree();
    // Kept for the whole run (and reachable, so no leak is reported for it).
    static tfFuzzLayoutWorld* s_pWorld = new tfFuzzLayoutWorld();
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
        // An expansion past the instance's budget of bindings is refused whole.
        if (instance.Instantiate(nullptr, definition))
        {
            TF_FUZZ_CHECK(instance.GetBindings().size() >= entries);
            for (sltLayoutEntryBinding* binding : instance.GetBindings())
                TF_FUZZ_CHECK(binding && binding->GetEntry());
        }
        else
            TF_FUZZ_CHECK(instance.GetBindings().empty());
    }
    const std::string saved = tfFuzzSavedLayout(*definition);
    oxXML again;
    TF_FUZZ_CHECK(again.Parse(saved.c_str()));
    sltLayoutDefinition* reread = layouts.GetLayout(&again, "data/fuzz/again.layout");
    TF_FUZZ_CHECK(reread != nullptr);
    TF_FUZZ_CHECK(reread->GetEntries().size() == entries);
    layouts.Exit();
    return 0;
}
