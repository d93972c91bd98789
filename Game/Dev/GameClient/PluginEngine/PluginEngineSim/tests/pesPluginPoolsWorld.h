/*
 * Builds a simulation world with a property manager, four initialised component pools and a
 * recorder, and takes it down again around each test. SetUp starts the recorder last and TearDown
 * drops it first, so it sees only what happens during the test itself. Write and Read form a pair
 * for save tests: both number the same objects through Number, so they need the same list in the
 * same order for pointers to resolve to the right objects.
 */
#pragma once
// The frame of the plug-in's pool and component-manager tests: registries, the
// four component pools registered by name, a recorder of the broadcasts 37 and
// 38, and saves whose components are numbered in a given order.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceComponentManager.h"
#include "ceSaveTag.h"
#include "mpPropertyManager.h"
#include "pesGemTourismBuildingPool.h"
#include "pesGemTouristPool.h"
#include "pesSkiLinePool.h"
#include "pesSkiSlopePool.h"

// Every broadcast 37 or 38 it receives, with its data.
class pesListingRecorder : public ceComponentManager
{
public:
    pesListingRecorder()
    {
        m_sName = "pesListingRecorder";
        Register();
    }
    ~pesListingRecorder() override { Unregister(); }
    void OnNotify(s32 type, s32, void* data) override
    {
        // Other broadcasts are dropped, so tests can compare the event list whole.
        if (type == 37 || type == 38)
            m_vEvents.emplace_back(type, data);
    }
    std::vector<std::pair<s32, void*>> m_vEvents;
};

class pesPluginPoolsTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // A property manager that already exists is used as it is and left standing by TearDown.
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsProperties)
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        }
        m_pLines = std::make_unique<pesSkiLinePool>();
        m_pSlopes = std::make_unique<pesSkiSlopePool>();
        m_pBuildings = std::make_unique<pesGemTourismBuildingPool>();
        m_pTourists = std::make_unique<pesGemTouristPool>();
        for (ceComponentPool* pool : Pools())
            pool->Init();
        m_pRecorder = std::make_unique<pesListingRecorder>();
    }
    void TearDown() override
    {
        m_pRecorder.reset();
        for (ceComponentPool* pool : Pools())
        {
            // Destroying a listed component takes it out of the list, so index 0 is always the
            // next one and the count falls to zero. This must precede Exit and the pool's
            // deletion, as a pool's destructor does not free its components.
            while (pool->GetComponentCount() > 0)
                pool->DestroyComponent(pool->GetComponent(0));
            pool->Exit();
        }
        m_pLines.reset();
        m_pSlopes.reset();
        m_pBuildings.reset();
        m_pTourists.reset();
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }
    std::vector<ceComponentPool*> Pools() const
    {
        // SetUp initialises and TearDown empties the pools in this order.
        return {m_pLines.get(), m_pSlopes.get(), m_pBuildings.get(), m_pTourists.get()};
    }

    static std::string Golden(const char* file) { return tfGoldenPath("PluginEngineSim", file); }
    static std::vector<u8> ReadGolden(const char* file)
    {
        std::vector<u8> bytes;
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return bytes;
    }
    // The saved objects take ids 1, 2, ... in the order given.
    static void Number(cbSave& save, const std::vector<const void*>& objects, bool reading)
    {
        std::vector<u32> ids;
        for (u32 i = 0; i < (u32)objects.size(); ++i)
            ids.push_back(i + 1);
        // The ids get a stream of their own, apart from the saved data: three objects give 1, 2,
        // 3, or 12 bytes to read. The caller must set the data stream afterwards, as Write and
        // Read do.
        std::shared_ptr<oxStreamBin> side = reading ? ReaderOf(ids.data(), (u32)(ids.size() * 4)) : NewWriter();
        save.SetStream(side);
        for (const void* object : objects)
            save.RegisterObject(object, ceSaveTag::E_COMPONENT);
    }
    template <class Saved>
    std::vector<u8> Write(Saved& saved, const std::vector<const void*>& objects, s32 sceneId = 0)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, sceneId);
        Number(save, objects, false);
        save.SetStream(out);
        EXPECT_TRUE(saved.SceneSerialize(*out, save));
        return BytesOf(*out);
    }
    // Reads the bytes, resolves the pointers and tells the manager so; true when
    // it accepted them and read them to their end.
    template <class Saved>
    bool Read(const std::vector<u8>& bytes, Saved& saved, const std::vector<const void*>& objects, s32 sceneId = 0)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, sceneId);
        Number(load, objects, true);
        load.SetStream(in);
        const bool ok = saved.SceneSerialize(*in, load);
        // Pointers are resolved before the notification, so that the handler of 14 can already
        // follow them.
        load.ResolvePointers(true);
        saved.OnNotify(14, 0, nullptr);
        // Accepting the data is not enough: if 4 of 40 bytes are left unread, the result is false.
        return ok && in->Tell() == in->GetSize();
    }

    std::unique_ptr<pesSkiLinePool> m_pLines;
    std::unique_ptr<pesSkiSlopePool> m_pSlopes;
    std::unique_ptr<pesGemTourismBuildingPool> m_pBuildings;
    std::unique_ptr<pesGemTouristPool> m_pTourists;
    std::unique_ptr<pesListingRecorder> m_pRecorder;
    tfRecordingLog m_Log;
    bool m_bOwnsProperties = false;
};
