#pragma once
// The frame of the gem object tests ("GemSki"): interned names, registries, the
// property manager, a recording log, the ski line and tourism-building section
// pools registered by name, and a VIEW section pool (type 32) standing in for
// the view layer's, whose sections hold a "View/NameKey" text.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <memory>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntityPrototype.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxXML.h"
#include "pesPsGemTourismBuildingPool.h"
#include "pesPsSkiLinePool.h"

// The view layer's VIEW section as far as the name look-up reads it.
class pesTestViewSection : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(pesTestViewSection)
public:
    pesTestViewSection() { BindPool("VIEW"); }
    oxString m_NameKey;
};

class pesTestViewPool : public ceTypedPrototypeSectionPool<pesTestViewSection>
{
public:
    pesTestViewPool()
    {
        SetName("VIEW");
        SetElementName("View");
        SetTypeId(32);
    }
};

class pesGemSkiTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsProperties)
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        }
        m_pSkiLines = std::make_unique<pesPsSkiLinePool>();
        m_pBuildings = std::make_unique<pesPsGemTourismBuildingPool>();
        m_pViews = std::make_unique<pesTestViewPool>();
        ASSERT_TRUE(m_pSkiLines->Init());
        ASSERT_TRUE(m_pBuildings->Init());
        ASSERT_TRUE(m_pViews->Init());
        m_pLua = luaL_newstate();
        m_Log.Clear();
    }
    void TearDown() override
    {
        lua_close(m_pLua);
        m_pViews->Exit();
        m_pBuildings->Exit();
        m_pSkiLines->Exit();
        m_pViews.reset();
        m_pBuildings.reset();
        m_pSkiLines.reset();
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }

    // A section built by its pool from the first child of <Class> in text.
    template <class Section>
    std::unique_ptr<Section> SectionFrom(cePrototypeSectionPool& pool, const std::string& children)
    {
        oxXML document;
        EXPECT_TRUE(document.Parse(("<Class>" + children + "</Class>").c_str()));
        oxXMLElement* root = cePrototypeSectionPool::s_RootOf(&document);
        oxXMLElement* element = root ? root->GetFirstChild() : nullptr;
        return std::unique_ptr<Section>(dynamic_cast<Section*>(pool.CreateSection(&document, element)));
    }

    static std::string Golden(const char* file) { return tfGoldenPath("PluginEngineSim", file); }
    static std::vector<u8> ReadGolden(const char* file)
    {
        std::vector<u8> bytes;
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return bytes;
    }

    std::unique_ptr<pesPsSkiLinePool> m_pSkiLines;
    std::unique_ptr<pesPsGemTourismBuildingPool> m_pBuildings;
    std::unique_ptr<pesTestViewPool> m_pViews;
    lua_State* m_pLua = nullptr;
    tfRecordingLog m_Log;
    bool m_bOwnsProperties = false;
};
