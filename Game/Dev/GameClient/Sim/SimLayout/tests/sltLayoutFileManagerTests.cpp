/*
 * Drives the layout manager from the outside: how it maps class files and kinds to entry handlers,
 * turns settings into lists of kinds, and loads, releases, copies and clones definitions, and how
 * it draws seeds and reports bad input. The fixtures derive from sltLayoutFileWorld, whose SetUp
 * gives a test its own initialised manager, so handler or layout changes do not reach the next
 * test. Calls go through m_pLayouts, and the results are read back from definitions, entries and
 * the recording log m_Log. Tests that count errors clear that log first where earlier messages
 * would blur the count. Objects that a test puts on the stack and hands to the manager have to be
 * taken out again before the test ends, because the manager lives until TearDown.
 */
#include <set>

#include "cbGlobalSettings.h"
#include "cmNotificationIds.h"
#include "cglTimeDesc.h"
#include "oxRandom.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "sltLayoutEntryHandler.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutFileWorld.h"

namespace
{
class LayoutFileHandlers : public sltLayoutFileWorld
{};

// The file name selects the kind and, without ".class", becomes the ID in the spelling given:
// "Plug.class" gives "Plug" and "plug.class" gives "plug". Case does not matter for the match, but
// backslashes and a further extension do. A name may go on after the kind, so
// "placementdummy_large.class" makes a PLACEMENTDUMMY and not a DUMMY. SubLayout.class yields no
// entry by path, although its kind has a handler.
TEST_F(LayoutFileHandlers, ClassFilePathsMakeEntriesOfTheirKind)
{
    struct Case
    {
        const char* m_szPath;
        sltELayoutEntryType m_eType; // UNDEFINED: no entry
        const char* m_szId;
    } cases[] = {
        {"Data/Design/Editor/Plug.class", sltELayoutEntryType_PLUG, "Plug"},
        {"data/design/editor/plug.class", sltELayoutEntryType_PLUG, "plug"},
        {"Data\\Design\\Editor\\Plug.class", sltELayoutEntryType_UNDEFINED, ""},
        {"Data/Design/Editor/Plug.class.bak", sltELayoutEntryType_UNDEFINED, ""},
        {"data/design/editor/placementdummy_large.class", sltELayoutEntryType_PLACEMENTDUMMY, "placementdummy_large"},
        {"Data/Design/Editor/PlacementDummy.class", sltELayoutEntryType_PLACEMENTDUMMY, "PlacementDummy"},
        {"Data/Design/Editor/Dummy.class", sltELayoutEntryType_DUMMY, "Dummy"},
        {"Data/Design/Editor/Linear.class", sltELayoutEntryType_LINEAR, "Linear"},
        {"Data/Design/Editor/CarpetPattern.class", sltELayoutEntryType_CARPETPATTERN, "CarpetPattern"},
        {"Data/Design/Editor/CollisionBox.class", sltELayoutEntryType_COLLISIONBOX, "CollisionBox"},
        {"Data/Design/Editor/Track.class", sltELayoutEntryType_TRACK, "Track"},
        {"Data/Design/Editor/SubLayout.class", sltELayoutEntryType_UNDEFINED, ""},
        {"", sltELayoutEntryType_UNDEFINED, ""},
    };
    for (const Case& c : cases)
    {
        // The caller owns the entry it gets, so the unique_ptr frees it at the end of each round.
        std::unique_ptr<sltLayoutEntry> entry(m_pLayouts->CreateEntryFromClassFile(c.m_szPath));
        if (c.m_eType == sltELayoutEntryType_UNDEFINED)
        {
            EXPECT_EQ(nullptr, entry) << c.m_szPath;
            continue;
        }
        ASSERT_NE(nullptr, entry) << c.m_szPath;
        EXPECT_EQ(c.m_eType, entry->GetType()) << c.m_szPath;
        EXPECT_STREQ(c.m_szId, entry->GetID().c_str());
        // The prototype path is kept as it was passed in, not lower-cased, unlike a definition's
        // file name.
        EXPECT_STREQ(c.m_szPath, entry->GetPrototypeFile().c_str());
    }
}

// Walks the kinds including both ends of the enumeration, so UNDEFINED and COUNT must be answered
// with null like a kind that merely has no handler. A kind that gains a handler needs its class
// file entered in this table.
TEST_F(LayoutFileHandlers, EveryBuiltKindHasItsHandlerTypeAndClassFile)
{
    struct Case
    {
        sltELayoutEntryType m_eType;
        const char* m_szClassFile; // null: no handler
    } cases[] = {
        {sltELayoutEntryType_UNDEFINED, nullptr},
        {sltELayoutEntryType_DUMMY, "Data/Design/Editor/Dummy.class"},
        {sltELayoutEntryType_JUNCTION, "Data/Design/Editor/Junction.class"},
        {sltELayoutEntryType_TRACK, "Data/Design/Editor/Track.class"},
        {sltELayoutEntryType_ACTOR, nullptr},
        {sltELayoutEntryType_SAYNETE, nullptr},
        {sltELayoutEntryType_TREE, "Data/Design/Editor/Tree.class"},
        {sltELayoutEntryType_FURNITURE, "Data/Design/Editor/Furniture.class"},
        {sltELayoutEntryType_PLUG, "Data/Design/Editor/Plug.class"},
        {sltELayoutEntryType_LINEAR, "Data/Design/Editor/Linear.class"},
        {sltELayoutEntryType_SUBLAYOUT, "Data/Design/Editor/SubLayout.class"},
        {sltELayoutEntryType_CARPETPATTERN, "Data/Design/Editor/CarpetPattern.class"},
        {sltELayoutEntryType_COLLISIONBOX, "Data/Design/Editor/CollisionBox.class"},
        {sltELayoutEntryType_BEACON, nullptr},
        {sltELayoutEntryType_PLACEMENTDUMMY, "Data/Design/Editor/PlacementDummy.class"},
        {sltELayoutEntryType_COUNT, nullptr},
    };
    for (const Case& c : cases)
    {
        sltLayoutEntryHandler* handler = m_pLayouts->GetEntryHandler(c.m_eType);
        if (!c.m_szClassFile)
        {
            EXPECT_EQ(nullptr, handler) << c.m_eType;
            EXPECT_EQ(nullptr, m_pLayouts->CreateEntry(c.m_eType));
            EXPECT_TRUE(m_pLayouts->GetEntryClassFile(c.m_eType).IsEmpty());
            continue;
        }
        ASSERT_NE(nullptr, handler) << c.m_eType;
        sltELayoutEntryType type = sltELayoutEntryType_UNDEFINED;
        // GetType writes the kind through its reference parameter and returns that variable's
        // address. The variable starts as UNDEFINED, so the next check fails if nothing was
        // written.
        EXPECT_EQ(&type, handler->GetType(type));
        EXPECT_EQ(c.m_eType, type);
        EXPECT_STREQ(c.m_szClassFile, m_pLayouts->GetEntryClassFile(c.m_eType).c_str());
        // Each class file carries the template of its kind.
        sltLayoutEntry read(c.m_eType);
        // The probe entry carries nothing but its kind, so the template has to be found from the
        // kind alone.
        const sltLayoutEntry* model = m_pLayouts->GetTemplateEntry(read);
        ASSERT_NE(nullptr, model) << c.m_szClassFile;
        EXPECT_EQ(c.m_eType, model->GetType());
    }
    // The kinds without a handler are included here: looking them up or trying to create them
    // stays silent. CloneEntry differs, as it logs an Error for such a kind.
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

// GetClassFile returns a reference to a string that the handler keeps, so a caller can empty it.
// The path is filled in again at the next call that finds it empty, which is why the reference and
// not a copy is cleared here.
TEST_F(LayoutFileHandlers, GetClassFileIsOneObjectSetAgainWhenEmptied)
{
    sltLayoutEntryHandler* handler = m_pLayouts->GetEntryHandler(sltELayoutEntryType_PLUG);
    ASSERT_NE(nullptr, handler);
    oxString& first = handler->GetClassFile();
    EXPECT_EQ(&first, &handler->GetClassFile());
    first.Clear();
    EXPECT_STREQ("Data/Design/Editor/Plug.class", handler->GetClassFile().c_str());
}

// Follows one slot through displacement, unregistering, removal and Stop. The slot count shows the
// bookkeeping: 14 for the table, plus one for a handler that was displaced and not yet
// unregistered.
TEST_F(LayoutFileHandlers, SecondHandlerDisplacesTheFirstAndUnregisteringLeavesNull)
{
    sltLayoutEntryHandler* own = m_pLayouts->GetEntryHandler(sltELayoutEntryType_DUMMY);
    sltLayoutEntryDummyHandler other;
    // Registering returns the slot, which equals the kind's value. A null handler gets -1, as
    // checked further down.
    EXPECT_EQ((s32)sltELayoutEntryType_DUMMY, m_pLayouts->RegisterEntryHandler(&other));
    EXPECT_EQ(&other, m_pLayouts->GetEntryHandler(sltELayoutEntryType_DUMMY));
    EXPECT_EQ(15u, m_pLayouts->GetEntryHandlerSlotCount());
    // The displaced one is still asked for paths, after the table's slots.
    std::unique_ptr<sltLayoutEntry> made(m_pLayouts->CreateEntryFromClassFile("Data/Design/Editor/Dummy.class"));
    EXPECT_NE(nullptr, made);
    // Unregistering the displaced one leaves the new one registered.
    m_pLayouts->UnregisterEntryHandler(own);
    EXPECT_EQ(&other, m_pLayouts->GetEntryHandler(sltELayoutEntryType_DUMMY));
    EXPECT_EQ(14u, m_pLayouts->GetEntryHandlerSlotCount());
    // Removing the registered one leaves the slot empty: the displaced one is not brought back.
    m_pLayouts->RegisterEntryHandler(own);
    EXPECT_EQ(own, m_pLayouts->RemoveEntryHandler(sltELayoutEntryType_DUMMY));
    EXPECT_EQ(nullptr, m_pLayouts->GetEntryHandler(sltELayoutEntryType_DUMMY));
    EXPECT_EQ(nullptr, m_pLayouts->CreateEntry(sltELayoutEntryType_DUMMY));
    // The emptied slot still counts. Registering own again displaced other, so the sum is 14 slots
    // plus other, and it falls back to 14 once other is unregistered.
    EXPECT_EQ(15u, m_pLayouts->GetEntryHandlerSlotCount());
    m_pLayouts->UnregisterEntryHandler(&other);
    EXPECT_EQ(14u, m_pLayouts->GetEntryHandlerSlotCount());
    // Stop drops the manager's own handlers; others stay in the table.
    EXPECT_EQ(-1, m_pLayouts->RegisterEntryHandler(nullptr));
    m_pLayouts->RegisterEntryHandler(&other);
    m_pLayouts->Stop();
    EXPECT_EQ(&other, m_pLayouts->GetEntryHandler(sltELayoutEntryType_DUMMY));
    EXPECT_EQ(nullptr, m_pLayouts->GetEntryHandler(sltELayoutEntryType_PLUG));
    // The handler is a local of this test while the manager lives until TearDown, so it must leave
    // the table before the test returns.
    m_pLayouts->UnregisterEntryHandler(&other);
}

class LayoutFileManager : public sltLayoutFileWorld
{
protected:
    // The settings object is a singleton that would outlast the test and change the lists of later
    // ones. Destroy is also called after tests that never created it.
    void TearDown() override
    {
        cbGlobalSettings::Destroy();
        sltLayoutFileWorld::TearDown();
    }
    // The lists after an ignition with settings read from text ("" for no settings object).
    void IgniteWith(const char* settingsText)
    {
        // Starting from no settings object keeps one case's values out of the next. With an empty
        // text none is created at all, which differs from an object that lacks the Layout
        // settings.
        cbGlobalSettings::Destroy();
        if (*settingsText)
        {
            ASSERT_TRUE(cbGlobalSettings::Create());
            const std::string path = TempFile("layoutsettings.cfg", settingsText);
            ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->SerializeFile(path.c_str(), true));
        }
        // The order matters: the settings must be loaded before Ignite, which builds the lists
        // from them, and a new manager makes sure that no list is left over from an earlier call.
        StartLayouts();
        cmIgniteContext context;
        m_pLayouts->Ignite(context);
    }
    static std::vector<sltELayoutEntryType> Types(std::initializer_list<sltELayoutEntryType> list) { return list; }
};

// The filter list is the exclude list followed by the filter's own kinds. A setting that is
// present but empty stays empty, while a missing one takes its default: with an empty ExcludeTypes
// the filter list is just FURNITURE and TREE. Entries may be names or numbers, and unknown words
// are dropped, so "TREE;foo;6" leaves TREE and FURNITURE, and adding PLUG gives a filter list of
// three.
TEST_F(LayoutFileManager, SettingsListsFollowTheTypeTexts)
{
    typedef sltELayoutEntryType T;
    struct Case
    {
        const char* m_szSettings;
        std::vector<T> m_vExclude;
        std::vector<T> m_vFilter;
    } cases[] = {
        {"",
         {sltELayoutEntryType_TRACK, sltELayoutEntryType_JUNCTION},
         {sltELayoutEntryType_TRACK, sltELayoutEntryType_JUNCTION, sltELayoutEntryType_FURNITURE,
          sltELayoutEntryType_TREE}},
        {"<Layout><ExcludeTypes Type=\"oxString\"></ExcludeTypes></Layout>",
         {},
         {sltELayoutEntryType_FURNITURE, sltELayoutEntryType_TREE}},
        {"<Layout><ExcludeTypes Type=\"oxString\">TREE;foo;6</ExcludeTypes>"
         "<FilterTypes Type=\"oxString\">PLUG</FilterTypes></Layout>",
         {sltELayoutEntryType_TREE, sltELayoutEntryType_FURNITURE},
         {sltELayoutEntryType_TREE, sltELayoutEntryType_FURNITURE, sltELayoutEntryType_PLUG}},
    };
    for (const Case& c : cases)
    {
        IgniteWith(c.m_szSettings);
        EXPECT_EQ(c.m_vExclude, m_pLayouts->GetExcludeTypes()) << c.m_szSettings;
        EXPECT_EQ(c.m_vFilter, m_pLayouts->GetFilterTypes()) << c.m_szSettings;
    }
    // Missing settings are stored with their defaults.
    IgniteWith("<Other Type=\"oxString\">x</Other>");
    oxString stored;
    // The settings object held no Layout part before Ignite, so finding the value now proves that
    // Ignite wrote the default back.
    EXPECT_TRUE(cbGlobalSettings::s_GetInstance()->GetString("Layout/FilterTypes", stored));
    EXPECT_STREQ("FURNITURE;TREE", stored.c_str());
}

// Definitions are keyed by the lower-case path with forward slashes, and GetFileName returns that
// form. Without it, two spellings would load the same file twice and edits to one definition would
// not show in the other.
TEST_F(LayoutFileManager, OnePathInAnySpellingGivesOneDefinition)
{
    sltLayoutDefinition* first = m_pLayouts->GetLayout("Data\\Design\\Layout\\SampleHouse_base.layout");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, m_pLayouts->GetLayout("data/design/layout/samplehouse_base.layout"));
    EXPECT_EQ(first, m_pLayouts->FindLayout("DATA/DESIGN/LAYOUT/SAMPLEHOUSE_BASE.LAYOUT"));
    EXPECT_STREQ("data/design/layout/samplehouse_base.layout", first->GetFileName().c_str());
    EXPECT_EQ(nullptr, m_pLayouts->GetLayout(""));
    // This overload reads from a document instead of a file. A null document gives no definition,
    // even with a well-formed name.
    EXPECT_EQ(nullptr, m_pLayouts->GetLayout(nullptr, "data/design/layout/nothing.layout"));
}

