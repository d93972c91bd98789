/*
 * Exercises the path from small actor files on disk to prototypes, query results and spawned
 * actors, and ends with a separate check of an actor's deferred transform. The fixture gives a
 * test its own folder and makes it the working directory, since the database is asked with
 * relative names such as data/design/actor/bench.actor. Tests write a file, resolve the returned
 * path and then check the prototype, the number of cached entries and the recorded log. Files
 * resolve as soon as the database is initialised, but queries and spawns give nothing until
 * SetLoaded(true) or Start has marked it loaded. The XML bank, property manager and settings are
 * process-wide, so the fixture destroys only those it created itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestSupport/tfFileBytes.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "cbXMLBank.h"
#include "lsnActor.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "lsnPrototype.h"
#include "oxFileWatcher.h"
#include "oxVector.h"

namespace
{
// A folder of ".actor" files, the XML bank, and a started database with its factory.
class ActorPrototypes : public ::testing::Test
{
protected:
    // The order matters: the string table and the shared singletons exist before the database and
    // the factory are initialised, and TearDown undoes it backwards. A fatal failure in here skips
    // the test body, but TearDown still runs.
    void SetUp() override
    {
        tfEnsureStringTable();
        // Process id and test name together keep test programs running in parallel, and tests
        // within one program, out of each other's files. Process 4242 running this suite's first
        // test uses tf_prototypes_4242_FileNamesResolveToOneCachedPrototypePerKey.
        m_Folder =
            std::filesystem::temp_directory_path() / ("tf_prototypes_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder / "data/design/actor");
        // Prototype names are paths below the install tree: the test runs from its folder.
        m_Home = std::filesystem::current_path();
        // From here relative paths, including those built by Write, land in the test folder. The
        // old directory has to be read before this call or TearDown could not return to it.
        std::filesystem::current_path(m_Folder);
        // The result is kept as a mark of ownership: TearDown destroys the bank only if this call
        // returned true.
        m_bMadeBank = cbXMLBank::Create();
        // Attachment entries register their property sets with the property manager.
        m_bMadeProperties = !mpPropertyManager::s_GetInstance();
        if (m_bMadeProperties)
            mpPropertyManager::Create(false);
        // Runs for each test, whether the manager was made just now or was already there.
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        m_bMadeSettings = !cbGlobalSettings::s_GetInstanceIfAny();
        if (m_bMadeSettings)
            cbGlobalSettings::Create();
        // The database comes up before the factory and goes down after it, because the factory's
        // spawns depend on the database's prototypes.
        ASSERT_TRUE(m_Database.Init());
        ASSERT_TRUE(m_Factory.Init());
    }
    void TearDown() override
    {
        m_Factory.Destroy();
        // Only a started database is shut down. Tests that merely initialise it go straight to
        // Destroy, while a test that stops at a failed assertion after Start still gets its
        // Shutdown here.
        if (m_Database.GetInternalState() == clSimpleton::EState_STAGE2)
            m_Database.Shutdown();
        m_Database.Destroy();
        if (m_bMadeSettings)
            cbGlobalSettings::Destroy();
        if (m_bMadeProperties)
            mpPropertyManager::Destroy();
        if (m_bMadeBank)
            cbXMLBank::Destroy();
        // The folder is left before it is removed. Otherwise the process would sit in a deleted
        // directory, and the next SetUp would fail when it asks for the current path.
        std::filesystem::current_path(m_Home);
        std::filesystem::remove_all(m_Folder);
    }

    // Writes an actor file of that class, casting keys and further actor elements; returns its
    // path below the folder.
    static std::string Write(const std::string& name, const std::string& actorClass, const std::string& casting,
                             const std::string& actor = std::string())
    {
        // The name may hold a subfolder, but that folder must exist already, since opening the
        // stream does not create it. The path stays relative, so it serves both for writing and as
        // the name to resolve.
        const std::string file = std::string("data/design/actor/") + name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read once Write returns. An empty class leaves out the whole
        // element rather than writing an empty one. Write("bench.actor", "STATIC",
        // "<type>bench</type>") gives
        // <actor><class>STATIC</class></actor><casting><type>bench</type></casting>. Text is not
        // escaped, so callers pass ready markup.
        std::ofstream(file) << "<actor>" << (actorClass.empty() ? "" : "<class>" + actorClass + "</class>") << actor
                            << "</actor><casting>" << casting << "</casting>";
        return file;
    }

    // Working directory before the test, restored by TearDown.
    std::filesystem::path m_Home;
    std::filesystem::path m_Folder;
    // These three flags record which singletons this fixture created; one found already running is
    // left running for its owner.
    bool m_bMadeBank = false;
    bool m_bMadeProperties = false;
    bool m_bMadeSettings = false;
    // Declared before the factory, so it is also destructed after it.
    lsnDBPrototype m_Database{7u};
    lsnFactory m_Factory;
};

// The map key ignores letter case and the kind of slash, so two spellings of one file must share
// one prototype object and not merely equal content.
TEST_F(ActorPrototypes, FileNamesResolveToOneCachedPrototypePerKey)
{
    const std::string path = Write("bench.actor", "STATIC", "<type>bench</type>");
    lsnPrototypePtr first = m_Database.Resolve(path.c_str());
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(lsnEActorClass_STATIC, first->GetClass());
    EXPECT_TRUE(first->IsKindOf(lsnEActorClass_STATIC));
    EXPECT_FALSE(first->IsKindOf(lsnEActorClass_VEHICLE));
    // Folded to lower case and forward slashes this is the same name as path, so the same pointer
    // comes back and the count stays at 1.
    EXPECT_EQ(first, m_Database.Resolve("Data\\Design\\Actor\\BENCH.Actor"));
    EXPECT_EQ(1u, m_Database.GetCount());

    // A ".class" file resolves by name just like an ".actor" file. Its casting section is empty,
    // so the service falls back to its default label.
    const std::string classFile = Write("lamp.class", "STATIC", "");
    lsnPrototypePtr lamp = m_Database.Resolve(classFile.c_str());
    ASSERT_NE(nullptr, lamp);
    EXPECT_STREQ("private", lamp->GetService().c_str());
}

// Three kinds of refusal have their own message: a known class name that is not supported, the
// undefined class, and a number that is no valid class. Each yields null, and the final count of 0
// shows that none of them left an entry in the map.
TEST_F(ActorPrototypes, FilesWithoutAUsableClassAreReportedAndNotCached)
{
    const struct
    {
        const char* file;
        const char* actorClass;
        s32 type;
        const char* text;
    } rows[] = {
        {"scene.actor", "SAYNETE", oxLogType_ERROR,
         "[lsnDBPrototype] Resolve : (SAYNETE) Actor class is not supported."},
        {"emitter.actor", "EMITTER", oxLogType_ERROR,
         "[lsnDBPrototype] Resolve : (EMITTER) Actor class is not supported."},
        {"bus.actor", "VEHICLE_BUS", oxLogType_ERROR,
         "[lsnDBPrototype] Resolve : (VEHICLE_BUS) Actor class is not supported."},
        {"void.actor", "UNDEFINED", oxLogType_ERROR,
         "[lsnDBPrototype] Resolve : (UNDEFINED) Actor class is undefined."},
        {"big.actor", "15", oxLogType_ERROR, "[lsnDBPrototype] Resolve : (15) Actor class is invalid."},
        {"bigger.actor", "16", oxLogType_ERROR, "[lsnDBPrototype] Resolve : (16) Actor class is invalid."},
    };
    for (const auto& row : rows)
    {
        // A new log for each row, so a message from an earlier row cannot satisfy the check of a
        // later one.
        tfRecordingLog log;
        EXPECT_EQ(nullptr, m_Database.Resolve(Write(row.file, row.actorClass, "").c_str()));
        EXPECT_TRUE(log.Has(row.type, row.text)) << row.file;
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR_BUILD)) << row.file; // outside data: an Error, not a build fault
    }
    tfRecordingLog log;
    // With no class element at all the loader takes another path, and its message names the file
    // instead of quoting the class text.
    const std::string missing = Write("missing.actor", "", "");
    EXPECT_EQ(nullptr, m_Database.Resolve(missing.c_str()));
    EXPECT_TRUE(log.Has(oxLogType_ERROR, "[lsnDBPrototype] Corruption! Invalid actor class in file '" + missing + "'"));
    EXPECT_EQ(nullptr, m_Database.Resolve("data/design/actor/absent.actor"));
    EXPECT_EQ(0u, m_Database.GetCount());
}

// A truncated actor file is read and reported once: asked for again and again (a scene that
// retries its spawn every frame) it is not read again until it changes, and then it resolves.
TEST_F(ActorPrototypes, ATruncatedFileIsReportedOnceAndReadAgainOnlyOnceItChanged)
{
    const std::string path = Write("clerk.actor", "PEDESTRIAN", "<type>clerk</type>");
    const std::string whole = tfReadBytes((m_Folder / path).string());
    // The whole text is 77 characters, so the cut keeps 38 and the file ends in the middle of the
    // closing actor tag, at "</acto". The class element is complete by then, yet the file must
    // still be rejected.
    std::ofstream((m_Folder / path).string(), std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    tfRecordingLog log;
    EXPECT_EQ(nullptr, m_Database.Resolve(path.c_str()));
    // The number of errors from one failed parse is not fixed here. It is taken as a baseline that
    // later requests must not raise.
    const size_t errors = log.Count(oxLogType_ERROR);
    EXPECT_GE(errors, 1u);
    for (int i = 0; i < 229; ++i)
        EXPECT_EQ(nullptr, m_Database.Resolve(path.c_str()));
    EXPECT_EQ(errors, log.Count(oxLogType_ERROR));

    std::ofstream((m_Folder / path).string(), std::ios::binary | std::ios::trunc) << whole;
    // The write time is pushed ahead by two seconds because a rewrite this soon after the first
    // could carry the same stamp on a coarse file clock, and the change would then go unseen.
    std::filesystem::last_write_time(m_Folder / path,
                                     std::filesystem::last_write_time(m_Folder / path) + std::chrono::seconds(2));
    lsnPrototypePtr clerk = m_Database.Resolve(path.c_str());
    ASSERT_NE(nullptr, clerk);
    EXPECT_EQ(lsnEActorClass_PEDESTRIAN, clerk->GetClass());
}

// Conditions joined by ';' must all hold, while values joined by ',' are alternatives. Keys and
// values compare without regard to letter case, and a key missing from the casting section reads
// as "none".
TEST_F(ActorPrototypes, QueriesTestTheCastingKeysOfALoadedDatabase)
{
    lsnPrototypePtr red = m_Database.Resolve(
        Write("red.actor", "STATIC", "<type>car</type><mkt>Alpha</mkt><service>Public</service>").c_str());
    ASSERT_NE(nullptr, red);
    EXPECT_STREQ("Public", red->GetService().c_str());
    m_Database.Resolve(Write("blue.actor", "STATIC", "<type>CAR</type>").c_str());
    m_Database.Resolve(Write("stop.actor", "STATIC", "<type>bus</type><cardealer>1</cardealer>").c_str());
    // A file without a casting section: the prototype has no casting set, and every key reads as none.
    const std::string bare = "data/design/actor/bare.actor";
    std::ofstream(bare) << "<actor><class>STATIC</class></actor>";
    lsnPrototypePtr barePrototype = m_Database.Resolve(bare.c_str());
    ASSERT_NE(nullptr, barePrototype);
    EXPECT_EQ(nullptr, barePrototype->FindPropertySet());
    EXPECT_STREQ("private", barePrototype->GetService().c_str());
    m_Database.Resolve(Write("sign.actor", "STATIC", "<type>Left\\Right</type>").c_str());
    // The empty answer given before loading must not stick: the first row below asks the same
    // query again and expects 2 matches.
    EXPECT_TRUE(m_Database.Query("/type==car", lsnEActorClass_UNDEFINED).empty()); // not loaded yet
    m_Database.SetLoaded(true);
    // Five prototypes take part: red (car, Alpha, Public), blue (CAR), stop (bus, cardealer 1),
    // bare (no casting) and sign (Left\Right). "/type==car,bus;/cardealer!=1" first picks red,
    // blue and stop, then loses stop, leaving 2. "/mkt!=alpha" gives 4 because the prototypes
    // without that key count as different from alpha. A single '=' is no operator and an empty
    // query matches nothing.
    const struct
    {
        const char* query;
        lsnEActorClass filter;
        u32 matches;
    } rows[] = {
        {"/type==car", lsnEActorClass_UNDEFINED, 2},
        {"/TYPE==car;/mkt==alpha", lsnEActorClass_UNDEFINED, 1},
        {"/type==car;/mkt==none", lsnEActorClass_UNDEFINED, 1},
        {"/type==car,bus;/cardealer!=1", lsnEActorClass_UNDEFINED, 2},
        {"/type==none", lsnEActorClass_UNDEFINED, 1},
        {"/mkt!=alpha", lsnEActorClass_UNDEFINED, 4},
        {"/service==public", lsnEActorClass_UNDEFINED, 1},
        // The default label is the prototype's, not a casting key.
        {"/type!=none;/service==private", lsnEActorClass_UNDEFINED, 0},
        {"/type==car", lsnEActorClass_VEHICLE, 0},
        {"/type=car", lsnEActorClass_UNDEFINED, 0},
        // A '\' of the path is a '/'; a value keeps its own.
        {"\\type==car", lsnEActorClass_UNDEFINED, 2},
        {"/type==left\\right", lsnEActorClass_UNDEFINED, 1},
        {"\\type==LEFT\\RIGHT,bus", lsnEActorClass_UNDEFINED, 2},
        {"/type!=left\\right;/type!=car", lsnEActorClass_UNDEFINED, 2},
        {"/type==left/right", lsnEActorClass_UNDEFINED, 0},
        {"", lsnEActorClass_UNDEFINED, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.matches, (u32)m_Database.Query(row.query, row.filter).size()) << row.query;
    // A query is no file: the name resolves to one of its matches.
    lsnPrototypePtr drawn = m_Database.Resolve("/type==bus");
    // Only stop.actor has the type bus, so the draw has a single possible outcome and the test
    // stays repeatable.
    ASSERT_NE(nullptr, drawn);
    // The key is the path without its extension.
    EXPECT_EQ("data/design/actor/stop", drawn->GetKey());
    EXPECT_EQ(nullptr, m_Database.GetRandom("/type==plane"));
}

// An actor file found by fuzzing, whose type holds runs of '\' among other bytes: the query made
// of that type finds it (the query turned each '\' into '/' and found nothing).
TEST_F(ActorPrototypes, APrototypeIsFoundByTheQueryOfItsOwnType)
{
    const std::string file = "data/design/actor/finding.actor";
    std::filesystem::copy_file(tfGoldenPath("LiveActor", "actor_type_with_backslashes.actor"), m_Folder / file);
    lsnPrototypePtr prototype = m_Database.Resolve(file.c_str());
    ASSERT_NE(nullptr, prototype);
    m_Database.SetLoaded(true);
    std::string type;
    // A casting value is read by its full path "casting/type", whereas a query names the same key
    // as "/type", relative to the casting section.
    ASSERT_TRUE(prototype->GetCastingValue("casting/type", type));
    // Guards the input: without a '\' in the type, the query below would succeed without testing
    // how that character is handled.
    ASSERT_NE(std::string::npos, type.find('\\'));
    const std::vector<lsnPrototypePtr>& found = m_Database.Query(("/type==" + type).c_str(), lsnEActorClass_UNDEFINED);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(prototype, found[0]);
}

// SpawnByName is static but follows the fixture's database: marking m_Database as loaded is what
// turns the refusal into an actor. It takes a file name or a query alike.
TEST_F(ActorPrototypes, FactoryCreatesStartedActorsOfResolvedPrototypes)
{
    tfRecordingLog log;
    const std::string bench = Write("bench.actor", "STATIC", "<type>bench</type>");
    // Not loaded: nothing is made, with a warning naming the request.
    EXPECT_EQ(nullptr, lsnFactory::SpawnByName(bench.c_str()));
    EXPECT_TRUE(
        log.Has(oxLogType_WARNING, "[lsnFactory] SpawnByName : no actor data base is loaded for '" + bench + "'."));
    m_Database.SetLoaded(true);

    lsnActor* actor = lsnFactory::SpawnByName(bench.c_str());
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ(lsnEActorClass_STATIC, actor->GetActorClass());
    EXPECT_TRUE(actor->IsKindOf(lsnEActorClass_STATIC));
    // The factory hands out actors that are already started, so the caller has no further step to
    // make before using one.
    EXPECT_EQ(clSimpleton::EState_STAGE2, actor->GetInternalState());
    EXPECT_EQ(m_Database.Resolve(bench.c_str()), actor->GetPrototype());
    // Whoever spawned an actor gives it back through the factory. A null pointer is accepted there
    // too, as the call further down shows.
    lsnFactory::DestroyActor(actor);

    lsnActor* queried = lsnFactory::SpawnByName("/type==bench");
    ASSERT_NE(nullptr, queried);
    lsnFactory::DestroyActor(queried);
    lsnFactory::DestroyActor(nullptr);

    // A query without a match is an ordinary outcome: it returns null with a warning, and no
    // assert may fire.
    EXPECT_EQ(nullptr, lsnFactory::SpawnByName("/type==plane"));
    EXPECT_TRUE(log.Has(oxLogType_WARNING, "[lsnFactory] SpawnByName : no actor prototype matches '/type==plane'."));
    EXPECT_EQ(0u, log.CountAsserts());
}

// The names cover a parent step, an absolute path, a drive letter and a parent step written with
// '\'. "data/../../x.actor" begins below the tree, but its second step up leaves it, so looking at
// the start of a name is not enough.
TEST_F(ActorPrototypes, NamesOutsideTheInstallTreeAreRefusedBeforeAnyRead)
{
    for (const char* name : {"../x.actor", "/etc/x.actor", "data/../../x.actor", "c:/x.actor", "..\\x.class"})
    {
        tfRecordingLog log;
        // Both forms of Resolve must refuse, and the second must leave this output pointer null.
        // The message quotes the name just as it was passed, with its own slashes.
        lsnPrototypePtr fresh;
        EXPECT_EQ(nullptr, m_Database.Resolve(name));
        EXPECT_EQ(nullptr, m_Database.Resolve(name, &fresh, lsnEActorClass_UNDEFINED));
        EXPECT_EQ(nullptr, fresh) << name;
        EXPECT_TRUE(log.Has(oxLogType_ERROR, std::string("[lsnDBPrototype] Resolve : (") + name +
                                                 ") Refused: the path is not below the install tree."))
            << name;
    }
    EXPECT_EQ(0u, m_Database.GetCount());
}

// The files are resolved as tram, bus, coach, but their names must come back sorted by key, so the
// result does not depend on loading order.
TEST_F(ActorPrototypes, QueriesAreNamedInKeyOrderAndEvaluatedAgainUntilTheyMatch)
{
    for (const char* name : {"tram.actor", "bus.actor", "coach.actor"})
        m_Database.Resolve(Write(name, "STATIC", "<type>road</type><scale>1.5</scale>").c_str());
    m_Database.SetLoaded(true);
    oxVString names;
    // QueryNames replaces the contents of the list: this entry must be gone, leaving exactly the
    // three matches.
    names.push_back(oxString("stale"));
    EXPECT_EQ(3u, m_Database.QueryNames(names, "/type==road", lsnEActorClass_UNDEFINED));
    ASSERT_EQ(3u, (u32)names.size());
    const char* expected[] = {"data/design/actor/bus", "data/design/actor/coach", "data/design/actor/tram"};
    for (u32 i = 0; i < 3; ++i)
        EXPECT_STREQ(expected[i], names[i].c_str());

    // Decides between file name and query for names containing a dot or lacking a proper operator.
    // Those that yield no condition or no match resolve to null.
    const struct
    {
        const char* name;
        bool match;
    } rows[] = {
        {"/scale==1.5", true},                   // its extension is 5: a query
        {"/TYPE==Road", true}, {"/type", false}, // no operator: no condition at all
        {"/type=road", false}, {"/type==rail", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.match, m_Database.Resolve(row.name) != nullptr) << row.name;

    // An empty answer is not trusted: a prototype added since is found.
    EXPECT_EQ(nullptr, m_Database.GetRandom("/type==rail"));
    // The same query has just come back empty. Resolving this file adds a matching prototype, and
    // the next call has to find it without any explicit reset of the query cache.
    lsnPrototypePtr rail = m_Database.Resolve(Write("metro.actor", "STATIC", "<type>rail</type>").c_str());
    ASSERT_NE(nullptr, rail);
    EXPECT_EQ(rail, m_Database.GetRandom("/type==rail"));
    // A cached answer keeps answering; distinct queries beyond the bound drop the oldest first.
    for (u32 i = 0; i < lsnDBPrototype::s_uMaxCachedQueries + 50; ++i)
        m_Database.GetRandom(("/type==road;/n" + std::to_string(i) + "==none").c_str());
    EXPECT_EQ(lsnDBPrototype::s_uMaxCachedQueries, m_Database.GetCachedQueryCount());
    EXPECT_EQ(rail, m_Database.GetRandom("/type==rail"));
    EXPECT_NE(nullptr, m_Database.GetRandom("/type==road;/n0==none"));
}

// The three-argument Resolve has two results: it returns the cached prototype, or null if there is
// none, and writes a newly read copy to the output pointer. That copy never enters the map, so it
// can be changed without affecting the shared one.
TEST_F(ActorPrototypes, FreshCopiesAreNewOnEveryCallAndLeaveTheMapAlone)
{
    // cart.actor is not written anywhere in this test. The attachment only records the name, and
    // the wagon resolves although that file is absent.
    const std::string entry = "<attachements><attachement00><prototypeDefinition>data/design/actor/cart.actor"
                              "</prototypeDefinition></attachement00></attachements>";
    const std::string path = Write("wagon.actor", "STATIC", "<type>wagon</type>", entry);
    lsnPrototypePtr first;
    lsnPrototypePtr second;
    EXPECT_EQ(nullptr, m_Database.Resolve(path.c_str(), &first, lsnEActorClass_UNDEFINED)); // nothing cached yet
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0u, m_Database.GetCount());
    lsnPrototypePtr cached = m_Database.Resolve(path.c_str());
    ASSERT_NE(nullptr, cached);
    EXPECT_EQ(cached, m_Database.Resolve(path.c_str(), &second, lsnEActorClass_UNDEFINED));
    ASSERT_NE(nullptr, second);
    // Three separate objects come from one file: two fresh copies and the cached prototype.
    EXPECT_NE(first, second);
    EXPECT_NE(cached, second);
    EXPECT_EQ(1u, m_Database.GetCount());
    EXPECT_EQ(cached, m_Database.Resolve(path.c_str()));
    // The editor's copy shows two blank attachment slots; the cached one only its entry.
    ASSERT_NE(nullptr, second->GetPropertySet());
    // One entry from the file plus two blank slots makes 3, numbered 00 to 02, which is why the
    // path checked next uses attachement02.
    EXPECT_EQ(3u, second->GetCount());
    EXPECT_NE(nullptr, second->GetPropertySet()->FindByPath("actor/attachements/attachement02/bone"));
    ASSERT_NE(nullptr, cached->GetPropertySet());
    EXPECT_EQ(1u, cached->GetCount());
    EXPECT_NE(nullptr, cached->GetPropertySet()->FindByPath("actor/attachements/attachement00/prototypeDefinition"));
    EXPECT_EQ(nullptr, cached->GetPropertySet()->FindByPath("actor/attachements/attachement01"));
    // Without attachments the set holds the base's paths only.
    const lsnPrototypePtr plain = m_Database.Resolve(Write("plain.actor", "STATIC", "").c_str());
    ASSERT_NE(nullptr, plain->GetPropertySet());
    EXPECT_NE(nullptr, plain->GetPropertySet()->FindByPath("actor/class"));
    EXPECT_EQ(nullptr, plain->GetPropertySet()->FindByPath("actor/attachements"));
}

// The base's values are published in the prototype's property set: the class (read-only), the
// pickable switch, the casting service and the display description under "actor/displayobject";
// the database reads a file's values through that set, and a value the file leaves out, or that
// does not read as its type (a truth value is a digit), keeps its default ("private", pickable).
TEST_F(ActorPrototypes, TheBaseValuesAreReadThroughThePrototypesPropertySet)
{
    // Built directly, without file or database, to show that the set and its paths exist from
    // construction on.
    const lsnPrototype_Pawn made;
    mpPropertyTree* set = made.GetPropertySet();
    ASSERT_NE(nullptr, set);
    for (const char* path :
         {"actor/class", "actor/displayobject/pickable", "casting/service", "actor/displayobject/resourcefile",
          "actor/displayobject/placeholderfile", "actor/displayobject/defaultcolor"})
        EXPECT_NE(nullptr, set->FindByPath(path)) << path;
    mpProperty* actorClass = set->FindByPath("actor/class");
    ASSERT_NE(nullptr, actorClass);
    ASSERT_NE(nullptr, actorClass->GetRawVariable());
    // The class is published for display only; changing it through the set would make it disagree
    // with the kind of object that was constructed.
    EXPECT_TRUE(actorClass->GetRawVariable()->HasFlag(mpEFlag_READONLY));
    oxString text;
    ASSERT_TRUE(actorClass->GetRawVariable()->ToString(text));
    EXPECT_STREQ("PAWN", text.c_str());
    EXPECT_EQ(lsnEActorClass_PAWN, made.GetClass());

    // The rows give each value once and then leave it out or make it unreadable. In words.actor
    // the text "false" is not a digit, so pickable keeps its default of true and the set prints
    // "1".
    const struct
    {
        const char* name;
        std::string display; // the "displayobject" element's children
        std::string casting;
        bool pickable;
        const char* service;
        const char* model;
    } rows[] = {
        {"given.actor", "<pickable>0</pickable><resourcefile>models/bench.sgbin</resourcefile>",
         "<service>Public</service>", false, "Public", "models/bench.sgbin"},
        {"defaults.actor", "", "<type>bench</type>", true, "private", ""},
        {"unreadable.actor", "<pickable>perhaps</pickable>", "", true, "private", ""},
        {"words.actor", "<pickable>false</pickable>", "", true, "private", ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The display element goes in as further actor markup, which places it under
        // actor/displayobject, while the casting keys go into their own section.
        const lsnPrototypePtr prototype = m_Database.Resolve(
            Write(row.name, "STATIC", row.casting, "<displayobject>" + row.display + "</displayobject>").c_str());
        ASSERT_NE(nullptr, prototype);
        EXPECT_EQ(lsnEActorClass_STATIC, prototype->GetClass());
        EXPECT_EQ(row.pickable, prototype->IsPickable());
        EXPECT_STREQ(row.service, prototype->GetService().c_str());
        EXPECT_STREQ(row.model, prototype->GetDisplayDesc().m_strResourceFile.c_str());
        // The set reads what the prototype holds.
        oxString pickable;
        // Reads the switch back through the property tree, so that the set and IsPickable are
        // shown to agree on one value.
        mpProperty* node = prototype->GetPropertySet()->FindByPath("actor/displayobject/pickable");
        ASSERT_NE(nullptr, node);
        ASSERT_TRUE(node->GetRawVariable()->ToString(pickable));
        EXPECT_STREQ(row.pickable ? "1" : "0", pickable.c_str());
    }
}

TEST_F(ActorPrototypes, StartLoadsTheFolderAndWatchesFilesOnlyWhenTheSettingIsOn)
{
    const std::string car = Write("car.actor", "STATIC", "<type>car</type>");
    Write("lamp.class", "STATIC", "<type>lamp</type>");
    // Write cannot make this folder itself, and opening the file below would fail silently without
    // it.
    std::filesystem::create_directories("data/design/actor/vehicle");
    Write("vehicle/van.actor", "STATIC", "<type>van</type>");
    oxFileWatcher* watcher = oxFileWatcher::GetInstance();
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstance();
    // Added before Start, so the database finds 40 already present and takes it as its pool size.
    settings->GetUIntOrAdd("Live/PoolSize", 40);
    // The watcher is shared by the whole process, so its count is compared with this baseline and
    // not with zero.
    const u32 watches = watcher->GetWatchCount();

    // Off (the setting made as false): no connection.
    ASSERT_TRUE(m_Database.Start());
    // Start has already added the setting as false, and an existing value wins over the default
    // passed here. Getting false although true is offered proves that it was stored.
    EXPECT_FALSE(settings->GetBoolOrAdd("Live/DBPrototype/FileWatch", true));
    EXPECT_FALSE(m_Database.IsWatching());
    EXPECT_EQ(watches, watcher->GetWatchCount());
    EXPECT_NE(0u, m_Database.GetFlags() & clDB::E_FLAG_LOADED);
    // car.actor and vehicle/van.actor, so the listing also descends into subfolders.
    EXPECT_EQ(2u, m_Database.GetCount()); // ".class" files are not listed
    EXPECT_EQ(40u, m_Database.GetPoolSize());
    ASSERT_TRUE(m_Database.Shutdown());
    ASSERT_TRUE(m_Database.Destroy());

    // On: a changed file is read again when the watcher delivers the change.
    ASSERT_TRUE(m_Database.Init());
    // The stored false would win over any new default, so the settings are thrown away and made
    // again, with true added before Start looks. The pointer settings must not be used from here
    // on.
    cbGlobalSettings::Destroy();
    ASSERT_TRUE(cbGlobalSettings::Create());
    EXPECT_TRUE(cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Live/DBPrototype/FileWatch", true));
    ASSERT_TRUE(m_Database.Start());
    ASSERT_TRUE(m_Database.IsWatching());
    lsnPrototypePtr old = m_Database.Resolve(car.c_str());
    ASSERT_NE(nullptr, old);
    lsnActor* actor = lsnFactory::SpawnByName(car.c_str());
    ASSERT_NE(nullptr, actor);
    Write("car.actor", "STATIC", "<type>truck</type>");
    // The change is reported with an absolute path in different letter case, and it must still
    // lead to the prototype cached for car.
    watcher->NotifyChange(oxString((m_Folder.string() + "/Data/Design/Actor/Car.actor").c_str()));
    watcher->Dispatch();
    lsnPrototypePtr reloaded = m_Database.Resolve(car.c_str());
    ASSERT_NE(nullptr, reloaded);
    // A reload puts a new object into the map instead of altering the old one. The actor spawned
    // earlier therefore keeps the prototype it was made from, while later requests see "truck".
    EXPECT_NE(old, reloaded);
    std::string type;
    EXPECT_TRUE(reloaded->GetCastingValue("casting/type", type));
    EXPECT_EQ("truck", type);
    EXPECT_EQ(old, actor->GetPrototype());
    lsnFactory::DestroyActor(actor);
    ASSERT_TRUE(m_Database.Shutdown());
    EXPECT_FALSE(m_Database.IsWatching());
    // Disconnected: a later change reads nothing.
    Write("car.actor", "STATIC", "<type>bike</type>");
    // The file now says "bike", but Resolve still returns the prototype read before. A cached
    // entry is not compared with its file on request, so without the watcher the change stays
    // unnoticed.
    watcher->NotifyChange(oxString(car.c_str()));
    watcher->Dispatch();
    EXPECT_EQ(reloaded, m_Database.Resolve(car.c_str()));
}

// Needs no database, only the static list of actors with pending transforms. That list must exist
// before an actor records a change and be destroyed after the last actor is gone.
TEST(lsnActorTransform, SetTransformRecordsEveryPartAndGivesItBack)
{
    lsnActor::s_CreateTransformActors(4);
    {
        // The inner scope ends the actor's life before the list is checked again: its destructor
        // has to take it off the list, or a dangling pointer would remain there.
        lsnActor actor(lsnEActorClass_STATIC);
        mmTransform transform;
        transform.m_Position.Set(1.0f, 2.0f, 3.0f);
        transform.m_Scale.Set(2.0f, 2.0f, 2.0f);
        // A half turn about the z axis, with z at 1 and w at 0.
        transform.m_Rotation.Set(0.0f, 0.0f, 1.0f, 0.0f);
        actor.SetTransform(transform, true); // deferred: recorded for the next pass
        const mmTransform back = actor.GetWorldTransform();
        for (u32 axis = 0; axis < 3; ++axis)
        {
            // Indexing from the address of x relies on x, y and z lying next to each other as
            // floats.
            EXPECT_NEAR((&transform.m_Position.x)[axis], (&back.m_Position.x)[axis], 1e-5f);
            EXPECT_NEAR((&transform.m_Scale.x)[axis], (&back.m_Scale.x)[axis], 1e-5f);
        }
        // The sign is dropped because a quaternion and its negative describe the same rotation, so
        // either may come back.
        EXPECT_NEAR(1.0f, std::fabs(back.m_Rotation.z), 1e-5f);
        EXPECT_EQ((u32)(lsnActor::E_CHANGE_POSITION | lsnActor::E_CHANGE_ROTATION | lsnActor::E_CHANGE_SCALE),
                  actor.GetPostTransformBits());
        // Three parts changed, but the actor is listed once; the bits tell which parts the next
        // pass has to apply.
        EXPECT_EQ(1u, lsnActor::s_GetTransformActors()->size());
    }
    EXPECT_TRUE(lsnActor::s_GetTransformActors()->empty());
    lsnActor::s_DestroyTransformActors();
}
} // namespace
