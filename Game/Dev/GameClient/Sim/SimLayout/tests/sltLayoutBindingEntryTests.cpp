// Sub-layout, tree and furniture entries: their properties, the files and
// groups a sub-layout includes, the handlers that make them from paths, the
// refusal of sub-layouts that include themselves, and a saved sample.
#include <cstdlib>

#include "sltLayoutCollisionBoxInfo.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutEntryTree.h"
#include "sltLayoutFactory.h"
#include "sltLayoutFileWorld.h"
#include "sltLayoutInstance.h"

namespace
{
// The helpers build layouts as XML text, so a test can write them to a folder or hand them
// straight to an entry's reader.
class LayoutBindingSubLayout : public sltLayoutFileWorld
{
protected:
    // The caller owns the entry. The downcast relies on the manager making a
    // sltLayoutEntrySubLayout for the SUBLAYOUT type.
    std::unique_ptr<sltLayoutEntrySubLayout> NewSubLayout()
    {
        return std::unique_ptr<sltLayoutEntrySubLayout>(
            static_cast<sltLayoutEntrySubLayout*>(m_pLayouts->CreateEntry(sltELayoutEntryType_SUBLAYOUT)));
    }
    // The parts are joined without escaping, so the arguments must already be valid XML. The
    // filter type is given without its enumeration prefix, as in STRICT.
    static std::string Layout(const char* filterType, const std::string& entries)
    {
        return std::string("<Layout><FilterType>") + filterType + "</FilterType>" + entries + "</Layout>";
    }
    static std::string Dummy(const char* id, const char* tag = "")
    {
        return std::string("<LayoutEntry><ID>") + id + "</ID><Type>DUMMY</Type><Tag>" + tag + "</Tag></LayoutEntry>";
    }
};

// Follows one entry from no file name, through a file that loads on first use, to a definition
// lent from outside. The steps build on each other and cannot be reordered.
TEST_F(LayoutBindingSubLayout, FileIsLoadedOnceAndGivesTheFilterType)
{
    sltLayoutFileFolder folder;
    folder.Write("data/design/layout/porch.layout", Layout("STRICT", Dummy("A") + Dummy("B")));
    auto entry = NewSubLayout();
    EXPECT_EQ(sltELayoutEntrySubLayoutType_FILE, entry->GetSubLayoutType());
    EXPECT_EQ("", Prop(*entry, "SubLayout/Filename"));
    EXPECT_EQ(nullptr, entry->GetDefinition(false));
    EXPECT_EQ("MAXIMUM", Prop(*entry, "SubLayout/FilterType"));
    EXPECT_TRUE(SetProp(*entry, "SubLayout/FilterType", "STRICT")); // no definition: ignored
    ASSERT_TRUE(SetProp(*entry, "SubLayout/Filename", "data/design/layout/porch.layout"));
    // Setting the name loads nothing. This check has to stand before the next property read,
    // because reading FilterType is what brings the file in.
    EXPECT_FALSE(m_pLayouts->HasLayout("data/design/layout/porch.layout"));
    EXPECT_EQ("STRICT", Prop(*entry, "SubLayout/FilterType"));
    sltLayoutDefinition* loaded = entry->GetDefinition(false);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(2u, loaded->GetEntries().size());
    // Changed on disk: the loaded definition stays until a reload is asked.
    folder.Write("data/design/layout/porch.layout", Layout("ONLY_ONE", Dummy("A")));
    EXPECT_EQ("STRICT", Prop(*entry, "SubLayout/FilterType"));
    EXPECT_EQ(loaded, entry->GetDefinition(false));
    // With a definition present the property writes through to it, so the change shows on the
    // pointer taken earlier.
    EXPECT_TRUE(SetProp(*entry, "SubLayout/FilterType", "ALL_TAGS_PRESENT"));
    EXPECT_EQ(sltELayoutDefinitionFilterType_ALL_TAGS_PRESENT, loaded->GetFilterType());
    // A borrowed definition empties the name, which is then read from it.
    sltLayoutDefinition other;
    other.SetFileName("data/design/layout/other.layout");
    // The definition is a local variable, so the entry may only borrow it and must never delete
    // it.
    entry->SetIncludedDefinition(&other);
    EXPECT_TRUE(entry->GetFilename().IsEmpty());
    EXPECT_EQ("data/design/layout/other.layout", Prop(*entry, "SubLayout/Filename"));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

// Switching to GROUP copies the file's entries into the entry itself; switching back drops the
// copy and returns to the definition that the file gave.
TEST_F(LayoutBindingSubLayout, GroupIsAPrivateCopyUntilSwitchedBack)
{
    sltLayoutFileFolder folder;
    folder.Write("data/design/layout/porch.layout", Layout("MAXIMUM", Dummy("A") + Dummy("B")));
    auto entry = NewSubLayout();
    entry->SetFilename(oxString("data/design/layout/porch.layout"));
    sltLayoutDefinition* file = entry->GetDefinition(false);
    ASSERT_NE(nullptr, file);
    // Set beforehand only to show that the change of type clears the mark.
    entry->SetEditCopied(true);
    ASSERT_TRUE(SetProp(*entry, "SubLayout/Type", "GROUP"));
    EXPECT_FALSE(entry->IsEditCopied());
    sltLayoutDefinition* group = entry->GetDefinition(true);
    ASSERT_NE(nullptr, group);
    EXPECT_NE(file, group);
    ASSERT_EQ(2u, group->GetEntries().size());
    EXPECT_STREQ("B", group->GetEntries()[1]->GetID().c_str());
    // Moving A in the group while the file's A stays at the origin proves that the entries were
    // cloned and not shared.
    group->GetEntries()[0]->SetPosition(P3f(9, 9, 9));
    EXPECT_EQ(P3f(0, 0, 0), file->GetEntries()[0]->GetPosition());
    // A GROUP ignores file names.
    entry->SetFilename(oxString("data/design/layout/elsewhere.layout"));
    // The old name survives inside the group, which is how the switch back to FILE below finds the
    // same layout again.
    EXPECT_STREQ("data/design/layout/porch.layout", entry->GetFilename().c_str());
    const u32 retired = m_pLayouts->GetRetiredEntryCount();
    entry->SetSubLayoutType(sltELayoutEntrySubLayoutType_FILE);
    // The group's two entries, A and B, are counted as retired by the manager when the group is
    // dropped.
    EXPECT_EQ(retired + 2, m_pLayouts->GetRetiredEntryCount());
    // The same pointer as before: the file's definition outlived the time the entry spent as a
    // group.
    EXPECT_EQ(file, entry->GetDefinition(false));
}

// Reads a group from XML, writes it and reads it once more, so that both directions of Serialize
// are covered.
TEST_F(LayoutBindingSubLayout, GroupEntriesAreWrittenInsideTheEntry)
{
    auto entry = NewSubLayout();
    entry->SetSubLayoutType(sltELayoutEntrySubLayoutType_GROUP);
    EXPECT_EQ(nullptr, entry->GetDefinition(false)); // no file could be copied
    // The group's content is a Layout element beside SubLayout, not within it.
    std::unique_ptr<sltLayoutEntry> read(ReadEntry(
        sltELayoutEntryType_SUBLAYOUT, "<ID>Patio</ID><Type>SUBLAYOUT</Type><SubLayout><Type>GROUP</Type></SubLayout>"
                                       "<Layout><Type>BASE</Type>" +
                                           Dummy("Table", "Shop") + Dummy("Chair") + "</Layout>"));
    auto* patio = static_cast<sltLayoutEntrySubLayout*>(read.get());
    ASSERT_NE(nullptr, patio->GetDefinition(false));
    ASSERT_EQ(2u, patio->GetDefinition(false)->GetEntries().size());
    oxXML document;
    oxXMLElement* element = document.AddChild("LayoutEntry");
    // True writes into the element and false, used below, reads from it. The second entry starts
    // empty, so whatever it holds afterwards came from the written element.
    patio->Serialize(element, true);
    oxXMLElement* layout = element->FindPathNoCase("Layout");
    ASSERT_NE(nullptr, layout);
    std::unique_ptr<sltLayoutEntry> again(m_pLayouts->CreateEntry(sltELayoutEntryType_SUBLAYOUT));
    again->Serialize(element, false);
    sltLayoutDefinition* copy = static_cast<sltLayoutEntrySubLayout*>(again.get())->GetDefinition(false);
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(2u, copy->GetEntries().size());
    EXPECT_STREQ("Table", copy->GetEntries()[0]->GetID().c_str());
    // The tag is checked as well as the ID, since a group that lost its tags would still have the
    // right number of entries.
    EXPECT_STREQ("Shop", copy->GetEntries()[0]->GetTagsText().c_str());
}

// A layout that names its own file must end the recursion while loading, expanding and gathering
// tags, and must report it without repeating the error on each expansion.
TEST_F(LayoutBindingSubLayout, SelfInclusionStopsWithOneErrorPerDefinition)
{
    sltLayoutFileFolder folder;
    const std::string sub = "<LayoutEntry><ID>Again</ID><Type>SUBLAYOUT</Type><SubLayout><Filename>"
                            "data/design/layout/loop.layout</Filename></SubLayout></LayoutEntry>";
    folder.Write("data/design/layout/loop.layout", Layout("MAXIMUM", Dummy("A", "Shop") + sub));
    sltLayoutDefinition* loop = m_pLayouts->GetLayout("data/design/layout/loop.layout");
    ASSERT_NE(nullptr, loop);
    // While it loads, it cannot include itself: refused by the loading stack.
    const size_t loadErrors = m_Log.Count(oxLogType_ERROR);
    // The exact number of errors during loading is left open; the later check counts from this
    // value instead.
    EXPECT_LE(1u, loadErrors);
    ASSERT_NE(nullptr, loop->GetPreparedInstance());
    EXPECT_EQ(2u, loop->GetPreparedInstance()->GetBindings().size());
    // Loaded, it finds itself: expansion refuses it on its own chain.
    sltLayoutInstance instance;
    // Refusing the inner inclusion is no failure of the whole: the call still returns true, and
    // Again stays as a binding without children.
    EXPECT_TRUE(instance.Instantiate(nullptr, loop));
    EXPECT_EQ(2u, instance.GetBindings().size()); // A, Again (childless)
    sltLayoutInstance second;
    loop->ComputeBounds();
    ASSERT_NE(nullptr, loop->GetPreparedInstance());
    second.Instantiate(nullptr, loop);
    // Two Instantiate calls and one ComputeBounds ran since the load, yet together they may add
    // only one error.
    EXPECT_EQ(loadErrors + 1, m_Log.Count(oxLogType_ERROR));
    // Gathering tags walks the same loop, so it must stop by itself and still find the tag of A.
    loop->CollectTags();
    EXPECT_STREQ("Shop", loop->GetAllTags().GetTagsText().c_str());
}

// The first 39 of 40 definitions hold one sub-layout entry each, naming the next, and the last is
// empty. Unlimited expansion would give 39 bindings. With one binding per level, the binding count
// equals the depth reached.
TEST_F(LayoutBindingSubLayout, DeepNestingStopsAtThirtyTwoLevels)
{
    std::vector<std::unique_ptr<sltLayoutDefinition>> chain(40);
    for (auto& definition : chain)
        definition = std::make_unique<sltLayoutDefinition>();
    // The bound is written as i + 1 < size because the last definition has no successor to
    // include.
    for (size_t i = 0; i + 1 < chain.size(); ++i)
    {
        auto* entry = static_cast<sltLayoutEntrySubLayout*>(m_pLayouts->CreateEntry(sltELayoutEntryType_SUBLAYOUT));
        entry->SetIncludedDefinition(chain[i + 1].get());
        chain[i]->AddEntry(entry);
    }
    sltLayoutInstance instance;
    instance.Instantiate(nullptr, chain[0].get());
    EXPECT_EQ(sltLayoutInstance::kMaxExpansionDepth, instance.GetBindings().size());
    // One error for the whole chain: expansion stops at the limit and does not report the levels
    // below it.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

// Sub-layouts that share definitions: a top layout of `tops` entries, each including a
// middle layout of 255 entries that each include an empty leaf. Every top entry expands
// to 256 bindings, so 256 of them fill the instance's budget exactly.
struct SharedSubLayouts
{
    // Each middle costs its own entry plus 255 children, 256 bindings in all, so 256 tops give
    // 65536 and the extra dummy makes 65537. The middle has to be filled before ComputeBounds
    // prepares it.
    SharedSubLayouts(sltLayoutManager& layouts, u32 tops, bool extraDummy, bool prepared)
    {
        // The name is needed by the test, which looks for it in the refusal message.
        top.SetFileName("data/design/layout/shared_top.layout");
        const auto include = [&](sltLayoutDefinition& from, sltLayoutDefinition& to, u32 count) {
            for (u32 i = 0; i < count; ++i)
            {
                auto* entry = static_cast<sltLayoutEntrySubLayout*>(layouts.CreateEntry(sltELayoutEntryType_SUBLAYOUT));
                entry->SetIncludedDefinition(&to);
                from.AddEntry(entry);
            }
        };
        include(middle, leaf, 255);
        include(top, middle, tops);
        if (extraDummy)
            top.AddEntry(layouts.CreateEntry(sltELayoutEntryType_DUMMY));
        // With a prepared middle, the top's expansion clones it instead of expanding it.
        if (prepared)
            middle.ComputeBounds();
    }
    // Members are destroyed in reverse order, so top goes first and each definition outlives the
    // one that includes it.
    sltLayoutDefinition leaf, middle, top;
};

// Checks the limit from both sides and along both ways of filling an instance, expanding the
// middle layout and cloning its prepared instance, since each way has to count its bindings.
TEST_F(LayoutBindingSubLayout, AnInstanceHoldsAtMostItsBudgetOfBindings)
{
    static_assert(sltLayoutInstance::kMaxBindings == 256 * 256, "the fixture fills the budget exactly");
    const struct
    {
        const char* what;
        bool extraDummy;
        bool prepared;
        bool kept;
    } cases[] = {
        {"at the budget, expanded", false, false, true},
        {"at the budget, from the prepared middle", false, true, true},
        {"one past it, expanded", true, false, false},
        {"one past it, from the prepared middle", true, true, false},
    };
    for (const auto& c : cases)
    {
        // The records of the case before would otherwise be added to the error count below.
        m_Log.m_Records.clear();
        SharedSubLayouts layouts(*m_pLayouts, 256, c.extraDummy, c.prepared);
        // Makes sure the fixture really set up the way named by the case; otherwise both ways
        // could silently test the same path.
        ASSERT_EQ(c.prepared, layouts.middle.GetPreparedInstance() != nullptr) << c.what;
        sltLayoutInstance instance;
        EXPECT_EQ(c.kept, instance.Instantiate(nullptr, &layouts.top)) << c.what;
        // A refused instance ends up empty, not cut off at the limit.
        EXPECT_EQ(c.kept ? sltLayoutInstance::kMaxBindings : 0u, instance.GetBindings().size()) << c.what;
        // A prepared instance keeps the same budget.
        sltLayoutInstance prepared;
        EXPECT_EQ(c.kept, prepared.Prepare(&layouts.top)) << c.what;
        EXPECT_EQ(c.kept ? sltLayoutInstance::kMaxBindings : 0u, prepared.GetBindings().size()) << c.what;
        // Two errors for a refused case, one from Instantiate and one from Prepare.
        EXPECT_EQ(c.kept ? 0u : 2u,
                  m_Log.Count(oxLogType_ERROR, "sltLayoutInstance: layout <data/design/layout/shared_top.layout> "
                                               "expands to more than 65536 bindings; it is refused"))
            << c.what;
        // A refusal does not linger: a small layout expands afterwards.
        sltLayoutInstance small;
        EXPECT_TRUE(small.Instantiate(nullptr, &layouts.middle)) << c.what;
        EXPECT_EQ(255u, small.GetBindings().size()) << c.what;
    }
}

// Tag gathering has to visit a shared definition once instead of once per path, yet may not settle
// for the depth at which it first met it. The wide graph tests the first rule and the deep chain
// the second.
TEST_F(LayoutBindingSubLayout, TagsOfSharedSubLayoutsAreGatheredOncePerDefinitionAtItsLeastDepth)
{
    const auto include = [&](sltLayoutDefinition& from, sltLayoutDefinition& to) {
        auto* entry = static_cast<sltLayoutEntrySubLayout*>(m_pLayouts->CreateEntry(sltELayoutEntryType_SUBLAYOUT));
        entry->SetIncludedDefinition(&to);
        from.AddEntry(entry);
    };
    // The definitions are held by pointer, so their addresses stay fixed while entries refer to
    // them and the vector is moved out.
    const auto levels = [](size_t count) {
        std::vector<std::unique_ptr<sltLayoutDefinition>> made(count);
        for (auto& level : made)
            level = std::make_unique<sltLayoutDefinition>();
        return made;
    };
    const auto tagLast = [&](sltLayoutDefinition& definition) {
        sltLayoutEntry* shop = m_pLayouts->CreateEntry(sltELayoutEntryType_DUMMY);
        shop->SetTagsText("Shop");
        definition.AddEntry(shop);
    };
    // Twenty levels, each naming the next twice: a million paths, twenty-one definitions.
    auto wide = levels(21);
    // Two inclusions at each of twenty levels make 2^20 = 1048576 paths to the last definition. A
    // walk that followed every path would show here as a very long run.
    for (size_t i = 0; i + 1 < wide.size(); ++i)
    {
        include(*wide[i], *wide[i + 1]);
        include(*wide[i], *wide[i + 1]);
    }
    // Only the last definition has a tag, so finding it proves that the walk got to the bottom.
    tagLast(*wide.back());
    wide.front()->CollectTags();
    EXPECT_STREQ("Shop", wide.front()->GetAllTags().GetTagsText().c_str());
    // A chain of forty whose 31st level the first also names: reached first down the
    // chain at depth 31, where the rest is too deep, it is gathered from depth 2.
    auto deep = levels(40);
    for (size_t i = 0; i + 1 < deep.size(); ++i)
        include(*deep[i], *deep[i + 1]);
    // Added after the chain so that the long way is met first. Counting the first definition as
    // depth 1, the short way puts deep[30] at depth 2 and the tagged deep[39] at depth 11, well
    // within the limit.
    include(*deep[0], *deep[30]);
    tagLast(*deep.back());
    deep.front()->CollectTags();
    EXPECT_STREQ("Shop", deep.front()->GetAllTags().GetTagsText().c_str());
    // Without the short way the tag is below the depth limit.
    deep[1]->CollectTags();
    EXPECT_STREQ("", deep[1]->GetAllTags().GetTagsText().c_str());
}

// The same doubling read from files: the layout itself loads and keeps its entries, but its
// expansion is refused with an error that names the file.
TEST_F(LayoutBindingSubLayout, ALayoutNamingItsSubLayoutsAlongAMillionPathsIsRefusedByName)
{
    // Each of its files names the next one twice, twenty deep.
    sltLayoutFileFolder folder;
    const std::filesystem::path source = tfGoldenPath("SimLayout", "layout_subdag_d20");
    // The whole tree is copied because the layouts name each other by path and must be found under
    // the test's own folder.
    std::filesystem::copy(source, folder.m_Root, std::filesystem::copy_options::recursive);
    sltLayoutDefinition* top = m_pLayouts->GetLayout("input.layout");
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(2u, top->GetEntries().size());
    // This first error comes from the load, which tries to prepare an instance; the Instantiate
    // below adds the second.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "sltLayoutInstance: layout <input.layout> expands to more than "
                                               "65536 bindings; it is refused"));
    EXPECT_EQ(nullptr, top->GetPreparedInstance());
    sltLayoutInstance instance;
    EXPECT_FALSE(instance.Instantiate(nullptr, top));
    EXPECT_TRUE(instance.GetBindings().empty());
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR, "sltLayoutInstance: layout <input.layout> expands to more than "
                                               "65536 bindings; it is refused"));
    // The deepest levels are small enough to be kept whole.
    sltLayoutDefinition* deep = m_pLayouts->GetLayout("data/fuzz/l10.layout");
    ASSERT_NE(nullptr, deep);
    sltLayoutInstance kept;
    EXPECT_TRUE(kept.Instantiate(nullptr, deep));
    // A file that names a layout of b bindings twice expands to 2b + 2, so b + 2 doubles with each
    // level. Starting from 1 binding, the counts run 1, 4, 10 and reach 3 * 1024 - 2 = 3070 after
    // ten levels.
    EXPECT_EQ(3u * 1024u - 2u, kept.GetBindings().size());
}