// Releasing marks a definition and those built on it as released, but the objects stay, so
// pointers to them keep their value. The next GetLayout fills the same object again and first does
// so for its base.
TEST_F(LayoutFileManager, ReleasedBaseReleasesItsChainAndIsReadAgainInPlace)
{
    sltLayoutDefinition* low = m_pLayouts->GetLayout("Data/Design/Layout/SampleHouse_low.layout");
    sltLayoutDefinition* derived = m_pLayouts->GetLayout("Data/Design/Layout/SampleHouse_derived.layout");
    ASSERT_NE(nullptr, low);
    ASSERT_NE(nullptr, derived);
    sltLayoutDefinition* base = low->GetBaseDefinition();
    ASSERT_NE(nullptr, base);
    // Taken before the release, because reading again replaces both entry lists.
    const u32 entries = (u32)(base->GetEntries().size() + low->GetEntries().size());
    m_pLayouts->ReleaseLayout(base->GetFileName().c_str());
    for (const char* name : {"data/design/layout/samplehouse_base.layout", "data/design/layout/samplehouse_low.layout",
                             "data/design/layout/samplehouse_derived.layout"})
        EXPECT_TRUE(m_pLayouts->IsLayoutReleased(name)) << name;
    EXPECT_EQ(low, m_pLayouts->GetLayout("Data/Design/Layout/SampleHouse_low.layout"));
    EXPECT_EQ(base, low->GetBaseDefinition());
    EXPECT_FALSE(m_pLayouts->IsLayoutReleased("data/design/layout/samplehouse_base.layout"));
    // Only the requested layout and its base were read again. The derived one stays released until
    // somebody asks for it.
    EXPECT_TRUE(m_pLayouts->IsLayoutReleased("data/design/layout/samplehouse_derived.layout"));
    // The old entries of the base and of low are retired when those two are read again. The
    // derived layout adds nothing while it is still waiting, and Exit brings the count back to
    // zero.
    EXPECT_EQ(entries, m_pLayouts->GetRetiredEntryCount());
    EXPECT_EQ(9u, low->GetEntries().size());
    m_pLayouts->Exit();
    EXPECT_EQ(0u, m_pLayouts->GetRetiredEntryCount());
}

