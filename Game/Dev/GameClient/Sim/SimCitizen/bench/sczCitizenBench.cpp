// The whole population leaving the city and losing its jobs (20,000 and 50,000
// housed, employed citizens) against disabling the same citizen entities with the
// citizen manager detached from their pool; the rebuild of the job statistics and the
// satisfaction summaries (50,000 citizens, 8,000 job providers) against one loop
// summing the same counts from plain arrays.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmNameRegistry.h"
#include "oxXML.h"
#include "scCoBudgetAgent.h"
#include "scHistoJobStats.h"
#include "scHistoryManager.h"
#include "scuCultureManager.h"
#include "sczCitizenClock.h"
#include "sczCitizenManager.h"
#include "sczCitizenSatisfaction.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczCoSatisfaction.h"
#include "sczMigrationStats.h"
#include "sczPsCitizenHome.h"
#include "sczPsJobProvider.h"
#include "sczSatisfactionSummary.h"

namespace
{
// A city of homes of four and firms of ten, with the citizens housed and employed.
struct sczBenchCity
{
    explicit sczBenchCity(u32 citizens, u32 firmCount = 0)
    {
        folder = std::filesystem::temp_directory_path() / ("scz_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const char* names[] = {"Harbour", "Uplands", "Meadow", "Summit"};
        for (u32 i = 0; i < 4; ++i)
            std::ofstream(folder / (std::string(names[i]) + ".xml"))
                << "<Culture><Index>" << i << "</Index><Richness>" << (i + 1) << "</Richness></Culture>";
        cultures = std::make_unique<scuCultureManager>();
        cultures->SetCultureFolder(folder.string().c_str());
        cultures->Init();
        cultures->Ignite(cmIgniteContext());
        history = std::make_unique<scHistoryManager>();
        manager = std::make_unique<sczCitizenManager>();
        manager->Init();
        world = std::make_unique<ceTestWorld>();
        citizenPool = world->AddPool<sczCoCitizen>("SCZCOCITIZEN", 6, 0, nullptr, manager.get());
        world->AddPool<sczCoCitizenHome>("SCZCOCITIZENHOME", 4, 0, nullptr, manager.get());
        world->AddPool<sczCoJobProvider>("SCZCOJOBPROVIDER", 5, 0, nullptr, manager.get());
        world->AddPool<sczCoSatisfaction>("SCZCOSATISFACTION", 10, 0, nullptr, manager.get());
        // Firms in service have a budget agent.
        world->AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE);
        homeSections.SetName("CITIZENHOME");
        homeSections.SetElementName("CitizenHome");
        homeSections.SetTypeId(sczPsCitizenHome::E_SECTION_TYPE);
        homeSections.Init();
        jobSections.SetName("JOBPROVIDER");
        jobSections.SetElementName("JobProvider");
        jobSections.SetTypeId(sczPsJobProvider::E_SECTION_TYPE);
        jobSections.Init();
        entities = std::make_unique<ceEntityManager>();
        entities->AddPrototypeSectionPool(world->GetEntitySectionPool());
        entities->AddPrototypeSectionPool(&homeSections);
        entities->AddPrototypeSectionPool(&jobSections);
        entities->AddEntityPattern(world->AddPattern("CITIZEN", {"SCZCOCITIZEN"}));
        entities->AddEntityPattern(world->AddPattern("HOME", {"SCZCOSATISFACTION", "SCZCOCITIZENHOME"}));
        entities->AddEntityPattern(world->AddPattern("FIRM", {"SCCOBUDGETAGENT", "SCZCOJOBPROVIDER"}));
        manager->Ignite(cmIgniteContext());
        ceEntityPrototype* citizen = Prototype("#citizen", "<X><Entity><Type>CITIZEN</Type></Entity></X>");
        ceEntityPrototype* home = Prototype("#home", "<X><Entity><Type>HOME</Type></Entity><CitizenHome><MaxCitizen>4"
                                                     "</MaxCitizen><Richness>1</Richness></CitizenHome></X>");
        ceEntityPrototype* firm =
            Prototype("#firm", "<X><Entity><Type>FIRM</Type></Entity><JobProvider><MaxJobPerCulture><Harbour>3"
                               "</Harbour><Uplands>3</Uplands><Meadow>2</Meadow><Summit>2</Summit></MaxJobPerCulture>"
                               "<JobAttractivityPerCulture><Harbour>1</Harbour></JobAttractivityPerCulture>"
                               "</JobProvider></X>");
        std::vector<sczCoCitizenHome*> homes;
        std::vector<sczCoJobProvider*> firms;
        for (u32 i = 0; i < citizens / 4; ++i)
            homes.push_back(static_cast<sczCoCitizenHome*>(Place(home)->GetComponent(4)));
        for (u32 i = 0; i < (firmCount ? firmCount : citizens / 10 + 1); ++i)
        {
            firms.push_back(static_cast<sczCoJobProvider*>(Place(firm)->GetComponent(5)));
            firms.back()->OpenJobs();
        }
        // Three jobs of culture 0 and 1, two of 2 and 3 in each firm of ten.
        const u32 pattern[10] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 3};
        for (u32 i = 0; i < citizens; ++i)
        {
            ceEntity* entity = entities->CreateEntity(citizen, true);
            auto* person = static_cast<sczCoCitizen*>(entity->GetComponent(6));
            person->SetCulture(pattern[i % 10]);
            // Satisfactions of every kind, so that the departure's sums are not all zero.
            sczCitizenSatisfaction& satisfaction = person->GetSatisfaction();
            satisfaction.Global = (f32)(i % 97) + 0.5f;
            satisfaction.Job = (f32)(i % 89);
            satisfaction.Environment = (f32)(i % 83) - 20.25f;
            satisfaction.Services = (f32)(i % 79);
            for (u32 k = 0; k < sczCitizenSatisfaction::E_CATEGORY_COUNT; ++k)
                satisfaction.Categories[k] = (s32)((i + k) % 7) - 2;
            entities->EnableEntity(entity);
            manager->SetCitizenHome(person, homes[i / 4]);
            manager->SetCitizenJob(person, firms[i / 10]);
            people.push_back(entity);
        }
    }
    ~sczBenchCity()
    {
        entities->DestroyAllEntities();
        entities->Stop();
        entities.reset();
        jobSections.Exit();
        homeSections.Exit();
        manager->Exit();
        manager.reset();
        world.reset();
        history.reset();
        cultures->Stop();
        cultures->Exit();
        cultures.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ceEntityPrototype* Prototype(const char* name, const char* text)
    {
        oxXML document;
        document.Parse(text);
        return entities->CreatePrototypeFromXML(name, &document);
    }
    ceEntity* Place(ceEntityPrototype* prototype)
    {
        ceEntity* entity = entities->CreateEntity(prototype, true);
        entities->EnableEntity(entity);
        return entity;
    }

    std::filesystem::path folder;
    std::unique_ptr<scuCultureManager> cultures;
    std::unique_ptr<scHistoryManager> history;
    std::unique_ptr<sczCitizenManager> manager;
    std::unique_ptr<ceTestWorld> world;
    ceTypedPrototypeSectionPool<sczPsCitizenHome> homeSections;
    ceTypedPrototypeSectionPool<sczPsJobProvider> jobSections;
    std::unique_ptr<ceEntityManager> entities;
    ceComponentPool* citizenPool = nullptr;
    std::vector<ceEntity*> people;
};

// The frame every run needs: interned names and saves in the inline chunk layout.
struct sczBenchFrame
{
    sczBenchFrame()
    {
        // Interned names before the cultures load: without the table their richness reads 0.
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        // The shipped log configuration's default: information lines are off.
        log.SetDefaultGlobalMask(oxLog::ParseMask("ALL_WITHOUT_INFO"));
        registries = std::make_unique<cmRegistrySet>();
    }
    tfRecordingLog log;
    std::unique_ptr<cmRegistrySet> registries;
};

// The least a whole-city departure must do, over plain arrays filled from a city before it
// leaves (the same citizens, homes of four, firms of ten and their lists). Per citizen, in
// the order of the citizen list: its entity disabled as the detached disabling does it; its
// home and job cleared and each place's count of those gone raised, a place's list emptied
// once all it lists have gone (one whose people are not all gone when the run moves on is
// compacted at the end, order kept); its culture's worker count lowered, the job of its
// richness freed in that richness's record and the employer listed there at its first
// vacancy of the richness, so that the vacancy lists keep the order of the departures; a
// home left empty given its section's richness, the run's turn and no occupancy, an
// employer left empty no occupancy; the emigrants and satisfaction sums by richness added
// up and taken from the tables once, at the end.
struct sczDepartureFloor
{
    enum : u32
    {
        E_NONE = 0xFFFFFFFFu,
        E_RICHNESS = sczCitizenManager::E_RICHNESS_COUNT,
        E_CULTURES = 4,
        E_ENTITY_AHEAD = 8,
    };
    struct Citizen
    {
        ceEntity* Entity = nullptr;
        u32 Home = E_NONE;
        u32 Employer = E_NONE;
        u16 Culture = 0;
        u16 Richness = 0;
    };
    struct Home
    {
        u32 First = 0; // its residents at First.. in `residents`
        u32 Count = 0;
        u32 Gone = 0; // of them, those gone in the run
        u32 Richness = 0;
        u32 SectionRichness = 0;
        u32 Stamp = 0;
        f32 Occupancy = 0.0f;
        f32 Shares[E_CULTURES] = {};
    };
    struct Employer
    {
        u32 First = 0; // its workers at First.. in `workers`
        u32 Count = 0;
        u32 Gone = 0;
        u32 VacancyMask = 0; // bit r - 1: listed in the record of richness r
        u32 Registered = 0;
        u32 PerCulture[E_CULTURES] = {};
        f32 Occupancy = 0.0f;
    };
    struct Record
    {
        u32 OccupiedJobs = 0;
        u32 OccupiedRealJobs = 0;
        u32 FreeJobs = 0;
        u32 FreeRealJobs = 0;
        std::vector<u32> Providers;
    };

