#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbXMLBank.h"
#include "lsnActor.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"

namespace
{
// A folder of ".actor" files, the XML bank, and a started database with its factory.
class ActorPrototypes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_Folder =
            std::filesystem::temp_directory_path() / ("tf_prototypes_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder / "data/design/actor");
        m_bMadeBank = cbXMLBank::Create();
        ASSERT_TRUE(m_Database.Init());
        ASSERT_TRUE(m_Factory.Init());
    }
    void TearDown() override
    {
        m_Factory.Destroy();
        m_Database.Destroy();
        if (m_bMadeBank)
            cbXMLBank::Destroy();
        std::filesystem::remove_all(m_Folder);
    }

    // Writes an actor file of that class and casting keys; returns its path.
    std::string Write(const std::string& name, const std::string& actorClass, const std::string& casting)
    {
        const std::filesystem::path file = m_Folder / "data/design/actor" / name;
        std::ofstream(file) << "<actor>" << (actorClass.empty() ? "" : "<class>" + actorClass + "</class>")
                            << "</actor><casting>" << casting << "</casting>";
        return file.string();
    }

    std::filesystem::path m_Folder;
    bool m_bMadeBank = false;
    lsnDBPrototype m_Database{7u};
    lsnFactory m_Factory;
};

TEST_F(ActorPrototypes, FileNamesResolveToOneCachedPrototypePerKey)
{
    const std::string path = Write("bench.actor", "STATIC", "<type>bench</type>");
    lsnPrototypePtr first = m_Database.Resolve(path.c_str());
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(lsnEActorClass_STATIC, first->GetClass());
    EXPECT_TRUE(first->IsKindOf(lsnEActorClass_STATIC));
    EXPECT_FALSE(first->IsKindOf(lsnEActorClass_VEHICLE));
    std::string other = path;
    other.replace(other.size() - 11, 11, "BENCH.Actor");
    for (char& c : other)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(first, m_Database.Resolve(other.c_str()));
    EXPECT_EQ(1u, m_Database.GetCount());

    const std::string classFile = Write("lamp.class", "STATIC", "");
    lsnPrototypePtr lamp = m_Database.Resolve(classFile.c_str());
    ASSERT_NE(nullptr, lamp);
    EXPECT_STREQ("private", lamp->GetService().c_str());
}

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
        {"car.actor", "VEHICLE", oxLogType_ERROR, "[lsnDBPrototype] Resolve : (VEHICLE) Actor class is not supported."},
        {"void.actor", "UNDEFINED", oxLogType_ERROR,
         "[lsnDBPrototype] Resolve : (UNDEFINED) Actor class is undefined."},
        {"big.actor", "15", oxLogType_ERROR, "[lsnDBPrototype] Resolve : (15) Actor class is invalid."},
    };
    for (const auto& row : rows)
    {
        tfRecordingLog log;
        EXPECT_EQ(nullptr, m_Database.Resolve(Write(row.file, row.actorClass, "").c_str()));
        EXPECT_TRUE(log.Has(row.type, row.text)) << row.file;
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR_BUILD)) << row.file; // outside data: an Error, not a build fault
    }
    tfRecordingLog log;
    const std::string missing = Write("missing.actor", "", "");
    EXPECT_EQ(nullptr, m_Database.Resolve(missing.c_str()));
    EXPECT_TRUE(log.Has(oxLogType_ERROR, "[lsnDBPrototype] Corruption! Invalid actor class in file '" + missing + "'"));
    EXPECT_EQ(nullptr, m_Database.Resolve((m_Folder / "absent.actor").string().c_str()));
    EXPECT_EQ(0u, m_Database.GetCount());
}

TEST_F(ActorPrototypes, QueriesTestTheCastingKeysOfALoadedDatabase)
{
    lsnPrototypePtr red = m_Database.Resolve(
        Write("red.actor", "STATIC", "<type>car</type><mkt>Alpha</mkt><service>Public</service>").c_str());
    ASSERT_NE(nullptr, red);
    EXPECT_STREQ("Public", red->GetService().c_str());
    m_Database.Resolve(Write("blue.actor", "STATIC", "<type>CAR</type>").c_str());
    m_Database.Resolve(Write("stop.actor", "STATIC", "<type>bus</type><cardealer>1</cardealer>").c_str());
    // A file without a casting section: the prototype has no casting set, and every key reads as none.
    const std::filesystem::path bare = m_Folder / "data/design/actor/bare.actor";
    std::ofstream(bare) << "<actor><class>STATIC</class></actor>";
    lsnPrototypePtr barePrototype = m_Database.Resolve(bare.string().c_str());
    ASSERT_NE(nullptr, barePrototype);
    EXPECT_EQ(nullptr, barePrototype->FindPropertySet());
    EXPECT_STREQ("private", barePrototype->GetService().c_str());
    m_Database.Resolve(Write("sign.actor", "STATIC", "<type>Left\\Right</type>").c_str());
    EXPECT_TRUE(m_Database.Query("/type==car", lsnEActorClass_UNDEFINED).empty()); // not loaded yet
    m_Database.SetLoaded(true);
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
    ASSERT_NE(nullptr, drawn);
    EXPECT_EQ(m_Database.s_MakeKey(m_Folder.string().c_str()) + "/data/design/actor/stop", drawn->GetKey());
    EXPECT_EQ(nullptr, m_Database.GetRandom("/type==plane"));
}