TEST_F(LayoutFileManager, CopyLayoutClonesTheEntriesOnTheSameBase)
{
    sltLayoutDefinition* derived = m_pLayouts->GetLayout("Data/Design/Layout/SampleHouse_derived.layout");
    ASSERT_NE(nullptr, derived);
    // A local definition that the manager does not list. It shares the base by pointer but has
    // entries of its own.
    sltLayoutDefinition copy;
    m_pLayouts->CopyLayout(&copy, derived);
    EXPECT_EQ(derived->GetBaseDefinition(), copy.GetBaseDefinition());
    // Must stop the test on a mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(derived->GetEntries().size(), copy.GetEntries().size());
    for (size_t i = 0; i < copy.GetEntries().size(); ++i)
    {
        EXPECT_STREQ(derived->GetEntries()[i]->GetID().c_str(), copy.GetEntries()[i]->GetID().c_str());
        // The clones have to point to their new owner. Left pointing to the source definition,
        // they would be resolved against the wrong layout.
        EXPECT_EQ(&copy, copy.GetEntries()[i]->GetDefinition());
    }
}

// The entry written into a new element, as text.
std::string EntryText(sltLayoutEntry& entry)
{
    oxXML document;
    // The flag selects the direction: true writes the entry into the element, false reads it from
    // there.
    entry.Serialize(document.AddChild("LayoutEntry"), true);
    oxString text;
    document.WriteToString(text, true, oxEXMLOutput_UTF8);
    return text.c_str();
}

