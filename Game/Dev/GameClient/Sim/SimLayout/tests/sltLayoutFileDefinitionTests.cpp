/*
 * Checks how layout definitions are read from XML, merged with a base definition, queried and
 * written back. Short layouts are given as text and registered with the layout manager under a
 * path, so that a later one can name an earlier one as its base. Results are compared as short
 * strings of IDs, kinds and controls, taken from the entries in memory or from the records
 * written. A second fixture saves the sample layouts, compares them with golden files and relies
 * on a save releasing the definition, so that the next request reads the file anew.
 */
#include <vector>

#include "sltLayoutFileWorld.h"

namespace
{
// The base shared by many tests: J, P and D with x positions 1, 2 and 3, which tell an untouched
// copy from a replaced one. No record has a control. The order, positions and kinds are built into
// the expected strings and bounds below, so a change here changes those too.
const char* const kDefinitionBase = "<Layout><Tag>Residence</Tag>"
                                    "<LayoutEntry><ID>J</ID><Type>JUNCTION</Type><Position>1 0 0</Position>"
                                    "</LayoutEntry>"
                                    "<LayoutEntry><ID>P</ID><Type>PLUG</Type><Position>2 0 2</Position></LayoutEntry>"
                                    "<LayoutEntry><ID>D</ID><Type>DUMMY</Type><Position>3 0 0</Position></LayoutEntry>"
                                    "</Layout>";

// Turns definitions into short strings, so that one comparison covers which entries there are,
// their order and their controls.
class LayoutFileDefinitions : public sltLayoutFileWorld
{
protected:
    // A definition read from text and held by the manager under path.
    sltLayoutDefinition* Load(const char* path, const std::string& text)
    {
        // The document lives only for this call. The definition stays with the manager, so callers
        // don't delete it.
        oxXML document;
        EXPECT_TRUE(document.Parse(text.c_str())) << text;
        return m_pLayouts->GetLayout(&document, path);
    }
    static std::string Ids(const sltLayoutDefinition& definition)
    {
        // The IDs keep the order of the entries, and each is followed by a comma, so an empty ID
        // still shows in the result.
        std::string out;
        for (const sltLayoutEntry* entry : definition.GetEntries())
            out += std::string(entry->GetID().c_str()) + ",";
        return out;
    }
    // The IDs and controls of the written records, in file order.
    static std::string Records(sltLayoutDefinition& definition)
    {
        // Serializes into a new document and reads the records from there, so the string shows
        // what a file would contain, not what is in memory. The flag true selects writing.
        oxXML document;
        definition.Serialize(&document, true);
        oxXMLElement* layout = sltLayoutDefinition::FindLayoutNode(&document);
        std::string out;
        for (oxXMLElement* child = layout ? layout->GetFirstChild() : nullptr; child; child = child->GetNextSibling())
        {
            // Other children of the layout node, such as its tags or base file name, are not
            // records.
            if (std::string(child->GetName()) != "LayoutEntry")
                continue;
            // A record without a Control element shows as "-", which differs from one that names
            // its control.
            oxXMLElement* control = child->FindPath("Control");
            out += std::string(child->FindPath("ID")->GetData()) + ":" + (control ? control->GetData() : "-") + ",";
        }
        return out;
    }
};

TEST_F(LayoutFileDefinitions, BaseWithoutEntryElementsGivesCopiesMarkedAdd)
{
    sltLayoutDefinition* base = Load("data/t/base.layout", kDefinitionBase);
    ASSERT_NE(nullptr, base);
    EXPECT_EQ("J,P,D,", Ids(*base));
    // The base is named in another case than the path it was loaded under. It must still lead to
    // the definition already held, as the pointer comparison shows.
    sltLayoutDefinition* derived = Load("data/t/derived.layout", "<Layout><BaseFileName>Data/T/Base.layout"
                                                                 "</BaseFileName></Layout>");
    ASSERT_NE(nullptr, derived);
    EXPECT_EQ(base, derived->GetBaseDefinition());
    EXPECT_EQ("J,P,D,", Ids(*derived));
    for (const sltLayoutEntry* entry : derived->GetEntries())
    {
        EXPECT_EQ(sltELayoutEntryControl_ADD, entry->GetControl());
        EXPECT_EQ(derived, entry->GetDefinition());
        // The derived definition has its own copies, so changing one of them leaves the base as it
        // is.
        EXPECT_NE(base->FindEntry(entry->GetID()), entry);
    }
    // Every record is an unchanged inherited copy: only its keys and its control stay.
    EXPECT_EQ("J:HERIT,P:HERIT,D:HERIT,", Records(*derived));
    oxXML document;
    derived->Serialize(&document, true);
    // Four children are the keys ID, Type and PrototypeFile and the control; the position is left
    // out because it equals the base's. The walk takes each following sibling for a record as
    // well.
    for (oxXMLElement* record = sltLayoutDefinition::FindLayoutNode(&document)->FindPath("LayoutEntry"); record;
         record = record->GetNextSibling())
        EXPECT_EQ(4u, record->GetChildCount()) << record->FindPath("ID")->GetData();
}

TEST_F(LayoutFileDefinitions, UnchangedHeritOfAHeritEntryIsDropped)
{
    ASSERT_NE(nullptr, Load("data/t/base.layout", kDefinitionBase));
    // J is replaced here and has the control HERIT in this definition, while P and D are plain
    // copies marked ADD. That difference decides which records the last definition writes.
    sltLayoutDefinition* middle =
        Load("data/t/middle.layout", "<Layout><BaseFileName>data/t/base.layout</BaseFileName>"
                                     "<LayoutEntry><ID>J</ID><Type>JUNCTION</Type><Control>HERIT</Control>"
                                     "<Position>5 5 0</Position></LayoutEntry></Layout>");
    ASSERT_NE(nullptr, middle);
    sltLayoutDefinition* last =
        Load("data/t/last.layout", "<Layout><BaseFileName>data/t/middle.layout</BaseFileName></Layout>");
    ASSERT_NE(nullptr, last);
    // The replaced J has moved behind P and D in the middle definition, and the last one copies
    // that order. Its P and D are written, because HERIT differs from the ADD of their references.
    EXPECT_EQ("P,D,J,", Ids(*last));
    // J equals its reference, control included: three children remain and the record goes.
    EXPECT_EQ("P:HERIT,D:HERIT,", Records(*last));
}

TEST_F(LayoutFileDefinitions, RemoveAndHeritRecordsReadAndWriteBack)
{
    ASSERT_NE(nullptr, Load("data/t/base.layout", kDefinitionBase));
    // One record for each case: J replaces the inherited entry, D is taken out, N without a
    // control is added, Q with the control PARENT gives no entry, and the removal of an ID the
    // base doesn't have changes nothing and isn't written back.
    sltLayoutDefinition* derived =
        Load("data/t/derived.layout",
             "<Layout><BaseFileName>data/t/base.layout</BaseFileName>"
             "<LayoutEntry><ID>J</ID><Type>JUNCTION</Type><Control>HERIT</Control><Position>9 9 0</Position>"
             "</LayoutEntry>"
             "<LayoutEntry><ID>D</ID><Type>DUMMY</Type><Control>REMOVE</Control></LayoutEntry>"
             "<LayoutEntry><ID>N</ID><Type>DUMMY</Type></LayoutEntry>"
             "<LayoutEntry><ID>Q</ID><Type>DUMMY</Type><Control>PARENT</Control></LayoutEntry>"
             "<LayoutEntry><ID>Nobody</ID><Type>DUMMY</Type><Control>REMOVE</Control></LayoutEntry></Layout>");
    ASSERT_NE(nullptr, derived);
    // The replaced copy moves behind the untouched ones; the new entry follows.
    EXPECT_EQ("P,J,N,", Ids(*derived));
    // The replacement brings its own position instead of the inherited (1, 0, 0).
    EXPECT_EQ(P3f(9, 9, 0), derived->FindEntry("J")->GetPosition());
    // The REMOVE record comes again, after the records of the own entries.
    EXPECT_EQ("P:HERIT,J:HERIT,N:-,D:REMOVE,", Records(*derived));
}

// How the keys of a record (ID, Type, PrototypeFile, Control) are read: names
// in any case, numbers for kinds and controls, the last of two elements, the
// quoted empty text, texts that name nothing.
TEST_F(LayoutFileDefinitions, RecordKeysReadAsTheirPropertiesRead)
{
    ASSERT_NE(nullptr, Load("data/t/base.layout", kDefinitionBase));
    // Each case puts its records behind the base's name, so it starts from J, P and D at x 1, 2
    // and 3. In the expected text control 0 is ADD and 2 is HERIT; a removed entry (control 1) is
    // missing. The x position is cut to a whole number.
    struct Case
    {
        // Element names may be in any case, but values may not: the type "dummy" gives no entry,
        // and the control "remove" is taken as none, so N is added. With the IDs D and P in one
        // record, P is the one removed. A known prototype file overrides the type, as DUMMY with
        // Plug.class becomes PLUG, and an unknown one drops the record. A new entry without an ID
        // is named after its type.
        const char* m_szRecords;
        const char* m_szExpected; // ID:kind:control:x of each entry
    } cases[] = {
        {"<LayoutEntry><id>N</id><type>DUMMY</type><control>HERIT</control></LayoutEntry>",
         "J:JUNCTION:0:1,P:PLUG:0:2,D:DUMMY:0:3,"},
        {"<LayoutEntry><ID>N</ID><Type>0</Type><Position>4 0 0</Position></LayoutEntry>",
         "J:JUNCTION:0:1,P:PLUG:0:2,D:DUMMY:0:3,N:DUMMY:0:4,"},
        {"<LayoutEntry><ID>N</ID><Type>dummy</Type></LayoutEntry>", "J:JUNCTION:0:1,P:PLUG:0:2,D:DUMMY:0:3,"},
        {"<LayoutEntry><ID>D</ID><Type>DUMMY</Type><Control>1</Control></LayoutEntry>", "J:JUNCTION:0:1,P:PLUG:0:2,"},
        {"<LayoutEntry><ID>J</ID><Type>JUNCTION</Type><Control>2</Control><Position>7 0 0</Position></LayoutEntry>",
         "P:PLUG:0:2,D:DUMMY:0:3,J:JUNCTION:2:7,"},
        {"<LayoutEntry><ID>D</ID><ID>P</ID><Type>PLUG</Type><Control>ADD</Control><Control>REMOVE</Control>"
         "</LayoutEntry>",
         "J:JUNCTION:0:1,D:DUMMY:0:3,"},
        {"<LayoutEntry><ID>\"\"</ID><Type>DUMMY</Type><Position>5 0 0</Position></LayoutEntry>",
         "J:JUNCTION:0:1,P:PLUG:0:2,D:DUMMY:0:3,:DUMMY:0:5,"},
        {"<LayoutEntry><ID>\"\"</ID><Type>DUMMY</Type></LayoutEntry>"
         "<LayoutEntry><ID>\"\"</ID><Type>DUMMY</Type><Control>REMOVE</Control></LayoutEntry>",
         "J:JUNCTION:0:1,P:PLUG:0:2,D:DUMMY:0:3,"},
        {"<LayoutEntry><ID>N</ID><Type>DUMMY</Type><Control>remove</Control></LayoutEntry>",
         "J:JUNCTION:0:1,P:PLUG:0:2,D:DUMMY:0:3,N:DUMMY:0:0,"},
        {"<LayoutEntry><ID><![CDATA[C]]></ID><Type>DUMMY</Type></LayoutEntry>",
         "J:JUNCTION:0:1,P:PLUG:0:2,D:DUMMY:0:3,C:DUMMY:0:0,"},
        {"<LayoutEntry><ID>N</ID><Type>WALL</Type></LayoutEntry>", "J:JUNCTION:0:1,P:PLUG:0:2,D:DUMMY:0:3,"},
        {"<LayoutEntry><ID>N</ID><Type>DUMMY</Type><PrototypeFile>Data/Design/Editor/Plug.class</PrototypeFile>"
         "</LayoutEntry>",
         "J:JUNCTION:0:1,P:PLUG:0:2,D:DUMMY:0:3,N:PLUG:0:0,"},
        {"<LayoutEntry><ID>N</ID><Type>JUNCTION</Type><PrototypeFile>data/design/editor/junction.class"
         "</PrototypeFile></LayoutEntry>",
         "J:JUNCTION:0:1,P:PLUG:0:2,D:DUMMY:0:3,N:JUNCTION:0:0,"},
        {"<LayoutEntry><ID>N</ID><Type>DUMMY</Type><PrototypeFile>data/none.class</PrototypeFile></LayoutEntry>",
         "J:JUNCTION:0:1,P:PLUG:0:2,D:DUMMY:0:3,"},
        {"<LayoutEntry><ID>&lt;![CDATA[D]]&gt;</ID><Type>DUMMY</Type><Control>REMOVE</Control></LayoutEntry>",
         "J:JUNCTION:0:1,P:PLUG:0:2,"},
        {"<LayoutEntry><id>J</id><type>JUNCTION</type><control>HERIT</control><Position>8 0 0</Position>"
         "</LayoutEntry>",
         "P:PLUG:0:2,D:DUMMY:0:3,J:JUNCTION:2:8,"},
        {"<LayoutEntry><Type>DUMMY</Type><Control>REMOVE</Control></LayoutEntry>"
         "<LayoutEntry><Type>DUMMY</Type></LayoutEntry>",
         "J:JUNCTION:0:1,P:PLUG:0:2,D:DUMMY:0:3,Dummy:DUMMY:0:0,"},
    };
    u32 index = 0;
    for (const Case& c : cases)
    {
        // Each case gets its own path, because the manager keeps definitions by path and would
        // otherwise meet the one of the case before.
        const std::string path = "data/t/keys" + std::to_string(index++) + ".layout";
        sltLayoutDefinition* definition =
            Load(path.c_str(),
                 std::string("<Layout><BaseFileName>data/t/base.layout</BaseFileName>") + c.m_szRecords + "</Layout>");
        ASSERT_NE(nullptr, definition) << c.m_szRecords;
        std::string out;
        for (const sltLayoutEntry* entry : definition->GetEntries())
            out += std::string(entry->GetID().c_str()) + ":" + entry->GetTypeName().c_str() + ":" +
                   std::to_string((s32)entry->GetControl()) + ":" + std::to_string((s32)entry->GetPosition().x) + ",";
        EXPECT_EQ(c.m_szExpected, out) << c.m_szRecords;
    }
}

// HERIT refers to an entry of the base. With no base there is nothing to take over, so J is
// dropped while the plain K stays.
TEST_F(LayoutFileDefinitions, HeritWithoutBaseIsIgnored)
{
    sltLayoutDefinition* alone =
        Load("data/t/alone.layout", "<Layout><LayoutEntry><ID>J</ID><Type>JUNCTION</Type><Control>HERIT</Control>"
                                    "</LayoutEntry><LayoutEntry><ID>K</ID><Type>JUNCTION</Type></LayoutEntry>"
                                    "</Layout>");
    ASSERT_NE(nullptr, alone);
    EXPECT_EQ("K,", Ids(*alone));
}

TEST_F(LayoutFileDefinitions, PlugHeightNeedsALinearEntry)
{
    // The plug is at z = 2 in both cases. That height is reported only when the definition also
    // has a LINEAR entry; otherwise it is 0.
    struct Case
    {
        const char* m_szExtra;
        f32 m_fHeight;
    } cases[] = {{"<LayoutEntry><ID>L</ID><Type>LINEAR</Type></LayoutEntry>", 2.0f}, {"", 0.0f}};
    u32 index = 0;
    for (const Case& c : cases)
    {
        const std::string path = "data/t/plug" + std::to_string(index++) + ".layout";
        sltLayoutDefinition* definition =
            Load(path.c_str(), std::string("<Layout><LayoutEntry><ID>P</ID><Type>PLUG</Type><Position>0 0 2</Position>"
                                           "</LayoutEntry>") +
                                   c.m_szExtra + "</Layout>");
        ASSERT_NE(nullptr, definition);
        EXPECT_EQ(c.m_fHeight, definition->GetPlugHeight()) << c.m_szExtra;
    }
}

TEST_F(LayoutFileDefinitions, BoundsGrowByEntryPositionsAndStayResetWhenEmpty)
{
    sltLayoutDefinition* empty = Load("data/t/empty.layout", "<Layout/>");
    ASSERT_NE(nullptr, empty);
    // Without entries the bounds stay in their reset state, which IsEmpty recognises, instead of
    // becoming a box at the origin.
    EXPECT_TRUE(empty->GetBounds().IsEmpty());
    sltLayoutDefinition* base = Load("data/t/base.layout", kDefinitionBase);
    ASSERT_NE(nullptr, base);
    // The corners are taken axis by axis from (1, 0, 0), (2, 0, 2) and (3, 0, 0): the smallest
    // values give p0 and the largest p1, so p1 = (3, 0, 2) is the position of no single entry.
    EXPECT_EQ(P3f(1, 0, 0), base->GetBounds().p0);
    EXPECT_EQ(P3f(3, 0, 2), base->GetBounds().p1);
}

TEST_F(LayoutFileDefinitions, FindLayoutNodeTakesTheShallowest)
{
    // The depth decides before the order in the file: "shallow" comes later but lies one level
    // higher than "deep" and wins. At equal depth the first in the file is taken. The element's
    // name is compared without regard to case.
    struct Case
    {
        const char* m_szText;
        const char* m_szExpectedId; // the Tag text of the element found, or null for none
    } cases[] = {
        {"<Layout><Tag>top</Tag></Layout>", "top"},
        {"<Root><A><Layout><Tag>deep</Tag></Layout></A></Root>", "deep"},
        {"<Root><A><Layout><Tag>deep</Tag></Layout></A><B/><layout><Tag>shallow</Tag></layout></Root>", "shallow"},
        {"<Root><A><LAYOUT><Tag>first</Tag></LAYOUT></A><B><Layout><Tag>second</Tag></Layout></B></Root>", "first"},
        {"<Root><A/></Root>", nullptr},
    };
    for (const Case& c : cases)
    {
        oxXML document;
        ASSERT_TRUE(document.Parse(c.m_szText));
        // The search starts at the root element and includes it, as the first case needs, where
        // the root is the layout itself.
        oxXMLElement* found = sltLayoutDefinition::FindLayoutNode(document.GetFirstChild());
        if (!c.m_szExpectedId)
        {
            EXPECT_EQ(nullptr, found) << c.m_szText;
            // The remaining checks use the element found, so a case that expects none ends here.
            continue;
        }
        ASSERT_NE(nullptr, found) << c.m_szText;
        EXPECT_STREQ(c.m_szExpectedId, found->FindPath("Tag")->GetData());
    }
}

TEST_F(LayoutFileDefinitions, MatchKeysLooksForTheSuffixesOfParsableKeys)
{
    // A key matches when the file name has its suffix, such as _low for CULTURE_LOWLIFE. Names
    // that can't be parsed are passed over: "nothing" beside a matching key does no harm.
    struct Case
    {
        const char* m_szFile;
        std::vector<oxString> m_vNames;
        // When set, each parsable key has to match, so an empty list is true. When not set, one
        // match is enough, and a list without a parsable key is false.
        bool m_bAll;
        bool m_bExpected;
    } cases[] = {
        {"data/a_low.layout", {"sltELayoutKeys_CULTURE_LOWLIFE"}, true, true},
        {"data/a_eli.layout", {"sltELayoutKeys_CULTURE_LOWLIFE"}, true, false},
        {"data/a_low.layout", {"sltELayoutKeys_CULTURE_LOWLIFE"}, false, true},
        {"data/a_eli.layout", {"sltELayoutKeys_CULTURE_LOWLIFE"}, false, false},
        {"data/a_low.layout", {"nothing", "CULTURE_LOWLIFE"}, true, true},
        {"data/a_low.layout", {"nothing"}, false, false},
        {"data/a_low.layout", {}, true, true},
        {"data/a_low.layout", {"sltELayoutKeys_CULTURE_LOWLIFE", "sltELayoutKeys_SECTIONTYPE_GAP"}, true, false},
        {"data/a_low.layout", {"sltELayoutKeys_CULTURE_LOWLIFE", "sltELayoutKeys_SECTIONTYPE_GAP"}, false, true},
        {"data/a_gap_low.layout", {"16", "4"}, true, true},
        {"data/a_low.layout", {"99"}, false, false},
    };
    for (const Case& c : cases)
    {
        // A definition with just a file name is enough, since the match works on the name and
        // reads no file.
        sltLayoutDefinition definition;
        definition.SetFileName(c.m_szFile);
        EXPECT_EQ(c.m_bExpected, definition.MatchKeys(c.m_vNames, c.m_bAll)) << c.m_szFile << " " << c.m_bAll;
    }
}

TEST_F(LayoutFileDefinitions, UnknownTagTextIsWrittenBack)
{
    sltLayoutDefinition* definition = Load("data/t/tags.layout", "<Layout><Tag>Residence;Martian</Tag></Layout>");
    ASSERT_NE(nullptr, definition);
    // "Martian" is no known tag and is missing from the parsed tags, but the text as read is kept
    // beside them. Writing from the parsed tags alone would lose it on the first save.
    EXPECT_STREQ("Residence", definition->GetOwnTags().GetTagsText().c_str());
    EXPECT_STREQ("Residence;Martian", definition->GetTagText().c_str());
    // This comes last because saving releases the definition, so its tags have to be checked
    // before.
    const std::string text = Written(*definition);
    EXPECT_NE(std::string::npos, text.find("<Tag>Residence;Martian</Tag>")) << text;
}

TEST_F(LayoutFileDefinitions, TagsBelowRoadSectionFoundationClearExtendedHeightQuery)
{
    // Only the tag below RoadSectionFoundation clears the flag. The tag itself, an unrelated tag
    // and an empty one leave it set.
    struct Case
    {
        const char* m_szTag;
        bool m_bExtended;
    } cases[] = {
        {"RoadSectionFoundationRaised", false}, {"RoadSectionFoundation", true}, {"Residence", true}, {"", true}};
    u32 index = 0;
    for (const Case& c : cases)
    {
        const std::string path = "data/t/foundation" + std::to_string(index++) + ".layout";
        sltLayoutDefinition* definition = Load(path.c_str(), std::string("<Layout><LayoutEntry><ID>D</ID><Type>DUMMY"
                                                                         "</Type><Tag>") +
                                                                 c.m_szTag + "</Tag></LayoutEntry></Layout>");
        ASSERT_NE(nullptr, definition);
        // Checked with ASSERT, since the next line reads the first entry.
        ASSERT_EQ(1u, definition->GetEntries().size());
        EXPECT_EQ(c.m_bExtended, definition->GetEntries()[0]->GetExtendedHeightQuery()) << c.m_szTag;
    }
}

TEST_F(LayoutFileDefinitions, AllTagsJoinOwnAndEntryTagsOnce)
{
    sltLayoutDefinition* definition =
        Load("data/t/all.layout", "<Layout><Tag>Residence</Tag><LayoutEntry><ID>D</ID><Type>DUMMY</Type>"
                                  "<Tag>Shop;Residence</Tag></LayoutEntry></Layout>");
    ASSERT_NE(nullptr, definition);
    // The definition's own tags and the entry's are joined, and Residence, which both have,
    // appears once.
    EXPECT_STREQ("Residence;Shop", definition->GetAllTags().GetTagsText().c_str());
}

TEST_F(LayoutFileDefinitions, CollectEntryElementsStopsAtAnEntryWithoutType)
{
    oxXML document;
    ASSERT_TRUE(document.Parse("<Layout><LayoutEntry><Type>plug</Type></LayoutEntry><LayoutEntry><Type>wall</Type>"
                               "</LayoutEntry><Other/><LayoutEntry><ID>x</ID></LayoutEntry>"
                               "<LayoutEntry><Type>DUMMY</Type></LayoutEntry></Layout>"));
    std::vector<oxXMLElement*> found;
    // An entry without a Type ends the collecting, so the DUMMY record behind it isn't reached
    // although its kind is a known one.
    sltLayoutDefinition::CollectEntryElements(&document, found);
    EXPECT_EQ(1u, found.size());
}

// The shipped samples load and save byte for byte as their golden files.
class LayoutFileGolden : public sltLayoutFileWorld
{
protected:
    // Saves the definition and gives the text as bytes for the golden comparison. The save
    // releases the definition, so anything to be checked on its entries has to be checked before.
    std::vector<unsigned char> SavedBytes(sltLayoutDefinition& definition)
    {
        const std::string text = Written(definition);
        return std::vector<unsigned char>(text.begin(), text.end());
    }
};

TEST_F(LayoutFileGolden, SamplesSaveToTheirGoldenFiles)
{
    struct Case
    {
        const char* m_szPath;
        const char* m_szGolden;
        u32 m_uEntries;
    } cases[] = {
        {"Data/Design/Layout/SampleHouse_base.layout", "SampleHouse_base.golden.layout", 9},
        {"Data/Design/Layout/SampleHouse_derived.layout", "SampleHouse_derived.golden.layout", 9},
        {"Data/Design/Layout/SampleHouse_low.layout", "SampleHouse_low.golden.layout", 9},
    };
    for (const Case& c : cases)
    {
        sltLayoutDefinition* definition = m_pLayouts->GetLayout(c.m_szPath);
        ASSERT_NE(nullptr, definition) << c.m_szPath;
        // The entries are counted before SavedBytes, which releases the definition.
        EXPECT_EQ(c.m_uEntries, definition->GetEntries().size()) << c.m_szPath;
        tfExpectGolden(tfGoldenPath("SimLayout", c.m_szGolden), SavedBytes(*definition));
    }
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
    // This goes further than the error count above: any record in the log fails the test, a
    // warning too, and is shown with its module and text.
    for (const auto& record : m_Log.m_Records)
        ADD_FAILURE() << record.m_sModule << ": " << record.m_sText;
}

TEST_F(LayoutFileGolden, SavedSamplesLoadAgainAlike)
{
    u32 index = 0;
    for (const char* path :
         {"Data/Design/Layout/SampleHouse_base.layout", "Data/Design/Layout/SampleHouse_derived.layout",
          "Data/Design/Layout/SampleHouse_low.layout"})
    {
        sltLayoutDefinition* first = m_pLayouts->GetLayout(path);
        ASSERT_NE(nullptr, first) << path;
        const std::string text = Written(*first);
        first = m_pLayouts->GetLayout(path); // the save released it: read again
        ASSERT_NE(nullptr, first) << path;
        oxXML document;
        ASSERT_TRUE(document.Parse(text.c_str()));
        // The saved text is registered under a path of its own, so the manager holds both
        // definitions at once and they can be compared.
        const std::string again = "data/t/again" + std::to_string(index++) + ".layout";
        sltLayoutDefinition* second = m_pLayouts->GetLayout(&document, again.c_str());
        ASSERT_NE(nullptr, second) << path;
        EXPECT_STREQ(first->GetBaseFileName().c_str(), second->GetBaseFileName().c_str());
        // Both must have the same base object, not just equal base names, or both none.
        EXPECT_EQ(first->GetBaseDefinition(), second->GetBaseDefinition());
        // The loop below indexes both lists by the same number, so different sizes must stop the
        // test here.
        ASSERT_EQ(first->GetEntries().size(), second->GetEntries().size()) << path;
        for (size_t i = 0; i < first->GetEntries().size(); ++i)
        {
            sltLayoutEntry* a = first->GetEntries()[i];
            sltLayoutEntry* b = second->GetEntries()[i];
            EXPECT_STREQ(a->GetID().c_str(), b->GetID().c_str());
            EXPECT_EQ(a->GetType(), b->GetType());
            EXPECT_EQ(a->GetPosition(), b->GetPosition()) << a->GetID().c_str();
            EXPECT_EQ(a->GetScale(), b->GetScale()) << a->GetID().c_str();
        }
    }
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

TEST_F(LayoutFileGolden, EditedDerivedSampleSavesToItsGoldenFile)
{
    sltLayoutDefinition* derived = m_pLayouts->GetLayout("Data/Design/Layout/SampleHouse_derived.layout");
    ASSERT_NE(nullptr, derived);
    // One entry is moved and one removed, so the golden file covers a changed inherited entry as
    // well as a missing one.
    derived->FindEntry("Lawn")->SetPosition(P3f(6, 8, 0));
    sltLayoutEntry* hedge = derived->FindEntry("Hedge");
    derived->RemoveEntry(hedge);
    // RemoveEntry only takes the entry out of the definition. From then on it belongs to the
    // caller, who has to delete it.
    delete hedge;
    tfExpectGolden(tfGoldenPath("SimLayout", "SampleHouse_derived_edited.golden.layout"), SavedBytes(*derived));
    // The save released the definition: the next request reads the file again.
    EXPECT_TRUE(m_pLayouts->IsLayoutReleased("data/design/layout/samplehouse_derived.layout"));
    sltLayoutDefinition* again = m_pLayouts->GetLayout("Data/Design/Layout/SampleHouse_derived.layout");
    // The manager keeps the released object and fills it again, so the old pointer is the same as
    // the new one.
    EXPECT_EQ(derived, again);
    // The edits were saved to text, not to the sample file, so reading that file again brings the
    // removed entry back.
    EXPECT_NE(nullptr, again->FindEntry("Hedge"));
}

TEST_F(LayoutFileGolden, LowVariantMatchesTheLowLifeKey)
{
    sltLayoutDefinition* low = m_pLayouts->GetLayout("Data/Design/Layout/SampleHouse_low.layout");
    ASSERT_NE(nullptr, low);
    // The file name ends in _low, the suffix this key is looked for by, so a sample loaded from
    // disk matches in the same way as the bare names tested above.
    EXPECT_TRUE(low->MatchKeys({"sltELayoutKeys_CULTURE_LOWLIFE"}, true));
    sltLayoutDefinition* base = m_pLayouts->GetLayout("Data/Design/Layout/SampleHouse_base.layout");
    EXPECT_TRUE(base->MatchKeys({"sltELayoutKeys_SECTIONTYPE_NORMAL"}, true));
    // The base sample's name has no _low, so the same key that fits the low variant must fail
    // here.
    EXPECT_FALSE(base->MatchKeys({"sltELayoutKeys_CULTURE_LOWLIFE"}, true));
}
} // namespace
