#pragma once
// The network update tests' frame: the simulation fixture around a small city.
#include <gtest/gtest.h>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"

class stNetworkUpdateKit : public sbSimTest, public stNetworkUpdateWorld
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
    }
    void TearDown() override
    {
        Close();
        sbSimTest::TearDown();
    }
};