// CloneEntry does not have to go through XML, but its result must equal an entry that was written
// and read back. For the entries of the listed layouts, and of the sub layouts they include, both
// are made and compared as text. This also fixes what a copy must not take over: its definition,
// its resolved junctions and its height query flag.
TEST_F(LayoutFileManager, CopiesTakeWhatAnXmlRoundTripGives)
{
    // Junctions at x 10 and 5: the track's copy takes the swapped ends.
    oxXML swapped;
    ASSERT_TRUE(swapped.Parse("<Layout><LayoutEntry><ID>A</ID><Type>JUNCTION</Type><Position>10,0,0</Position>"
                              "</LayoutEntry><LayoutEntry><ID>B</ID><Type>JUNCTION</Type><Position>5,0,0</Position>"
                              "</LayoutEntry><LayoutEntry><ID>T</ID><Type>TRACK</Type><JunctionStart>A</JunctionStart>"
                              "<JunctionEnd>B</JunctionEnd><Track><Orientation>NORMAL</Orientation><Live><Width>2.5"
                              "</Width><Casting>Lane</Casting></Live></Track></LayoutEntry><LayoutEntry><ID>C</ID>"
                              "<Type>CARPETPATTERN</Type><Position>3,4,2</Position><Rotation>0,0,0.3826834559,"
                              "0.9238795042</Rotation><Scale>2,3,4</Scale></LayoutEntry></Layout>"));
    // The document's definition must stay first, as the checks after the loop look up "T" and "C"
    // in definitions[0]. Its path is only a name, because the content comes from the document.
    std::vector<sltLayoutDefinition*> definitions = {m_pLayouts->GetLayout(&swapped, "data/design/layout/swap.layout")};
    for (const char* path :
         {"Data/Design/Layout/SampleHouse_base.layout", "Data/Design/Layout/SampleHouse_derived.layout",
          "Data/Design/Layout/SampleHouse_low.layout", "Data/Design/Layout/SampleGarden.layout"})
        definitions.push_back(m_pLayouts->GetLayout(path));
    // Collects the kinds met, so that a layout losing its last entry of some kind cannot quietly
    // narrow the comparison. The final count of 11 equals the number of kinds with a handler.
    std::set<sltELayoutEntryType> kinds;
    // Runs by index and rereads the size, because included definitions are appended during the
    // walk and must be visited too. Iterators would be invalidated by that growth. It ends only as
    // long as the sub layouts do not include each other in a ring.
    for (size_t i = 0; i < definitions.size(); ++i)
    {
        sltLayoutDefinition* definition = definitions[i];
        ASSERT_NE(nullptr, definition);
        for (sltLayoutEntry* entry : definition->GetEntries())
        {
            kinds.insert(entry->GetType());
            // The furniture of the garden lies in a group's included definition.
            if (entry->GetType() == sltELayoutEntryType_SUBLAYOUT)
                if (sltLayoutDefinition* included = static_cast<sltLayoutEntrySubLayout*>(entry)->GetDefinition(false))
                    definitions.push_back(included);
            // Set away from the value expected in the copy, so the check below shows that the
            // clone starts with true instead of inheriting the flag.
            entry->SetExtendedHeightQuery(false);
            std::unique_ptr<sltLayoutEntry> copy(m_pLayouts->CloneEntry(entry));
            ASSERT_NE(nullptr, copy) << entry->GetID().c_str();
            // The same entry written to XML and read back into a new one.
            std::unique_ptr<sltLayoutEntry> read(m_pLayouts->CreateEntry(entry->GetType()));
            oxXML document;
            oxXMLElement* element = document.AddChild("LayoutEntry");
            entry->Serialize(element, true);
            read->Serialize(element, false);
            EXPECT_EQ(EntryText(*read), EntryText(*copy)) << entry->GetID().c_str();
            EXPECT_EQ(nullptr, copy->GetDefinition());
            EXPECT_TRUE(copy->GetExtendedHeightQuery());
            // Cloning must leave the source with its owner.
            EXPECT_EQ(definition, entry->GetDefinition());
            if (entry->GetType() == sltELayoutEntryType_TRACK)
            {
                // A copy knows its junctions by ID only. The pointers stay null until the copy
                // belongs to a definition in which they can be looked up.
                EXPECT_EQ(nullptr, static_cast<sltLayoutEntryTrack*>(copy.get())->GetJunction(0));
            }
        }
    }
    // Worked example of the swap: A lies at x 10 and B at x 5, so the copy starts at B and its
    // orientation turns from NORMAL to REVERT. The source track still names A as its start, so the
    // swap happens in the copy alone.
    auto* track = static_cast<sltLayoutEntryTrack*>(definitions[0]->FindEntry("T"));
    ASSERT_NE(nullptr, track);
    std::unique_ptr<sltLayoutEntry> copy(m_pLayouts->CloneEntry(track));
    oxString start;
    static_cast<sltLayoutEntryTrack*>(copy.get())->GetJunctionID(0, start);
    EXPECT_STREQ("B", start.c_str());
    EXPECT_EQ(strETrackOrientation_REVERT, static_cast<sltLayoutEntryTrack*>(copy.get())->GetOrientation());
    EXPECT_STREQ("A", track->m_JunctionStart.c_str());
    // A carpet's copy is placed by its texture views: at height 0, with a flat scale.
    std::unique_ptr<sltLayoutEntry> carpet(m_pLayouts->CloneEntry(definitions[0]->FindEntry("C")));
    ASSERT_NE(nullptr, carpet);
    EXPECT_EQ("3,4,0", Prop(*carpet, "Position"));
    EXPECT_EQ("2,3,0", Prop(*carpet, "Scale"));
    // The flattening belongs to the copy, and the source keeps its height of 2.
    EXPECT_EQ("3,4,2", Prop(*definitions[0]->FindEntry("C"), "Position"));
    // Every kind with a handler was compared.
    EXPECT_EQ(11u, kinds.size());
}