    std::vector<Citizen> citizens;
    std::vector<sczCitizenSatisfaction> satisfactions; // place for place beside `citizens`
    std::vector<Home> homes;
    std::vector<u32> residents;
    std::vector<Employer> employers;
    std::vector<u32> workers;
    Record records[E_RICHNESS];
    // Emigrants this turn and since the start, by richness id - 1.
    u32 emigrants[2][E_RICHNESS] = {};
    // The satisfaction summaries by richness id, as the manager keeps them.
    sczSatisfactionSummary summaries[E_RICHNESS + 1];

    static void s_Lower(u32& counter)
    {
        if (counter != 0)
            --counter;
    }
    static void s_SettleEmpty(Home& home, u32 turn)
    {
        home.Richness = home.SectionRichness;
        home.Stamp = turn;
        home.Occupancy = 0.0f;
        for (f32& share : home.Shares)
            share = 0.0f;
    }
    // The run moves on from a place: one whose people have not all gone is compacted later.
    template <class Place>
    static void s_MoveOn(u32& current, u32 next, std::vector<Place>& places, std::vector<u32>& pending)
    {
        if (current != E_NONE && places[current].Gone != 0)
            pending.push_back(current);
        current = next;
    }
    // The entries whose citizen no longer names the place leave its list, order kept.
    template <class Place>
    void Compact(Place& place, std::vector<u32>& list, u32 Citizen::*field, u32 index)
    {
        u32 kept = 0;
        for (u32 k = 0; k < place.Count; ++k)
            if (const u32 entry = list[place.First + k]; entry != E_NONE && citizens[entry].*field == index)
                list[place.First + kept++] = list[place.First + k];
        place.Count = kept;
        place.Gone = 0;
    }

