// The tourism set's save chunk: version 10 written and read byte for byte,
// versions 1 to 9 read from golden files, damaged chunks refused, and a whole set
// saved, loaded and saved again with the same bytes and statistics in either
// load order.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport/tfGolden.h"
#include "ceSaveTag.h"
#include "stoTourismLegacyChunk.h"
#include "stoTourismWorld.h"
#include "stoTouristSetChunk.h"

namespace
{
// Components in the order of stoTourismKinds, one list per kind, for a scene
// saved or loaded.
struct stoSetScene
{
    // Starts with nine empty lists, so a kind can be indexed by its place in stoTourismKinds
    // before anything has been added.
    std::vector<std::vector<ceComponent*>> m_vKinds = std::vector<std::vector<ceComponent*>>(9);
    // The barracks and providers again, under their own types, because their chunks are serialized
    // separately. The entries are the same objects as in lists 4 and 5, and the scene owns none of
    // them.
    std::vector<stoTestBarrack*> m_vpBarracks;
    std::vector<stoCoGemTourismJobProvider*> m_vpProviders;
    std::vector<ceComponent*> All() const
    {
        std::vector<ceComponent*> all;
        for (const auto& kind : m_vKinds)
            all.insert(all.end(), kind.begin(), kind.end());
        return all;
    }
};

// Fixture that builds the same scene twice, once staffed for saving and once bare for loading, and
// runs both through the same serializing steps. Ids are given by order of registration, so the two
// scenes must be built and registered alike.
class TouristSetSave : public stoTourismWorld
{
protected:
    // The counts of each kind in the scene.
    static constexpr u32 kCounts[9] = {30, 2, 2, 3, 2, 2, 6, 2, 1};

    // The scene's entities, made in kind order; they enter the current set. A
    // staffed scene fits its barracks and providers and counts some tourists.
    stoSetScene MakeScene(stoTouristSet* set, bool staffed)
    {
        stoSetScene scene;
        for (size_t k = 0; k < 9; ++k)
            for (u32 i = 0; i < kCounts[k]; ++i)
            {
                ceComponent* component = NewEntity(k)->GetComponent(stoTourismKinds()[k].m_iType);
                scene.m_vKinds[k].push_back(component);
                if (k == 4)
                    scene.m_vpBarracks.push_back(static_cast<stoTestBarrack*>(component));
                if (k == 5)
                    scene.m_vpProviders.push_back(static_cast<stoCoGemTourismJobProvider*>(component));
            }
        // A scene for loading stays bare: its staff, jobs and counters have to come from the
        // stream, or the test would prove nothing.
        if (!staffed)
            return scene;
        // Each triple is worker type, places and workers present. Together they make 4 + 3 + 2 + 2
        // = 11 places and 2 + 1 + 1 + 2 = 6 workers, which leaves 5 places free.
        stoFitBarrack(scene.m_vpBarracks[0], set, {{1, 4, 2}, {2, 3, 1}});
        stoFitBarrack(scene.m_vpBarracks[1], set, {{1, 2, 1}, {4, 2, 2}});
        const std::vector<ceComponent*>& workers = scene.m_vKinds[6];
        // The jobs match the staff of the barracks: three workers of type 1, two of type 4 and one
        // of type 2. That uses up all six workers of the scene.
        scene.m_vpProviders[0]->m_vJobs.push_back({1, 3, {}});
        scene.m_vpProviders[1]->m_vJobs.push_back({4, 2, {}});
        scene.m_vpProviders[1]->m_vJobs.push_back({2, 1, {}});
        for (u32 i = 0; i < 3; ++i)
            scene.m_vpProviders[0]->AddWorker(1, workers[i]);
        scene.m_vpProviders[1]->AddWorker(4, workers[3]);
        scene.m_vpProviders[1]->AddWorker(4, workers[4]);
        scene.m_vpProviders[1]->AddWorker(2, workers[5]);
        // The providers' totals take the jobs set by hand (the check reports once).
        for (stoCoGemTourismJobProvider* provider : scene.m_vpProviders)
            provider->GetNbMaxWorkers();
        // Drops the report caused by recomputing the totals just above, so it does not count
        // against the tests.
        m_Log.Clear();
        for (u32 r = 1; r <= 4; ++r)
        {
            // Gives each level its own value. The immigrants add up to 10 + 20 + 30 + 40 = 100.
            set->AddImmigrantValue(r, 10 * r);
            set->AddEmigrantValue(r, r);
        }
        set->SetTouristProfileParams({7, 1, 2, 3, 4, 2});
        return scene;
    }
    // The scene's components registered (ids written or read), then the barracks'
    // and providers' chunks.
    static bool SerializeComponents(const stoSetScene& scene, oxStreamIO& stream, cbSave& save)
    {
        // All components are registered before the first chunk, in kind order and then in making
        // order. Loading repeats the same order, and that is what leads each id to the matching
        // new component.
        for (size_t k = 0; k < 9; ++k)
            for (ceComponent* component : scene.m_vKinds[k])
                save.RegisterObject(component, ceSaveTag::E_COMPONENT, (u32)stoTourismKinds()[k].m_iType);
        // The call stands before the && so that a failure does not skip the chunks that follow;
        // they are serialized in any case and the failure is remembered.
        bool ok = true;
        for (stoTestBarrack* barrack : scene.m_vpBarracks)
            ok = barrack->Serialize(stream, &save) && ok;
        for (stoCoGemTourismJobProvider* provider : scene.m_vpProviders)
            ok = provider->Serialize(stream, &save) && ok;
        return ok;
    }
    // The scene and the set in that order.
    static std::vector<u8> Save(const stoSetScene& scene, stoTouristSet& set, bool setFirst)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        // The short circuit picks the place of the set's chunk. With setFirst true it is written
        // here and the later call is skipped; with false this call is skipped and the set comes
        // after the components.
        bool ok = !setFirst || set.SceneSerialize(*out, save);
        ok = SerializeComponents(scene, *out, save) && ok;
        ok = (setFirst || set.SceneSerialize(*out, save)) && ok;
        EXPECT_TRUE(ok);
        return BytesOf(*out);
    }
    static std::string Golden(const char* file) { return tfGoldenPath("SimTourist", file); }

