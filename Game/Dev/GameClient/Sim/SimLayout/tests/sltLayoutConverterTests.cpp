// Conversion files applied to layout definitions: moving, stretching,
// re-modelling, replacing and deleting entries, inside sub-layouts too.
#include <memory>
#include <string>
#include <vector>

#include "ceEntityPrototype.h"
#include "sltLayoutConverter.h"
#include "sltLayoutEntryLinear.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutEntryTree.h"
#include "sltLayoutFileWorld.h"

namespace
{
// Furniture prototypes A and B with templates that differ in model and visibility.
const char* const kFurnitureA = "<Prototype><Entity><Type>EDITORELEMENT</Type></Entity><LayoutEntry><ID>A</ID>"
                                "<Type>FURNITURE</Type><Furniture><ResourceFile>gfx/a.sgbin</ResourceFile>"
                                "<PresenceProbability>0.5</PresenceProbability></Furniture></LayoutEntry></Prototype>";
// B states no presence probability and A states no visibility, so after a replacement each value
// shows whether it came from the entry or from the new template.
const char* const kFurnitureB = "<Prototype><Entity><Type>EDITORELEMENT</Type></Entity><LayoutEntry><ID>B</ID>"
                                "<Type>FURNITURE</Type><Furniture><ResourceFile>gfx/b.sgbin</ResourceFile>"
                                "<Visibility>FAR</Visibility></Furniture></LayoutEntry></Prototype>";

// Tests write a layout and its actions as XML text, run them through Layout and Convert, and read
// the result back with Y, Ids and Inner. The two furniture prototypes are registered first, since
// layouts refer to them by name.
class LayoutEditorConversion : public sltLayoutFileWorld
{
protected:
    void SetUp() override
    {
        sltLayoutFileWorld::SetUp();
        AddPrototype("#furniture_a", kFurnitureA);
        AddPrototype("#furniture_b", kFurnitureB);
    }
    void AddPrototype(const char* name, const char* text)
    {
        oxXML document;
        // A failed ASSERT leaves only this helper; SetUp carries on and the test is still marked
        // as failed.
        ASSERT_TRUE(document.Parse(text));
        document.SetFileName(name);
        ASSERT_NE(nullptr, m_pClasses->m_pEntities->CreatePrototypeFromXML(name, &document));
    }

