// The resource manager's save chunk (version 2; 1 and 0 read) and its property set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "srsResourceTestWorld.h"

namespace
{
class ResourceManagerSave : public srsResourceTestWorld
{
protected:
    // The chunk written at that version, after the two agents registered in the save.
    std::vector<u8> Write(u16 version)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        for (scCoResourceAgent* agent : m_vpAgents)
            save.RegisterObject(agent, srsESaveTag_RESOURCEAGENT);
        m_uChunkStart = out->GetSize();
        EXPECT_TRUE(m_pResources->SceneSerializeAt(*out, save, version));
        return BytesOf(*out);
    }
    // Read with the agents registered under the tag (or registered as another object).
    bool Read(const std::vector<u8>& bytes, u32 agentTag = srsESaveTag_RESOURCEAGENT)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        for (scCoResourceAgent* agent : m_vpAgents)
            save.RegisterObject(agent, agentTag);
        const bool read = m_pResources->SceneSerialize(*in, save);
        save.ResolvePointers(true);
        return read;
    }
    // A city of two agents (made once) with distinct figures.
    void MakeCity()
    {
        if (m_vpAgents.empty())
            m_vpAgents = {NewAgent(Building{{{"food", 5}}, {}}), NewAgent(Building{{}, {{"goods", 4}}})};
        const struct
        {
            const char* name;
            s32 production;
            srsERessourceHealth health;
            u32 steps;
        } figures[] = {{"food", 120, srsERessourceHealth_HeavyUnderProduction, 7},
                       {"goods", 30, srsERessourceHealth_LightOverProduction, 2},
                       {"energy", 9, srsERessourceHealth_HeavyOverProduction, 40}};
        for (const auto& f : figures)
        {
            srsResourceTypeState& state = Type(f.name)->GetState();
            state.m_iCityProductionCurrent = f.production;
            state.m_iCityConsumptionCurrent = f.production / 2;
            state.m_fCityPrice = 7.5f;
            state.m_eHealthState = f.health;
            state.m_uNbStepsSinceStateChanged = f.steps;
        }
    }
    void SetTotals(u32 production, u32 consumption)
    {
        // The totals come from an update; a chunk carries them across.
        std::vector<u8> bytes = Write(2);
        std::memcpy(&bytes[m_uChunkStart + 4], &production, 4);
        std::memcpy(&bytes[m_uChunkStart + 8], &consumption, 4);
        ASSERT_TRUE(Read(bytes));
    }
    // The offset of the first occurrence of text in bytes.
    static size_t Find(const std::vector<u8>& bytes, const std::string& text)
    {
        return (size_t)(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin());
    }

    std::vector<scCoResourceAgent*> m_vpAgents;
    u32 m_uChunkStart = 0; // of the last chunk written, after the registrations
};
} // namespace

TEST_F(ResourceManagerSave, GoldenChunksAtEachVersion)
{
    const auto health = [&](const char* name) { return Type(name)->GetState().m_eHealthState; };
    for (u16 version = srsResourceManager::E_CHUNK_VERSION + 1; version-- > 0;)
    {
        const std::string file = "resource_manager_v" + std::to_string(version) + ".bin";
        MakeCity();
        SetTotals(11, 22);
        const std::vector<u8> written = Write(version);
        SetTotals(5, 6);
        tfExpectGolden(tfGoldenPath("SimResource", file.c_str()), written);
        std::vector<u8> bytes;
        ASSERT_TRUE(tfReadGolden(tfGoldenPath("SimResource", file.c_str()), bytes)) << file;
        // The reader's own figures, which only version 2 replaces.
        for (srsResourceType* type : m_pResources->GetResourceTypes())
            type->GetState() = srsResourceTypeState();
        Type("goods")->GetState().m_eHealthState = srsERessourceHealth_HeavyOverProduction;
        ASSERT_TRUE(Read(bytes)) << file;
        EXPECT_EQ(m_pResources->GetResourceAgents(), (oxVector<scCoResourceAgent*>{m_vpAgents[0], m_vpAgents[1]}))
            << file;
        EXPECT_EQ(m_pResources->GetInCityMarketProduction(), version >= 1 ? 11u : 5u) << file;
        EXPECT_EQ(m_pResources->GetInCityMarketConsumption(), version >= 1 ? 22u : 6u) << file;
        if (version == 2)
        {
            EXPECT_EQ(health("food"), srsERessourceHealth_HeavyUnderProduction) << file;
            EXPECT_EQ(Type("energy")->GetState().m_uNbStepsSinceStateChanged, 40u) << file;
            EXPECT_EQ(Type("goods")->GetState().m_iCityProductionCurrent, 30) << file;
            EXPECT_EQ(Write(version), bytes) << file;
        }
        else
        {
            // The saved states are dropped: every state Normal, the figures as they were.
            for (const char* name : {"food", "goods", "energy"})
                EXPECT_EQ(health(name), srsERessourceHealth_Normal) << file << " " << name;
            EXPECT_EQ(Type("food")->GetState().m_iCityProductionCurrent, 0) << file;
        }
    }
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}