    // The ids of the components registered before a hand-written chunk.
    static std::vector<u32> Ids(u32 count)
    {
        // Registered components get their ids from 1 upwards, so a count of 3 gives 1, 2, 3. The
        // stream holds these before the chunk, as a real save would.
        std::vector<u32> ids;
        for (u32 i = 1; i <= count; ++i)
            ids.push_back(i);
        return ids;
    }
};

// Kind index of stoTourismKinds -> the set's list of that kind as components.
std::vector<ceComponent*> ListOf(const stoTouristSet& set, size_t k)
{
    std::vector<ceComponent*> list;
    // Generic because the lists hold pointers to different classes. Copying them to the common
    // base lets one comparison serve every kind.
    auto put = [&list](const auto& items) {
        for (auto* item : items)
            list.push_back(item);
    };
    switch (k)
    {
    case 0:
        put(set.GetTourists());
        break;
    case 1:
        put(set.GetHotels());
        break;
    case 2:
        put(set.GetParkEntrances());
        break;
    case 3:
        put(set.GetActivities());
        break;
    case 4:
        put(set.GetBarracks());
        break;
    case 5:
        put(set.GetJobProviders());
        break;
    case 6:
        put(set.GetWorkers());
        break;
    case 7:
        put(set.GetSmallCompanies());
        break;
    // Index 8, the domains. Any larger index would land here too, so callers must stay below nine.
    default:
        put(set.GetGemDomains());
        break;
    }
    return list;
}
} // namespace