TEST_F(LayoutFileManager, GeneratorsDraw)
{
    // The components' seeds come from the manager's seed generator: two draws differ with
    // overwhelming probability, and none is taken from the game's shared generator, whose next
    // word stays what it would have been.
    oxSeededRandom::s_GetGlobal().SetSeed(88);
    // A separate generator with the same seed tells the shared one's next word without drawing
    // from it. Had GetRandom used the shared generator, the comparison after the two draws would
    // fail.
    const u32 shared = oxRandom(88).Next();
    const u32 a = m_pLayouts->GetRandom();
    const u32 b = m_pLayouts->GetRandom();
    EXPECT_NE(a, b);
    EXPECT_EQ(shared, oxSeededRandom::s_GetGlobal().Next());
    // Without a city clock every seed is drawn at the moment turn 0, step 0. Forgetting the
    // moment (as a load does once its references are resolved, and a reset) starts the same
    // sequence again: seeds are a function of the moment and of the draws before them in it.
    m_pLayouts->ForgetSeedMoment();
    EXPECT_EQ(a, m_pLayouts->GetRandom());
    EXPECT_EQ(b, m_pLayouts->GetRandom());
    m_pLayouts->OnNotify(E_NOTIFY_POINTERS_RESOLVED, 0, nullptr);
    EXPECT_EQ(a, m_pLayouts->GetRandom());
    m_pLayouts->Reset(0);
    EXPECT_EQ(a, m_pLayouts->GetRandom());
    // A turn's notification alone changes nothing: the moment is read from the clock.
    m_pLayouts->OnNotify(E_NOTIFY_NEW_TURN, 3, nullptr);
    // Getting b, the second word, shows that the sequence went on. Had the notification restarted
    // it, a would have come again.
    EXPECT_EQ(b, m_pLayouts->GetRandom());
    // The manager's own scatter generator, reseeded, repeats itself.
    m_pLayouts->GetGenerator().Seed(7);
    // Seed and Reload are called as a pair both times, so the two draws compare the same position
    // of the sequence.
    m_pLayouts->GetGenerator().Reload();
    const u32 first = m_pLayouts->GetGenerator().Next();
    m_pLayouts->GetGenerator().Seed(7);
    m_pLayouts->GetGenerator().Reload();
    EXPECT_EQ(first, m_pLayouts->GetGenerator().Next());
}

