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

// The conversion applied to a fresh copy of the sample in a fresh entity world
// (a conversion may name prototypes that do not exist, and the entity manager
// keeps the names it failed to read).
void Convert(oxXML& conversion)
{
    sltLayoutManager layouts;
    layouts.Init();
    {
        sltEditorClassWorld classes;
        MakeFurniturePrototypes(classes.m_pEntities.get());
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
}

// Kept for the whole run: interned names, the registries and the class property
// sets, made once by a first conversion that uses every converter and entry kind.
struct ConversionRun
{
    ConversionRun()
    {
        tfFuzzWriteClassFiles();
        __lsan::ScopedDisabler kept;
        oxXML conversion;
        if (conversion.Parse("<LayoutConversion><Action>MOVEREPLACE<Type>FURNITURE</Type><From>#fuzz_a</From>"
                             "<To>#fuzz_b</To><Move>1</Move><Scale>1</Scale><Filter>ONLYEXTERN</Filter></Action>"
                             "<Action>MOVEREPLACE<Type>LINEAR</Type><To>m</To></Action>"
                             "<Action>DELETE<Type>TREE</Type><From>#none</From></Action></LayoutConversion>"))
            Convert(conversion);
        for (s32 type = 0; type < (s32)sltELayoutEntryType_COUNT; ++type)
        {
            sltLayoutManager layouts;
            layouts.Init();
            sltEditorClassWorld classes;
            sltLayoutEntry read((sltELayoutEntryType)type);
            layouts.GetTemplateEntry(read);
        }
    }
    ceTestStringTable strings;
    cmRegistrySet registry;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfFuzzTagTree();
    static ConversionRun* s_pRun = new ConversionRun();
    TF_FUZZ_CHECK(s_pRun != nullptr);
    oxXML conversion;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (conversion.Parse(text.c_str()))
        Convert(conversion);
    return 0;
}
