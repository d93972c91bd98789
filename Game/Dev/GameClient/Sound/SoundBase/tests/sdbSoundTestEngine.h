#pragma once
// The sound engine on the headless stand-in, as the manager tests start and stop it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "msSoundEngine.h"
#include "tfMilesControl.h"

// Call through ASSERT_NO_FATAL_FAILURE: a failed start ends the set-up.
inline void sdbStartTestEngine(std::unique_ptr<msSoundEngine>& engine, const std::string& database)
{
    engine = std::make_unique<msSoundEngine>();
    msSoundEngineInitParams params;
    params.u32OutputRate = 22050;
    params.s32OutputBits = 16;
    params.s32Unused = 2;
    params.strRedistDirectory = "Miles";
    ASSERT_TRUE(engine->Init(params));
    ASSERT_TRUE(engine->LoadDataBase(database.c_str(), false));
}

// Every sample the engine opened must be closed with it.
inline void sdbStopTestEngine(std::unique_ptr<msSoundEngine>& engine)
{
    engine.reset();
    EXPECT_EQ(0u, tfMilesLiveSamples());
    tfMilesReset();
}