// Adds nothing to the shared fixture; it gives the tree, furniture and garden tests a suite name
// of their own.
class LayoutBindingDecorations : public sltLayoutFileWorld
{};

TEST_F(LayoutBindingDecorations, DefaultsAndVisibility)
{
    std::unique_ptr<sltLayoutEntry> tree(m_pLayouts->CreateEntry(sltELayoutEntryType_TREE));
    std::unique_ptr<sltLayoutEntry> furniture(m_pLayouts->CreateEntry(sltELayoutEntryType_FURNITURE));
    struct Case
    {
        sltLayoutEntry* m_pEntry;
        const char* m_szPath;
        const char* m_szValue;
    } defaults[] = {
        {tree.get(), "Tree/PresenceProbability", "1"},
        {tree.get(), "Tree/ScaleRandom_Min", "0.6"},
        {tree.get(), "Tree/ScaleRandom_Max", "1.4"},
        {tree.get(), "Tree/RotationRandom_Min", "-90"},
        {tree.get(), "Tree/RotationRandom_Max", "90"},
        {tree.get(), "CollisionBox/Type", "UNDEFINED"},
        {furniture.get(), "Furniture/PresenceProbability", "1"},
        {furniture.get(), "Furniture/AlwaysVisible", "0"},
        {furniture.get(), "Furniture/TrulyAlwaysVisible", "0"},
        {furniture.get(), "Furniture/Visibility", "UNDEFINED"},
        {furniture.get(), "CollisionBox/EntirelyInside", "1"},
    };
    for (const Case& c : defaults)
    {
        // Numbers are compared as the 32-bit floats nearest to the decimals.
        const std::string text = Prop(*c.m_pEntry, c.m_szPath);
        char* end = nullptr;
        const f32 expected = std::strtof(c.m_szValue, &end);
        // The end pointer reaches the terminator only when the whole expected value is a number.
        // For UNDEFINED nothing is converted, so the texts are compared as they stand.
        if (*end == 0)
            EXPECT_EQ(expected, std::strtof(text.c_str(), nullptr)) << c.m_szPath << " " << text;
        else
            EXPECT_EQ(c.m_szValue, text) << c.m_szPath;
    }
    auto* piece = static_cast<sltLayoutEntryFurniture*>(furniture.get());
    // The steps run in order on one entry. AlwaysVisible holds -99 while TrulyAlwaysVisible is
    // set, so writing 5 to the first clears the second. Writing 0 to TrulyAlwaysVisible then gives
    // 0, even though it was already off: the 5 is not kept.
    struct Step
    {
        const char* m_szPath;
        const char* m_szValue;
        s32 m_iAlwaysVisible;
        bool m_bTruly;
    } steps[] = {
        {"Furniture/TrulyAlwaysVisible", "1", -99, true},
        {"Furniture/AlwaysVisible", "5", 5, false},
        {"Furniture/TrulyAlwaysVisible", "0", 0, false},
    };
    for (const Step& s : steps)
    {
        ASSERT_TRUE(SetProp(*piece, s.m_szPath, s.m_szValue));
        EXPECT_EQ(s.m_iAlwaysVisible, piece->GetAlwaysVisible()) << s.m_szPath;
        EXPECT_EQ(s.m_bTruly, piece->IsTrulyAlwaysVisible()) << s.m_szPath;
    }
}

