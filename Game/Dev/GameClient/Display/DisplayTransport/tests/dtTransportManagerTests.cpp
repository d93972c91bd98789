// The transport display manager as the manager of the road line and junction display
// components: the lists it keeps of them and how scene loading cleans them, its resets, its save
// chunk (component ids, bounded counts, older versions) and the choice of a road mesh model among
// candidates.
#include <memory>
#include <tuple>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "ceComponent.h"
#include "ceSaveTag.h"
#include "ceTypedComponentPool.h"
#include "cmNotificationIds.h"
#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"

namespace
{
// A component of the pool registered under the name.
template <const char* Name>
class PoolComponent : public ceComponent
{
public:
    PoolComponent() { BindPool(Name); }
};
// Named arrays are needed because a string literal cannot be a template argument. SetUp gives the
// same arrays to the pools, so a component class and its pool cannot disagree about the name.
constexpr char k_Line[] = "DTCOTRANSPORTLINE";
constexpr char k_Junction[] = "DTCOTRANSPORTJUNCTION";
constexpr char k_Other[] = "DBCOBASEDISPLAY";

// Each test starts with three registered, empty pools and one manager. The third pool holds
// components that the manager must keep out of both lists.
class TransportManager : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        for (auto [pool, name, type] : {std::tuple<ceComponentPool*, const char*, s32>{&m_Lines, k_Line, 25},
                                        std::tuple<ceComponentPool*, const char*, s32>{&m_Junctions, k_Junction, 27},
                                        std::tuple<ceComponentPool*, const char*, s32>{&m_Others, k_Other, 24}})
        {
            pool->SetName(name);
            pool->SetTypeId(type);
            ASSERT_TRUE(pool->Register());
        }
        m_pManager = std::make_unique<dtTransportManager>();
        // Messages logged during the setup are dropped, so a test that counts errors sees its own
        // only.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The manager goes first because its lists hold plain pointers to components that the loop
        // below destroys.
        m_pManager.reset();
        for (ceComponentPool* pool :
             {(ceComponentPool*)&m_Lines, (ceComponentPool*)&m_Junctions, (ceComponentPool*)&m_Others})
        {
            // Taking index 0 each time stays valid while the pool shrinks; counting an index
            // upwards would skip components.
            while (pool->GetComponentCount() > 0)
                pool->DestroyComponent(pool->GetComponent(0));
            pool->Unregister();
        }
        sbSimTest::TearDown();
    }
    template <class T>
    ceComponent* Make(ceTypedComponentPool<T>& pool)
    {
        // The component is handed to the manager by hand, so it joins the lists of m_pManager in
        // creation order. A test that builds a second manager has to call OnComponentAdded on it
        // itself.
        ceComponent* c = pool.CreateComponent(nullptr, nullptr);
        m_pManager->OnComponentAdded(nullptr, c);
        return c;
    }
    // The components take save ids 1, 2, ... in the order given.
    static void Number(cbSave& save, const std::vector<ceComponent*>& objects, bool reading)
    {
        std::vector<u32> ids;
        for (u32 i = 0; i < (u32)objects.size(); ++i)
            ids.push_back(i + 1);
        // Registering goes through the save's stream, so it gets one of its own here. When
        // reading, three objects are fed the ids 1, 2, 3 from 12 bytes; when writing, the output
        // lands in a writer that nobody looks at. The caller must set the real stream afterwards,
        // or the chunk would use this one.
        std::shared_ptr<oxStreamBin> side = reading ? ReaderOf(ids.data(), (u32)(ids.size() * 4)) : NewWriter();
        save.SetStream(side);
        for (const ceComponent* object : objects)
            save.RegisterObject(object, ceSaveTag::E_COMPONENT);
    }
    std::vector<u8> Write(dtTransportManager& manager, const std::vector<ceComponent*>& objects, s32 sceneId = 0)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, sceneId);
        Number(save, objects, false);
        // Set after the numbering, so that the returned bytes hold the manager's chunk alone.
        save.SetStream(out);
        EXPECT_TRUE(manager.SceneSerialize(*out, save));
        return BytesOf(*out);
    }
    // True when the manager accepted the bytes and read them to their end.
    bool Read(const std::vector<u8>& bytes, dtTransportManager& manager, const std::vector<ceComponent*>& objects)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        Number(load, objects, true);
        load.SetStream(in);
        const bool ok = manager.SceneSerialize(*in, load);
        // The chunk holds ids, so the lists are ready to compare only after the pointers are
        // resolved and the manager is notified. Both steps run after a refused chunk too, which
        // lets a test check what a failed load leaves behind.
        load.ResolvePointers(true);
        manager.OnNotify(E_NOTIFY_POINTERS_RESOLVED, 0, nullptr);
        // Comparing the position with the size catches a load that reports success but stops short
        // of the end.
        return ok && in->Tell() == in->GetSize();
    }
    // A chunk of that version with the given id lists, as an older game wrote it.
    std::vector<u8> OldChunk(u16 version, const std::vector<u32>& lines, const std::vector<u32>& junctions)
    {
        auto out = NewWriter();
        {
            // The tag lives in its own block so that it is closed before the bytes are taken.
            cbSerializeTag tag(*out, version);
            for (const std::vector<u32>* list : {&lines, &junctions})
            {
                // A version 0 chunk ends after the lines: the ids {1, 0} give the values 2, 1, 0
                // and no junction count follows.
                if (list == &junctions && version < 1)
                    break;
                u32 count = (u32)list->size();
                out->SerializeU32(count);
                for (u32 id : *list)
                    out->SerializeU32(id);
            }
            // From version 3 on, a nested tag with nothing in it follows the lists, still inside
            // the outer tag.
            if (version >= 3)
                cbSerializeTag lod(*out, 0);
        }
        return BytesOf(*out);
    }

    // Declared first and so destroyed last: the log outlives the pools and the manager.
    tfRecordingLog m_Log;
    ceTypedComponentPool<PoolComponent<k_Line>> m_Lines;
    ceTypedComponentPool<PoolComponent<k_Junction>> m_Junctions;
    ceTypedComponentPool<PoolComponent<k_Other>> m_Others;
    std::unique_ptr<dtTransportManager> m_pManager;
};
} // namespace

