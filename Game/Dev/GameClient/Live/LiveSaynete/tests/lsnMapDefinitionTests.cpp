/*
 * These tests cover how lsnMapDefinition reads its list of entries from a "map" element and writes
 * it back. Each case parses a small document, hands the document itself to SerializeXML as the
 * parent node (false reads, true writes) and checks the entries or the resulting children.
 * Together they hold that a read replaces the list, that a write replaces only the entries, and
 * that class, control and reference survive a trip through their text forms.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfStringTable.h"
#include "lsnMapDefinition.h"
#include "mpPropertyManager.h"
#include "oxXML.h"

namespace
{
class MapDefinitions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        // Noted before Create, because TearDown may destroy the manager only if this case made it.
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
    }
    void TearDown() override
    {
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
    }

    // The names of the element's children, comma-terminated.
    static std::string ChildNames(const oxXMLElement& element)
    {
        std::string names;
        for (u32 i = 0; i < element.GetChildCount(); ++i)
            names += std::string(element.GetChild(i)->GetName()) + ",";
        return names;
    }
    // The text of a child of the element, "(none)" without one.
    static std::string Text(const oxXMLElement& element, const char* name)
    {
        // Keeps two cases apart: a missing child gives "(none)", a child without text gives an
        // empty string.
        const oxXMLElement* child = element.FindPath(name);
        return child ? std::string(child->GetData() ? child->GetData() : "") : std::string("(none)");
    }

    bool m_bOwnsPropertyManager = false;
};

TEST_F(MapDefinitions, ReadingAgainKeepsOnlyTheSecondDocument)
{
    oxXML first;
    ASSERT_TRUE(first.Parse("<map><mapentry><id>a</id></mapentry><mapentry><id>b</id></mapentry></map>"));
    oxXML second;
    // The list element is spelled "Map" here and "map" in the first document; both must be found.
    ASSERT_TRUE(second.Parse("<Map><mapentry><id>c</id><reference>Seller</reference></mapentry></Map>"));
    lsnMapDefinition map;
    map.SerializeXML(&first, false);
    ASSERT_EQ(2u, map.GetEntries().size());
    EXPECT_STREQ("b", map.GetEntries()[1]->m_sId.c_str());
    // Reads into the map that already holds a and b. Only c may be left, so loading twice never
    // piles up entries.
    map.SerializeXML(&second, false);
    ASSERT_EQ(1u, map.GetEntries().size());
    EXPECT_STREQ("c", map.GetEntries()[0]->m_sId.c_str());
    EXPECT_STREQ("Seller", map.GetEntries()[0]->m_sReference.c_str());
}

TEST_F(MapDefinitions, WritingKeepsForeignChildrenAndPutsTheEntriesAfterThem)
{
    oxXML document;
    // Of the three children only the exact "mapentry" counts as an entry and is replaced. The note
    // and the differently spelled "MapEntry" are foreign and stay, as does the sibling "other".
    ASSERT_TRUE(document.Parse("<map><mapentry><id>old</id></mapentry><note>kept</note><MapEntry>also kept</MapEntry>"
                               "</map><other/>"));
    lsnMapDefinition map;
    map.AddEntry()->m_sId = "visitor";
    map.AddEntry()->m_sId = "seller";
    ASSERT_TRUE(map.SerializeXML(&document, true));
    EXPECT_EQ("map,other,", ChildNames(document));
    const oxXMLElement* list = document.FindPath("map");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ("note,MapEntry,mapentry,mapentry,", ChildNames(*list));
    // Only the id was set, yet all four fields are written, in this order.
    EXPECT_EQ("id,class,control,reference,", ChildNames(*list->GetChild(2)));
    EXPECT_EQ("visitor", Text(*list->GetChild(2), "id"));
    EXPECT_EQ("seller", Text(*list->GetChild(3), "id"));

    // A node without a map gets one.
    oxXML empty;
    ASSERT_TRUE(map.SerializeXML(&empty, true));
    EXPECT_EQ("map,", ChildNames(empty));
}

TEST_F(MapDefinitions, FieldsReadAndWriteByTheirTextForms)
{
    // Values match by exact case or by number: class 7 reads as AVATAR and control 1 as EXTERN,
    // but "avatar" falls back to UNDEFINED and "extern" to OVERRIDE. A missing or unknown text
    // gives the same fallbacks, and DEFAULT also reads as OVERRIDE. Element names ignore case, so
    // CLASS and Reference are found, and unknown elements are skipped. An empty reference is
    // written as two quote characters, which read back as empty.
    const struct
    {
        const char* body;           // the children of one "mapentry"
        lsnEActorClass actorClass;  // read
        lsnEControlType control;    // read
        const char* reference;      // read
        const char* writtenClass;   // written back
        const char* writtenControl; // written back
        const char* writtenRef;     // written back
    } rows[] = {
        {"<control>EXTERN</control>", lsnEActorClass_UNDEFINED, lsnEControlType_EXTERN, "", "UNDEFINED", "EXTERN",
         "\"\""},
        {"<control>DEFAULT</control>", lsnEActorClass_UNDEFINED, lsnEControlType_OVERRIDE, "", "UNDEFINED", "OVERRIDE",
         "\"\""},
        {"<control>PRIVATE</control><class>AVATAR</class>", lsnEActorClass_AVATAR, lsnEControlType_PRIVATE, "",
         "AVATAR", "PRIVATE", "\"\""},
        {"<class>7</class><control>1</control>", lsnEActorClass_AVATAR, lsnEControlType_EXTERN, "", "AVATAR", "EXTERN",
         "\"\""},
        {"<class>avatar</class><control>extern</control><reference>Seller</reference>", lsnEActorClass_UNDEFINED,
         lsnEControlType_OVERRIDE, "Seller", "UNDEFINED", "OVERRIDE", "Seller"},
        {"<class>Tree</class><control>none</control><reference>\"\"</reference>", lsnEActorClass_UNDEFINED,
         lsnEControlType_OVERRIDE, "", "UNDEFINED", "OVERRIDE", "\"\""},
        {"<CLASS>PAWN</CLASS><Reference>Dog</Reference><unknown>x</unknown>", lsnEActorClass_PAWN,
         lsnEControlType_OVERRIDE, "Dog", "PAWN", "OVERRIDE", "Dog"},
    };
    for (const auto& row : rows)
    {
        oxXML document;
        // Every body is placed behind the same id, so a row needs to state only the fields it is
        // about.
        ASSERT_TRUE(
            document.Parse((std::string("<map><mapentry><id>slot</id>") + row.body + "</mapentry></map>").c_str()))
            << row.body;
        lsnMapDefinition map;
        map.SerializeXML(&document, false);
        ASSERT_EQ(1u, map.GetEntries().size()) << row.body;
        const lsnMapEntry& entry = *map.GetEntries()[0];
        EXPECT_STREQ("slot", entry.m_sId.c_str()) << row.body;
        EXPECT_EQ(row.actorClass, entry.m_eClass) << row.body;
        EXPECT_EQ(row.control, entry.m_eControl) << row.body;
        EXPECT_STREQ(row.reference, entry.m_sReference.c_str()) << row.body;

        // Written into an empty document, so no text of the input can slip through. A fallback is
        // therefore saved by its own name: "extern" comes back out as OVERRIDE.
        oxXML written;
        map.SerializeXML(&written, true);
        const oxXMLElement* element = written.FindPath("map/mapentry");
        ASSERT_NE(nullptr, element) << row.body;
        EXPECT_EQ(row.writtenClass, Text(*element, "class")) << row.body;
        EXPECT_EQ(row.writtenControl, Text(*element, "control")) << row.body;
        EXPECT_EQ(row.writtenRef, Text(*element, "reference")) << row.body;

        // And back: the written form reads as the same entry.
        lsnMapDefinition again;
        // Reading the written form must change nothing more. This also catches an empty reference
        // coming back as two literal quotes.
        again.SerializeXML(&written, false);
        ASSERT_EQ(1u, again.GetEntries().size()) << row.body;
        EXPECT_EQ(row.actorClass, again.GetEntries()[0]->m_eClass) << row.body;
        EXPECT_EQ(row.control, again.GetEntries()[0]->m_eControl) << row.body;
        EXPECT_STREQ(row.reference, again.GetEntries()[0]->m_sReference.c_str()) << row.body;
    }
}

TEST_F(MapDefinitions, OnlyExactEntryNamesCountAndAMissingListIsEmpty)
{
    oxXML document;
    // The list is found as "MAP", but inside it the name must match exactly: "MapEntry" and
    // "mapEntry" are passed over and only b is read.
    ASSERT_TRUE(document.Parse("<MAP><MapEntry><id>a</id></MapEntry><mapEntry/><mapentry><id>b</id></mapentry></MAP>"));
    lsnMapDefinition map;
    map.SerializeXML(&document, false);
    ASSERT_EQ(1u, map.GetEntries().size());
    EXPECT_STREQ("b", map.GetEntries()[0]->m_sId.c_str());
    oxXML none;
    ASSERT_TRUE(none.Parse("<code/><layout/>"));
    // The map still holds b at this point. A document without a map element must clear it, not
    // leave the earlier entries standing.
    map.SerializeXML(&none, false);
    EXPECT_TRUE(map.GetEntries().empty());
}
} // namespace