    // A fresh definition read from the body of a "Layout" element.
    std::unique_ptr<sltLayoutDefinition> Layout(const std::string& entries)
    {
        // The caller owns the definition. Parse and read errors are reported as EXPECT failures,
        // so a definition comes back even then, possibly without its entries.
        auto definition = std::make_unique<sltLayoutDefinition>();
        oxXML document;
        EXPECT_TRUE(document.Parse(("<Layout>" + entries + "</Layout>").c_str()));
        EXPECT_TRUE(definition->Serialize(&document, false));
        return definition;
    }
    // The actions, in a conversion file, applied to the definition.
    static bool Convert(sltLayoutDefinition& definition, const std::string& actions)
    {
        // The result is that of ApplyConversions, which is false for a null document or another
        // root element. The document lives only for this call.
        oxXML document;
        EXPECT_TRUE(document.Parse(("<LayoutConversion>" + actions + "</LayoutConversion>").c_str()));
        return definition.ApplyConversions(&document);
    }
    static std::string Entry(const char* id, const char* type, const std::string& rest = std::string())
    {
        // The rest is pasted after the Type element as raw XML, so it must be well formed; At, a
        // PrototypeFile or a kind's own element all go there.
        return std::string("<LayoutEntry><ID>") + id + "</ID><Type>" + type + "</Type>" + rest + "</LayoutEntry>";
    }
    // Only the second axis is set, the one that Move works on. to_string writes six decimals, so
    // 1.25 becomes 1.250000 and reads back exactly.
    static std::string At(f32 y) { return "<Position>0 " + std::to_string(y) + " 0</Position>"; }
    // A GROUP sub-layout holding the entries.
    static std::string Group(const char* id, const std::string& entries)
    {
        // The inner entries sit in a Layout element beside the SubLayout element, both inside the
        // entry. Groups nest by passing another Group as the entries.
        return Entry(id, "SUBLAYOUT", "<SubLayout><Type>GROUP</Type></SubLayout><Layout>" + entries + "</Layout>");
    }
    // Null when the id is missing or belongs to another kind of entry, so the cast is made only on
    // a real sub-layout.
    static sltLayoutDefinition* Inner(const sltLayoutDefinition& definition, const char* id)
    {
        sltLayoutEntry* entry = definition.FindEntry(oxString(id));
        return entry && entry->IsType(sltELayoutEntryType_SUBLAYOUT)
                   ? static_cast<sltLayoutEntrySubLayout*>(entry)->GetDefinition(false)
                   : nullptr;
    }
    static f32 Y(const sltLayoutDefinition& definition, const char* id)
    {
        const sltLayoutEntry* entry = definition.FindEntry(oxString(id));
        // A missing entry gives -1000, far from every expected value, so the comparison fails
        // instead of dereferencing null.
        return entry ? entry->GetPosition().y : -1000.0f;
    }
    static std::string Ids(const sltLayoutDefinition& definition)
    {
        // Ids come in entry order with a comma after each, as in "T1,T2,". The order matters: a
        // replaced entry shows up at the end.
        std::string out;
        for (const sltLayoutEntry* entry : definition.GetEntries())
            out += std::string(entry->GetID().c_str()) + ",";
        return out;
    }
};

TEST_F(LayoutEditorConversion, MoveShiftsEntriesAwayFromTheMiddleLine)
{
    auto layout = Layout(Entry("T1", "TREE", At(2.0f)) + Entry("T2", "TREE", At(0.0f)) +
                         Entry("T3", "TREE", At(-3.0f)) + Entry("F", "FURNITURE", At(2.0f)));
    // The shift goes away from zero: 2 + 0.5 = 2.5 and -3 - 0.5 = -3.5. F keeps its 2 because its
    // type does not match.
    EXPECT_TRUE(Convert(*layout, "<Action>MOVEREPLACE<Type>TREE</Type><Move>0.5</Move></Action>"));
    EXPECT_FLOAT_EQ(2.5f, Y(*layout, "T1"));
    EXPECT_FLOAT_EQ(-0.5f, Y(*layout, "T2")); // y = 0 counts as the negative side
    EXPECT_FLOAT_EQ(-3.5f, Y(*layout, "T3"));
    EXPECT_FLOAT_EQ(2.0f, Y(*layout, "F"));
}

TEST_F(LayoutEditorConversion, FiltersChooseTheOuterEntriesOrTheSubLayouts)
{
    // ONLYEXTERN moves the lowest and the highest entry, so -4 and 4 become -5 and 5 and the three
    // between stay. A lone entry is both ends yet moves once, 3 to 4. Entries at 1 and 1.25 lie
    // close enough together to count as the same side, so both move. ONLYGROUP leaves the top
    // level alone and reaches into nested groups, while ALL takes both.
    const struct
    {
        const char* name;
        std::string entries;
        const char* filter;
        std::vector<std::pair<const char*, f32>> expected; // id (inner ids as "G/id"), y
    } rows[] = {
        {"outer sides only",
         Entry("A", "TREE", At(-4)) + Entry("B", "TREE", At(-2)) + Entry("C", "TREE", At(0)) +
             Entry("D", "TREE", At(2)) + Entry("E", "TREE", At(4)),
         "ONLYEXTERN",
         {{"A", -5}, {"B", -2}, {"C", 0}, {"D", 2}, {"E", 5}}},
        {"a single candidate", Entry("A", "TREE", At(3)), "ONLYEXTERN", {{"A", 4}}},
        {"all within half a unit",
         Entry("A", "TREE", At(1)) + Entry("B", "TREE", At(1.25f)),
         "ONLYEXTERN",
         {{"A", 2}, {"B", 2.25f}}},
        {"groups only, at any depth",
         Entry("A", "TREE", At(1)) + Group("G", Entry("B", "TREE", At(1)) + Group("H", Entry("C", "TREE", At(1)))),
         "ONLYGROUP",
         {{"A", 1}, {"G/B", 2}, {"G/H/C", 2}}},
        {"all", Entry("A", "TREE", At(1)) + Group("G", Entry("B", "TREE", At(-1))), "ALL", {{"A", 2}, {"G/B", -2}}},
    };
    for (const auto& row : rows)
    {
        auto layout = Layout(row.entries);
        Convert(*layout, std::string("<Action>MOVEREPLACE<Type>TREE</Type><Move>1</Move><Filter>") + row.filter +
                             "</Filter></Action>");
        for (const auto& [path, y] : row.expected)
        {
            const sltLayoutDefinition* at = layout.get();
            std::string rest = path;
            // Walks down one group per slash: "G/H/C" enters G, then H, and leaves "C" as the id
            // to look up. The walk stops at the first group not found, and the ASSERT below
            // reports it.
            for (size_t slash; at && (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1))
                at = Inner(*at, rest.substr(0, slash).c_str());
            ASSERT_NE(nullptr, at) << row.name << " " << path;
            EXPECT_FLOAT_EQ(y, Y(*at, rest.c_str())) << row.name << " " << path;
        }
    }
}

TEST_F(LayoutEditorConversion, ScaleGrowsTheSecondAxis)
{
    auto layout = Layout(Entry("T", "TREE", "<Scale>2 1 3</Scale>"));
    // Scale is added, not multiplied: 1 + 0.5 = 1.5, where a factor would have given 0.5. The
    // first and third axes keep 2 and 3.
    Convert(*layout, "<Action>MOVEREPLACE<Type>TREE</Type><Scale>0.5</Scale></Action>");
    const P3f scale = layout->FindEntry(oxString("T"))->GetScale();
    EXPECT_FLOAT_EQ(2.0f, scale.x);
    EXPECT_FLOAT_EQ(1.5f, scale.y);
    EXPECT_FLOAT_EQ(3.0f, scale.z);
}

TEST_F(LayoutEditorConversion, LinearEntriesGetTheNewModel)
{
    // For linear entries an empty From matches every model, unlike DELETE, where it picks entries
    // without a prototype file. The second row writes the model in capitals to show that case is
    // ignored.
    const struct
    {
        const char* name;
        const char* from;
        std::vector<std::pair<const char*, const char*>> models; // id, model after
    } rows[] = {
        {"no From: every linear entry", "", {{"L1", "gfx/new.sgbin"}, {"L2", "gfx/new.sgbin"}}},
        {"From names one model", "GFX/OLD1.SGBIN", {{"L1", "gfx/new.sgbin"}, {"L2", "gfx/old2.sgbin"}}},
    };
    for (const auto& row : rows)
    {
        auto layout = Layout(Entry("L1", "LINEAR", "<Linear><Model>gfx/old1.sgbin</Model></Linear>") +
                             Entry("L2", "LINEAR", "<Linear><Model>gfx/old2.sgbin</Model></Linear>"));
        Convert(*layout, std::string("<Action>MOVEREPLACE<Type>LINEAR</Type><From>") + row.from +
                             "</From><To>gfx/new.sgbin</To></Action>");
        EXPECT_EQ("L1,L2,", Ids(*layout)) << row.name; // none replaced
        for (const auto& [id, model] : row.models)
            EXPECT_STREQ(model, static_cast<sltLayoutEntryLinear*>(layout->FindEntry(oxString(id)))->GetModel().c_str())
                << row.name << " " << id;
    }
}

TEST_F(LayoutEditorConversion, FurnitureIsReplacedByTheNewPrototypeKeepingItsOwnValues)
{
    auto layout =
        Layout(Entry("Bench", "FURNITURE",
                     "<PrototypeFile>#furniture_a</PrototypeFile><Position>1 2 0</Position>"
                     "<Furniture><PresenceProbability>0.25</PresenceProbability></Furniture>") +
               Entry("Tree", "TREE") + Entry("Other", "FURNITURE", "<PrototypeFile>#furniture_b</PrototypeFile>"));
    // The old pointer stays usable after the conversion because the layout manager retires the
    // entry instead of freeing it. That also keeps its address from being reused, so comparing old
    // with bench is meaningful.
    sltLayoutEntry* old = layout->FindEntry(oxString("Bench"));
    ASSERT_NE(nullptr, old);
    EXPECT_TRUE(Convert(*layout, "<Action>MOVEREPLACE<Type>FURNITURE</Type><From>#FURNITURE_A</From>"
                                 "<To>#furniture_b</To></Action>"));
    // Bench was first and is now last: the replacement is appended after the old entry is taken
    // out. Other already uses B and does not match From, so it stays.
    EXPECT_EQ("Tree,Other,Bench,", Ids(*layout));
    auto* bench = static_cast<sltLayoutEntryFurniture*>(layout->FindEntry(oxString("Bench")));
    ASSERT_NE(nullptr, bench);
    EXPECT_NE(old, bench);
    EXPECT_STREQ("#furniture_b", bench->GetPrototypeFile().c_str());
    EXPECT_FLOAT_EQ(0.25f, bench->GetPresenceProbability());       // differed from A's template
    EXPECT_STREQ("gfx/b.sgbin", bench->GetResourceFile().c_str()); // A's own model gives way to B's
    EXPECT_EQ(sltELayoutEntryVisibilityType_FAR, bench->GetVisibility());
    EXPECT_FLOAT_EQ(2.0f, bench->GetPosition().y);
    EXPECT_EQ(layout.get(), bench->GetDefinition());
    // The replaced entry is kept by the layout manager until its Exit.
    EXPECT_EQ(1u, m_pLayouts->GetRetiredEntryCount());
}

TEST_F(LayoutEditorConversion, ReplacementWithoutTargetPrototypeOnlyMovesAndScales)
{
    auto layout = Layout(Entry("Bench", "FURNITURE", "<PrototypeFile>#furniture_a</PrototypeFile>" + At(1)));
    sltLayoutEntry* old = layout->FindEntry(oxString("Bench"));
    Convert(*layout, "<Action>MOVEREPLACE<Type>FURNITURE</Type><To>#nowhere</To><Move>1</Move>"
                     "<Scale>1</Scale></Action>");
    // The target names no registered prototype, so the same entry object remains, with its
    // prototype file unchanged. Move and Scale still apply: y goes from 1 to 2 and the scale from
    // its default 1 to 2.
    EXPECT_EQ(old, layout->FindEntry(oxString("Bench")));
    EXPECT_FLOAT_EQ(2.0f, old->GetPosition().y);
    EXPECT_FLOAT_EQ(2.0f, old->GetScale().y);
    EXPECT_STREQ("#furniture_a", old->GetPrototypeFile().c_str());
}

TEST_F(LayoutEditorConversion, SubLayoutTypeConvertsInsideFirst)
{
    // The group moves once and so does the group inside it: each is a candidate of
    // its own definition.
    auto layout = Layout(Group("G", Group("H", "") + Entry("T", "TREE", At(1))) + Entry("T0", "TREE", At(1)));
    // Neither group states a position, so both start at y = 0, which counts as the negative side,
    // and end at -1. H is not carried to -2 by the move of G, as its position is kept in the inner
    // definition. The trees do not match the type.
    Convert(*layout, "<Action>MOVEREPLACE<Type>SUBLAYOUT</Type><Move>1</Move></Action>");
    EXPECT_FLOAT_EQ(-1.0f, Y(*layout, "G"));
    EXPECT_FLOAT_EQ(-1.0f, Y(*Inner(*layout, "G"), "H"));
    EXPECT_FLOAT_EQ(1.0f, Y(*Inner(*layout, "G"), "T"));
    EXPECT_FLOAT_EQ(1.0f, Y(*layout, "T0"));
}

TEST_F(LayoutEditorConversion, DeleteTakesMatchingEntriesOutEverywhere)
{
    // The top level and the group each hold one piece of furniture with a prototype file and one
    // without, so every row shows its effect on both levels. G itself is never furniture or a tree
    // and therefore stays in each result.
    const std::string entries =
        Entry("Plain", "FURNITURE") + Entry("A1", "FURNITURE", "<PrototypeFile>#furniture_a</PrototypeFile>") +
        Entry("Tree", "TREE") +
        Group("G",
              Entry("A2", "FURNITURE", "<PrototypeFile>#furniture_a</PrototypeFile>") + Entry("Plain2", "FURNITURE"));
    const struct
    {
        const char* name;
        const char* action;
        const char* top;
        const char* inner;
    } rows[] = {
        {"empty From: entries without prototype file", "<Type>FURNITURE</Type>", "A1,Tree,G,", "A2,"},
        {"From in another case, inside groups too", "<Type>FURNITURE</Type><From>#Furniture_A</From>", "Plain,Tree,G,",
         "Plain2,"},
        {"Filter has no effect", "<Type>FURNITURE</Type><From>#furniture_a</From><Filter>ONLYGROUP</Filter>",
         "Plain,Tree,G,", "Plain2,"},
        {"another kind", "<Type>TREE</Type>", "Plain,A1,G,", "A2,Plain2,"},
        {"a From that names nothing", "<Type>FURNITURE</Type><From>#nowhere</From>", "Plain,A1,Tree,G,", "A2,Plain2,"},
    };
    for (const auto& row : rows)
    {
        // The layout is read anew for each row, since a conversion changes the definition in
        // place.
        auto layout = Layout(entries);
        // Entries read from a file take their class file as prototype file: the
        // plain ones are made without one here.
        for (const char* id : {"Plain", "Tree"})
            layout->FindEntry(oxString(id))->SetPrototypeFile(oxString());
        Inner(*layout, "G")->FindEntry(oxString("Plain2"))->SetPrototypeFile(oxString());
        // The action name is the text directly inside Action, ahead of its child elements, which
        // is why the row's text is simply appended to it.
        Convert(*layout, std::string("<Action>DELETE") + row.action + "</Action>");
        EXPECT_EQ(row.top, Ids(*layout)) << row.name;
        EXPECT_EQ(row.inner, Ids(*Inner(*layout, "G"))) << row.name;
    }
}

TEST_F(LayoutEditorConversion, ActionsRunInOrderAndUnknownOnesAreSkipped)
{
    auto layout = Layout(Entry("T", "TREE", At(1)) + Entry("F", "FURNITURE"));
    // With an empty prototype file, F matches the last action, a DELETE without From.
    layout->FindEntry(oxString("F"))->SetPrototypeFile(oxString());
    EXPECT_TRUE(Convert(*layout, "<Action>MOVEREPLACE<Type>TREE</Type><Move>1</Move></Action>"
                                 "<Action>move<Type>TREE</Type><Move>5</Move></Action>"
                                 "<Other>DELETE</Other>"
                                 "<Action> MOVEREPLACE <Type>TREE</Type><Move>1</Move></Action>"
                                 "<Action>DELETE<Type>FURNITURE</Type></Action>"));
    // T goes 1 to 2 to 3. The lower-case "move" would have added 5 but is skipped, since action
    // names are case-sensitive, whereas the spaces around the second MOVEREPLACE do no harm.
    EXPECT_FLOAT_EQ(3.0f, Y(*layout, "T"));
    EXPECT_EQ("T,", Ids(*layout));
    // Only the unknown action logs an error; the Other element is passed over silently, and its
    // DELETE text does nothing.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "sltLayoutDefinition::ApplyConversions: action <move> names no converter; "
                                           "skipped"));

    oxXML none;
    // The root element decides whether a document is a conversion file. With another root the call
    // returns false and the valid DELETE inside is not run, so T survives; a null document is
    // refused in the same way.
    ASSERT_TRUE(none.Parse("<Conversion><Action>DELETE<Type>TREE</Type></Action></Conversion>"));
    EXPECT_FALSE(layout->ApplyConversions(&none));
    EXPECT_FALSE(layout->ApplyConversions(nullptr));
    EXPECT_EQ("T,", Ids(*layout));
}

