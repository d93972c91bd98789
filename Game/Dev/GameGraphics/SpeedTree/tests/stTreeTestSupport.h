#pragma once
// What the tree tests share: the headless engine with its effects and textures, the shipped wind
// settings, and base trees loaded from the sample folder or the tests' data folder.
#include <fstream>
#include <sstream>
#include <string>

#include "SpeedWind.h"
#include "mgShaderTestFixture.h"
#include "oxMem.h"
#include "stBaseTree.h"
#include "stTreeInstance.h"

inline constexpr const char* kSampleOak = "Data/Gfx/Trees/Sample/oak.spt";
inline constexpr const char* kSampleBush = "Data/Gfx/Trees/Sample/b_bush.spt";
inline constexpr const char* kTreeTestData = "Game/Dev/GameGraphics/SpeedTree/tests/data/";

template <class Base>
class stTTreeTestOn : public Base
{
protected:
    using Base::Base;

    void SetUp() override
    {
        Base::SetUp();
        if (testing::Test::IsSkipped())
            return;
        std::ifstream in("Data/Engine/Trees/SpeedWind.ini", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string ini = text.str();
        ASSERT_TRUE(m_Wind.Load(ini.data(), ini.size())) << m_Wind.GetError();
    }
    void TearDown() override
    {
        m_vTrees.clear();
        Base::TearDown();
    }
    // A base tree loaded from path (size -1 keeps the model's), kept until the test ends.
    stBaseTreePtr LoadTree(const std::string& path, f32 size = -1.f, u32 seed = 1)
    {
        stBaseTreePtr tree(OX_NEW(2) stBaseTree(), [](stBaseTree* p) { OX_DELETE(p); });
        tree->Load(oxString(path.c_str()), size, seed, &m_Wind);
        m_vTrees.push_back(tree);
        return tree;
    }

    CSpeedWind m_Wind;
    std::vector<stBaseTreePtr> m_vTrees;
};