TEST_F(TransportManager, LinesAndJunctionsJoinTheirListsOnceAndOtherComponentsNone)
{
    ceComponent* line = Make(m_Lines);
    ceComponent* junction = Make(m_Junctions);
    ceComponent* other = Make(m_Others);
    // The repeated add and the null one must both leave the lists as they are, which the two
    // comparisons below confirm.
    m_pManager->OnComponentAdded(nullptr, line);
    m_pManager->OnComponentAdded(nullptr, nullptr);
    EXPECT_EQ((oxVector<ceComponent*>{line}), m_pManager->GetLines());
    EXPECT_EQ((oxVector<ceComponent*>{junction}), m_pManager->GetJunctions());
    // Removing a component that is in no list, or removing one twice, must not disturb the other
    // entries.
    m_pManager->OnComponentRemoved(nullptr, other);
    m_pManager->OnComponentRemoved(nullptr, line);
    m_pManager->OnComponentRemoved(nullptr, line);
    EXPECT_TRUE(m_pManager->GetLines().empty());
    EXPECT_EQ(1u, m_pManager->GetJunctions().size());

    // Reset(1) keeps them; Reset(0) forgets them.
    Make(m_Lines);
    EXPECT_TRUE(m_pManager->Reset(1));
    EXPECT_EQ(1u, m_pManager->GetLines().size());
    EXPECT_EQ(1u, m_pManager->GetJunctions().size());
    EXPECT_TRUE(m_pManager->Reset(0));
    EXPECT_TRUE(m_pManager->GetLines().empty());
    EXPECT_TRUE(m_pManager->GetJunctions().empty());
}

TEST_F(TransportManager, LoadingRunsFromNotification14To15OrUntilCanSave)
{
    EXPECT_FALSE(m_pManager->IsLoading());
    // The steps run in order on one manager, each starting from the state the last one left. The
    // fourth step starts loading again so that CanSave has something to end.
    struct Step
    {
        s32 m_iNotification; // 0: CanSave(0)
        bool m_bLoading;
    } steps[] = {{E_NOTIFY_POINTERS_RESOLVED, true},
                 {E_NOTIFY_SCENE_LOAD_DONE, true},
                 {E_NOTIFY_POST_LOAD, false},
                 {E_NOTIFY_POINTERS_RESOLVED, true},
                 {0, false}};
    for (const Step& step : steps)
    {
        if (step.m_iNotification)
            m_pManager->OnNotify(step.m_iNotification, 0, nullptr);
        else
            EXPECT_TRUE(m_pManager->CanSave(0));
        EXPECT_EQ(step.m_bLoading, m_pManager->IsLoading()) << step.m_iNotification;
    }
}