    void Depart(ceEntityManager& entities)
    {
        const u32 turn = sczMoveStamp::s_Now().Turn;
        u32 leaving[E_RICHNESS + 1] = {};
        sczSatisfactionSums sums[E_RICHNESS + 1];
        std::vector<u32> pendingHomes, pendingEmployers;
        u32 runHome = E_NONE, runEmployer = E_NONE;
        const u32 count = (u32)citizens.size();
        for (u32 i = 0; i < count; ++i)
        {
            // The entities lie apart from the arrays: each is asked for some places ahead, as the
            // city's departure asks for it.
            if (i + E_ENTITY_AHEAD < count)
                __builtin_prefetch(citizens[i + E_ENTITY_AHEAD].Entity);
            Citizen& citizen = citizens[i];
            entities.DisableEntity(citizen.Entity);
            const u32 richness = citizen.Richness;
            const bool known = richness >= 1 && richness <= E_RICHNESS;
            if (known)
            {
                ++leaving[richness];
                sums[richness].Add(satisfactions[i]);
            }
            if (const u32 h = citizen.Home; h != E_NONE)
            {
                if (h != runHome)
                    s_MoveOn(runHome, h, homes, pendingHomes);
                Home& home = homes[h];
                if (++home.Gone >= home.Count)
                {
                    home.Count = 0;
                    home.Gone = 0;
                    s_SettleEmpty(home, turn);
                }
                citizen.Home = E_NONE;
            }
            if (const u32 e = citizen.Employer; e != E_NONE)
            {
                if (e != runEmployer)
                    s_MoveOn(runEmployer, e, employers, pendingEmployers);
                Employer& employer = employers[e];
                if (citizen.Culture < E_CULTURES)
                    s_Lower(employer.PerCulture[citizen.Culture]);
                if (employer.Registered && known)
                {
                    Record& record = records[richness - 1];
                    s_Lower(record.OccupiedJobs);
                    s_Lower(record.OccupiedRealJobs);
                    ++record.FreeJobs;
                    ++record.FreeRealJobs;
                    const u32 bit = 1u << (richness - 1);
                    if (!(employer.VacancyMask & bit))
                    {
                        employer.VacancyMask |= bit;
                        record.Providers.push_back(e);
                    }
                }
                if (++employer.Gone >= employer.Count)
                {
                    employer.Count = 0;
                    employer.Gone = 0;
                    employer.Occupancy = 0.0f;
                }
                citizen.Employer = E_NONE;
            }
        }
        s_MoveOn(runHome, E_NONE, homes, pendingHomes);
        s_MoveOn(runEmployer, E_NONE, employers, pendingEmployers);
        for (u32 h : pendingHomes)
            if (homes[h].Gone != 0)
            {
                Compact(homes[h], residents, &Citizen::Home, h);
                if (homes[h].Count == 0)
                    s_SettleEmpty(homes[h], turn);
            }
        for (u32 e : pendingEmployers)
            if (employers[e].Gone != 0)
            {
                Compact(employers[e], workers, &Citizen::Employer, e);
                if (employers[e].Count == 0)
                    employers[e].Occupancy = 0.0f;
            }
        for (u32 r = 1; r <= E_RICHNESS; ++r)
        {
            emigrants[0][r - 1] += leaving[r];
            emigrants[1][r - 1] += leaving[r];
            summaries[r].RemoveSums(sums[r]);
        }
    }
};

// The floor's arrays from a city that has not left yet.
void sczFillFloor(const sczBenchCity& city, sczDepartureFloor& floor)
{
    const sczCitizenManager& manager = *city.manager;
    std::unordered_map<const sczCoCitizen*, u32> citizenIndex;
    std::unordered_map<const sczCoCitizenHome*, u32> homeIndex;
    std::unordered_map<const sczCoJobProvider*, u32> employerIndex;
    for (const sczCoCitizen* citizen : manager.GetCitizens())
        citizenIndex.emplace(citizen, (u32)citizenIndex.size());
    for (const sczCoCitizenHome* home : manager.GetHomes())
        homeIndex.emplace(home, (u32)homeIndex.size());
    for (const sczCoJobProvider* employer : manager.GetJobProviders())
        employerIndex.emplace(employer, (u32)employerIndex.size());
    const auto indexOf = [](const auto& table, const auto* key) {
        const auto it = key ? table.find(key) : table.end();
        return it == table.end() ? (u32)sczDepartureFloor::E_NONE : it->second;
    };
    for (const sczCoCitizen* citizen : manager.GetCitizens())
    {
        sczDepartureFloor::Citizen entry;
        entry.Entity = citizen->GetEntity();
        entry.Home = indexOf(homeIndex, citizen->GetHome());
        entry.Employer = indexOf(employerIndex, citizen->GetJob());
        entry.Culture = (u16)citizen->GetCultureIndex();
        entry.Richness = (u16)citizen->GetRichnessId();
        floor.citizens.push_back(entry);
        floor.satisfactions.push_back(citizen->GetSatisfaction());
    }
    for (const sczCoCitizenHome* home : manager.GetHomes())
    {
        sczDepartureFloor::Home entry;
        entry.First = (u32)floor.residents.size();
        for (const sczCoCitizen* resident : home->GetResidents())
            floor.residents.push_back(indexOf(citizenIndex, resident));
        entry.Count = (u32)floor.residents.size() - entry.First;
        entry.Richness = home->GetRichnessId();
        entry.SectionRichness = home->GetSection() ? home->GetSection()->GetRichness() : 0u;
        entry.Stamp = home->GetRichnessStamp();
        entry.Occupancy = home->GetOccupancyValue();
        const oxVector<f32>& shares = home->GetOccupancyByCulture();
        for (u32 c = 0; c < sczDepartureFloor::E_CULTURES && c < (u32)shares.size(); ++c)
            entry.Shares[c] = shares[c];
        floor.homes.push_back(entry);
    }
    scHistoJobStats* stats = sczCoJobProvider::s_GetJobStats();
    for (const sczCoJobProvider* employer : manager.GetJobProviders())
    {
        sczDepartureFloor::Employer entry;
        entry.First = (u32)floor.workers.size();
        for (const sczCoCitizen* worker : employer->GetWorkers())
            floor.workers.push_back(indexOf(citizenIndex, worker));
        entry.Count = (u32)floor.workers.size() - entry.First;
        entry.Registered = employer->IsRegisteredInStatistics() ? 1u : 0u;
        const oxVector<u32>& perCulture = employer->GetWorkerCountPerCulture().GetValues();
        for (u32 c = 0; c < sczDepartureFloor::E_CULTURES && c < (u32)perCulture.size(); ++c)
            entry.PerCulture[c] = perCulture[c];
        entry.Occupancy = (f32)entry.Count / (f32)std::max(1u, employer->GetMaxWorkerCount());
        for (u32 r = 0; r < sczDepartureFloor::E_RICHNESS; ++r)
            if (scRichnessJobStats* record = stats ? stats->GetRecord(r) : nullptr;
                record && record->HasProvider(employer))
                entry.VacancyMask |= 1u << r;
        floor.employers.push_back(entry);
    }
    for (u32 r = 0; r < sczDepartureFloor::E_RICHNESS; ++r)
        if (scRichnessJobStats* record = stats ? stats->GetRecord(r) : nullptr)
        {
            sczDepartureFloor::Record& entry = floor.records[r];
            entry.OccupiedJobs = record->OccupiedJobs;
            entry.OccupiedRealJobs = record->OccupiedRealJobs;
            entry.FreeJobs = record->FreeJobs;
            entry.FreeRealJobs = record->FreeRealJobs;
            for (const sczCoJobProvider* provider : record->Providers)
                entry.Providers.push_back(indexOf(employerIndex, provider));
        }
    const sczMigrationStats* periods[2] = {&manager.GetMigrationStatsThisTurn(),
                                           &manager.GetMigrationStatsSinceStart()};
    for (u32 p = 0; p < 2; ++p)
        for (u32 r = 0; r < sczDepartureFloor::E_RICHNESS && r < (u32)periods[p]->m_vNbEmigrantByRichnessIndex.size();
             ++r)
            floor.emigrants[p][r] = periods[p]->m_vNbEmigrantByRichnessIndex[r];
    const oxVector<sczSatisfactionSummary>& summaries = manager.GetSatisfactionSummaries();
    for (u32 r = 0; r <= sczDepartureFloor::E_RICHNESS && r < (u32)summaries.size(); ++r)
        floor.summaries[r] = summaries[r];
}

// Where the floor's results differ from those of the real departure (expected, read from its
// city after it left by sczFillFloor); empty when they agree: every citizen's entity disabled
// and none left in a home or a job, the homes' and employers' counts, lists and figures, the
// job records' counts and vacancy lists in their order, the emigrants and the satisfaction sums.
std::string sczFloorMismatch(const sczDepartureFloor& expected, const sczDepartureFloor& floor)
{
    const auto list = [](const std::vector<u32>& flat, u32 first, u32 count) {
        return std::vector<u32>(flat.begin() + first, flat.begin() + first + count);
    };
    for (const sczDepartureFloor::Citizen& citizen : floor.citizens)
        if (!citizen.Entity || citizen.Entity->IsEnabled() || citizen.Home != sczDepartureFloor::E_NONE ||
            citizen.Employer != sczDepartureFloor::E_NONE)
            return "a citizen stayed";
    if (expected.homes.size() != floor.homes.size() || expected.employers.size() != floor.employers.size())
        return "the homes or employers differ in number";
    for (size_t h = 0; h < floor.homes.size(); ++h)
    {
        const sczDepartureFloor::Home& a = expected.homes[h];
        const sczDepartureFloor::Home& b = floor.homes[h];
        if (list(expected.residents, a.First, a.Count) != list(floor.residents, b.First, b.Count) ||
            a.Richness != b.Richness || a.Stamp != b.Stamp || a.Occupancy != b.Occupancy ||
            std::memcmp(a.Shares, b.Shares, sizeof(a.Shares)) != 0)
            return "home " + std::to_string(h) + " differs";
    }
    for (size_t e = 0; e < floor.employers.size(); ++e)
    {
        const sczDepartureFloor::Employer& a = expected.employers[e];
        const sczDepartureFloor::Employer& b = floor.employers[e];
        if (list(expected.workers, a.First, a.Count) != list(floor.workers, b.First, b.Count) ||
            a.VacancyMask != b.VacancyMask || a.Registered != b.Registered ||
            std::memcmp(a.PerCulture, b.PerCulture, sizeof(a.PerCulture)) != 0 || a.Occupancy != b.Occupancy)
            return "employer " + std::to_string(e) + " differs";
    }
    for (u32 r = 0; r < sczDepartureFloor::E_RICHNESS; ++r)
    {
        const sczDepartureFloor::Record& a = expected.records[r];
        const sczDepartureFloor::Record& b = floor.records[r];
        if (a.OccupiedJobs != b.OccupiedJobs || a.OccupiedRealJobs != b.OccupiedRealJobs || a.FreeJobs != b.FreeJobs ||
            a.FreeRealJobs != b.FreeRealJobs)
            return "the job counts of richness " + std::to_string(r + 1) + " differ";
        if (a.Providers != b.Providers)
            return "the vacancy list of richness " + std::to_string(r + 1) + " differs";
    }
    if (std::memcmp(expected.emigrants, floor.emigrants, sizeof(floor.emigrants)) != 0)
        return "the emigrants differ";
    if (std::memcmp(expected.summaries, floor.summaries, sizeof(floor.summaries)) != 0)
        return "the satisfaction sums differ";
    return {};
}

// The real departure of one city against the floor's departure of another built alike.
std::string sczCheckFloor(u32 citizens)
{
    sczDepartureFloor expected;
    {
        sczBenchCity city(citizens);
        city.manager->AllCitizensLeaveCity();
        for (const ceEntity* entity : city.people)
            if (entity->IsEnabled())
                return "a citizen of the city stayed";
        sczFillFloor(city, expected);
    }
    sczBenchCity city(citizens);
    sczDepartureFloor floor;
    sczFillFloor(city, floor);
    // The floor disables the entities in the order the detached disabling does.
    if (floor.citizens.size() != city.people.size())
        return "the floor lists another number of citizens";
    for (size_t i = 0; i < city.people.size(); ++i)
        if (floor.citizens[i].Entity != city.people[i])
            return "the floor's citizens come in another order";
    city.citizenPool->SetManager(nullptr);
    floor.Depart(*city.entities);
    return sczFloorMismatch(expected, floor);
}

// Each side starts from caches holding none of its city's set-up, so that both start alike
// whatever else shares the last cache level. Straight after the set-up the whole city of 20,000
// sits in the last cache level when nothing else runs, and the two sides compare their
// instructions alone; when other programs share that cache each side reads its own lines
// from memory: the ratio followed the machine's load rather than the work.
// A side's city for one timed part; for the floor, with the floor's arrays filled from it.
struct sczSideCity
{
    sczSideCity(u32 citizens, bool floor) : city(citizens)
    {
        if (floor)
            sczFillFloor(city, arrays);
    }
    sczBenchCity city;
    sczDepartureFloor arrays;
};

struct sczSide
{
    void (*Work)(sczSideCity&);
    bool Floor;
};

template <class Work>
void sczRun(benchmark::State& state, const Work& work, bool floor = false)
{
    sczBenchFrame frame;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto side = std::make_unique<sczSideCity>((u32)state.range(0), floor);
        tfEvictCaches();
        state.ResumeTiming();
        work(*side);
        state.PauseTiming();
        side.reset();
        state.ResumeTiming();
    }
}

