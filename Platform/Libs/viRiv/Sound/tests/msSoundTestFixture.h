#pragma once
// A running sound engine over the headless sound library on its manual clock, with the
// test database loaded and every report kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "msSoundDatabase.h"
#include "msSoundDatabaseElement.h"
#include "msSoundEngine.h"
#include "msSoundWave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "tfMiles.h"
#include "tfMilesControl.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"

class SoundLog : public tfRecordingLog
{
public:
    SoundLog()
    {
        oxSetExitProcessHook([](void*, s32) {}, nullptr);
    }
    ~SoundLog() override { oxSetExitProcessHook(nullptr, nullptr); }
};

inline std::string SoundData(const char* name)
{
    // Appended in place: GCC 12 at -O2 reports a false bounds fault when the
    // temporary of a long concatenation is moved.
    std::string path = TF_TEST_DATA_DIR "/";
    path += name;
    return path;
}

inline msSoundEngineInitParams GameParams()
{
    msSoundEngineInitParams p;
    p.s32Unused = 2;
    p.u32OutputRate = 22050;
    p.s32OutputBits = 16;
    p.strRedistDirectory = "Miles";
    p.bPreference = false;
    return p;
}

class SoundEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfMilesReset();
        m_pLog.reset(new SoundLog);
        m_pEngine.reset(new msSoundEngine);
        ASSERT_TRUE(m_pEngine->Init(GameParams()));
        if (LoadsDatabase())
        {
            ASSERT_TRUE(m_pEngine->LoadDataBase(SoundData("SoundDB.ini").c_str(), false));
        }
    }
    void TearDown() override
    {
        m_pEngine.reset();
        EXPECT_EQ(tfMilesLiveSamples(), 0u);
        m_pLog.reset();
        tfMilesReset();
    }
    virtual bool LoadsDatabase() const { return true; }

    msSoundDatabase& Db() { return *m_pEngine->GetDataBase(); }
    msSoundWave* Sound(msSoundHandle h) { return Db().GetSound(h); }
    HSAMPLE SampleOf(msSoundHandle h) { return Sound(h) ? Sound(h)->GetSampleHandle() : nullptr; }
    f32 LevelOf(msSoundHandle h)
    {
        f32 l = -1, r = -1;
        Sound(h)->GetVolumeLevels(l, r);
        EXPECT_EQ(l, r);
        return l;
    }
    // One frame: the clock moves, then the engine updates.
    void Frame(u32 ms)
    {
        tfMilesAdvance(ms);
        m_pEngine->Update(ms / 1000.0f);
    }
    std::string Temp(const char* name) { return std::string(tfTestTempRoot()) + "/" + name; }

    std::unique_ptr<SoundLog> m_pLog;
    std::unique_ptr<msSoundEngine> m_pEngine;
};