// An actor file found by fuzzing, whose type holds runs of '\' among other bytes: the query made
// of that type finds it (the query turned each '\' into '/' and found nothing).
TEST_F(ActorPrototypes, APrototypeIsFoundByTheQueryOfItsOwnType)
{
    const std::filesystem::path file = m_Folder / "data/design/actor/finding.actor";
    std::filesystem::copy_file(tfGoldenPath("LiveActor", "actor_type_with_backslashes.actor"), file);
    lsnPrototypePtr prototype = m_Database.Resolve(file.string().c_str());
    ASSERT_NE(nullptr, prototype);
    m_Database.SetLoaded(true);
    std::string type;
    ASSERT_TRUE(prototype->GetCastingValue("casting/type", type));
    ASSERT_NE(std::string::npos, type.find('\\'));
    const std::vector<lsnPrototypePtr>& found = m_Database.Query(("/type==" + type).c_str(), lsnEActorClass_UNDEFINED);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(prototype, found[0]);
}

TEST_F(ActorPrototypes, FactoryCreatesStartedActorsOfResolvedPrototypes)
{
    tfRecordingLog log;
    const std::string bench = Write("bench.actor", "STATIC", "<type>bench</type>");
    // Not loaded: nothing is made, with a warning naming the request.
    EXPECT_EQ(nullptr, m_Factory.CreateActor(bench.c_str()));
    EXPECT_TRUE(
        log.Has(oxLogType_WARNING, "[lsnFactory] CreateActor : no actor data base is loaded for '" + bench + "'."));
    m_Database.SetLoaded(true);

    lsnActor* actor = m_Factory.CreateActor(bench.c_str());
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ(lsnEActorClass_STATIC, actor->GetActorClass());
    EXPECT_TRUE(actor->IsKindOf(lsnEActorClass_STATIC));
    EXPECT_EQ(clSimpleton::EState_STAGE2, actor->GetInternalState());
    EXPECT_EQ(m_Database.Resolve(bench.c_str()), actor->GetPrototype());
    lsnFactory::DestroyActor(actor);

    lsnActor* queried = m_Factory.CreateActor("/type==bench");
    ASSERT_NE(nullptr, queried);
    lsnFactory::DestroyActor(queried);
    lsnFactory::DestroyActor(nullptr);

    EXPECT_EQ(nullptr, m_Factory.CreateActor("/type==plane"));
    EXPECT_TRUE(log.Has(oxLogType_WARNING, "[lsnFactory] CreateActor : no actor prototype matches '/type==plane'."));
    EXPECT_EQ(0u, log.CountAsserts());
}

TEST(lsnActorTransform, SetTransformRecordsEveryPartAndGivesItBack)
{
    lsnActor::s_CreateTransformActors(4);
    {
        lsnActor actor(lsnEActorClass_STATIC);
        mmTransform transform;
        transform.m_Position.Set(1.0f, 2.0f, 3.0f);
        transform.m_Scale.Set(2.0f, 2.0f, 2.0f);
        transform.m_Rotation.Set(0.0f, 0.0f, 1.0f, 0.0f);
        actor.SetTransform(transform, true); // deferred: recorded for the next pass
        const mmTransform back = actor.GetWorldTransform();
        for (u32 axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR((&transform.m_Position.x)[axis], (&back.m_Position.x)[axis], 1e-5f);
            EXPECT_NEAR((&transform.m_Scale.x)[axis], (&back.m_Scale.x)[axis], 1e-5f);
        }
        EXPECT_NEAR(1.0f, std::fabs(back.m_Rotation.z), 1e-5f);
        EXPECT_EQ((u32)(lsnActor::E_CHANGE_POSITION | lsnActor::E_CHANGE_ROTATION | lsnActor::E_CHANGE_SCALE),
                  actor.GetPostTransformBits());
        EXPECT_EQ(1u, lsnActor::s_GetTransformActors()->size());
    }
    EXPECT_TRUE(lsnActor::s_GetTransformActors()->empty());
    lsnActor::s_DestroyTransformActors();
}
} // namespace