// A furniture's collision box is tied to its model and becomes invalid when the model is set,
// while a tree keeps its box.
TEST_F(LayoutBindingDecorations, ANewModelInvalidatesOnlyAFurnitureBox)
{
    auto tree = std::make_unique<sltLayoutEntryTree>();
    auto furniture = std::make_unique<sltLayoutEntryFurniture>();
    // The casts give the braced list a single element type; with two different pointer types the
    // loop would not compile.
    for (sltLayoutEntry* entry : {(sltLayoutEntry*)tree.get(), (sltLayoutEntry*)furniture.get()})
        sltLayoutCollisionBoxInfo::Get(entry)->SetBox(mmAABB(P3f(0, 0, 0), P3f(1, 1, 1)));
    tree->SetResourceFile(oxString("gfx/trees/oak.spt"));
    EXPECT_TRUE(tree->GetCollisionBoxInfo().IsValid());
    furniture->SetResourceFile(oxString("gfx/furnitures/bench.sgbin"));
    EXPECT_FALSE(furniture->GetCollisionBoxInfo().IsValid());
    furniture->GetCollisionBoxInfo().SetBox(mmAABB(P3f(0, 0, 0), P3f(1, 1, 1)));
    // Sets the very name the entry already has: the box is invalidated by the call itself, not by
    // a difference between the names.
    furniture->SetResourceFile(furniture->GetResourceFile());
    EXPECT_FALSE(furniture->GetCollisionBoxInfo().IsValid());
    EXPECT_STREQ("gfx/furnitures/bench.sgbin", furniture->GetResourceFile().c_str());
}