TEST_F(TransportManager, TheChunkStoresComponentIdsAndLoadsThemBack)
{
    ceComponent* a = Make(m_Lines);
    ceComponent* b = Make(m_Lines);
    ceComponent* j = Make(m_Junctions);
    const std::vector<ceComponent*> objects = {a, b, j};
    const std::vector<u8> bytes = Write(*m_pManager, objects);
    // The stored file pins the exact bytes, so a change of the format shows here even if writing
    // and reading still agree with each other.
    tfExpectGolden(tfGoldenPath("DisplayTransport", "transport_manager_v4.bin"), bytes);

    dtTransportManager& loaded = *m_pManager;
    // The same manager does the loading, so its lists are emptied first; otherwise the old entries
    // could pass for loaded ones.
    loaded.Reset(0);
    ASSERT_TRUE(Read(bytes, loaded, objects));
    EXPECT_EQ((oxVector<ceComponent*>{a, b}), loaded.GetLines());
    EXPECT_EQ((oxVector<ceComponent*>{j}), loaded.GetJunctions());
    EXPECT_EQ(bytes, Write(loaded, objects));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));

    // A save of another header id holds an empty chunk and leaves the lists alone.
    const std::vector<u8> other = Write(loaded, objects, 3);
    EXPECT_LT(other.size(), bytes.size());
}

// The lists are written in the save's numbering of the components, whatever order they joined
// in, and a loaded list keeps the saved order: a reloaded scene writes the bytes it read.
TEST_F(TransportManager, ListsFilledInAnyOrderWriteTheSameBytesAndLoadInTheirSavedOrder)
{
    ceComponent* a = Make(m_Lines);
    ceComponent* b = Make(m_Lines);
    ceComponent* j = Make(m_Junctions);
    ceComponent* k = Make(m_Junctions);
    ceComponent* l = Make(m_Junctions);
    const std::vector<ceComponent*> objects = {a, b, j, k, l};
    const std::vector<u8> bytes = Write(*m_pManager, objects);

    dtTransportManager reversed;
    // This manager holds the lines as b, a and the junctions as l, j, k. With the ids a=1, b=2,
    // j=3, k=4, l=5 both lists have to be written in rising id order to match.
    for (ceComponent* c : {l, b, j, a, k})
        reversed.OnComponentAdded(nullptr, c);
    EXPECT_EQ(bytes, Write(reversed, objects));

    // Numbered in another order, the lists follow that numbering.
    const std::vector<ceComponent*> renumbered = {b, l, a, k, j};
    const std::vector<u8> other = Write(*m_pManager, renumbered);
    dtTransportManager loaded;
    ASSERT_TRUE(Read(other, loaded, renumbered));
    EXPECT_EQ((oxVector<ceComponent*>{b, a}), loaded.GetLines());
    EXPECT_EQ((oxVector<ceComponent*>{l, k, j}), loaded.GetJunctions());
    EXPECT_EQ(other, Write(loaded, renumbered));

    // A component the save had not numbered (j, listed second) goes after the numbered ones and
    // takes the next id.
    const std::vector<u8> partial = Write(reversed, {a, b, k, l});
    dtTransportManager read;
    // The write numbered a, b, k, l as 1 to 4 and gave j the id 5, so j has to stand fifth here
    // for its id to resolve.
    ASSERT_TRUE(Read(partial, read, {a, b, k, l, j}));
    EXPECT_EQ((oxVector<ceComponent*>{k, l, j}), read.GetJunctions());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(TransportManager, OlderChunksLoadWhatTheyHoldAndLoadingCleansTheJunctions)
{
    ceComponent* line = Make(m_Lines);
    ceComponent* junction = Make(m_Junctions);
    ceComponent* other = Make(m_Others);
    const std::vector<ceComponent*> objects = {line, junction, other};
    m_pManager->Reset(0);
    // The empty chunk of version 0 of earlier saves lists nothing.
    m_pManager->OnComponentAdded(nullptr, line);
    auto empty = NewWriter();
    {
        cbSerializeTag tag(*empty, 0);
    }
    ASSERT_TRUE(Read(BytesOf(*empty), *m_pManager, objects));
    EXPECT_TRUE(m_pManager->GetLines().empty());
    // Version 0: the lines only (a null id among them is dropped).
    ASSERT_TRUE(Read(OldChunk(0, {1, 0}, {}), *m_pManager, objects));
    EXPECT_EQ((oxVector<ceComponent*>{line}), m_pManager->GetLines());
    EXPECT_TRUE(m_pManager->GetJunctions().empty());
    // Version 3: a junction listed twice, a null one and one of another type: one is kept.
    ASSERT_TRUE(Read(OldChunk(3, {}, {2, 0, 3, 2}), *m_pManager, objects));
    EXPECT_TRUE(m_pManager->GetLines().empty());
    EXPECT_EQ((oxVector<ceComponent*>{junction}), m_pManager->GetJunctions());
    // Read ends with the pointers-resolved notification and sends no post-load one, so the manager
    // still counts as loading.
    EXPECT_TRUE(m_pManager->IsLoading());
}

TEST_F(TransportManager, ADamagedCountFailsTheLoadWithAnError)
{
    // A chunk of that version holding those 32-bit values.
    auto chunk = [&](u16 version, std::vector<u32> values) {
        auto out = NewWriter();
        {
            cbSerializeTag tag(*out, version);
            for (u32& v : values)
                out->SerializeU32(v);
        }
        return BytesOf(*out);
    };
    // The first count is more than the chunk could hold, and at 4 bytes an id its size would wrap
    // to 0 in 32 bits, so the count itself has to be bounded. The second chunk reads as 0 lines, 2
    // junctions and the single id 1. The third stops after 0 lines, which version 1 does not allow
    // although version 0 does.
    struct Case
    {
        const char* m_szName;
        std::vector<u8> m_vBytes;
    } cases[] = {
        {"2^31 lines", chunk(4, {0x80000000u})},
        {"two junctions, one id left", chunk(1, {0, 2, 1})},
        {"no junction count", chunk(1, {0})},
    };
    // The list is not empty before the first case, so that case also shows a failed load dropping
    // the earlier entries.
    ceComponent* line = Make(m_Lines);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        m_Log.Clear();
        EXPECT_FALSE(Read(c.m_vBytes, *m_pManager, {line}));
        // At least one error is asked for, as the number of messages is not part of the rule.
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u);
        EXPECT_TRUE(m_pManager->GetLines().empty());
        EXPECT_TRUE(m_pManager->GetJunctions().empty());
    }
}

