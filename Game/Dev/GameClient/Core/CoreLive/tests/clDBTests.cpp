/*
 * Checks which hooks clDB calls on Start and Shutdown, and which flags their answers leave behind.
 * RecordingDB gives scripted answers and logs the calls in order, while the recording log has to
 * stay empty through the whole life cycle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "clDB.h"

namespace
{
// A database whose hooks answer as told and record the calls they receive.
class RecordingDB : public clDB
{
public:
    RecordingDB(bool stageAnswer, bool loadAnswer) : m_bStageAnswer(stageAnswer), m_bLoadAnswer(loadAnswer) {}

    bool StageHook(u32 mode) override
    {
        m_vCalls.push_back(mode == 1 ? "stage1" : mode == 2 ? "stage2" : "stage?");
        return m_bStageAnswer;
    }
    bool LoadAll() override
    {
        m_vCalls.push_back("load");
        return m_bLoadAnswer;
    }
    // Sets the flag by hand, from inside the subclass. Shutdown is expected to call the stage
    // hook, with mode 2, when this flag is set.
    void AskForUnstage() { m_uFlags |= E_FLAG_UNSTAGE; }

    bool m_bStageAnswer;
    bool m_bLoadAnswer;
    std::vector<std::string> m_vCalls;
};
} // namespace

TEST(clDB, StartTriesTheStageHookThenLoadAllAndAlwaysAnswersTrue)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    // A stage hook that accepts ends the attempt: load is not called, so its answer makes no
    // difference in the first two rows. With stage false and load true, both are called in that
    // order and only LOADED is set.
    const struct
    {
        bool m_bStage;
        bool m_bLoad;
        u32 m_uFlags;
        std::vector<std::string> m_vCalls;
    } rows[] = {
        {true, false, clDB::E_FLAG_STAGED, {"stage1"}},
        {true, true, clDB::E_FLAG_STAGED, {"stage1"}},
        {false, false, 0u, {"stage1", "load"}},
        {false, true, clDB::E_FLAG_LOADED, {"stage1", "load"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "stage " << row.m_bStage << " load " << row.m_bLoad);
        RecordingDB db(row.m_bStage, row.m_bLoad);
        EXPECT_EQ(0u, db.GetFlags());
        EXPECT_TRUE(db.Init());
        EXPECT_TRUE(db.Start());
        EXPECT_EQ(clSimpleton::EState_STAGE2, db.GetInternalState());
        EXPECT_EQ(row.m_uFlags, db.GetFlags());
        EXPECT_EQ(row.m_vCalls, db.m_vCalls);
        // Without flag 4 the shutdown leaves the hooks alone.
        EXPECT_TRUE(db.Shutdown());
        EXPECT_EQ(row.m_vCalls, db.m_vCalls);
        EXPECT_TRUE(db.Destroy());
    }
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(clDB, FlagFourMakesShutdownCallTheStageHookBeforeTheStagedStep)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    RecordingDB db(false, false);
    db.Init();
    db.Start();
    db.AskForUnstage();
    // Drops the calls made by Start, so the comparison below sees those of Shutdown alone.
    db.m_vCalls.clear();
    EXPECT_TRUE(db.Shutdown());
    EXPECT_EQ(std::vector<std::string>{"stage2"}, db.m_vCalls);
    EXPECT_EQ(clSimpleton::EState_STAGE1, db.GetInternalState());
    db.Destroy();
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(clDB, TheBaseHooksDecline)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    clDB db;
    EXPECT_FALSE(db.StageHook(1));
    EXPECT_FALSE(db.LoadAll());
    db.Init();
    // Start succeeds even though both hooks decline; the flags staying 0 are the only sign that
    // nothing was staged or loaded.
    EXPECT_TRUE(db.Start());
    EXPECT_EQ(0u, db.GetFlags());
    db.Shutdown();
    db.Destroy();
    EXPECT_TRUE(log.m_Records.empty());
}