// With a city clock the seeds follow its moment: the same step gives the same sequence however
// often it is started again (as a load does), and the clock's next step, seen at the next draw
// without any notification, another.
TEST_F(LayoutFileManager, SeedsFollowTheCityClocksStep)
{
    scTimeManager time;
    ASSERT_TRUE(time.Init());
    scTimer* clock = time.GetCityTimer();
    ASSERT_NE(nullptr, clock);
    // With a step time of zero the delta computed below would be zero as well, and the clock could
    // not advance.
    ASSERT_GT(clock->GetStepTime(), 0.0f);
    clock->Play();
    // Starts the sequence anew and returns its first two seeds. The first draw has a statement of
    // its own because C++ does not fix the order in which function arguments are evaluated, and
    // two draws inside make_pair could come out swapped.
    auto draws = [&] {
        m_pLayouts->ForgetSeedMoment();
        const u32 a = m_pLayouts->GetRandom();
        return std::make_pair(a, m_pLayouts->GetRandom());
    };
    const auto start = draws();
    EXPECT_EQ(start, draws());
    const u32 step = clock->GetStep();
    const u32 turn = clock->GetTurn();
    cglTimeDesc delta;
    // Slightly more than one step, so that rounding cannot leave the clock just short of it: a
    // step time of 0.5 gives a delta of 0.505. Real and game time are set alike.
    delta.m_fDeltaTime = delta.m_fGameDeltaTime = clock->GetStepTime() * 1.01f;
    time.Update(delta);
    // The step number may start over when a turn ends, so a change in either value counts as a new
    // moment.
    ASSERT_TRUE(clock->GetStep() != step || clock->GetTurn() != turn) << "the clock did not step";
    // The next draw sees the new moment without being told: a new sequence.
    const u32 next = m_pLayouts->GetRandom();
    EXPECT_NE(start.first, next);
    EXPECT_NE(start.second, next);
    const auto later = draws();
    // The draw that noticed the new step was already the first of its sequence, so forgetting the
    // moment and drawing again has to repeat it.
    EXPECT_EQ(next, later.first);
    EXPECT_NE(start, later);
    time.Exit();
}