TEST_F(TransportManager, SelectRoadMeshModelTakesTheNearestThenTheLightest)
{
    std::vector<std::unique_ptr<dtPsRoadMeshModel>> models;
    // The identifier lengths are 2, 1, 3 and 1, and the names end in width x length. These are the
    // figures the cases below work with.
    for (const char* name : {"r_wy_ab_10x40", "r_wy_a_10x40", "r_wy_abc_8x20", "r_wy_b_12x40"})
    {
        models.push_back(std::make_unique<dtPsRoadMeshModel>());
        ASSERT_TRUE(models.back()->ParseName(oxString(), oxString(name), false)) << name;
    }
    dtPsRoadMeshModel* m[4] = {models[0].get(), models[1].get(), models[2].get(), models[3].get()};
    const s32 penalties[4] = {0, 150, 0, 0};
    // With no size, the second and fourth models tie at 100 and the earlier wins. With penalties
    // the weights are 200, 250, 300 and 100, so index 3 wins. For 8 x 21 the distances are 21, 21,
    // 1 and 23, so index 2 wins. For 10 x 40 the first two are both at distance 0 and the weights
    // 200 and 100 decide.
    struct Case
    {
        const char* m_szName;
        dtPsRoadMeshModel* m_apCandidates[4];
        f32 m_fWidth, m_fLength;
        // One penalty for each candidate, by the same index; null adds nothing.
        const s32* m_pPenalties;
        u32 m_uIndex;
    } cases[] = {
        {"no size: the shortest identifier", {m[0], m[1], m[2], m[3]}, 0.0f, 0.0f, nullptr, 1},
        {"no size: penalty + 100 x length", {m[0], m[1], m[2], m[3]}, 0.0f, 0.0f, penalties, 3},
        {"nearest in width + length", {m[0], m[1], m[2], m[3]}, 8.0f, 21.0f, nullptr, 2},
        {"equal distance: the lighter", {m[0], m[1], nullptr, nullptr}, 10.0f, 40.0f, nullptr, 1},
        {"nulls are passed over", {nullptr, nullptr, nullptr, m[3]}, 0.0f, 0.0f, nullptr, 3},
        {"all null", {nullptr, nullptr, nullptr, nullptr}, 10.0f, 40.0f, nullptr, 0},
    };
    // With all candidates null the result is 0, the same as for a match on the first one, so a
    // caller must check the entry it gets.
    for (const Case& c : cases)
        EXPECT_EQ(c.m_uIndex,
                  dtTransportManager::SelectRoadMeshModel(c.m_apCandidates, 4, c.m_fWidth, c.m_fLength, c.m_pPenalties))
            << c.m_szName;
}

TEST_F(TransportManager, FunctionCodesFollowTheFunctionOrder)
{
    // The position in this array is the function's index. The loop runs to k_FunctionCount, so a
    // function added to the manager needs its code here too, or the loop reads past the end.
    const char* codes[] = {"na", "bd", "pv", "wy", "cr", "ed", "dk", "rb", "br", "fd", "tn", "oc"};
    for (u32 i = 0; i < dtTransportManager::k_FunctionCount; ++i)
        EXPECT_STREQ(codes[i], dtTransportManager::s_GetFunctionCode(i)) << i;
    // An index just past the last function gives an empty string, not a null pointer; EXPECT_STREQ
    // tells the two apart.
    EXPECT_STREQ("", dtTransportManager::s_GetFunctionCode(12));
}
