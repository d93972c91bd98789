/*
 * Checks what a prototype holds beyond its declared sections: elements that no section knows
 * become extra properties, and tags are kept in a container that can be read as a property. Build
 * parses a text and calls Create directly, so neither files nor the manager's cache are involved.
 * The fixture's manager still supplies the pattern and the section pool that Create needs. The
 * lower tests work on property sets without a document and then carry a whole prototype through
 * its binary form.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfStringTable.h"
#include "cbPropertyUtil.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "cePsEntity.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertySet.h"
#include "oxStreamBin.h"
#include "oxXML.h"

namespace
{
class ExtraBrick : public ceComponent
{
public:
    ExtraBrick() { BindPool("EXTRABRICK"); }
};

// A manager with one pattern and the ENTITY pool, and a tag tree of two roots.
struct ExtraPropertyTest : ::testing::Test
{
    ExtraPropertyTest()
    {
        world.AddPool<ExtraBrick>("EXTRABRICK", 0);
        manager.AddEntityPattern(world.AddPattern("BUILDING", {"EXTRABRICK"}));
        manager.AddPrototypeSectionPool(world.GetEntitySectionPool());
        oxXML building, zone;
        building.Parse("<Building><Shop/></Building>");
        zone.Parse("<Zone><Park/></Zone>");
        // Each root is declared by name and then filled from its element. The tests expect
        // Building's tags ahead of Zone's, whatever order a text names them in.
        tags.DeclareTag("Building")->Load(*building.GetFirstChild(), nullptr, 0x80000000u);
        tags.DeclareTag("Zone")->Load(*zone.GetFirstChild(), nullptr, 0x40000000u);
    }
    // Runs while the world that owns the pattern and the section pool is still alive.
    ~ExtraPropertyTest() override { manager.Stop(); }

    // Hands back the prototype even when Create fails and leaves the outcome in m_bBuilt, which
    // the caller must check first. The document ends with this call, so the prototype is used
    // without it from then on.
    std::unique_ptr<ceEntityPrototype> Build(const std::string& text)
    {
        auto prototype = std::make_unique<ceEntityPrototype>();
        oxXML document;
        EXPECT_TRUE(document.Parse(text.c_str()));
        m_bBuilt = prototype->Create(&document);
        return prototype;
    }
    // Null gives an empty text, so a missing property shows up as a failed comparison instead of a
    // crash. Two missing properties would compare equal.
    static std::string Text(mpBaseVariable* variable)
    {
        oxString text;
        if (variable)
            variable->ToString(text);
        return text.c_str();
    }

    tfStringTableLog log;
    ceTestWorld world;
    ctTagManager tags;
    ceEntityManager manager;
    bool m_bBuilt = false;
};

// The type is chosen by looking at the characters, not by parsing a number. Digits, signs and
// points alone give f32, so "+-.5" counts as one, while the "e" in "-1.5e3" makes it a string.
TEST_F(ExtraPropertyTest, UndeclaredElementsBecomeExtraProperties)
{
    struct Case
    {
        const char* m_pName;
        const char* m_pFoo;
        const char* m_pType; // null: no variable
    };
    const Case cases[] = {
        {"digits", "12", "f32"},
        {"exponent has a letter", "-1.5e3", "oxString"},
        {"signs and point", "+-.5", "f32"},
        {"empty text", "", nullptr},
        {"word", "red", "oxString"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        auto prototype =
            Build(std::string("<House><Entity><Type>BUILDING</Type><Foo>") + c.m_pFoo + "</Foo></Entity></House>");
        ASSERT_TRUE(m_bBuilt);
        mpBaseVariable* foo = prototype->GetProperty("Entity/Foo");
        if (!c.m_pType)
        {
            EXPECT_EQ(nullptr, foo);
            // An empty element makes no variable, and with nothing to hold, the extra set is not
            // made either.
            EXPECT_EQ(nullptr, prototype->GetExtraPropertySet());
            // The checks below go through the extra set, which is null in this case.
            continue;
        }
        ASSERT_NE(nullptr, foo);
        EXPECT_STREQ(c.m_pType, foo->GetTypeName());
        EXPECT_EQ(mpEGenre_Dyn, foo->GetGenre());
        // Declared paths stay with their section, not with the extra properties.
        EXPECT_EQ(nullptr, prototype->GetExtraPropertySet()->FindByPath("Entity/Type"));
        EXPECT_EQ("BUILDING", Text(prototype->GetProperty("Entity/Type")));
    }
}

// A Type attribute overrides the choice by characters: "40" would become f32 by itself but is s32
// here. A Flag attribute is read as a number.
TEST_F(ExtraPropertyTest, TypeAndFlagAttributesAndNestedElements)
{
    auto prototype = Build("<House><Entity><Type>BUILDING</Type></Entity>"
                           "<Shop><Price Type=\"s32\" Flag=\"16\">40</Price><Sign>Open</Sign><Odd Flag=\"x\">1</Odd>"
                           "</Shop><Tag>Park Shop</Tag></House>");
    ASSERT_TRUE(m_bBuilt);
    mpBaseVariable* price = prototype->GetProperty("Shop/Price");
    ASSERT_NE(nullptr, price);
    EXPECT_STREQ("s32", price->GetTypeName());
    // Flag="16" must arrive as this named flag, so class files depend on the flag keeping its
    // value.
    EXPECT_TRUE(price->HasFlag(mpEFlag_SAVABLE));
    EXPECT_EQ("40", Text(price));
    // A backslash separates path parts just as a slash does.
    EXPECT_EQ("Open", Text(prototype->GetProperty("Shop\\Sign")));
    mpBaseVariable* odd = prototype->GetProperty("Shop/Odd");
    ASSERT_NE(nullptr, odd);
    // Flag="x" is no number: the property is still made, with no flags set.
    EXPECT_EQ(0, odd->GetFlags());
    // The tags read through the container's "Tag" property, sorted by root.
    EXPECT_EQ("Shop;Park", Text(prototype->GetProperty("Tag")));
    EXPECT_EQ(nullptr, prototype->GetProperty("CitizenHome/MaxCitizen"));
    // The container has taken the Tag element, so it must not turn up a second time as an extra
    // property.
    EXPECT_EQ(nullptr, prototype->GetExtraPropertySet()->FindByPath("Tag"));
}

// SetTagsFromText takes names separated by spaces, while the property writes and reads them with
// semicolons. In both directions the tags end up in order of their roots.
TEST_F(ExtraPropertyTest, TagPropertyReadsAndWritesTheNames)
{
    ctTagContainer container;
    container.SetTagsFromText("Park Shop");
    mpBaseVariable* tag = container.GetProperty("Tag");
    ASSERT_NE(nullptr, tag);
    EXPECT_EQ("Shop;Park", Text(tag));
    ASSERT_TRUE(tag->FromString(oxString("Zone;Building")));
    // Setting the property replaces the tags instead of adding to them: Shop and Park are gone and
    // only the two new ones remain.
    ASSERT_EQ(2u, container.GetTags().size());
    EXPECT_STREQ("Building", container.GetTags()[0]->GetName().c_str());
    EXPECT_STREQ("Zone", container.GetTags()[1]->GetName().c_str());
    EXPECT_EQ(nullptr, container.GetProperty("Tags"));
}

// Some numbers fix the type: 12 keeps "42" a string. For 7 and 11 the text decides, as it does for
// undeclared elements, so the same number gives f32 for "42" and a string for "letters".
TEST_F(ExtraPropertyTest, AddPropertyTypesByNumber)
{
    struct Case
    {
        s32 m_iType;
        const char* m_pValue;
        const char* m_pTypeName;
        const char* m_pText;
    };
    const Case cases[] = {
        {2, "7", "u32", "7"},
        {3, "-7", "s32", "-7"},
        {9, "2.5", "f32", "2.5"},
        {11, "abc", "oxString", "abc"}, // no creator for "Enum": the text decides
        {11, "3", "f32", "3"},
        {12, "42", "oxString", "42"},
        {25, "name", "oxFixedString", "name"},
        {7, "letters", "oxString", "letters"},
        {7, "42", "f32", "42"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_iType) + " " + c.m_pValue);
        mpPropertyTree set;
        mpBaseVariable* variable = cbPropertyUtil::AddProperty(&set, "A/B", c.m_pValue, c.m_iType, mpEFlag_LUA);
        ASSERT_NE(nullptr, variable);
        EXPECT_STREQ(c.m_pTypeName, variable->GetTypeName());
        EXPECT_TRUE(variable->HasFlag(mpEFlag_LUA));
        EXPECT_EQ(c.m_pText, Text(variable));
        // A second call keeps the variable, ORs the flags in and sets the value.
        EXPECT_EQ(variable, cbPropertyUtil::AddProperty(&set, "A/B", c.m_pValue, 12, mpEFlag_SAVABLE));
        EXPECT_TRUE(variable->HasFlag(mpEFlag_LUA | mpEFlag_SAVABLE));
    }
}

// Removal takes the whole branch. Removing A/B also removes A/B/C below it, while its neighbour
// A/D stays. A path that is already gone gives false.
TEST_F(ExtraPropertyTest, RemovePropertyAndTheNullSet)
{
    mpPropertyTree set;
    cbPropertyUtil::AddProperty(&set, "A/B/C", "1", 9, 0);
    cbPropertyUtil::AddProperty(&set, "A/D", "x", 12, 0);
    EXPECT_TRUE(cbPropertyUtil::RemoveProperty(&set, "A/B"));
    EXPECT_EQ(nullptr, set.FindByPath("A/B/C"));
    EXPECT_NE(nullptr, set.FindByPath("A/D"));
    EXPECT_FALSE(cbPropertyUtil::RemoveProperty(&set, "A/B"));

    EXPECT_EQ(nullptr, cbPropertyUtil::AddProperty(nullptr, "A", "1", 9, 0));
    EXPECT_FALSE(cbPropertyUtil::RemoveProperty(nullptr, "A"));
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "[cbPropertyUtil] NULL pointer.", "( NULL != _pSet )"));

    // A prototype adds to its extra set once it has one.
    ceEntityPrototype prototype;
    // Without a set the call answers null and does not make one; EnsureExtraPropertySet has to
    // come first.
    EXPECT_EQ(nullptr, prototype.AddExtraProperty("X", "1", 9, 0));
    prototype.EnsureExtraPropertySet();
    ASSERT_NE(nullptr, prototype.AddExtraProperty("X/Y", "1", 9, 0));
    EXPECT_EQ("1", Text(prototype.GetProperty("X/Y")));
    EXPECT_TRUE(prototype.RemoveExtraProperty("X"));
    EXPECT_EQ(nullptr, prototype.GetProperty("X/Y"));
}

// Tags, sections and extras must all come back from the stream, and a prototype without extras
// must come back without a set.
TEST_F(ExtraPropertyTest, BinaryFormKeepsTagsSectionsAndExtras)
{
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    struct Case
    {
        const char* m_pName;
        const char* m_pText;
        bool m_bExtras;
    };
    const Case cases[] = {
        {"with extras",
         "<House><Entity><Type>BUILDING</Type><Foo>12</Foo></Entity><Note>hi</Note><Tag>Park Shop</Tag>"
         "</House>",
         true},
        {"without extras", "<House><Entity><Type>BUILDING</Type></Entity><Tag>Zone</Tag></House>", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        auto written = Build(c.m_pText);
        ASSERT_TRUE(m_bBuilt);
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        ASSERT_TRUE(written->Serialize("x", out));
        oxStreamBin in;
        in.CopyFromBuffer(out.GetBuffer(), out.GetSize());
        in.Seek(0, oxStream::E_SEEK_BEGIN);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        ceEntityPrototype read;
        ASSERT_TRUE(read.Serialize("x", in));
        // The reader has to stop exactly at the end of the record, or whatever followed it in a
        // larger stream would be read from the wrong place.
        EXPECT_EQ(in.GetSize(), in.Tell());
        // The pointers can be compared because both prototypes look the pattern up in the same
        // manager.
        EXPECT_EQ(written->GetPattern(), read.GetPattern());
        EXPECT_EQ(written->GetSectionCount(), read.GetSectionCount());
        EXPECT_EQ(Text(written->GetProperty("Tag")), Text(read.GetProperty("Tag")));
        // Absence is kept as null, not turned into an empty set.
        EXPECT_EQ(c.m_bExtras, read.GetExtraPropertySet() != nullptr);
        if (c.m_bExtras)
        {
            EXPECT_EQ("12", Text(read.GetProperty("Entity/Foo")));
            EXPECT_EQ("hi", Text(read.GetProperty("Note")));
        }
    }
    cbSave::s_uCurrentVersion = 0;
}
} // namespace