void sczAllLeave(sczSideCity& side) { side.city.manager->AllCitizensLeaveCity(); }

void sczDisableDetached(sczSideCity& side)
{
    sczBenchCity& city = side.city;
    city.citizenPool->SetManager(nullptr);
    for (ceEntity* entity : city.people)
        city.entities->DisableEntity(entity);
    benchmark::DoNotOptimize(city.people.data());
}

void sczFloorDepart(sczSideCity& side)
{
    side.city.citizenPool->SetManager(nullptr);
    side.arrays.Depart(*side.city.entities);
    benchmark::DoNotOptimize(side.arrays.records);
}

// The floor is timed only once its results equal the real departure's.
bool sczFloorChecked(benchmark::State& state)
{
    const std::string mismatch = sczCheckFloor((u32)state.range(0));
    if (!mismatch.empty())
        state.SkipWithError(("the floor's departure differs from the city's: " + mismatch).c_str());
    return mismatch.empty();
}

void AllCitizensLeaveCity(benchmark::State& state) { sczRun(state, sczAllLeave); }

void FireAllCitizens(benchmark::State& state)
{
    sczRun(state, [](sczSideCity& side) { side.city.manager->FireAllCitizens(); });
}

void DisableDetachedCitizens(benchmark::State& state) { sczRun(state, sczDisableDetached); }

