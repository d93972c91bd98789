// Layout conversion files: the input is the bytes of a conversion file, applied to
// a fresh copy of a sample layout (trees, a linear entry, furniture of two
// prototypes, nested groups). Whatever the actions, every entry left is whole, the
// result saves, and the saved file loads again with as many entries.
#include <string>

#include "ceEntityManager.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutManager.h"
#include "tfFuzzLayouts.h"
#include "tfFuzzSupport.h"
#include "tfFuzzTags.h"

namespace
{
const char* const kSampleLayout =
    "<Layout><LayoutEntry><ID>T1</ID><Type>TREE</Type><Position>0 -4 0</Position></LayoutEntry>"
    "<LayoutEntry><ID>T2</ID><Type>TREE</Type><Position>0 4 0</Position></LayoutEntry>"
    "<LayoutEntry><ID>L</ID><Type>LINEAR</Type><Linear><Model>gfx/old.sgbin</Model></Linear></LayoutEntry>"
    "<LayoutEntry><ID>F</ID><Type>FURNITURE</Type><PrototypeFile>#fuzz_a</PrototypeFile></LayoutEntry>"
    "<LayoutEntry><ID>G</ID><Type>SUBLAYOUT</Type><SubLayout><Type>GROUP</Type></SubLayout><Layout>"
    "<LayoutEntry><ID>T3</ID><Type>TREE</Type><Position>1 1 0</Position></LayoutEntry>"
    "<LayoutEntry><ID>H</ID><Type>SUBLAYOUT</Type><SubLayout><Type>GROUP</Type></SubLayout><Layout>"
    "<LayoutEntry><ID>F2</ID><Type>FURNITURE</Type><PrototypeFile>#fuzz_b</PrototypeFile></LayoutEntry>"
    "</Layout></LayoutEntry></Layout></LayoutEntry></Layout>";

// The two furniture prototypes the sample names, made once for the run.
void MakeFurniturePrototypes(ceEntityManager* entities)
{
    for (const char* name : {"#fuzz_a", "#fuzz_b"})
    {
        oxXML document;
        const std::string text = std::string("<Prototype><Entity><Type>EDITORELEMENT</Type></Entity><LayoutEntry>"
                                             "<ID>") +
                                 name + "</ID><Type>FURNITURE</Type></LayoutEntry></Prototype>";
        if (!document.Parse(text.c_str()))
            continue;
        document.SetFileName(name);
        entities->CreatePrototypeFromXML(name, &document);
    }
}

// Entries of the definition and of its groups, each checked whole.
size_t CountWhole(sltLayoutDefinition* definition, u32 depth)
{
    TF_FUZZ_CHECK(depth < 16);
    size_t count = 0;
    for (sltLayoutEntry* entry : definition->GetEntries())
    {
        TF_FUZZ_CHECK(entry && entry->GetDefinition() == definition);
        ++count;
        if (entry->IsType(sltELayoutEntryType_SUBLAYOUT))
            if (sltLayoutDefinition* inner = static_cast<sltLayoutEntrySubLayout*>(entry)->GetDefinition(false))
                count += CountWhole(inner, depth + 1);
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfFuzzTagTree();
    // Kept for the whole run (and reachable, so no leak is reported for it).
    static tfFuzzLayoutWorld* s_pWorld = [] {
        auto* world = new tfFuzzLayoutWorld();
        __lsan::ScopedDisabler kept;
        sltLayoutManager layouts;
        layouts.Init();
        MakeFurniturePrototypes(world->classes.m_pEntities.get());
        return world;
    }();
    TF_FUZZ_CHECK(s_pWorld->classes.m_pEntities != nullptr);
    oxXML conversion;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!conversion.Parse(text.c_str()))
        return 0;
    sltLayoutManager layouts;
    layouts.Init();
    {
        oxXML sample;
        TF_FUZZ_CHECK(sample.Parse(kSampleLayout));
        sltLayoutDefinition definition;
        TF_FUZZ_CHECK(definition.Serialize(&sample, false));
        definition.ApplyConversions(&conversion);
        const size_t top = definition.GetEntries().size();
        CountWhole(&definition, 0);
        const std::string saved = tfFuzzSavedLayout(definition);
        oxXML again;
        TF_FUZZ_CHECK(again.Parse(saved.c_str()));
        sltLayoutDefinition reread;
        TF_FUZZ_CHECK(reread.Serialize(&again, false));
        TF_FUZZ_CHECK(reread.GetEntries().size() == top);
    }
    layouts.Exit();
    return 0;
}