TEST_F(ResourceManagerSave, StatesMatchTypesByNameWithoutCase)
{
    // Saved types "pood", "qood" and "coal", renamed in the bytes "Food", "FOOD" and "coal".
    for (const char* name : {"pood", "qood", "coal"})
        m_pResources->AddResourceType(name);
    Type("pood")->GetState().m_iCityProductionCurrent = 1;
    Type("qood")->GetState().m_iCityProductionCurrent = 2;
    Type("coal")->GetState().m_iCityProductionCurrent = 3;
    oxVector<srsResourceType*>& types = m_pResources->GetResourceTypes();
    const oxVector<srsResourceType*> listed(types.begin(), types.begin() + 3);
    const oxVector<srsResourceType*> saved(types.begin() + 3, types.end());
    types = saved;
    std::vector<u8> bytes = Write(2);
    types = listed;
    for (srsResourceType* type : saved)
        OX_DELETE(type);
    const struct
    {
        const char* from;
        const char* to;
    } renames[] = {{"pood", "Food"}, {"qood", "FOOD"}};
    for (const auto& r : renames)
    {
        const size_t at = Find(bytes, r.from);
        ASSERT_LT(at, bytes.size()) << r.from;
        std::memcpy(&bytes[at], r.to, 4);
    }
    Type("goods")->GetState().m_iCityProductionCurrent = 8;
    ASSERT_TRUE(Read(bytes));
    // The later of the two names wins; a type the save lacks keeps its state; coal is dropped.
    EXPECT_EQ(Type("food")->GetState().m_iCityProductionCurrent, 2);
    EXPECT_EQ(Type("goods")->GetState().m_iCityProductionCurrent, 8);
    EXPECT_EQ(m_pResources->GetResourceTypeCount(), 3u);
    EXPECT_EQ(m_pResources->FindResourceType("coal"), nullptr);
}

TEST_F(ResourceManagerSave, DamagedChunksFailWithNothingChanged)
{
    MakeCity();
    const std::vector<u8> good = Write(2);
    const u32 huge = 0x7FFFFFF0u;
    const struct
    {
        const char* what;
        std::function<std::vector<u8>()> make;
        const char* error; // a part of the Error it raises
    } cases[] = {
        {"a type count that cannot fit",
         [&] {
             std::vector<u8> b = good;
             std::memcpy(&b[m_uChunkStart + 12], &huge, 4);
             return b;
         },
         "records cannot fit"},
        {"an agent count that cannot fit",
         [&] {
             std::vector<u8> b = good;
             std::memcpy(&b[b.size() - 12], &huge, 4);
             return b;
         },
         "records cannot fit"},
        {"a chunk cut short",
         [&] {
             std::vector<u8> b = good;
             b.resize(b.size() - 3);
             return b;
         },
         ""},
        {"a damaged type state",
         [&] {
             std::vector<u8> b = good;
             // The first state chunk's size claims more than the manager's chunk holds.
             b[m_uChunkStart + 17] = 0x7F;
             return b;
         },
         ""},
    };
    for (const auto& c : cases)
    {
        m_Log.Clear();
        for (srsResourceType* type : m_pResources->GetResourceTypes())
            type->GetState().m_eHealthState = srsERessourceHealth_LightUnderProduction;
        const oxVector<scCoResourceAgent*> before = m_pResources->GetResourceAgents();
        EXPECT_FALSE(Read(c.make())) << c.what;
        EXPECT_GT(m_Log.Count(oxLogType_ERROR), 0u) << c.what;
        if (*c.error)
        {
            EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, c.error)) << c.what;
        }
        EXPECT_EQ(m_pResources->GetResourceAgents(), before) << c.what;
        EXPECT_EQ(Type("food")->GetState().m_eHealthState, srsERessourceHealth_LightUnderProduction) << c.what;
    }
}

TEST_F(ResourceManagerSave, AnEmptyChunkHoldsNoTypeAndNoAgent)
{
    MakeCity();
    // The form the base manager wrote: an empty chunk of version 0.
    auto out = NewWriter();
    {
        cbSerializeTag chunk(*out, 0);
    }
    const std::vector<u8> bytes = BytesOf(*out);
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(in);
    EXPECT_TRUE(m_pResources->SceneSerialize(*in, save));
    EXPECT_EQ(in->Tell(), in->GetSize());
    EXPECT_TRUE(m_pResources->GetResourceAgents().empty());
    EXPECT_EQ(Type("food")->GetState().m_eHealthState, srsERessourceHealth_Normal);
    EXPECT_EQ(Type("food")->GetState().m_iCityProductionCurrent, 120);
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}

