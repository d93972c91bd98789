// A city of citizens saved and loaded the way the application's loader does it:
// entities, then the manager's chunk, pointers resolved, notification 14, the
// components' post-load hook, notification 15.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "cbSave.h"
#include "sczCitizenWorld.h"

namespace
{
// Fixture and tests that build a small city through the manager, turn it into bytes, wipe the
// world and read it back. SaveCity and LoadCity mirror each other field by field, so a change to
// the order or width of one needs the same change in the other. They also share the prototype
// table, which stays in the fixture and is not part of the bytes. Since a load replaces each
// object, the tests fetch loaded ones from the manager again and compare cities by list positions
// and counters, not by pointers.
class CitizensLoad : public sczCitizenWorld
{
protected:
    // The entities of the homes, firms and citizens the manager lists, in that order.
    std::vector<ceEntity*> CityEntities() const
    {
        std::vector<ceEntity*> out;
        for (const sczCoCitizenHome* home : m_pManager->GetHomes())
            out.push_back(home->GetEntity());
        for (const sczCoJobProvider* firm : m_pManager->GetJobProviders())
            out.push_back(firm->GetEntity());
        for (const sczCoCitizen* citizen : m_pManager->GetCitizens())
            out.push_back(citizen->GetEntity());
        return out;
    }
    std::vector<u8> SaveCity(const std::vector<ceEntity*>& entities)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        u32 count = (u32)entities.size();
        out->SerializeU32(count);
        for (ceEntity* entity : entities)
        {
            // The index is taken before a new prototype is appended, so it is the place the
            // prototype is about to fill: with two known, a third gets index 2. Appending first
            // could invalidate the iterator.
            auto it = std::find(m_vSavedPrototypes.begin(), m_vSavedPrototypes.end(), entity->GetPrototype());
            u32 index = (u32)(it - m_vSavedPrototypes.begin());
            if (it == m_vSavedPrototypes.end())
                m_vSavedPrototypes.push_back(entity->GetPrototype());
            out->SerializeU32(index);
            EXPECT_TRUE(entity->Serialize(*out, &save));
        }
        EXPECT_TRUE(m_pManager->SceneSerialize(*out, save));
        return BytesOf(*out);
    }
    // Every entity destroyed, then the saved city read back.
    std::vector<ceEntity*> LoadCity(const std::vector<u8>& bytes)
    {
        // Pointers the test took to homes, firms or citizens must not be used after this.
        m_pEntities->DestroyAllEntities();
        m_pManager->Reset(0);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        u32 count = 0;
        in->SerializeU32(count);
        std::vector<ceEntity*> loaded;
        for (u32 i = 0; i < count; ++i)
        {
            u32 index = 0;
            in->SerializeU32(index);
            // The prototype decides which components the entity has, so it must be the one saved
            // for this entry, or Serialize would read its bytes into the wrong layout.
            ceEntity* entity = m_pEntities->CreateEntity(m_vSavedPrototypes[index], true);
            EXPECT_TRUE(entity->Serialize(*in, &save));
            loaded.push_back(entity);
        }
        EXPECT_TRUE(m_pManager->SceneSerialize(*in, save));
        // Everything written must also be read: a component that reads more or less than it wrote
        // shifts whatever follows, and shows up here.
        EXPECT_EQ(in->GetSize(), in->Tell());
        // Resolving waits until the entities and the manager's chunk are all read, so that a
        // reference in an early entity can name one that came later in the stream.
        save.ResolvePointers(true);
        m_pManager->OnNotify(14, 0, nullptr);
        for (ceEntity* entity : loaded)
        {
            oxVector<ceComponent*> components;
            entity->GatherComponents(components);
            // Both enabled checks are repeated for each component, so if one hook disables the
            // entity, its remaining components get no hook.
            for (ceComponent* component : components)
                if (entity->IsEnabled() && component->IsEnabled())
                    component->PostLoad(&save);
        }
        m_pManager->OnNotify(15, 0, &save);
        return loaded;
    }
    // A picture of the city: per citizen (in list order) its culture, home and job as
    // indices in the lists, then the lists' sizes and the counters of the four records.
    std::vector<u32> Picture() const
    {
        std::vector<u32> out;
        // A null home or job is in no list and gives 0xFFFFFFFF, which cannot be mistaken for
        // place 0.
        const auto indexOf = [](const auto& list, const void* entry) {
            auto it = std::find(list.begin(), list.end(), entry);
            return it == list.end() ? 0xFFFFFFFFu : (u32)(it - list.begin());
        };
        for (const sczCoCitizen* citizen : m_pManager->GetCitizens())
        {
            out.push_back(citizen->GetCultureIndex());
            out.push_back(indexOf(m_pManager->GetHomes(), citizen->GetHome()));
            out.push_back(indexOf(m_pManager->GetJobProviders(), citizen->GetJob()));
        }
        out.push_back((u32)m_pManager->GetJoblessCitizens().size());
        out.push_back((u32)m_pManager->GetHomelessCitizens().size());
        for (u32 r = 1; r <= 4; ++r)
        {
            out.push_back(m_pManager->GetCitizenCountByRichness(r));
            out.push_back((u32)m_pManager->GetJoblessOfRichness(r).size());
            out.push_back((u32)m_pManager->GetHomesOfRichness(r).size());
            out.push_back((u32)m_pManager->GetJobProvidersOfRichness(r).size());
            // Richness ids run from 1 to 4 but the records are indexed from 0, hence r - 1. The
            // cast only lets this const method call Stats(); the record is just read.
            const scRichnessJobStats& record = *const_cast<CitizensLoad*>(this)->Stats().GetRecord(r - 1);
            for (u32 value : {record.FreeRealJobs, record.OccupiedJobs, record.OccupiedRealJobs, record.OfferedRealJobs,
                              record.ProviderCount, record.FreeJobs, (u32)record.Providers.size()})
                out.push_back(value);
        }
        return out;
    }