TEST_F(LayoutEditorConversion, ConvertersHaveTheirPropertiesAndDefaults)
{
    // s_Create hands over ownership, hence the unique_ptr. COUNT is the end marker of the
    // enumeration and yields null.
    std::unique_ptr<sltLayoutConverter> move(sltLayoutConverter::s_Create(sltELayoutConverter_MOVEREPLACE));
    std::unique_ptr<sltLayoutConverter> drop(sltLayoutConverter::s_Create(sltELayoutConverter_DELETE));
    EXPECT_EQ(nullptr, sltLayoutConverter::s_Create(sltELayoutConverter_COUNT));
    ASSERT_TRUE(move && drop);
    // Starts at COUNT, which is no converter's type, so a call that left the argument untouched
    // would fail the check below.
    sltELayoutConverter type = sltELayoutConverter_COUNT;
    move->GetConverterType(type);
    EXPECT_EQ(sltELayoutConverter_MOVEREPLACE, type);
    drop->GetConverterType(type);
    EXPECT_EQ(sltELayoutConverter_DELETE, type);
    // These defaults apply when an action leaves an element out: Filter ALL covers outer and inner
    // entries, and Move 0 shifts nothing. The default Type is DUMMY, so an action normally names
    // the kind it is for.
    EXPECT_EQ("DUMMY", Prop(*move, "Type"));
    EXPECT_EQ("ALL", Prop(*move, "Filter"));
    EXPECT_EQ("0", Prop(*move, "Move"));
    EXPECT_EQ("", Prop(*move, "To"));
    EXPECT_EQ("", Prop(*drop, "From"));
    EXPECT_EQ(nullptr, drop->GetProperty("To")); // the delete converter has no To
    EXPECT_EQ(nullptr, drop->GetProperty("Move"));
    // The delete converter accepts a Filter even though deletion ignores it, so a file that
    // carries one can still be read.
    EXPECT_TRUE(SetProp(*drop, "Filter", "ONLYEXTERN"));
}

// A sample layout converted by a sample conversion file (every converter and
// filter) and saved: the bytes of its golden file.
TEST_F(LayoutEditorConversion, SampleConversionSavesToItsGoldenFile)
{
    // The conversion is applied to a definition read from disk, not to text built here, so
    // reading, converting and writing are checked together. A change in the written format alters
    // the bytes as much as a change in a converter does.
    oxXML layoutFile, conversionFile;
    ASSERT_TRUE(layoutFile.LoadFromFile(tfGoldenPath("SimLayout", "convert_sample.layout").c_str()));
    ASSERT_TRUE(conversionFile.LoadFromFile(tfGoldenPath("SimLayout", "convert_sample.conversion").c_str()));
    sltLayoutDefinition definition;
    ASSERT_TRUE(definition.Serialize(&layoutFile, false));
    EXPECT_TRUE(definition.ApplyConversions(&conversionFile));
    const std::string text = Written(definition);
    tfExpectGolden(tfGoldenPath("SimLayout", "convert_sample.golden.layout"),
                   std::vector<unsigned char>(text.begin(), text.end()));
    // Matching bytes are not enough: an error or assert logged while loading, converting or
    // writing also fails the test.
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}
} // namespace