// Bad outside input: each gives a logged Error and no crash.
class LayoutFileFaults : public sltLayoutFileWorld
{
protected:
    // Counts plain errors since the log was last cleared. Asserts are not included.
    size_t Errors() const { return m_Log.Count(oxLogType_ERROR); }
};

// Loading a asks for b, and b asks for a, which is still being read. The ring is cut there: b
// loads without a base but keeps the base's file name, and a still gets b as its base. The
// self-reference is spelled "DATA" to show that the comparison uses the normalised path.
TEST_F(LayoutFileFaults, BaseCyclesStopWithAnErrorNamingTheChain)
{
    // Changes the working folder to a temporary one until the end of the test, so the relative
    // paths below refer to the files written here.
    sltLayoutFileFolder folder;
    folder.Write("data/design/layout/a.layout", "<Layout><BaseFileName>data/design/layout/b.layout</BaseFileName>"
                                                "<LayoutEntry><ID>A</ID><Type>DUMMY</Type></LayoutEntry></Layout>");
    folder.Write("data/design/layout/b.layout", "<Layout><BaseFileName>data/design/layout/a.layout</BaseFileName>"
                                                "<LayoutEntry><ID>B</ID><Type>DUMMY</Type></LayoutEntry></Layout>");
    folder.Write("data/design/layout/self.layout", "<Layout><BaseFileName>DATA/design/layout/self.layout"
                                                   "</BaseFileName><LayoutEntry><ID>S</ID><Type>DUMMY</Type>"
                                                   "</LayoutEntry></Layout>");
    sltLayoutDefinition* a = m_pLayouts->GetLayout("data/design/layout/a.layout");
    ASSERT_NE(nullptr, a);
    sltLayoutDefinition* b = a->GetBaseDefinition();
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(nullptr, b->GetBaseDefinition());
    EXPECT_STREQ("data/design/layout/a.layout", b->GetBaseFileName().c_str());
    EXPECT_EQ(1u, b->GetEntries().size());
    // A definition's list also holds what it takes from its base: entry A of its own and B from
    // the base.
    EXPECT_EQ(2u, a->GetEntries().size());
    EXPECT_NE(nullptr, m_Log.FindIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.find("data/design/layout/a.layout -> data/design/layout/b.layout -> "
                              "data/design/layout/a.layout") != std::string::npos;
    }));
    sltLayoutDefinition* self = m_pLayouts->GetLayout("data/design/layout/self.layout");
    ASSERT_NE(nullptr, self);
    EXPECT_EQ(nullptr, self->GetBaseDefinition());
    EXPECT_EQ(1u, self->GetEntries().size());
    // One Error per ring: the a and b pair, and the layout naming itself.
    EXPECT_EQ(2u, Errors());
}