    // Prototypes in the order they were first saved. Entries are only appended, so indices in
    // earlier bytes keep their meaning.
    std::vector<ceEntityPrototype*> m_vSavedPrototypes;
};
} // namespace

// The 30 homes offer 120 places. Citizens are dealt round them, so homes 0 to 9 get four residents
// and the other twenty get three, and none goes over its maximum, which would cost it its
// residents on loading.
TEST_F(CitizensLoad, AHundredCitizenCityKeepsItsListsFiguresAndJobStatistics)
{
    std::vector<sczCoCitizenHome*> homes;
    for (u32 i = 0; i < 30; ++i)
        homes.push_back(NewHome(4, 1 + i % 4));
    std::vector<sczCoJobProvider*> firms;
    for (u32 i = 0; i < 10; ++i)
        firms.push_back(NewFirm({3, 2 + i % 2, i % 3, 1}));
    for (u32 i = 0; i < 100; ++i)
    {
        sczCoCitizen* citizen = NewCitizen(i % 4);
        m_pManager->SetCitizenHome(citizen, homes[i % 30]);
        // Every third citizen, 34 in all, is not given a job here. Of the others, 17 have richness
        // 3, but the firms offer only 0+1+2+0+1+2+0+1+2+0 = 9 such jobs, so for some the search
        // finds nothing and the null job leaves them jobless.
        if (i % 3 != 0)
            m_pManager->SetCitizenJob(citizen, m_pManager->FindJobProviderWithFreeJob(citizen->GetRichnessId(), i));
    }
    // Nine citizens of richness 1 are jobless here (i = 0, 12, ... 96), enough for three token
    // jobs. Picture() has no token figure, so that count is compared on its own.
    m_pManager->AssignTokenVirtualJobs(3, 1);
    ASSERT_EQ(100u, m_pManager->GetCitizens().size());
    // The load drops homeless citizens, so a single one here would make the two pictures differ.
    ASSERT_TRUE(m_pManager->GetHomelessCitizens().empty());
    const std::vector<u32> before = Picture();
    const u32 tokens = m_pManager->GetNbTokenVirtualJob(1);
    const std::vector<u8> bytes = SaveCity(CityEntities());
    LoadCity(bytes);
    EXPECT_EQ(before, Picture());
    EXPECT_EQ(tokens, m_pManager->GetNbTokenVirtualJob(1));
    EXPECT_EQ(100u, m_pManager->GetCitizenCount());
    for (const sczCoJobProvider* firm : m_pManager->GetJobProviders())
        EXPECT_TRUE(firm->IsJobStateOpen());
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}