TEST_F(TouristSetSave, ASavedSetLoadsAndSavesTheSameBytesInEitherOrder)
{
    stoTouristSet* ski = CurrentSkiSet();
    const stoSetScene saved = MakeScene(ski, true);
    // The saved lists in another order than their entities were made.
    Remove(saved.m_vKinds[0][3]->GetEntity());
    // One of the 30 tourists has left the set but is still in the saved scene and still gets an
    // id. The ids therefore line up with the 30 tourists made for loading, while the set's chunk
    // lists 29.
    ASSERT_EQ(ski->GetNbTourists(), 29u);
    // The fifth entry is the total over the four worker types: 6 current, 5 available, 11 places.
    const stoWorkerInfo total(6, 5, 11);
    ASSERT_EQ(ski->GetWorkerInfos()[4], total);
    for (bool setFirst : {false, true})
    {
        SCOPED_TRACE(setFirst ? "set chunk first" : "components first");
        const std::vector<u8> first = Save(saved, *ski, setFirst);
        // A fresh set of another name is current; the new entities enter it.
        const char* name = setFirst ? "GemBeach" : "GemLake";
        // Each pass uses a name of its own, because the set of the first pass still exists in the
        // second. It must be ignited and made current before the scene is built, so that the new
        // entities enter it.
        m_pManager->CreateTouristSet(name);
        stoTouristSet* loaded = m_pManager->GetTouristSet(name);
        loaded->Ignite(0);
        ASSERT_TRUE(m_pManager->SetCurrentTouristSet(name));
        m_Log.Clear();
        auto in = ReaderOf(first.data(), (u32)first.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        stoSetScene scene;
        // Kept as one step so that it can run before or after the set's chunk, whichever way the
        // bytes were written.
        auto components = [&] {
            scene = MakeScene(loaded, false);
            // The barracks are linked before their chunks, as their relink would.
            for (stoTestBarrack* barrack : scene.m_vpBarracks)
                barrack->SetTouristSet(loaded);
            EXPECT_TRUE(SerializeComponents(scene, *in, load));
        };
        bool read = !setFirst || loaded->SceneSerialize(*in, load);
        components();
        read = (setFirst || loaded->SceneSerialize(*in, load)) && read;
        ASSERT_TRUE(read);
        EXPECT_EQ(in->Tell(), in->GetSize());
        // References can be resolved once both parts are read: with the set's chunk first, the
        // components it names had not been registered yet. The update with the save then completes
        // the lists.
        load.ResolvePointers(true);
        loaded->Update(&load);
        EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
        // The lists in their saved order, mapped to the new components.
        for (size_t k = 0; k < 9; ++k)
        {
            std::vector<ceComponent*> expected;
            for (ceComponent* component : ListOf(*ski, k))
            {
                const auto& kind = saved.m_vKinds[k];
                // Matches by position: a component at place 5 of its kind in the saved scene must
                // appear as the one at place 5 of the new scene. The new scene's tourist at place
                // 3 has no saved counterpart in the list and must be gone after the load.
                expected.push_back(scene.m_vKinds[k][std::find(kind.begin(), kind.end(), component) - kind.begin()]);
            }
            EXPECT_EQ(ListOf(*loaded, k), expected) << k;
        }
        EXPECT_EQ(loaded->GetWorkerInfos(), ski->GetWorkerInfos());
        EXPECT_EQ(loaded->GetNbImmigrantSinceStart(), 100u);
        EXPECT_EQ(loaded->GetNbEmigrantSinceStart(3), 3u);
        // The turn counters are not part of the save, so they read 0 although the saved set had
        // counted its immigrants in the same turn.
        EXPECT_EQ(loaded->GetNbImmigrantThisTurn(), 0u);
        EXPECT_EQ(loaded->GetTouristProfileParams(), ski->GetTouristProfileParams());
        // Saving the loaded set in the same order must give the same bytes, which also covers
        // state the checks above do not read.
        EXPECT_EQ(Save(scene, *loaded, setFirst), first);
        // Hiring goes on into the places the statistics count.
        EXPECT_TRUE(scene.m_vpBarracks[0]->HireWorkers(1, 2));
        // Type 1 has 4 + 2 = 6 places in the two barracks and 2 + 1 = 3 workers. Hiring two more
        // makes it 5 current and 1 available, so the loaded barracks are truly linked to the set's
        // statistics.
        EXPECT_EQ(loaded->GetWorkerInfos()[0], stoWorkerInfo(5, 1, 6));
        // Makes the ski set current again, so the second pass starts as the first one did.
        ASSERT_TRUE(m_pManager->SetCurrentTouristSet("GemSki"));
    }
}

TEST_F(TouristSetSave, Version10IsWrittenAsItsGoldenFileAndReadBack)
{
    stoTouristSet* set = CurrentSkiSet();
    // One of each kind but the domain, two tourists.
    std::vector<ceComponent*> components;
    // Two tourists take places 0 and 1, then one component each of kinds 1 to 7. Kind 8 is left
    // out, so the domain list is written empty.
    for (size_t k : {0u, 0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u})
        components.push_back(NewEntity(k)->GetComponent(stoTourismKinds()[k].m_iType));
    set->AddImmigrantValue(2, 5);
    set->AddEmigrantValue(4, 1);
    set->SetTouristProfileParams({3, 0, 1, 0, 2, 4});
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    for (size_t i = 0; i < components.size(); ++i)
        save.RegisterObject(components[i], ceSaveTag::E_COMPONENT, (u32)components[i]->GetPool()->GetTypeId());
    ASSERT_TRUE(set->SceneSerialize(*out, save));
    const std::vector<u8> bytes = BytesOf(*out);
    // The written bytes are compared with the golden file, and the load below reads the file
    // instead of those bytes. Writing and reading are thus held to the same stored format
    // independently.
    tfExpectGolden(Golden("stoTouristSet_v10.bin"), bytes);
    std::vector<u8> golden;
    ASSERT_TRUE(tfReadGolden(Golden("stoTouristSet_v10.bin"), golden));

    // Empties the lists and counters, so that whatever is found after the load came from the file.
    set->Reset(0);
    set->ClearSinceStartCounters();
    auto in = ReaderOf(golden.data(), (u32)golden.size());
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    // Registers in the same order as for the save, since the ids in the chunk are tied to it.
    for (ceComponent* component : components)
        load.RegisterObject(component, ceSaveTag::E_COMPONENT, (u32)component->GetPool()->GetTypeId());
    ASSERT_TRUE(set->SceneSerialize(*in, load));
    EXPECT_EQ(in->Tell(), in->GetSize());
    load.ResolvePointers(true);
    set->Update(&load);
    EXPECT_EQ(set->GetTourists(), (oxVector<stoCoTourist*>{static_cast<stoCoTourist*>(components[0]),
                                                           static_cast<stoCoTourist*>(components[1])}));
    // The two tourists shift the rest by one: kind 1 is at place 2 of the components, kind 7 at
    // place 8.
    for (size_t k = 1; k < 8; ++k)
        EXPECT_EQ(ListOf(*set, k), std::vector<ceComponent*>{components[k + 1]}) << k;
    EXPECT_EQ(set->GetNbImmigrantSinceStart(2), 5u);
    EXPECT_EQ(set->GetNbEmigrantSinceStart(4), 1u);
    EXPECT_EQ(set->GetTouristProfileParams(), (stoTouristProfileRequest{3, 0, 1, 0, 2, 4}));
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}

namespace
{
// A chunk of the version with every list filled: ids 1 to 3 tourists, 4 a hotel,
// 5 an entrance, 6 an activity, 7 a barrack, 8 a provider, 9 a worker, 10 a
// company, 11 a domain. Since-start vectors of three and five values.
stoLegacyTourism SetChunk(u16 version)
{
    stoLegacyTourism c;
    c.m_uVersion = version;
    c.m_vDomains = {11};
    c.m_vCompanies = {10};
    c.m_vJobProviders = {8};
    c.m_vWorkers = {9};
    c.m_vBarracks = {7};
    c.m_vActivities = {6};
    // Two records, where a set keeps five. The load must read past them without taking them over.
    c.m_vWorkerInfos = {{2, 3, 5}, {1, 1, 1}};
    c.m_Profile = {7, 1, 2, 3, 4, 2};
    // Three values here and five below surround the set's four levels, so one chunk covers a list
    // that is too short and one that is too long.
    c.m_vImmigrants = {4, 5, 6};
    c.m_vEmigrants = {1, 2, 3, 4, 5};
    // Out of making order on purpose for the check: the loaded list has to follow the chunk, not
    // the order of ids or of the earlier listing.
    c.m_vTourists = {3, 1, 2};
    c.m_vHotels = {4};
    c.m_vParkEntrances = {5};
    return c;
}
} // namespace

TEST_F(TouristSetSave, OlderVersionsAreReadFromTheirGoldenFiles)
{
    stoTouristSet* set = CurrentSkiSet();
    std::vector<ceComponent*> registered;
    for (size_t k : {0u, 0u, 0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
        registered.push_back(NewEntity(k)->GetComponent(stoTourismKinds()[k].m_iType));
    // The counter is unsigned, but the loop ends when it reaches 0, before it could wrap around.
    for (u16 version = 9; version >= 1; --version)
    {
        const std::string file = "stoTouristSet_v" + std::to_string(version) + ".bin";
        SCOPED_TRACE(file);
        // The chunk is rebuilt and compared with its golden file first, so the stored file and the
        // description in SetChunk cannot drift apart unnoticed.
        const std::vector<u8> bytes = stoLegacyTourismBytes(Ids(11), SetChunk(version));
        tfExpectGolden(Golden(file.c_str()), bytes);
        std::vector<u8> golden;
        ASSERT_TRUE(tfReadGolden(Golden(file.c_str()), golden));
        // Before the load the set lists every component (in making order) with
        // other counters; what the chunk does not hold stays.
        set->Reset(0);
        // Reset emptied the lists while the entities stayed in the world, so nothing would list
        // them again by itself; each component is added by hand.
        for (ceComponent* component : registered)
            set->AddComponentToWorld(component->GetEntity(), component);
        // Nine immigrants at level 4, a level the chunk's short list does not reach. They must
        // still be gone after the load.
        set->AddImmigrantValue(4, 9);
        set->SetTouristProfileParams({1, 1, 1, 1, 1, 1});
        m_Log.Clear();
        auto in = ReaderOf(golden.data(), (u32)golden.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        for (ceComponent* component : registered)
            load.RegisterObject(component, ceSaveTag::E_COMPONENT, (u32)component->GetPool()->GetTypeId());
        ASSERT_TRUE(set->SceneSerialize(*in, load));
        EXPECT_EQ(in->Tell(), in->GetSize());
        load.ResolvePointers(true);
        set->Update(&load);
        EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
        // Tourists in their saved order in every version.
        EXPECT_EQ(ListOf(*set, 0), (std::vector<ceComponent*>{registered[2], registered[0], registered[1]}));
        for (size_t k = 3; k < 9; ++k)
            EXPECT_EQ(ListOf(*set, k).size(), 1u) << k << " listed before the load or loaded";
        // Counters: three saved values over four levels, the fourth zeroed.
        EXPECT_EQ(set->GetNbImmigrantSinceStart(1), 4u);
        // The saved values 4, 5, 6 fill levels 1 to 3, and level 4 drops from 9 to 0 instead of
        // keeping its old count.
        EXPECT_EQ(set->GetNbImmigrantSinceStart(4), 0u);
        // Of the five saved values 1 to 5 the first four are taken, so level 4 gets 4 and the
        // fifth value is dropped.
        EXPECT_EQ(set->GetNbEmigrantSinceStart(4), 4u);
        EXPECT_EQ(set->GetNbImmigrantThisTurn(), 0u);
        // The profile is found in chunks from version 6 on. Before that the values set ahead of
        // the load, all ones, have to survive.
        EXPECT_EQ(set->GetTouristProfileParams(), (version >= 6 ? stoTouristProfileRequest{7, 1, 2, 3, 4, 2}
                                                                : stoTouristProfileRequest{1, 1, 1, 1, 1, 1}));
        // The saved statistics are dropped: five zeroed entries, no barrack linked.
        EXPECT_EQ(set->GetWorkerInfos(), oxVector<stoWorkerInfo>(5));
    }
}

TEST_F(TouristSetSave, DamagedChunksFailWithAnErrorAndLeaveTheSet)
{
    stoTouristSet* set = CurrentSkiSet();
    std::vector<ceComponent*> registered;
    for (size_t k : {0u, 0u, 0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
        registered.push_back(NewEntity(k)->GetComponent(stoTourismKinds()[k].m_iType));
    // The eleven registered ids of four bytes each stand before the chunk, so it starts at byte
    // 44.
    const size_t chunkStart = 11 * 4;
    // The edit changes the chunk's description before it is turned into bytes, the damage changes
    // the bytes themselves. Either may be null and is then skipped.
    struct Row
    {
        const char* what;
        std::function<void(stoLegacyTourism&)> edit;
        std::function<void(std::vector<u8>&)> damage;
        const char* error;
    };
    // Overwrites a count with FF FF FF 0F, in little-endian order 0x0FFFFFFF or 268435455 entries,
    // far more than the chunk can hold. The row for the domains empties the worker records first,
    // so that its count follows the worker count directly: 44 + 12 + 4 = 60, which is chunkStart +
    // 16.
    auto countAt = [](size_t at) {
        return [at](std::vector<u8>& b) {
            b[at] = 0xFF;
            b[at + 1] = 0xFF;
            b[at + 2] = 0xFF;
            b[at + 3] = 0x0F;
        };
    };
    // After the header: town halls (4), saved object (4), worker count.
    const std::vector<Row> rows = {
        {"newer", [](stoLegacyTourism& c) { c.m_uVersion = 11; }, nullptr, "damaged tourism chunk"},
        {"town halls past the chunk", nullptr, countAt(chunkStart + 4), "the town-hall list runs past the chunk"},
        {"worker records past the chunk", nullptr, countAt(chunkStart + 12),
         "the worker statistics run past the chunk"},
        {"domains past the chunk", [](stoLegacyTourism& c) { c.m_vWorkerInfos.clear(); }, countAt(chunkStart + 16),
         "the gem-domain list runs past the chunk"},
        {"cut off", nullptr, [](std::vector<u8>& b) { b.resize(b.size() - 30); }, "damaged tourism chunk"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        stoLegacyTourism chunk = SetChunk(10);
        if (row.edit)
            row.edit(chunk);
        std::vector<u8> bytes = stoLegacyTourismBytes(Ids(11), chunk);
        if (row.damage)
            row.damage(bytes);
        set->Reset(0);
        // One tourist is listed before the load. It is the state a failed load must leave as it
        // was.
        set->AddComponentToWorld(registered[0]->GetEntity(), registered[0]);
        m_Log.Clear();
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        for (ceComponent* component : registered)
            load.RegisterObject(component, ceSaveTag::E_COMPONENT, (u32)component->GetPool()->GetTypeId());
        EXPECT_FALSE(set->SceneSerialize(*in, load));
        // Resolving and updating still run after the failure, to show that no reference read
        // before the damage slips into the lists later.
        load.ResolvePointers(true);
        set->Update(&load);
        // The prefix is common to all rows, and the error must name the part that failed, once.
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR, (std::string("stoTouristSet::SceneSerialize : ") + row.error).c_str()),
                  1u);
        EXPECT_EQ(ListOf(*set, 0), std::vector<ceComponent*>{registered[0]});
    }
}

TEST_F(TouristSetSave, ReferencesResolveOnlyToTheirListsKind)
{
    stoTouristSet* set = CurrentSkiSet();
    std::vector<ceComponent*> registered;
    for (size_t k : {0u, 0u, 0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
        registered.push_back(NewEntity(k)->GetComponent(stoTourismKinds()[k].m_iType));
    stoLegacyTourism chunk = SetChunk(10);
    // A hotel and an unknown id among the tourists, a tourist among the hotels.
    chunk.m_vTourists = {1, 4, 77};
    // Id 4 is the hotel, id 2 a tourist, and 77 lies beyond the eleven registered ids. Each list
    // thus holds one valid reference among wrong ones.
    chunk.m_vHotels = {2, 4};
    const std::vector<u8> bytes = stoLegacyTourismBytes(Ids(11), chunk);
    set->Reset(0);
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    for (ceComponent* component : registered)
        load.RegisterObject(component, ceSaveTag::E_COMPONENT, (u32)component->GetPool()->GetTypeId());
    // The load as a whole succeeds: a reference of the wrong kind costs that entry, not the chunk.
    ASSERT_TRUE(set->SceneSerialize(*in, load));
    load.ResolvePointers(true);
    set->Update(&load);
    // Ids start at 1 and the places here at 0, so id 1 is the first registered component and id 4,
    // the hotel, the one at place 3.
    EXPECT_EQ(ListOf(*set, 0), std::vector<ceComponent*>{registered[0]});
    EXPECT_EQ(ListOf(*set, 1), std::vector<ceComponent*>{registered[3]});
}

TEST_F(TouristSetSave, WorkerInfoListAndProfileRequestKeepTheirGoldenBytes)
{
    // A list of two worker records (count, then each chunk); a record of version 0 reads empty.
    oxVector<stoWorkerInfo> infos = {{1, 2, 3}, {4, 0, 4}};
    auto out = NewWriter();
    // The count goes through a variable because the same call writes it here and, with a reading
    // stream, fills it in below.
    u32 count = (u32)infos.size();
    out->SerializeU32(count);
    for (stoWorkerInfo& info : infos)
        info.Serialize(*out);
    tfExpectGolden(Golden("stoWorkerInfo_list_v1.bin"), BytesOf(*out));
    std::vector<u8> golden;
    ASSERT_TRUE(tfReadGolden(Golden("stoWorkerInfo_list_v1.bin"), golden));
    auto in = ReaderOf(golden.data(), (u32)golden.size());
    // The list is sized from the count just read, so the count has to be checked before the
    // records follow.
    ASSERT_EQ(in->SerializeU32(count), 1u);
    oxVector<stoWorkerInfo> read(count);
    for (stoWorkerInfo& info : read)
        ASSERT_TRUE(info.Serialize(*in));
    EXPECT_EQ(read, infos);
    // A chunk of version 0 with an empty body. It serves both the worker record and the profile
    // request.
    const std::vector<u8> empty = sbChunkBytes(0, [](oxStreamIO&) {});
    stoWorkerInfo old(9, 9, 9);
    auto oldIn = ReaderOf(empty.data(), (u32)empty.size());
    EXPECT_TRUE(old.Serialize(*oldIn));
    // Reading succeeds and changes nothing: the record keeps its 9, 9, 9 instead of being zeroed.
    EXPECT_EQ(old, stoWorkerInfo(9, 9, 9));

    // Neighbouring fields have different values, so two of them swapped in writing or reading
    // would show.
    stoTouristProfileRequest request{5, 4, 3, 2, 1, 3};
    auto profileOut = NewWriter();
    ASSERT_TRUE(request.Serialize(*profileOut));
    tfExpectGolden(Golden("stoTouristProfileRequest_v2.bin"), BytesOf(*profileOut));
    ASSERT_TRUE(tfReadGolden(Golden("stoTouristProfileRequest_v2.bin"), golden));
    stoTouristProfileRequest back;
    auto profileIn = ReaderOf(golden.data(), (u32)golden.size());
    ASSERT_TRUE(back.Serialize(*profileIn));
    EXPECT_EQ(back, request);
    // Version 0 holds nothing: the request stays.
    stoTouristProfileRequest kept{1, 1, 1, 1, 1, 1};
    // A new reader starts at the beginning of the same empty chunk; the earlier one has already
    // used it up.
    auto keptIn = ReaderOf(empty.data(), (u32)empty.size());
    EXPECT_TRUE(kept.Serialize(*keptIn));
    EXPECT_EQ(kept, (stoTouristProfileRequest{1, 1, 1, 1, 1, 1}));
}