// A .class path is kept as the prototype file in its original spelling, with no ID and no
// resource. A path to a model or .sublayout file gives an entry named after its kind, with the
// path in lower case and forward slashes. The last three paths must give no entry.
TEST_F(LayoutBindingDecorations, HandlersMakeEntriesFromPaths)
{
    struct Case
    {
        const char* m_szPath;
        sltELayoutEntryType m_eType; // UNDEFINED: none
        const char* m_szId;
        const char* m_szPrototype;
        const char* m_szFile; // resource file or sub-layout file name
    } cases[] = {
        {"DATA\\Design\\Decoration\\Tree\\Oak.class", sltELayoutEntryType_TREE, "",
         "DATA\\Design\\Decoration\\Tree\\Oak.class", ""},
        {"Gfx\\Trees\\Oak.spt", sltELayoutEntryType_TREE, "Tree", "", "gfx/trees/oak.spt"},
        {"Data/Design/Decoration/Furniture/Bench.class", sltELayoutEntryType_FURNITURE, "",
         "Data/Design/Decoration/Furniture/Bench.class", ""},
        {"GFX/Furnitures/Bench.sgbin", sltELayoutEntryType_FURNITURE, "Furniture", "", "gfx/furnitures/bench.sgbin"},
        {"data/design/layout/houses/porch.sublayout", sltELayoutEntryType_SUBLAYOUT, "SubLayout", "",
         "data/design/layout/houses/porch.sublayout"},
        {"Data/Design/Editor/SubLayout.class", sltELayoutEntryType_UNDEFINED, "", "", ""},
        {"Data/Design/Editor/Tree.class", sltELayoutEntryType_UNDEFINED, "", "", ""},
        {"data/design/layout/houses/porch.layout", sltELayoutEntryType_UNDEFINED, "", "", ""},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<sltLayoutEntry> entry(m_pLayouts->CreateEntryFromClassFile(oxString(c.m_szPath)));
        if (c.m_eType == sltELayoutEntryType_UNDEFINED)
        {
            EXPECT_EQ(nullptr, entry) << c.m_szPath;
            // The checks below use the entry and would dereference null.
            continue;
        }
        ASSERT_NE(nullptr, entry) << c.m_szPath;
        EXPECT_EQ(c.m_eType, entry->GetType()) << c.m_szPath;
        EXPECT_STREQ(c.m_szId, entry->GetID().c_str()) << c.m_szPath;
        EXPECT_STREQ(c.m_szPrototype, entry->GetPrototypeFile().c_str()) << c.m_szPath;
        std::string file;
        // GetResourceFile and GetFilename belong to the derived classes, so the type picks the
        // cast. The last branch is right only while the table holds no kinds but tree, furniture
        // and sub-layout; a new kind needs its own branch.
        if (c.m_eType == sltELayoutEntryType_TREE)
            file = static_cast<sltLayoutEntryTree*>(entry.get())->GetResourceFile().c_str();
        else if (c.m_eType == sltELayoutEntryType_FURNITURE)
            file = static_cast<sltLayoutEntryFurniture*>(entry.get())->GetResourceFile().c_str();
        else
            file = static_cast<sltLayoutEntrySubLayout*>(entry.get())->GetFilename().c_str();
        EXPECT_EQ(c.m_szFile, file) << c.m_szPath;
    }
}