// Six citizens go in and two come out: the homeless one is dropped, and so are the three from the
// overfull home once it is emptied. The orphan loses only its job.
TEST_F(CitizensLoad, TheRebuildFiresOrphansDropsTheHomelessAndEmptiesOverfullHomes)
{
    sczCoJobProvider* kept = NewFirm({4});
    sczCoJobProvider* lost = NewFirm({4});
    sczCoCitizenHome* home = NewHome(4, 1);
    sczCoCitizenHome* overfull = NewHome(2, 1);
    sczCoCitizen* orphan = NewCitizen(0);
    m_pManager->SetCitizenHome(orphan, home);
    m_pManager->SetCitizenJob(orphan, lost);
    sczCoCitizen* worker = NewCitizen(0);
    m_pManager->SetCitizenHome(worker, home);
    m_pManager->SetCitizenJob(worker, kept);
    NewCitizen(1); // homeless
    // Three residents go into a home for two; setting a home does not enforce the maximum, the
    // load does.
    for (u32 i = 0; i < 3; ++i)
        m_pManager->SetCitizenHome(NewCitizen(0), overfull);
    std::vector<ceEntity*> saved = CityEntities();
    // The firm still exists while the city is saved, but its entity is not written, so the
    // orphan's job refers to something the load cannot find.
    saved.erase(std::find(saved.begin(), saved.end(), lost->GetEntity()));
    const std::vector<u8> bytes = SaveCity(saved);
    LoadCity(bytes);
    ASSERT_EQ(2u, m_pManager->GetCitizens().size());
    // The list keeps its order through the load, so the first is the orphan and the second the
    // worker.
    const sczCoCitizen* first = m_pManager->GetCitizens()[0];
    const sczCoCitizen* second = m_pManager->GetCitizens()[1];
    EXPECT_EQ(nullptr, first->GetJob());
    EXPECT_TRUE(std::count(m_pManager->GetJoblessCitizens().begin(), m_pManager->GetJoblessCitizens().end(), first));
    EXPECT_NE(nullptr, second->GetJob());
    EXPECT_TRUE(m_pManager->GetHomelessCitizens().empty());
    for (const sczCoCitizenHome* h : m_pManager->GetHomes())
        EXPECT_LE(h->GetResidents().size(), h->GetMaxCitizen());
    EXPECT_EQ(2u, m_pManager->GetHomes()[0]->GetResidents().size());
    EXPECT_TRUE(m_pManager->GetHomes()[1]->GetResidents().empty());
}

// The foreign pointer is put into a slot by hand after the load. The purge has to remove it and
// still keep the real resident beside it.
TEST_F(CitizensLoad, ReferencesToObjectsOfAnotherKindBecomeNull)
{
    sczCoJobProvider* firm = NewFirm({4});
    sczCoCitizenHome* home = NewHome(4, 1);
    sczCoCitizen* citizen = NewCitizen(0);
    m_pManager->SetCitizenHome(citizen, home);
    m_pManager->SetCitizenJob(citizen, firm);
    std::vector<u8> bytes = SaveCity(CityEntities());
    LoadCity(bytes);
    sczCoCitizen* loaded = m_pManager->GetCitizens()[0];
    sczCoCitizenHome* loadedHome = m_pManager->GetHomes()[0];
    // A resident slot naming a firm is dropped before anything follows it.
    loadedHome->GetResidentSlots().push_back(reinterpret_cast<sczCoCitizen*>(m_pManager->GetJobProviders()[0]));
    m_pManager->PurgeNullEntries();
    EXPECT_EQ(1u, loadedHome->GetResidents().size());
    EXPECT_EQ(loaded, loadedHome->GetResidents()[0]);
}