TEST_F(LayoutFileFaults, PathsLeavingTheDataFolderAreRefused)
{
    // Covers an absolute path, a climb out at the start, a climb out after a proper "data/"
    // prefix, a drive letter and a leading backslash. The third shows that looking at the prefix
    // alone is not enough.
    for (const char* path : {"/etc/passwd", "../x.layout", "data/../../x.layout", "c:/data/x.layout", "\\x.layout"})
    {
        // Cleared in each round so that exactly one Error can be demanded per path.
        m_Log.Clear();
        EXPECT_EQ(nullptr, m_pLayouts->GetLayout(path)) << path;
        EXPECT_EQ(1u, Errors()) << path;
    }
    oxXML document;
    ASSERT_TRUE(document.Parse("<Layout><BaseFileName>../../etc/base.layout</BaseFileName></Layout>"));
    m_Log.Clear();
    // The same rule holds for a base named inside a document. Only the base is refused, and the
    // definition itself is still returned.
    sltLayoutDefinition* definition = m_pLayouts->GetLayout(&document, "data/t/escape.layout");
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ(nullptr, definition->GetBaseDefinition());
    EXPECT_EQ(1u, Errors());
}

// The three texts fail at different points: a tag that is never closed, a file with nothing in it,
// and well-formed XML whose root is not a Layout.
TEST_F(LayoutFileFaults, BrokenFilesFailWithAnError)
{
    sltLayoutFileFolder folder;
    struct Case
    {
        const char* m_szName;
        const char* m_szText;
    } cases[] = {
        {"data/design/layout/broken.layout", "<Layout><LayoutEntry><ID>x</ID></Layout>"},
        {"data/design/layout/empty.layout", ""},
        {"data/design/layout/other.layout", "<Building><Residence/></Building>"},
    };
    for (const Case& c : cases)
    {
        folder.Write(c.m_szName, c.m_szText);
        m_Log.Clear();
        EXPECT_EQ(nullptr, m_pLayouts->GetLayout(c.m_szName)) << c.m_szName;
        // At least one, not exactly one, so that more than one stage may report the same broken
        // file.
        EXPECT_LE(1u, Errors()) << c.m_szName;
        // A failed load must not leave a definition registered under its name, or a later lookup
        // would take the layout as present.
        EXPECT_FALSE(m_pLayouts->HasLayout(c.m_szName));
    }
    m_Log.Clear();
    EXPECT_EQ(nullptr, m_pLayouts->GetLayout("data/design/layout/missing.layout"));
    EXPECT_LE(1u, Errors());
}

// Faults cost as little as possible. A stays despite its unreadable position, and F stays as a
// plug. B has a kind without a handler, C an unknown kind number, D a control value that is not
// accepted and E a prototype path leaving the data folder, so these four are dropped and two
// entries remain.
TEST_F(LayoutFileFaults, BadValuesAndUnknownKindsLoadWhatIsSound)
{
    oxXML document;
    ASSERT_TRUE(document.Parse("<Layout><LayoutEntry><ID>A</ID><Type>DUMMY</Type><Position>x y z</Position>"
                               "</LayoutEntry><LayoutEntry><ID>B</ID><Type>ACTOR</Type></LayoutEntry>"
                               "<LayoutEntry><ID>C</ID><Type>99</Type></LayoutEntry>"
                               "<LayoutEntry><ID>D</ID><Type>DUMMY</Type><Control>77</Control></LayoutEntry>"
                               "<LayoutEntry><ID>E</ID><Type>DUMMY</Type><PrototypeFile>../../x.class"
                               "</PrototypeFile></LayoutEntry>"
                               "<LayoutEntry><ID>F</ID><Type>TRACK</Type><PrototypeFile>Data/Design/Editor/Plug.class"
                               "</PrototypeFile></LayoutEntry></Layout>"));
    sltLayoutDefinition* definition = m_pLayouts->GetLayout(&document, "data/t/bad.layout");
    ASSERT_NE(nullptr, definition);
    // Stops the test on another count, because the lines below access both positions directly.
    ASSERT_EQ(2u, definition->GetEntries().size());
    EXPECT_STREQ("A", definition->GetEntries()[0]->GetID().c_str());
    // The plug template's entry stays a plug whatever the file says.
    EXPECT_EQ(sltELayoutEntryType_PLUG, definition->GetEntries()[1]->GetType());
    EXPECT_LE(1u, Errors());
}

TEST_F(LayoutFileFaults, CloneOfAKindWithoutHandlerIsNullAndLogged)
{
    // Built directly, since CreateEntry returns null for a kind without a handler.
    sltLayoutEntry actor(sltELayoutEntryType_ACTOR);
    EXPECT_EQ(nullptr, m_pLayouts->CloneEntry(&actor));
    // Read before the null source is passed in, so the count covers the ACTOR alone.
    EXPECT_EQ(1u, Errors());
    EXPECT_EQ(nullptr, m_pLayouts->CloneEntry(nullptr));
}
} // namespace