void DepartureFloor(benchmark::State& state)
{
    {
        sczBenchFrame frame;
        if (!sczFloorChecked(state))
            return;
    }
    sczRun(state, sczFloorDepart, true);
}

// Two sides in turn, each on a city of its own: counter "ratio" is the first side over the
// second. `warm` keeps the start straight after the set-up.
void sczInTurn(benchmark::State& state, sczSide first, sczSide second, bool warm)
{
    sczBenchFrame frame;
    const u32 citizens = (u32)state.range(0);
    const auto time = [citizens, warm](sczSide side) {
        auto city = std::make_unique<sczSideCity>(citizens, side.Floor);
        if (!warm)
            tfEvictCaches();
        const double seconds = tfTimeThreadCPU([&] { side.Work(*city); });
        city.reset();
        return seconds;
    };
    tfBenchSidesInTurn(
        state, [&] { return time(first); }, [&] { return time(second); });
}

void LeaveAndDetachedInTurn(benchmark::State& state)
{
    sczInTurn(state, {sczAllLeave, false}, {sczDisableDetached, false}, false);
}

void LeaveAndDetachedInTurnAfterSetUp(benchmark::State& state)
{
    sczInTurn(state, {sczAllLeave, false}, {sczDisableDetached, false}, true);
}

// The floor in turn with the same peer, as the whole city's departure is timed.
void DepartureFloorAndDetachedInTurn(benchmark::State& state)
{
    {
        sczBenchFrame frame;
        if (!sczFloorChecked(state))
            return;
    }
    sczInTurn(state, {sczFloorDepart, true}, {sczDisableDetached, false}, false);
}