TEST_F(CitizensLoad, CountdownsStayWithTheirCitizensAcrossRemovalsCompactionAndLoad)
{
    // Twenty places keep this home below its maximum throughout, so the load does not empty it.
    sczCoCitizenHome* home = NewHome(20, 1);
    std::vector<sczCoCitizen*> citizens;
    for (u32 i = 0; i < 12; ++i)
    {
        citizens.push_back(NewCitizen(0));
        m_pManager->SetCitizenHome(citizens.back(), home);
        citizens.back()->SetUpdateStep(10 + i);
    }
    // Each listed citizen's countdown, in list order, read through the citizen and
    // through the manager's array.
    const auto expectSteps = [this](const std::vector<u32>& wanted, const char* when) {
        const oxVector<sczCoCitizen*>& list = m_pManager->GetCitizens();
        // A fatal assertion returns from this lambda only: on a length mismatch the indexing below
        // is skipped, and the test carries on.
        ASSERT_EQ(wanted.size(), list.size()) << when;
        // Asked for again on each call, because the list changes between calls and an empty list
        // gives null.
        const u8* packed = m_pManager->GetPackedUpdateSteps();
        for (u32 i = 0; i < (u32)list.size(); ++i)
        {
            EXPECT_EQ(wanted[i], list[i]->GetUpdateStep()) << when << ", place " << i;
            // A countdown that does not fit in a byte reads 255 in the array.
            EXPECT_EQ(std::min(wanted[i], 255u), packed[i]) << when << ", place " << i;
        }
    };
    expectSteps({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, "packed");
    // Written in the array, read through the citizen; written through the citizen, in the array.
    m_pManager->GetPackedUpdateSteps()[3] = 103;
    citizens[4]->SetUpdateStep(104);
    // 300 is kept whole by the citizen while its byte reads 255. The true 255 set next reads the
    // same in the array, so a byte of 255 alone does not tell the countdown.
    citizens[5]->SetUpdateStep(300);
    citizens[7]->SetUpdateStep(255);
    expectSteps({10, 11, 12, 103, 104, 300, 16, 255, 18, 19, 20, 21}, "written");
    // Removals move the later places down; the citizens keep their own countdowns.
    m_pManager->DoCitizenLeaveCity(citizens[1]);
    m_pManager->DoCitizenLeaveCity(citizens[6]);
    EXPECT_EQ(16u, citizens[6]->GetUpdateStep()); // gone, with its countdown
    // With two citizens gone, citizens[11] has moved from place 11 to 9 and citizens[2] from 2 to
    // 1. Writing through them shows that each knows its new place; a stale one would alter a
    // neighbour's countdown.
    citizens[11]->SetUpdateStep(121);
    citizens[2]->SetUpdateStep(112);
    expectSteps({10, 112, 103, 104, 300, 255, 18, 19, 20, 121}, "after removals");
    // A newcomer comes at the end, homeless with countdown 0.
    sczCoCitizen* newcomer = NewCitizen(0);
    newcomer->SetUpdateStep(55);
    expectSteps({10, 112, 103, 104, 300, 255, 18, 19, 20, 121, 55}, "newcomer");
    // The list compacted: the countdowns go back into the citizens and come again.
    m_pManager->PurgeNullEntries();
    EXPECT_EQ(104u, citizens[4]->GetUpdateStep());
    expectSteps({10, 112, 103, 104, 300, 255, 18, 19, 20, 121, 55}, "compacted");
    // This citizen held 300, so the write also brings a countdown back from beyond a byte to one
    // that fits.
    citizens[5]->SetUpdateStep(15);
    citizens[7]->SetUpdateStep(17);
    // Saved while packed, loaded into new citizens.
    m_pManager->SetCitizenHome(newcomer, home);
    // The newcomer was housed just before this because the load would otherwise drop it, and its
    // 55 would be missing from the end of the list.
    const std::vector<u8> bytes = SaveCity(CityEntities());
    LoadCity(bytes);
    expectSteps({10, 112, 103, 104, 15, 17, 18, 19, 20, 121, 55}, "loaded");
    // The whole city leaving empties the array with the list.
    m_pManager->AllCitizensLeaveCity();
    EXPECT_TRUE(m_pManager->GetCitizens().empty());
    EXPECT_EQ(nullptr, m_pManager->GetPackedUpdateSteps());
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}