// Covers what loading the sample layout computes without further calls: its bounds, the tags
// including those of its sub-layouts, and the prepared instance.
TEST_F(LayoutBindingDecorations, BoundsTakeUsedBoxesAndSubLayoutTagsAreGathered)
{
    sltLayoutDefinition* garden = m_pLayouts->GetLayout("Data/Design/Layout/SampleGarden.layout");
    ASSERT_NE(nullptr, garden);
    // Oak's box, in its own coordinates: (-1, -1, 0) to (1, 1, 4); Birch has no box: its position
    // (-2, 3, 0); the porch and the patio have none either: (0, -2, 0) and (4, 0, 0).
    EXPECT_EQ(P3f(-2, -2, 0), garden->GetBounds().GetMin());
    // Corner by corner, the minimum takes x from Birch and y from the porch; the maximum takes x
    // from the patio, y from Birch and z from the top of Oak's box.
    EXPECT_EQ(P3f(4, 3, 4), garden->GetBounds().GetMax());
    EXPECT_STREQ("Residence;Shop", garden->GetAllTags().GetTagsText().c_str());
    ASSERT_NE(nullptr, garden->GetPreparedInstance());
    // Oak, Birch, Porch with its two entries, Patio with its two.
    EXPECT_EQ(8u, garden->GetPreparedInstance()->GetBindings().size());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

// Compares the saved text with the golden file byte for byte, then loads that text again to show
// that it still describes the same layout.
TEST_F(LayoutBindingDecorations, GardenSavesToItsGoldenFile)
{
    sltLayoutDefinition* garden = m_pLayouts->GetLayout("Data/Design/Layout/SampleGarden.layout");
    ASSERT_NE(nullptr, garden);
    const std::string text = Written(*garden);
    tfExpectGolden(tfGoldenPath("SimLayout", "SampleGarden.golden.layout"),
                   std::vector<unsigned char>(text.begin(), text.end()));
    oxXML document;
    ASSERT_TRUE(document.Parse(text.c_str()));
    // Loaded under another name, so that the manager makes a second definition instead of
    // returning the garden it already has.
    sltLayoutDefinition* again = m_pLayouts->GetLayout(&document, "data/t/garden_again.layout");
    ASSERT_NE(nullptr, again);
    // Looked up anew, so the comparison does not depend on the earlier pointer staying valid
    // across the second load.
    garden = m_pLayouts->GetLayout("Data/Design/Layout/SampleGarden.layout");
    ASSERT_NE(nullptr, garden);
    ASSERT_EQ(garden->GetEntries().size(), again->GetEntries().size());
    // The entry counts above cover the top level only; the binding counts also take in what the
    // porch and the patio contribute.
    EXPECT_EQ(garden->GetPreparedInstance()->GetBindings().size(), again->GetPreparedInstance()->GetBindings().size());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}
} // namespace