enum : u32
{
    E_STATS_CITIZENS = 50000,
    E_STATS_PROVIDERS = 8000,
};

void ComputeJobStatistics(benchmark::State& state)
{
    sczBenchFrame frame;
    sczBenchCity city(E_STATS_CITIZENS, E_STATS_PROVIDERS);
    scHistoJobStats* stats = sczCoJobProvider::s_GetJobStats();
    for (auto _ : state)
    {
        city.manager->ComputeJobStatistics(*stats);
        benchmark::DoNotOptimize(stats->FreeJobs);
    }
}

void ComputeSatisfactionSummaries(benchmark::State& state)
{
    sczBenchFrame frame;
    sczBenchCity city(E_STATS_CITIZENS, E_STATS_PROVIDERS);
    for (auto _ : state)
    {
        city.manager->ComputeSatisfactionSummaries();
        benchmark::DoNotOptimize(city.manager->GetSatisfactionSummaries().data());
    }
}

// The same counts from plain arrays: offered, occupied and free jobs per culture and
// the vacancies of every provider, then the satisfaction of every citizen.
void PlainArrayStatistics(benchmark::State& state)
{
    std::vector<u32> offered(E_STATS_PROVIDERS * 4), workers(E_STATS_PROVIDERS * 4);
    std::vector<u8> bankrupt(E_STATS_PROVIDERS, 0);
    std::vector<f32> satisfaction(E_STATS_CITIZENS);
    const u32 pattern[4] = {3, 3, 2, 2};
    for (u32 p = 0; p < E_STATS_PROVIDERS; ++p)
        for (u32 c = 0; c < 4; ++c)
        {
            offered[p * 4 + c] = pattern[c];
            workers[p * 4 + c] = p * 10 < E_STATS_CITIZENS ? pattern[c] : 0u;
        }
    for (u32 i = 0; i < E_STATS_CITIZENS; ++i)
        satisfaction[i] = (f32)(i % 100);
    std::vector<u32> vacancies[4];
    for (auto _ : state)
    {
        u32 totals[4][4] = {};
        for (auto& list : vacancies)
            list.clear();
        for (u32 p = 0; p < E_STATS_PROVIDERS; ++p)
        {
            if (bankrupt[p])
                continue;
            for (u32 c = 0; c < 4; ++c)
            {
                const u32 f = offered[p * 4 + c];
                const u32 w = workers[p * 4 + c];
                totals[c][0] += f;
                totals[c][1] += 1;
                totals[c][2] += w;
                if (w < f)
                {
                    totals[c][3] += f - w;
                    vacancies[c].push_back(p);
                }
            }
        }
        f64 sum = 0.0;
        for (f32 value : satisfaction)
            sum += (f64)(s32)value;
        benchmark::DoNotOptimize(totals);
        benchmark::DoNotOptimize(sum);
    }
}
} // namespace

