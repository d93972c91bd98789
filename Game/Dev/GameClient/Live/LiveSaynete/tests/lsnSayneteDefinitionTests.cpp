/*
 * Drives lsnSayneteDefinition::SerializeXML both ways and checks what reaches its code, map and
 * layout sections. Small XML texts are parsed and read in to test how section and entry names are
 * matched and what a missing section does. A definition built by hand is written out, compared
 * with a stored golden, read back and compared again. The last test writes over a document that
 * already holds sections. The tests share the fixture's helpers and its recorded log, whose counts
 * add up over a whole test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "lenBlocDefinition.h"
#include "lsnCodeDefinition.h"
#include "lsnLayoutEntryActor.h"
#include "lsnLayoutEntrySaynete.h"
#include "lsnMapDefinition.h"
#include "lsnSayneteDefinition.h"
#include "lsnSayneteTestWorld.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"

namespace
{
// Compared with the text in the recorded log, so it has to match the message of the code
// definition to the letter.
const char* const kNoCode = "[lsnCodeDefinition] SerializeXML : cannot find <code> root node.";

// The base world supplies m_Log and the layout manager m_pLayouts, which creates the layout
// entries by type.
class SayneteDefinition : public lsnSayneteTestWorld
{
protected:
    // A document of that text, read into the definition.
    static void Read(lsnSayneteDefinition& definition, const std::string& text)
    {
        oxXML document;
        // A failed ASSERT leaves only this helper, and the calling test runs on with whatever the
        // definition then holds. The text has no single root element: the sections are direct
        // children of the document.
        ASSERT_TRUE(document.Parse(text.c_str())) << text;
        EXPECT_TRUE(definition.SerializeXML(&document, false));
    }
    // The definition written into a new document, as text.
    static std::string Written(lsnSayneteDefinition& definition)
    {
        oxXML document;
        EXPECT_TRUE(definition.SerializeXML(&document, true));
        oxString text;
        document.WriteToString(text, true, oxEXMLOutput_UTF8);
        // The return type makes this a std::string copy, so the result outlives the local
        // oxString.
        return text.c_str();
    }
    // The IDs of the layout's entries, comma-terminated.
    static std::string EntryIDs(const lsnSayneteDefinition& definition)
    {
        std::string ids;
        // IDs are joined in layout order, so one string comparison checks count, names and order
        // together.
        for (sltLayoutEntry* entry : definition.GetLayout().GetEntries())
            ids += std::string(entry->GetID().c_str()) + ",";
        return ids;
    }
    // The two-slot scene: an EXTERN visitor slot, a PRIVATE seller slot spawned from the
    // scene's own ACTOR entry, and a nested scene whose remap hands it the seller.
    void MakeTwoSlots(lsnSayneteDefinition& definition)
    {
        lenBlocDefinition* serial = lenBlocDefinition::s_Create(lenEBlocType_SERIAL, nullptr);
        ASSERT_NE(nullptr, serial);
        lenBlocDefinition* choice = lenBlocDefinition::s_Create(lenEBlocType_SWITCH, nullptr);
        ASSERT_NE(nullptr, choice);
        // The SWITCH sits inside the SERIAL rather than beside it, so the round trip also has to
        // keep a second level of nesting.
        serial->AddChild(choice);
        definition.GetCode().AddChild(serial);

        // The visitor gets no m_sReference; the read-back test relies on it being empty.
        lsnMapEntry* visitor = definition.GetMap().AddEntry();
        visitor->m_sId = "visitor";
        visitor->m_eClass = lsnEActorClass_AVATAR;
        visitor->m_eControl = lsnEControlType_EXTERN;
        lsnMapEntry* seller = definition.GetMap().AddEntry();
        seller->m_sId = "seller";
        seller->m_eClass = lsnEActorClass_STATIC;
        seller->m_eControl = lsnEControlType_PRIVATE;
        // This must equal the ID given to the ACTOR entry below, capital included; the slot's own
        // ID is the lower-case "seller".
        seller->m_sReference = "Seller";

        // The cast to the entry class is unchecked, and a null from CreateEntry stays null through
        // it, so the assertion below still catches it.
        auto* actor = static_cast<lsnLayoutEntryActor*>(m_pLayouts->CreateEntry(sltELayoutEntryType_ACTOR));
        ASSERT_NE(nullptr, actor);
        actor->SetID("Seller");
        actor->SetPrototype("data/design/actor/seller.actor");
        actor->m_bAlwaysVisible = true;
        definition.GetLayout().AddEntry(actor);
        auto* nested = static_cast<lsnLayoutEntrySaynete*>(m_pLayouts->CreateEntry(sltELayoutEntryType_SAYNETE));
        ASSERT_NE(nullptr, nested);
        nested->SetID("Greeting");
        nested->SetPrototype("data/design/saynete/greeting.saynete");
        lsnReMapEntry* guest = nested->GetReMap().AddEntry();
        guest->m_sId = "guest";
        guest->m_sReference = "Seller";
        lsnReMapEntry* dog = nested->GetReMap().AddEntry();
        dog->m_sId = "dog";
        // No layout entry has this ID; the read-back test expects the text to come through
        // unchanged.
        dog->m_sReference = "[NULLACTOR]";
        definition.GetLayout().AddEntry(nested);
    }
};

TEST_F(SayneteDefinition, SectionNamesAreFoundWithoutCase)
{
    for (const char* names : {"code,map,layout", "CODE,MAP,LAYOUT", "Code,Map,Layout", "Layout,Map,Code"})
    {
        std::vector<std::string> parts;
        std::string list(names);
        // Splits the list at its commas. For "code,map,layout" (15 characters) start goes 0, 5, 9;
        // the last part finds no comma, so end becomes 15 and start 16, which ends the loop.
        for (size_t start = 0; start <= list.size();)
        {
            size_t end = list.find(',', start);
            if (end == std::string::npos)
                end = list.size();
            parts.push_back(list.substr(start, end - start));
            start = end + 1;
        }
        std::string text;
        for (const std::string& part : parts)
        {
            std::string body;
            // Bodies are chosen by exact spelling and whatever is left gets the layout body, so a
            // new spelling of code or map in the list above must be added here too.
            if (part == "code" || part == "CODE" || part == "Code")
                body = "<type>DEFINITION</type><bloc><type>SERIAL</type></bloc>";
            else if (part == "map" || part == "MAP" || part == "Map")
                body = "<mapentry><id>visitor</id><control>EXTERN</control></mapentry>";
            else
                body = "<LayoutEntry><ID>Seller</ID><Type>ACTOR</Type><prototype>a.actor</prototype></LayoutEntry>";
            text += "<" + part + ">" + body + "</" + part + ">";
        }
        // A fresh definition for each spelling keeps the expected counts at one.
        lsnSayneteDefinition definition;
        Read(definition, text);
        EXPECT_EQ(1u, definition.GetCode().GetChildCount()) << names;
        // This is the type of the code section itself, from its own <type>; the SERIAL type
        // belongs to the child bloc.
        EXPECT_EQ(lenEBlocType_DEFINITION, definition.GetCode().GetType()) << names;
        ASSERT_EQ(1u, definition.GetMap().GetEntries().size()) << names;
        EXPECT_EQ(lsnEControlType_EXTERN, definition.GetMap().GetEntries()[0]->m_eControl) << names;
        EXPECT_EQ("Seller,", EntryIDs(definition)) << names;
        EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << names;
    }
}

TEST_F(SayneteDefinition, SectionsReadAsFarAsTheyAreThere)
{
    // Entry elements are named exactly: "MapEntry" gives an empty map.
    lsnSayneteDefinition misspelt;
    Read(misspelt, "<code/><map><MapEntry><id>a</id></MapEntry><mapEntry><id>b</id></mapEntry></map><layout/>");
    EXPECT_TRUE(misspelt.GetMap().GetEntries().empty());

    // A code section without blocs: an empty program, and nothing to say.
    lsnSayneteDefinition quiet;
    Read(quiet, "<code><type>DEFINITION</type></code><map/><layout/>");
    EXPECT_EQ(0u, quiet.GetCode().GetChildCount());
    // The log has been counting since the test began, so this also shows that the misspelt map
    // entries above were read without an error.
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));

    // No code section: the build error, and the map and the layout are still read.
    lsnSayneteDefinition codeless;
    // Read expects SerializeXML to answer true here: a missing code section is logged but does not
    // fail the whole definition.
    Read(codeless, "<map><mapentry><id>visitor</id></mapentry></map>"
                   "<layout><LayoutEntry><ID>Seller</ID><Type>ACTOR</Type></LayoutEntry>"
                   "<LayoutEntry><ID>Spot</ID><Type>BEACON</Type></LayoutEntry></layout>");
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, kNoCode));
    EXPECT_EQ(0u, codeless.GetCode().GetChildCount());
    ASSERT_EQ(1u, codeless.GetMap().GetEntries().size());
    EXPECT_EQ("Seller,Spot,", EntryIDs(codeless));

    // Read straight into the code definition, a missing section answers false.
    oxXML document;
    ASSERT_TRUE(document.Parse("<map/>"));
    lsnCodeDefinition code;
    // The document itself is passed, not a section element: the code definition looks for its own
    // section in it.
    EXPECT_FALSE(code.SerializeXML(&document, false));
    // Two in total: one from the codeless definition above and one from this direct read.
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR, kNoCode));
}

TEST_F(SayneteDefinition, WrittenFileMatchesItsGoldenAndReadsBackTheSame)
{
    lsnSayneteDefinition definition;
    MakeTwoSlots(definition);
    const std::string text = Written(definition);
    // A mistake made alike in writing and reading would survive the round trip; the stored bytes
    // catch it.
    tfExpectGolden(tfGoldenPath("LiveSaynete", "saynete/two_slots.saynete"),
                   std::vector<unsigned char>(text.begin(), text.end()));

    lsnSayneteDefinition read;
    Read(read, text);
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
    // The same code...
    ASSERT_EQ(1u, read.GetCode().GetChildCount());
    EXPECT_EQ(lenEBlocType_SERIAL, read.GetCode().GetChild(0)->GetType());
    ASSERT_EQ(1u, read.GetCode().GetChild(0)->GetChildCount());
    EXPECT_EQ(lenEBlocType_SWITCH, read.GetCode().GetChild(0)->GetChild(0)->GetType());
    // ...the same map, the empty reference included...
    ASSERT_EQ(2u, read.GetMap().GetEntries().size());
    const lsnMapEntry& visitor = *read.GetMap().GetEntries()[0];
    EXPECT_STREQ("visitor", visitor.m_sId.c_str());
    EXPECT_EQ(lsnEActorClass_AVATAR, visitor.m_eClass);
    EXPECT_EQ(lsnEControlType_EXTERN, visitor.m_eControl);
    EXPECT_TRUE(visitor.m_sReference.IsEmpty());
    const lsnMapEntry& seller = *read.GetMap().GetEntries()[1];
    EXPECT_EQ(lsnEControlType_PRIVATE, seller.m_eControl);
    EXPECT_STREQ("Seller", seller.m_sReference.c_str());
    // ...and the same layout entries with their keys and remap list.
    ASSERT_EQ("Seller,Greeting,", EntryIDs(read));
    // Unlike the cast used when building, dynamic_cast proves that reading made the entry class
    // belonging to the type.
    auto* actor = dynamic_cast<lsnLayoutEntryActor*>(read.GetLayout().GetEntries()[0]);
    ASSERT_NE(nullptr, actor);
    EXPECT_STREQ("data/design/actor/seller.actor", actor->GetPrototype().c_str());
    EXPECT_TRUE(actor->IsAlwaysVisible());
    auto* nested = dynamic_cast<lsnLayoutEntrySaynete*>(read.GetLayout().GetEntries()[1]);
    ASSERT_NE(nullptr, nested);
    ASSERT_EQ(2u, nested->GetReMap().GetEntries().size());
    // Only the second remap entry is looked at here; the first is covered by the count above and
    // by the byte comparison below.
    EXPECT_STREQ("dog", nested->GetReMap().GetEntries()[1]->m_sId.c_str());
    EXPECT_STREQ("[NULLACTOR]", nested->GetReMap().GetEntries()[1]->m_sReference.c_str());

    // Written again, the file is the same bytes, its layout named "Layout".
    EXPECT_EQ(text, Written(read));
    oxXML document;
    ASSERT_TRUE(document.Parse(text.c_str()));
    ASSERT_EQ(3u, document.GetChildCount());
    // Reading ignores the case of section names, but writing has one fixed spelling and order,
    // which these case-sensitive comparisons pin.
    EXPECT_STREQ("code", document.GetChild(0)->GetName());
    EXPECT_STREQ("map", document.GetChild(1)->GetName());
    EXPECT_STREQ("Layout", document.GetChild(2)->GetName());
}

TEST_F(SayneteDefinition, WritingReplacesTheSectionsOfAnExistingDocument)
{
    lsnSayneteDefinition definition;
    MakeTwoSlots(definition);
    oxXML document;
    // The old sections are spelled unlike the written ones, there is no map, and <note/> is not a
    // section at all.
    ASSERT_TRUE(document.Parse("<CODE><bloc><type>SWITCH</type></bloc></CODE><note/><layout><Tag>x</Tag></layout>"));
    ASSERT_TRUE(definition.SerializeXML(&document, true));
    std::string names;
    for (u32 i = 0; i < document.GetChildCount(); ++i)
        names += std::string(document.GetChild(i)->GetName()) + ",";
    // CODE and layout are removed despite their case, note stays and so comes first, and the three
    // new sections follow it, the map included.
    EXPECT_EQ("note,code,map,Layout,", names);
    lsnSayneteDefinition read;
    ASSERT_TRUE(read.SerializeXML(&document, false));
    ASSERT_EQ(1u, read.GetCode().GetChildCount());
    // The old section held a SWITCH at this place, so SERIAL shows that the new code was read.
    EXPECT_EQ(lenEBlocType_SERIAL, read.GetCode().GetChild(0)->GetType());
}
} // namespace
