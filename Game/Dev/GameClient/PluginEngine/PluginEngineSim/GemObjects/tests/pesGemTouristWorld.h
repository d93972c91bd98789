#pragma once
// The gem tourist tests' frame: the gem object frame, the tourist and building
// pools registered by name, the domain's timer "GemSki" active, and the shipped
// "Data/Script/GemSki.lua" with its action table loaded in the Lua state.
#include <memory>
#include <vector>

#include "ceSaveTag.h"
#include "pesGemObjectsWorld.h"
#include "pesGemTourismBuildingPool.h"
#include "pesGemTouristPool.h"
#include "scTimeManager.h"

class pesGemTouristTest : public pesGemSkiTest
{
protected:
    void SetUp() override
    {
        pesGemSkiTest::SetUp();
        m_pTourists = std::make_unique<pesGemTouristPool>();
        m_pBuildingComponents = std::make_unique<pesGemTourismBuildingPool>();
        m_pTourists->Init();
        m_pBuildingComponents->Init();
        m_pClock = std::make_unique<scTimeManager>();
        m_pClock->CreateTimer(scTimerConfig("GemSki", "", ""));
        m_pClock->SetActiveTimer(oxFixedString("GemSki"));
        ASSERT_EQ(0, luaL_dofile(m_pLua, TF_SOURCE_DIR "/Data/Script/GemSki.lua")) << lua_tostring(m_pLua, -1);
        pesCoGemTourist::s_SeedDecalTimers(7);
    }
    void TearDown() override
    {
        for (ceComponentPool* pool :
             {(ceComponentPool*)m_pTourists.get(), (ceComponentPool*)m_pBuildingComponents.get()})
        {
            while (pool->GetComponentCount() > 0)
                pool->DestroyComponent(pool->GetComponent(0));
            pool->Exit();
        }
        m_pClock.reset();
        m_pTourists.reset();
        m_pBuildingComponents.reset();
        pesGemSkiTest::TearDown();
    }

    pesCoGemTourist* NewTourist()
    {
        return static_cast<pesCoGemTourist*>(m_pTourists->CreateComponent(nullptr, nullptr));
    }
    pesCoGemTourismBuilding* NewBuilding()
    {
        return static_cast<pesCoGemTourismBuilding*>(m_pBuildingComponents->CreateComponent(nullptr, nullptr));
    }
    // Runs a Lua chunk that leaves one table on the stack; its absolute index.
    s32 Table(const char* chunk)
    {
        EXPECT_EQ(0, luaL_dostring(m_pLua, (std::string("return ") + chunk).c_str())) << chunk;
        return lua_gettop(m_pLua);
    }

    // The saved objects take ids 1, 2, ... in the order given, each with its tag.
    static void Number(cbSave& save, const std::vector<std::pair<const void*, u32>>& objects, bool reading)
    {
        std::vector<u32> ids;
        for (u32 i = 0; i < (u32)objects.size(); ++i)
            ids.push_back(i + 1);
        std::shared_ptr<oxStreamBin> side = reading ? ReaderOf(ids.data(), (u32)(ids.size() * 4)) : NewWriter();
        save.SetStream(side);
        for (const auto& object : objects)
            save.RegisterObject(object.first, object.second);
    }
    std::vector<u8> Save(pesCoGemTourist& tourist, const std::vector<std::pair<const void*, u32>>& objects)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        Number(save, objects, false);
        save.SetStream(out);
        EXPECT_TRUE(tourist.Serialize(*out, &save));
        return BytesOf(*out);
    }
    // Read to the end, references resolved and checked; false when refused.
    bool Load(const std::vector<u8>& bytes, pesCoGemTourist& tourist,
              const std::vector<std::pair<const void*, u32>>& objects)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        Number(load, objects, true);
        load.SetStream(in);
        const bool ok = tourist.Serialize(*in, &load);
        load.ResolvePointers(true);
        tourist.PostLoad(&load);
        return ok && in->Tell() == in->GetSize();
    }

    std::unique_ptr<pesGemTouristPool> m_pTourists;
    std::unique_ptr<pesGemTourismBuildingPool> m_pBuildingComponents;
    std::unique_ptr<scTimeManager> m_pClock;
};