TEST_F(ResourceManagerSave, AgentRecordsResolveOnlyToResourceAgents)
{
    MakeCity();
    const std::vector<u8> bytes = Write(2);
    // The ids now stand for objects of another class: the list holds nulls, reported.
    ASSERT_TRUE(Read(bytes, 0x4F544852u));
    EXPECT_EQ(m_pResources->GetResourceAgents(), (oxVector<scCoResourceAgent*>{nullptr, nullptr}));
    EXPECT_GT(m_Log.Count(oxLogType_ERROR), 0u);
    EXPECT_FALSE(m_pResources->IsRegisteredAgent(m_vpAgents[0]));
    // Read back with the right class, the list answers before notification 14 and after it.
    ASSERT_TRUE(Read(bytes));
    EXPECT_TRUE(m_pResources->IsRegisteredAgent(m_vpAgents[1]));
    m_pResources->OnNotify(srsResourceManager::E_LOAD_FINISHED_NOTIFICATION, 0, nullptr);
    EXPECT_TRUE(m_pResources->IsRegisteredAgent(m_vpAgents[1]));
    EXPECT_FALSE(m_pResources->IsRegisteredAgent(nullptr));
}

namespace
{
// The manager's class property set, built once per property manager: the test
// starts property managers of its own and gives back one like the one it found.
class ResourceManagerProperties : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        if (mpPropertyManager* found = mpPropertyManager::s_GetInstance())
        {
            m_bHadProperties = true;
            m_bHadRestrictions = found->GetRestrictionManager() != nullptr;
            m_bHadTypes = found->GetCreatorCount() > 0;
        }
        NewPropertyManager(false, true);
        m_pResources = std::make_unique<srsResourceManager>();
    }
    void TearDown() override
    {
        m_pResources.reset();
        if (mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
        if (m_bHadProperties)
            NewPropertyManager(m_bHadRestrictions, m_bHadTypes);
        sbSimTest::TearDown();
    }
    // The class sets of the old one go with it and are built again on request.
    static void NewPropertyManager(bool restrictions, bool types)
    {
        if (mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
        mpPropertyManager::Create(restrictions);
        if (types)
            mpPropertyManager::s_GetInstance()->RegisterTypes();
    }
    // The text a path answers, or "none".
    std::string Value(const char* path)
    {
        mpProperty* node = m_pResources->GetProperty(path);
        mpBaseVariable* variable = node ? node->GetVariable(m_pResources.get()) : nullptr;
        if (!variable)
            return "none";
        oxString text;
        variable->ToString(text);
        return text.c_str();
    }

    std::unique_ptr<srsResourceManager> m_pResources;
    bool m_bHadProperties = false;
    bool m_bHadRestrictions = false;
    bool m_bHadTypes = false;
};
} // namespace

TEST_F(ResourceManagerProperties, EntriesNamedWhenTheSetIsBuilt)
{
    // Built before ignition: every entry numbered, none resolves.
    EXPECT_EQ(Value("Resources/Resource1/HealthState"), "none");
    EXPECT_NE(m_pResources->GetProperty("Resources/Resource1"), nullptr);
    EXPECT_NE(m_pResources->GetProperty("resources/RESOURCE300"), nullptr);
    EXPECT_EQ(m_pResources->GetProperty("Resources/Resource301"), nullptr);
    EXPECT_EQ(m_pResources->GetProperty("Resources/food"), nullptr);
    m_pResources->m_fResourceRateThresholdVeryHigh = 0.25f;
    EXPECT_EQ(Value("ResourceRateThresholdVeryHigh"), "0.25");
    // Types listed before the set is built name their entries.
    m_pResources->AddResourceType("food");
    m_pResources->AddResourceType("goods");
    NewPropertyManager(false, true);
    m_pResources->FindResourceType("food")->GetState().m_iCityProductionCurrent = 12;
    EXPECT_EQ(Value("Resources/food/CityProductionCurrent"), "12");
    EXPECT_NE(Value("Resources/FOOD/HealthState"), "none");
    EXPECT_NE(m_pResources->GetProperty("Resources/goods"), nullptr);
    EXPECT_EQ(m_pResources->GetProperty("Resources/Resource1"), nullptr);
    EXPECT_NE(m_pResources->GetProperty("Resources/Resource3"), nullptr);
    EXPECT_NE(m_pResources->GetProperty("Resources/Resource300"), nullptr);
    // Look-ups by name are of interned identity: another case finds nothing.
    EXPECT_EQ(m_pResources->FindResourceByName(oxFixedString("Food")), nullptr);
    EXPECT_NE(m_pResources->FindResourceByName(oxFixedString("food")), nullptr);
}
