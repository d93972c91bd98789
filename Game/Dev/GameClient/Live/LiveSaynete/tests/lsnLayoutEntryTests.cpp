/*
 * These tests drive the three kinds of layout entry (actor, saynete, beacon), the remap list a
 * saynete entry carries, and the handlers that make entries for them. Most cases build an entry,
 * pass it through Serialize with an oxXML element (true writes, false reads) and compare the
 * element's children or the values read back. The last case instead writes files into a temporary
 * folder and lets the handlers decide which become entries, first without and then with the
 * saynete and prototype databases. The fixture puts the string table and the property types in
 * place before each case.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbXMLBank.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnLayoutEntryActor.h"
#include "lsnLayoutEntryHandlers.h"
#include "lsnLayoutEntrySaynete.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "oxXML.h"

namespace
{
// The property manager is process-wide and may already exist when a case starts. The fixture
// therefore creates one only when there is none, and destroys only the one it created.
class LiveLayoutEntries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        // Has to be worked out before Create: afterwards an instance exists either way, and
        // TearDown could no longer tell whose it is.
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        // Runs on a manager that was already there as well, so the types are registered again for
        // every case that shares one.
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
        // Keeps document order and repeats, so a single string comparison checks the names, their
        // number and their order. An element without children gives an empty string.
        std::string names;
        for (u32 i = 0; i < element.GetChildCount(); ++i)
            names += std::string(element.GetChild(i)->GetName()) + ",";
        return names;
    }

    // A path that is not found, or that has no variable, also answers false. A false result
    // therefore does not prove that the property exists; for the paths used here the written child
    // names show that.
    static bool IsReadOnly(sltLayoutEntry& entry, const char* path)
    {
        mpProperty* node = entry.GetProperty(path);
        mpBaseVariable* variable = node ? node->GetVariable(&entry) : nullptr;
        return variable && variable->HasFlag(mpEFlag_READONLY);
    }

    bool m_bOwnsPropertyManager = false;
};

// No XML is read here. These starting values also matter for loading, because reading leaves a
// value alone when its element is missing.
TEST_F(LiveLayoutEntries, NewEntriesHaveTheirKindsAndDefaults)
{
    lsnLayoutEntryActor actor;
    lsnLayoutEntrySaynete saynete;
    lsnLayoutEntryBeacon beacon;
    EXPECT_EQ(sltELayoutEntryType_ACTOR, actor.GetType());
    EXPECT_EQ(sltELayoutEntryType_SAYNETE, saynete.GetType());
    EXPECT_EQ(sltELayoutEntryType_BEACON, beacon.GetType());
    EXPECT_TRUE(actor.IsDefaultVisible());
    EXPECT_FALSE(actor.IsAlwaysVisible());
    EXPECT_TRUE(actor.GetPrototype().IsEmpty());
    EXPECT_FALSE(saynete.IsAlwaysVisible());
    EXPECT_TRUE(saynete.GetReMap().GetEntries().empty());
}

// The expected strings pin order and spelling, both of which end up in saved files. The actor
// writes "AlwaysVisible" where the saynete writes "IsAlwaysVisible", and the beacon puts
// Positioning before Tag while the other two put Tag first.
TEST_F(LiveLayoutEntries, PropertySetsAreTheBaseSetFollowedByTheirOwnPaths)
{
    struct Row
    {
        std::unique_ptr<sltLayoutEntry> entry;
        const char* written;
    };
    Row rows[3];
    rows[0] = {std::make_unique<lsnLayoutEntryActor>(),
               "ID,Type,PrototypeFile,Position,Rotation,Scale,Docking,Control,Tag,Positioning,prototype,"
               "defaultvisible,AlwaysVisible,"};
    rows[1] = {std::make_unique<lsnLayoutEntrySaynete>(),
               "ID,Type,PrototypeFile,Position,Rotation,Scale,Docking,Control,Tag,Positioning,prototype,"
               "IsAlwaysVisible,remap,"};
    rows[2] = {std::make_unique<lsnLayoutEntryBeacon>(),
               "ID,Type,PrototypeFile,Position,Rotation,Scale,Docking,Control,Positioning,Tag,"};
    for (Row& row : rows)
    {
        // A new document for each row, so the element holds nothing but what this entry wrote.
        oxXML document;
        oxXMLElement* element = document.AddChild("LayoutEntry");
        EXPECT_TRUE(row.entry->Serialize(element, true));
        EXPECT_EQ(row.written, ChildNames(*element)) << row.entry->GetTypeName().c_str();
    }
    lsnLayoutEntryActor actor;
    lsnLayoutEntrySaynete saynete;
    EXPECT_TRUE(IsReadOnly(actor, "prototype"));
    EXPECT_FALSE(IsReadOnly(actor, "defaultvisible"));
    EXPECT_FALSE(IsReadOnly(actor, "AlwaysVisible"));
    EXPECT_TRUE(IsReadOnly(saynete, "prototype"));
    EXPECT_FALSE(IsReadOnly(saynete, "IsAlwaysVisible"));
    // The saynete writes a remap child, yet it cannot be looked up as a property. Code that walks
    // the properties alone will miss the list.
    EXPECT_EQ(nullptr, saynete.GetProperty("remap"));
}

TEST_F(LiveLayoutEntries, ReadingKeepsTheDefaultsOfMissingElementsAndReadsReadOnlyPrototypes)
{
    oxXML document;
    // The defaultvisible element is left out on purpose, so that value must stay at its initial
    // true, while AlwaysVisible 1 must replace an initial false.
    ASSERT_TRUE(document.Parse("<LayoutEntry><ID>Car</ID><Type>ACTOR</Type>"
                               "<prototype>/type==car</prototype><AlwaysVisible>1</AlwaysVisible>"
                               "<remap><remapentry><id>a</id><reference>b</reference></remapentry></remap>"
                               "</LayoutEntry>"));
    lsnLayoutEntryActor actor;
    EXPECT_TRUE(actor.Serialize(document.GetFirstChild(), false));
    EXPECT_STREQ("Car", actor.GetID().c_str());
    // The read-only flag on prototype does not stop Serialize from setting it; otherwise a loaded
    // entry would lose its prototype.
    EXPECT_STREQ("/type==car", actor.GetPrototype().c_str());
    EXPECT_TRUE(actor.IsDefaultVisible());
    EXPECT_TRUE(actor.IsAlwaysVisible());
    // The remap element is no part of an actor entry: written back, the entry has none.
    oxXML rewritten;
    oxXMLElement* element = rewritten.AddChild("LayoutEntry");
    ASSERT_TRUE(actor.Serialize(element, true));
    EXPECT_EQ(nullptr, element->FindPath("remap"));

    // The same element read as a scene entry: its remap list is taken, its kind kept.
    tfRecordingLog log;
    // The document's Type says ACTOR. The entry must still answer SAYNETE afterwards, so the text
    // cannot change what kind an existing object is.
    lsnLayoutEntrySaynete saynete;
    EXPECT_TRUE(saynete.Serialize(document.GetFirstChild(), false));
    EXPECT_EQ(sltELayoutEntryType_SAYNETE, saynete.GetType());
    ASSERT_EQ(1u, saynete.GetReMap().GetEntries().size());
    EXPECT_STREQ("a", saynete.GetReMap().GetEntries()[0]->m_sId.c_str());
}

TEST_F(LiveLayoutEntries, SceneEntryWritesItsRemapListAndReadsItBackInOrder)
{
    lsnLayoutEntrySaynete written;
    written.SetID("saynete");
    written.SetPrototype("data/design/saynete/market.saynete");
    // Three forms of reference: a plain name, a bracketed word that must come back as ordinary
    // text, and an empty string that must come back empty.
    const char* pairs[][2] = {{"seller", "Stall01"}, {"buyer", "[NULLACTOR]"}, {"dog", ""}};
    for (const auto& pair : pairs)
    {
        // AddEntry returns the new entry to be filled in place, and the list keeps the order of
        // the calls.
        lsnReMapEntry* entry = written.GetReMap().AddEntry();
        entry->m_sId = pair[0];
        entry->m_sReference = pair[1];
    }
    oxXML document;
    oxXMLElement* element = document.AddChild("LayoutEntry");
    ASSERT_TRUE(written.Serialize(element, true));
    oxXMLElement* remap = element->FindPath("remap");
    ASSERT_NE(nullptr, remap);
    EXPECT_EQ("remapentry,remapentry,remapentry,", ChildNames(*remap));

    // A second, untouched entry does the reading, so whatever it holds afterwards can only have
    // come from the XML.
    lsnLayoutEntrySaynete read;
    ASSERT_TRUE(read.Serialize(element, false));
    EXPECT_STREQ("data/design/saynete/market.saynete", read.GetPrototype().c_str());
    ASSERT_EQ(3u, read.GetReMap().GetEntries().size());
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(pairs[i][0], read.GetReMap().GetEntries()[i]->m_sId.c_str());
        EXPECT_STREQ(pairs[i][1], read.GetReMap().GetEntries()[i]->m_sReference.c_str());
    }
}

TEST_F(LiveLayoutEntries, RemapListsReplaceOnReadAndKeepForeignChildrenOnWrite)
{
    oxXML first;
    ASSERT_TRUE(first.Parse("<e><REMAP><remapentry><id>a</id></remapentry><RemapEntry><id>x</id></RemapEntry>"
                            "<remapentry><id>b</id></remapentry></REMAP></e>"));
    oxXML second;
    ASSERT_TRUE(second.Parse("<e><remap><note>kept</note><remapentry><id>c</id></remapentry></remap></e>"));
    lsnReMapDefinition list;
    list.SerializeXML(first.GetFirstChild(), false);
    ASSERT_EQ(2u, list.GetEntries().size()); // the list element without case, its entries by exact name
    EXPECT_STREQ("b", list.GetEntries()[1]->m_sId.c_str());
    // The same list object reads again. It held a and b, and must now hold c alone, so a read
    // replaces and does not append.
    list.SerializeXML(second.GetFirstChild(), false);
    ASSERT_EQ(1u, list.GetEntries().size());
    EXPECT_STREQ("c", list.GetEntries()[0]->m_sId.c_str());

    list.GetEntries()[0]->m_sId = "d";
    list.AddEntry()->m_sId = "e";
    // The target already contains a note and the entry c. Writing drops the old entry, leaves the
    // note where it was and adds d and e behind it, which gives note, remapentry, remapentry.
    list.SerializeXML(second.GetFirstChild(), true);
    oxXMLElement* remap = second.GetFirstChild()->FindPath("remap");
    EXPECT_EQ("note,remapentry,remapentry,", ChildNames(*remap));
    // Index 1, because the note is child 0.
    EXPECT_STREQ("d", remap->GetChild(1)->FindPath("id")->GetData());

    oxXML empty;
    ASSERT_TRUE(empty.Parse("<e><other/></e>"));
    // A missing remap element empties the list, which held d and e until now. This differs from
    // plain properties, which keep their value when their element is missing.
    list.SerializeXML(empty.GetFirstChild(), false);
    EXPECT_TRUE(list.GetEntries().empty());
}

TEST_F(LiveLayoutEntries, CopiesCarryEveryValueAndSceneEntriesCopyThroughXml)
{
    lsnLayoutEntryActor source;
    source.SetID("A");
    source.SetPrototype("data/design/actor/bench.actor");
    // Set away from the default of true; with the default, the check on the copy would pass even
    // if nothing had been copied.
    source.m_bDefaultVisible = false;
    lsnLayoutEntryActor copy;
    ASSERT_TRUE(source.CopyPropertiesTo(copy));
    EXPECT_STREQ("data/design/actor/bench.actor", copy.GetPrototype().c_str());
    EXPECT_FALSE(copy.IsDefaultVisible());
    lsnLayoutEntrySaynete scene;
    lsnLayoutEntrySaynete other;
    // A saynete entry refuses this call with false, so callers must check the result and take the
    // Serialize route for such entries.
    EXPECT_FALSE(scene.CopyPropertiesTo(other));
}

TEST_F(LiveLayoutEntries, HandlersAnswerTheirKindsClassFilesAndEntries)
{
    lsnLEActorHandler actor;
    lsnLESayneteHandler saynete;
    lsnLEBeaconHandler beacon;
    const struct
    {
        sltLayoutEntryHandler* handler;
        sltELayoutEntryType type;
        const char* classFile;
    } rows[] = {
        {&actor, sltELayoutEntryType_ACTOR, "data/design/editor/actor.class"},
        {&saynete, sltELayoutEntryType_SAYNETE, "data/design/editor/saynete.class"},
        {&beacon, sltELayoutEntryType_BEACON, "data/design/editor/beacon.class"},
    };
    for (const auto& row : rows)
    {
        // Starts as UNDEFINED so that the right kind can only come from the handler. The result is
        // a pointer and is read at once, while this variable is still alive.
        sltELayoutEntryType type = sltELayoutEntryType_UNDEFINED;
        EXPECT_EQ(row.type, *row.handler->GetType(type));
        EXPECT_STREQ(row.classFile, row.handler->GetClassFile().c_str());
        // The caller owns the entry that CreateEntry returns.
        std::unique_ptr<sltLayoutEntry> entry(row.handler->CreateEntry());
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(row.type, entry->GetType());
    }
    // A beacon is never made from a file; an actor only from one the prototype database knows.
    EXPECT_EQ(nullptr, beacon.CreateFromClassFile("data/design/editor/beacon.class"));
    EXPECT_EQ(nullptr, actor.CreateFromClassFile("data/design/actor/none.actor"));
}

TEST_F(LiveLayoutEntries, DroppedFilesMakeEntriesOnlyWhenTheirDatabaseTakesThem)
{
    // The paths below are relative, so the case moves the working directory and has to remember
    // where it was.
    const std::filesystem::path home = std::filesystem::current_path();
    // The process id keeps test processes that run side by side out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tf_live_drops_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "data/design/saynete");
    std::filesystem::create_directories(folder / "data/design/actor");
    std::filesystem::current_path(folder);
    const bool madeBank = cbXMLBank::Create();
    // Both scene files get this same text, so when market.xml is refused its content cannot be the
    // reason.
    const std::string scene = "<code/><map><mapentry><id>seller</id></mapentry></map><layout/>";
    // Each temporary stream closes at the end of its statement, so the files are complete before a
    // database looks at them.
    std::ofstream("data/design/saynete/Market.SAYNETE") << scene;
    std::ofstream("data/design/saynete/market.xml") << scene;
    std::ofstream("data/design/actor/bench.actor") << "<actor><class>STATIC</class></actor>";
    std::ofstream("data/design/actor/spark.actor") << "<actor><class>EMITTER</class></actor>";
    {
        // The inner block ends the handlers, the databases and the log before the XML bank is
        // destroyed.
        tfRecordingLog log;
        lsnLESayneteHandler saynete;
        lsnLEActorHandler actor;
        lsnLEBeaconHandler beacon;
        // Without the databases nothing is taken.
        EXPECT_EQ(nullptr, saynete.CreateFromClassFile("data/design/saynete/Market.SAYNETE"));
        EXPECT_EQ(nullptr, actor.CreateFromClassFile("data/design/actor/bench.actor"));

        lsnDBSaynete scenes;
        ASSERT_TRUE(scenes.Init());
        lsnDBPrototype prototypes(3u);
        ASSERT_TRUE(prototypes.Init());
        // Market.SAYNETE is taken despite its capitals. The path none.saynete has the right ending
        // but no file, and in data/design.saynete/market the ending belongs to a folder, not to
        // the file. The file spark.actor differs from bench.actor only in its class, EMITTER
        // instead of STATIC, and is refused for it.
        const struct
        {
            sltLayoutEntryHandler* handler;
            const char* path;
            const char* id; // null: no entry
        } rows[] = {
            {&saynete, "data/design/saynete/Market.SAYNETE", "saynete"},
            {&saynete, "data/design/saynete/market.xml", nullptr},
            {&saynete, "data/design/saynete/none.saynete", nullptr},
            {&saynete, "data/design/editor/saynete.class", nullptr},
            {&saynete, "data/design.saynete/market", nullptr},
            {&actor, "data/design/actor/bench.actor", "actor"},
            {&actor, "data/design/actor/spark.actor", nullptr},
            {&beacon, "data/design/saynete/Market.SAYNETE", nullptr},
            {&beacon, "data/design/editor/beacon.class", nullptr},
        };
        for (const auto& row : rows)
        {
            std::unique_ptr<sltLayoutEntry> entry(row.handler->CreateFromClassFile(row.path));
            if (!row.id)
            {
                EXPECT_EQ(nullptr, entry) << row.path;
                continue;
            }
            ASSERT_NE(nullptr, entry) << row.path;
            // The new ID names the kind, not the file: Market.SAYNETE gives "saynete" and
            // bench.actor gives "actor".
            EXPECT_STREQ(row.id, entry->GetID().c_str()) << row.path;
            sltELayoutEntryType type = sltELayoutEntryType_UNDEFINED;
            EXPECT_EQ(*row.handler->GetType(type), entry->GetType()) << row.path;
            // The dropped path, unchanged.
            if (auto* scene = dynamic_cast<lsnLayoutEntrySaynete*>(entry.get()))
                EXPECT_STREQ(row.path, scene->GetPrototype().c_str());
            else if (auto* placed = dynamic_cast<lsnLayoutEntryActor*>(entry.get()))
                EXPECT_STREQ(row.path, placed->GetPrototype().c_str());
            else
                ADD_FAILURE() << row.path;
        }
        // Refusal is not entirely silent: at least one error must have been logged since the block
        // began.
        EXPECT_TRUE(log.Contains(oxLogType_ERROR, "not supported"));
        prototypes.Destroy();
        scenes.Destroy();
    }
    // A bank that existed before this case is left for its owner.
    if (madeBank)
        cbXMLBank::Destroy();
    // Go back before deleting, or the process would be left standing in a folder that no longer
    // exists.
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);
}
} // namespace