BENCHMARK(ComputeJobStatistics)->Unit(benchmark::kMicrosecond);
BENCHMARK(ComputeSatisfactionSummaries)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainArrayStatistics)->Unit(benchmark::kMicrosecond);
// A departure of 20,000 citizens takes under a millisecond: each side runs on enough cities that
// its total is some milliseconds at least, which a change of load moves less.
BENCHMARK(AllCitizensLeaveCity)->Arg(20000)->Arg(50000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(FireAllCitizens)->Arg(20000)->Arg(50000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(DisableDetachedCitizens)->Arg(20000)->Arg(50000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(LeaveAndDetachedInTurn)->Arg(20000)->Arg(50000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(LeaveAndDetachedInTurnAfterSetUp)->Arg(20000)->Arg(50000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(DepartureFloor)->Arg(20000)->Arg(50000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(DepartureFloorAndDetachedInTurn)->Arg(20000)->Arg(50000)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("AllCitizensLeaveCity", "DisableDetachedCitizens",
                        "the population leaving over disabling detached citizens (target: at most 2)");
    reporter.PrintRatio("DepartureFloor", "DisableDetachedCitizens",
                        "the departure's bookkeeping over plain arrays over disabling detached citizens (the floor)");
    reporter.PrintRatio("ComputeJobStatistics", "PlainArrayStatistics",
                        "the job statistics rebuild over plain arrays (target: at most 3)");
    reporter.PrintRatio("ComputeSatisfactionSummaries", "PlainArrayStatistics",
                        "the satisfaction summaries over plain arrays (target: at most 3)");
    return 0;
}
