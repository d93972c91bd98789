// Save chunks of the simulation's managers and components. The first byte picks
// the reader: 0 one alert, 1 an alert component, 2 the alert manager (its list
// may name the one registered component only), 3 the grid manager, 4 track
// parameters, 5 track parameters followed by a track pattern, 6 the level manager
// (its level component may be the one registered component only), 7 to 9 the
// plug-in's component-manager lists (tfFuzzPluginLists.h), 10 a tourist's stay
// after the ids of one hotel and one park entrance (its planning, days, activities,
// slots and gauges), 11 a tourist profile, 12 the plug-in's main manager (its layer
// and path-finding parts), 13 the path-finding rules alone, 14 a gem tourist after
// the ids of one tourism building and one other tourist, 15 a tourism building after
// the ids of one tourist and one other building, 16 a ski line after the ids of
// one gem tourist, one tourism building and one other ski line, 17 a ski section
// after the id of one other ski line, 18 a ski slope, 19 a timer (with its
// generator's state), 20 a ski path context, 21 one gauge step of a ski path,
// 22 a tourism set's chunk (any version) after the ids of one hotel and one park
// entrance, then its relink, 23 the ski domain manager after the ids of one tourism
// building and one tourist, 24 a domain resource record, 25 a domain path after the
// id of one connector of three plugs, 27 the tourism rules' chunk after the ids of
// one tourist, one hotel and one activity, 28 the tourism rules' LastMonth record,
// 29 a departures record, 30 the beach gem manager's chunk, 31 the ski gem
// manager's scene chunk (its companies and the ski domain's part), 32 a GEMSKI
// command's record (XML text), then executed with nothing selected.
// The rest is the save.
#include <cmath>
#include <memory>

#include "cbSave.h"
#include "ceSaveTag.h"
#include "cmBaseManager.h"
#include "cmNameRegistry.h"
#include "gtbCoResource.h"
#include "gtbDomainPath.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"
#include "pesManager.h"
#include "pesManagerLayer.h"
#include "pesManagerPathfinding.h"
#include "pesManagerTourist.h"
#include "pesGemBeachManager.h"
#include "pesNewManagerTourist.h"
#include "pesGemSkiManager.h"
#include "pesCommandGemSki.h"
#include "ccmCommandDesc.h"
#include "oxXML.h"
#include "oxString.h"
#include "pesSkiPathContext.h"
#include "pesCoSkiLine.h"
#include "pesCoSkiSlope.h"
#include "pesGemTourismBuildingPool.h"
#include "pesGemTouristPool.h"
#include "saCoSimAlert.h"
#include "saSimAlert.h"
#include "saSimAlertManager.h"
#include "scTimer.h"
#include "scTimerConfig.h"
#include "slaLayerManager.h"
#include "slvCoLevel.h"
#include "slvLevelManager.h"
#include "sbGridManager.h"
#include "sbSceneManager.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "strTrackParams.h"
#include "stoCoParkEntrance.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoStay.h"
#include "stoTouristProfile.h"
#include "stoTouristSet.h"
#include "strTrackPattern.h"
#include "tfFuzzPluginLists.h"
#include "tfFuzzSupport.h"

namespace
{
// A connector that owns three plugs, for the domain path's references.
class tfFuzzPathConnector : public stConnectorBase
{
public:
    // The base and the three plugs are fully built before this body runs, so each plug can be
    // given its owner here. Reader 25 later compares a resolved plug's owner with the connector
    // and would fail if this loop left one out.
    tfFuzzPathConnector() : stConnectorBase(stEConnectorKind_LINE)
    {
        for (stConnectorPlug& plug : m_Plugs)
            plug.SetOwner(this);
    }
    // Has to agree with the size of m_Plugs and with the bound in GetPlug; change the three
    // together.
    u32 GetPlugCount() const override { return 3; }
    // Indices 0 to 2 give a plug and anything from 3 up gives null, so an index out of range never
    // reaches past the array. The cast is needed because the method is const but hands out plugs
    // that may be changed.
    stConnectorPlug* GetPlug(u32 index) const override
    {
        return index < 3 ? const_cast<stConnectorPlug*>(&m_Plugs[index]) : nullptr;
    }

private:
    // Held by value, so a plug pointer is good only as long as the connector lives. Reader 25
    // declares the connector before the path for that reason.
    stConnectorPlug m_Plugs[3];
};
} // namespace

// The fuzzer calls this again and again in one process, so a branch must undo whatever it changes
// outside its own locals. Most branches follow one pattern: make the objects, register those the
// save may refer to, read, resolve the references, check the result, then tear down in an order
// that leaves no reference to a destroyed object.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    // The reader is chosen by the first byte, so an empty input has nothing to choose with.
    if (size < 1)
        return 0;
    // Made by the first input that gets here and kept for the later ones, which find the instance
    // and skip this.
    if (!mpPropertyManager::s_GetInstance())
        mpPropertyManager::Create(false);
    // Gives 0 to 32: a first byte of 33 is reader 0 again, and 255 is reader 24 (255 - 7 * 33).
    // Number 26 has no branch of its own and ends in the last else, where it is read as 4 is.
    // Raising the modulus for a new reader changes what first bytes of 33 and above mean in stored
    // inputs.
    const u8 reader = data[0] % 33;
    // The version and the chunk size state are static, so they are set again for each input;
    // otherwise the result could depend on the input that ran before.
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    auto stream = std::make_shared<oxStreamBin>();
    // A single byte leaves the stream empty, so the chosen reader is run on a save without any
    // data.
    if (size > 1)
        stream->CopyFromBuffer(data + 1, (u32)(size - 1));
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    // Not named again below; what counts is its lifetime, which starts before the managers of the
    // branches are made and ends after they are gone.
    cmRegistrySet registries;
    // The objects registered with this save belong to the branches and are gone before it is.
    // ResolvePointers therefore has to be called inside the branch, while they still exist.
    cbSave save(37, 0);
    save.SetStream(stream);
    if (reader == 0)
    {
        saSimAlert alert;
        // An alert is read without a save, so there is nothing to register or resolve. The result
        // is not looked at: a refusal is as good as a success here, as long as the call returns.
        alert.Serialize(*stream, nullptr);
    }
    else if (reader == 1)
    {
        saCoSimAlert alerts;
        // Registration comes before the read so that an id in the chunk can find its object, and
        // the resolve comes after it, when the ids have been collected. The component read here is
        // also the one a reference can name.
        save.RegisterObject(&alerts);
        alerts.Serialize(*stream, &save);
        save.ResolvePointers(true);
    }
    else if (reader == 2)
    {
        saSimAlertManager manager;
        saCoSimAlert alerts;
        save.RegisterObject(&alerts);
        manager.SceneSerialize(*stream, save);
        save.ResolvePointers(true);
        // Sent only after the references are resolved, so that the check below sees the list as
        // the notification leaves it.
        manager.OnNotify(15, 0, nullptr);
        // An empty list passes. A null entry fails as much as a foreign pointer does, because each
        // entry is compared with the one registered address.
        for (saCoSimAlert* component : manager.GetAll())
            TF_FUZZ_CHECK(component == &alerts);
        // Done while the component the list may name still exists.
        manager.Reset(0);
    }
    else if (reader == 3)
    {
        sbSceneManager scenes;
        // The scene manager is started before the grid manager and stopped after it.
        TF_FUZZ_CHECK(scenes.Init());
        {
            // The inner braces make the grid manager's destructor run before scenes.Exit();
            // without them it would run after the scene manager had been stopped.
            sbGridManager grid(nullptr);
            TF_FUZZ_CHECK(grid.Init());
            cmIgniteContext context;
            // The grid is ignited before the chunk is read, so the saved state lands on a grid
            // that is already set up.
            grid.Ignite(context);
            grid.SceneSerialize(*stream, save);
            save.ResolvePointers(true);
            grid.Exit();
        }
        scenes.Exit();
    }
    else if (reader >= 7 && reader <= 9)
        tfFuzzPluginLists(reader - 7u, save, *stream);
    else if (reader == 6)
    {
        // Same nesting as for the grid: the layer manager is started first, and the level manager
        // is destroyed before it is stopped.
        slaLayerManager layers(nullptr);
        TF_FUZZ_CHECK(layers.Init());
        {
            slvLevelManager level;
            TF_FUZZ_CHECK(level.Init());
            slvCoLevel component;
            save.RegisterObject(&component);
            level.SceneSerialize(*stream, save);
            save.ResolvePointers(true);
            // No level component at all is a valid outcome of a damaged chunk; a pointer to
            // anything but the registered one is not.
            TF_FUZZ_CHECK(!level.GetLevelComponent() || level.GetLevelComponent() == &component);
            level.Reset(0);
            level.Exit();
        }
        layers.Exit();
    }
    else if (reader == 10)
    {
        stoCoTouristHotel hotel;
        stoCoParkEntrance entrance;
        save.RegisterObject(&hotel, 0, stoCoTouristHotel::E_COMPONENT_TYPE);
        save.RegisterObject(&entrance, 0, stoCoParkEntrance::E_COMPONENT_TYPE);
        stoStay stay;
        stay.Serialize(*stream, &save);
        save.ResolvePointers(true);
        // This global must be null again once the stay is read, or a later input would start with
        // a pointer into a finished read. The result of Serialize is not consulted, so this check
        // and those below also hold for a stay that was refused halfway.
        TF_FUZZ_CHECK(g_pstoDayHolidaySave == nullptr);
        TF_FUZZ_CHECK(!stay.m_pHotel || stay.m_pHotel == &hotel);
        // Unlike the alert list, this one may hold null entries, for references that found no
        // entrance.
        for (stoCoParkEntrance* known : stay.m_vpKnownParkEntrance)
            TF_FUZZ_CHECK(!known || known == &entrance);
        for (stoDayHoliday& day : stay.m_Planning.m_vDays)
        {
            const f32 satisfaction = day.GetDaySatisfaction();
            // The finite test comes with the lower bound because an infinite satisfaction would
            // pass the bound alone. A planning without days skips the loop.
            TF_FUZZ_CHECK(std::isfinite(satisfaction) && satisfaction >= 0.0f);
            for (const stoActivity& activity : day.m_vActivities)
            {
                TF_FUZZ_CHECK(!activity.m_pParkEntrance || activity.m_pParkEntrance == &entrance);
                // No tourist activity is registered in this branch, so whatever id the save holds,
                // the reference has to end up null.
                TF_FUZZ_CHECK(!activity.m_pTouristActivity);
            }
        }
    }
    else if (reader == 11)
    {
        stoTouristProfile profile;
        // The ranges are promised only for a profile that reads: a richness id from 1 to 4 and
        // exactly five rankings. A refused one may be left half filled and is not checked.
        if (profile.Serialize(*stream))
            TF_FUZZ_CHECK(profile.m_uRichnessId >= 1 && profile.m_uRichnessId <= 4 && profile.m_vRanking.size() == 5);
    }
    else if (reader == 12)
    {
        // Only the two rule managers the chunk holds are made.
        pesManagerFactory factory;
        // These four functions answer null, so the main manager is made without those parts, while
        // the layer and path-finding functions keep the factory's defaults. The cast sets the
        // lambda's return type; a bare nullptr would make it std::nullptr_t.
        factory.m_fnSimParams = [] { return static_cast<pesSimParams*>(nullptr); };
        factory.m_fnBuilding = [] { return static_cast<pesManagerBuilding*>(nullptr); };
        factory.m_fnCitizen = [] { return static_cast<pesManagerCitizen*>(nullptr); };
        factory.m_fnSeaSide = [] { return static_cast<pesManagerSeaSide*>(nullptr); };
        // The factory is shared by the whole process and must be in place before the manager is
        // made.
        pesManager::s_SetFactory(factory);
        {
            pesManager manager;
            manager.Init();
            // Both parts the chunk is read into have to exist before SceneSerialize is called.
            TF_FUZZ_CHECK(manager.GetLayer() && manager.GetPathfinding());
            manager.SceneSerialize(*stream, save);
            manager.Exit();
        }
        // Put back after the inner block has destroyed the manager. Without it, later inputs would
        // go on with the functions that answer null.
        pesManager::s_ResetFactory();
    }
    else if (reader == 13)
    {
        pesManagerPathfinding pathfinding;
        // Init and Exit enclose the read whatever it returns, so a refused chunk takes the same
        // way out as a good one.
        pathfinding.Init();
        pathfinding.SceneSerialize(*stream, save);
        pathfinding.Exit();
    }
    else if (reader == 14)
    {
        pesGemTourismBuildingPool buildings;
        pesGemTouristPool tourists;
        buildings.Init();
        tourists.Init();
        ceComponent* building = buildings.CreateComponent(nullptr, nullptr);
        ceComponent* other = tourists.CreateComponent(nullptr, nullptr);
        // Only the building and the other tourist are registered. The tourist being read is made
        // afterwards and stays unknown to the save, so no reference can lead back to it.
        save.RegisterObject(building, ceSaveTag::E_COMPONENT);
        save.RegisterObject(other, ceSaveTag::E_COMPONENT);
        auto* tourist = static_cast<pesCoGemTourist*>(tourists.CreateComponent(nullptr, nullptr));
        const bool ok = tourist->Serialize(*stream, &save);
        save.ResolvePointers(true);
        // Runs after the resolve, when the tourist's pointers are set, and also after a refused
        // read.
        tourist->PostLoad(&save);
        // Holds whether or not the read succeeded, as do the two pointer checks after it; those in
        // the block below need a complete read.
        TF_FUZZ_CHECK(tourist->GetGauges().size() == pesCoGemTourist::E_GAUGE_COUNT);
        TF_FUZZ_CHECK(!tourist->GetHotel() || tourist->GetHotel() == building);
        TF_FUZZ_CHECK(!tourist->GetAction().m_pBuilding || tourist->GetAction().m_pBuilding == building);
        if (ok)
        {
            TF_FUZZ_CHECK(tourist->GetSkiLevel() >= pesESkiLevel_Green && tourist->GetSkiLevel() < pesESkiLevel_COUNT);
            // The days left are either none or the whole stay; a value in between does not come
            // out of a successful read.
            TF_FUZZ_CHECK(tourist->GetRemainingDays() == 0 ||
                          tourist->GetRemainingDays() == tourist->GetStayDuration());
            // The product is taken in 64 bits and then capped. If a day had two steps, 0x80000000
            // days would give 0x100000000, which 32 bits would wrap to 0; here it is kept and the
            // limit becomes 0xFFFFFFFF.
            const u64 steps = (u64)tourist->GetRemainingDays() * pesCoGemTourist::E_STEPS_PER_DAY;
            TF_FUZZ_CHECK(tourist->GetRemainingSteps() <= (steps > 0xFFFFFFFFu ? 0xFFFFFFFFu : steps));
        }
        // Two tourists are in the pool, the registered one and the one read. Taking the first
        // until none is left removes both without relying on how the pool orders the rest.
        while (tourists.GetComponentCount() > 0)
            tourists.DestroyComponent(tourists.GetComponent(0));
        // Goes after the tourists, which may still name it as their hotel or as the place of their
        // action.
        buildings.DestroyComponent(building);
        tourists.Exit();
        buildings.Exit();
    }
    else if (reader == 15)
    {
        pesGemTourismBuildingPool buildings;
        pesGemTouristPool tourists;
        buildings.Init();
        tourists.Init();
        ceComponent* tourist = tourists.CreateComponent(nullptr, nullptr);
        ceComponent* other = buildings.CreateComponent(nullptr, nullptr);
        save.RegisterObject(tourist, ceSaveTag::E_COMPONENT);
        save.RegisterObject(other, ceSaveTag::E_COMPONENT);
        auto* building = static_cast<pesCoGemTourismBuilding*>(buildings.CreateComponent(nullptr, nullptr));
        building->Serialize(*stream, &save);
        save.ResolvePointers(true);
        building->PostLoad(&save);
        // The result of the read is dropped above, so these limits hold for a building from a
        // refused chunk too.
        TF_FUZZ_CHECK(building->GetUpgradeLevel() < pesCoGemTourismBuilding::E_UPGRADE_COUNT);
        TF_FUZZ_CHECK(building->m_Activity.m_vComments.size() <= gtbCoActivity::E_MAX_COMMENTS);
        // A value that is not a number fails both comparisons, so the range check refuses it
        // without a separate finite test.
        TF_FUZZ_CHECK(building->m_Activity.m_fMaintenanceState >= 0.0f &&
                      building->m_Activity.m_fMaintenanceState <= 100.0f);
        // Both parts have to point back to the building that contains them, and no save may change
        // that.
        TF_FUZZ_CHECK(building->m_BudgetTotal.m_pOwner == building && building->m_Base.m_pOwner == building);
        for (pesCoGemTourist* listed : building->GetTourists())
            TF_FUZZ_CHECK(listed == tourist);
        for (pesCoGemTourist* listed : building->m_Activity.m_vpRanked)
            TF_FUZZ_CHECK(listed == tourist);
        // One step is run on the loaded building, so that values which pass the checks are also
        // put to use. It comes before the teardown because the building may list the tourist.
        building->UpdateStep(0);
        // Empties the pool of both buildings before the tourist they may list is destroyed.
        while (buildings.GetComponentCount() > 0)
            buildings.DestroyComponent(buildings.GetComponent(0));
        tourists.DestroyComponent(tourist);
        tourists.Exit();
        buildings.Exit();
    }
    else if (reader == 16)
    {
        pesGemTourismBuildingPool buildings;
        pesGemTouristPool tourists;
        buildings.Init();
        tourists.Init();
        ceComponent* tourist = tourists.CreateComponent(nullptr, nullptr);
        ceComponent* building = buildings.CreateComponent(nullptr, nullptr);
        // This line comes from no pool: it is a local, registered by its address. It stands
        // outside the inner block and so outlives the line being read.
        pesCoSkiLine other;
        save.RegisterObject(tourist, ceSaveTag::E_COMPONENT);
        save.RegisterObject(building, ceSaveTag::E_COMPONENT);
        save.RegisterObject(&other, ceSaveTag::E_COMPONENT);
        {
            // The block ends the line's life before the tourist and the building it may refer to
            // are destroyed.
            pesCoSkiLine line;
            line.Serialize(*stream, &save);
            save.ResolvePointers(true);
            line.PostLoad(&save);
            for (const pesSkiSection& section : line.GetSkiSections())
            {
                TF_FUZZ_CHECK(section.m_pOwner == &line);
                TF_FUZZ_CHECK(section.m_eSkiLevel < pesESkiLevel_COUNT &&
                              section.m_eRevertSkiLevel < pesESkiLevel_COUNT);
                // Tested for every section, even when the read was refused, since the result of
                // Serialize is not kept.
                TF_FUZZ_CHECK(std::isfinite(section.m_fSlope));
            }
            TF_FUZZ_CHECK(line.GetSkiLevel() < pesESkiLevel_COUNT && line.GetRevertSkiLevel() < pesESkiLevel_COUNT);
            TF_FUZZ_CHECK(std::isfinite(line.GetStoredLength()));
            for (pesCoGemTourist* listed : line.GetTourists())
                TF_FUZZ_CHECK(listed == tourist);
            // Every entry was just found to be the one registered tourist, so a second entry could
            // only be the same one twice. A save that names it several times must still give one
            // entry.
            TF_FUZZ_CHECK(line.GetTourists().size() <= 1);
            // With one tourist at most, this is 0 for an empty list and 1 otherwise.
            TF_FUZZ_CHECK(line.GetUniqueFrequency() == line.GetTourists().size());
            // What was read writes and reads back to the same bytes.
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            // Written and read back without a save, so references are left out of the comparison;
            // the number of sections and the counters are compared.
            TF_FUZZ_CHECK(line.Serialize(*out, nullptr));
            // Copied with its length, because the bytes may contain zeros that would end a plain C
            // string early.
            const std::string first((const char*)out->GetBuffer(), out->GetSize());
            pesCoSkiLine again;
            auto in = tfFuzzReadStream(first.data(), first.size());
            TF_FUZZ_CHECK(again.Serialize(*in, nullptr));
            TF_FUZZ_CHECK(again.GetSkiSections().size() == line.GetSkiSections().size());
            TF_FUZZ_CHECK(again.GetCounters() == line.GetCounters());
        }
        tourists.DestroyComponent(tourist);
        buildings.DestroyComponent(building);
        tourists.Exit();
        buildings.Exit();
    }
    else if (reader == 17)
    {
        pesCoSkiLine line;
        pesCoSkiLine other;
        // The owner is handed to Serialize directly and is not registered; only the other line can
        // be reached through an id.
        save.RegisterObject(&other, ceSaveTag::E_COMPONENT);
        pesSkiSection section;
        if (section.Serialize(*stream, &save, &line))
            TF_FUZZ_CHECK(section.m_pOwner == &line);
        save.ResolvePointers(true);
        // Checked after a refused read as well, unlike the owner above, so the levels have to be
        // in range at every exit of Serialize.
        TF_FUZZ_CHECK(section.m_eSkiLevel < pesESkiLevel_COUNT && section.m_eRevertSkiLevel < pesESkiLevel_COUNT);
    }
    else if (reader == 18)
    {
        pesCoSkiSlope slope;
        slope.Serialize(*stream, &save);
    }
    else if (reader == 20)
    {
        pesSkiPathContext context;
        if (context.Serialize(*stream, save))
        {
            TF_FUZZ_CHECK(!context.GetSteps().empty());
            TF_FUZZ_CHECK(!context.GetProfile()); // no ski parameters: no profile is known
            for (const pesSkiGaugeStep& step : context.GetSteps())
            {
                // The size is checked before the values, because a step with too few gauges would
                // pass the loop below without notice.
                TF_FUZZ_CHECK(step.m_vfGauges.size() == pesSkiGaugeStep::E_GAUGE_COUNT);
                for (f32 gauge : step.m_vfGauges)
                    TF_FUZZ_CHECK(std::isfinite(gauge));
            }
            // What was read writes and reads back to the same bytes.
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            TF_FUZZ_CHECK(context.Serialize(*out, save));
            const std::string first((const char*)out->GetBuffer(), out->GetSize());
            pesSkiPathContext again;
            auto in = tfFuzzReadStream(first.data(), first.size());
            TF_FUZZ_CHECK(again.Serialize(*in, save));
            // Compares whole steps, not just how many there are.
            TF_FUZZ_CHECK(again.GetSteps() == context.GetSteps());
            TF_FUZZ_CHECK(again.GetInitialMoney() == context.GetInitialMoney());
            TF_FUZZ_CHECK(again.GetRichnessId() == context.GetRichnessId());
        }
        // Stands outside the success branch on purpose: a context whose read was refused must
        // still hold a step.
        TF_FUZZ_CHECK(!context.GetSteps().empty());
    }
    else if (reader == 23)
    {
        pesGemTourismBuildingPool buildings;
        pesGemTouristPool tourists;
        buildings.Init();
        tourists.Init();
        ceComponent* building = buildings.CreateComponent(nullptr, nullptr);
        ceComponent* tourist = tourists.CreateComponent(nullptr, nullptr);
        save.RegisterObject(building, ceSaveTag::E_COMPONENT);
        save.RegisterObject(tourist, ceSaveTag::E_COMPONENT);
        {
            // The manager lives in its own block and is gone before the building and the tourist
            // it may list are destroyed.
            pesNewManagerTourist manager;
            const bool ok = manager.SceneSerialize(*stream, save);
            save.ResolvePointers(true);
            // Sent after the resolve and before the lists are checked; the copy below gets the
            // same notification, so both are compared in the same state.
            manager.OnNotify(14, 0, nullptr);
            for (pesCoGemTourismBuilding* listed : manager.GetAllBuildings())
                TF_FUZZ_CHECK(listed == building);
            for (pesCoGemTourist* listed : manager.GetTourists())
                TF_FUZZ_CHECK(listed == tourist);
            TF_FUZZ_CHECK(!manager.GetDomainOfficeBuilding() || manager.GetDomainOfficeBuilding() == building);
            if (ok)
            {
                // What was read writes and reads back to the same bytes.
                cbSave again(37, 0);
                auto out = std::make_shared<oxStreamBin>();
                out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
                again.SetStream(out);
                // The writing save and the rereading save register the same two objects in the
                // same order and with the same tag, so an id written by one means the same object
                // to the other.
                again.RegisterObject(building, ceSaveTag::E_COMPONENT);
                again.RegisterObject(tourist, ceSaveTag::E_COMPONENT);
                TF_FUZZ_CHECK(manager.SceneSerialize(*out, again));
                const std::string first((const char*)out->GetBuffer(), out->GetSize());
                cbSave reread(37, 0);
                auto in = tfFuzzReadStream(first.data(), first.size());
                reread.SetStream(in);
                reread.RegisterObject(building, ceSaveTag::E_COMPONENT);
                reread.RegisterObject(tourist, ceSaveTag::E_COMPONENT);
                pesNewManagerTourist copy;
                TF_FUZZ_CHECK(copy.SceneSerialize(*in, reread));
                reread.ResolvePointers(true);
                copy.OnNotify(14, 0, nullptr);
                // Since both saves lead to the same objects, the lists can be compared pointer by
                // pointer.
                TF_FUZZ_CHECK(copy.GetAllBuildings() == manager.GetAllBuildings());
                TF_FUZZ_CHECK(copy.GetCounters() == manager.GetCounters());
            }
        }
        buildings.DestroyComponent(building);
        tourists.DestroyComponent(tourist);
        buildings.Exit();
        tourists.Exit();
    }
    else if (reader == 21)
    {
        pesSkiGaugeStep step;
        if (step.Serialize(*stream))
        {
            TF_FUZZ_CHECK(step.m_vfGauges.size() == pesSkiGaugeStep::E_GAUGE_COUNT);
            // Also matters for the comparison further down: a value that is not a number is not
            // equal to itself, so comparing by value would fail even on a faithful copy.
            TF_FUZZ_CHECK(std::isfinite(step.m_fMoneyPercent));
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            TF_FUZZ_CHECK(step.Serialize(*out));
            const std::string first((const char*)out->GetBuffer(), out->GetSize());
            pesSkiGaugeStep again;
            auto in = tfFuzzReadStream(first.data(), first.size());
            TF_FUZZ_CHECK(again.Serialize(*in));
            TF_FUZZ_CHECK(again == step);
        }
    }
    else if (reader == 24)
    {
        gtbCoResource resource;
        if (resource.Serialize(*stream))
        {
            // The highest type and kind a successful read may give; a number above them in the
            // save has to be refused.
            TF_FUZZ_CHECK(resource.GetType() <= gtbResourceTypeId_GEMSKIRESOURCE);
            TF_FUZZ_CHECK(resource.GetKind() <= gtbResourceNameId_health);
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            TF_FUZZ_CHECK(resource.Serialize(*out));
            const std::string first((const char*)out->GetBuffer(), out->GetSize());
            gtbCoResource again;
            auto in = tfFuzzReadStream(first.data(), first.size());
            TF_FUZZ_CHECK(again.Serialize(*in));
            auto twice = std::make_shared<oxStreamBin>();
            twice->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            // The copy is written once more and the bytes are compared instead of single fields,
            // so whatever the record writes is covered.
            TF_FUZZ_CHECK(again.Serialize(*twice));
            TF_FUZZ_CHECK(first == std::string((const char*)twice->GetBuffer(), twice->GetSize()));
        }
    }
    else if (reader == 25)
    {
        // Declared before the path, so it is destroyed after the path that may point to it and to
        // its plugs.
        tfFuzzPathConnector connector;
        save.RegisterObject(&connector, strESaveTag_CONNECTOR);
        gtbDomainPath path;
        const bool ok = path.Serialize(*stream, &save);
        save.ResolvePointers(true);
        // Comes after ResolvePointers, because a plug belongs to a connector and the connectors
        // have to be known first.
        path.ResolvePlugs();
        // The two load lists serve only the way from ids to pointers and must be empty afterwards,
        // even when the path was refused.
        TF_FUZZ_CHECK(path.m_vpLoadConnectors.empty() && path.m_vLoadPlugIndices.empty());
        for (stConnectorBase* step : path.m_vpConnectors)
            TF_FUZZ_CHECK(!step || step == &connector);
        // A plug that was not found is null; one that was found must be among the three of the
        // registered connector.
        for (stConnectorPlug* plug : path.m_vpPlugs)
            TF_FUZZ_CHECK(!plug || plug->GetOwner() == &connector);
        if (ok)
        {
            // Without a save the references write as zeros; what was read writes and reads back alike.
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            TF_FUZZ_CHECK(path.Serialize(*out, nullptr));
            const std::string first((const char*)out->GetBuffer(), out->GetSize());
            gtbDomainPath again;
            auto in = tfFuzzReadStream(first.data(), first.size());
            TF_FUZZ_CHECK(again.Serialize(*in, nullptr));
            // Only the number of connectors can be compared, as the references themselves are not
            // kept in this copy.
            TF_FUZZ_CHECK(again.m_vpConnectors.size() == path.m_vpConnectors.size());
            TF_FUZZ_CHECK(again.m_vFrequencies == path.m_vFrequencies);
            TF_FUZZ_CHECK(again.m_bValid == path.m_bValid && again.m_uCounter == path.m_uCounter);
        }
    }
    else if (reader == 19)
    {
        const scTimerConfig config("Sim", "Data/Config/Time/SimFunctions.cfg", "Data/Config/Time/SimTimer.cfg");
        scTimer timer;
        // Set before the read, and set from the same object for the second timer, so any
        // difference between the two comes from the saved chunk.
        timer.SetConfig(config);
        if (timer.SceneSerialize(*stream, save))
        {
            // What was read writes and reads back to the same clock and the same draws.
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            TF_FUZZ_CHECK(timer.SceneSerialize(*out, save));
            const std::string first((const char*)out->GetBuffer(), out->GetSize());
            scTimer again;
            again.SetConfig(config);
            auto in = tfFuzzReadStream(first.data(), first.size());
            TF_FUZZ_CHECK(again.SceneSerialize(*in, save));
            TF_FUZZ_CHECK(again.GetTurn() == timer.GetTurn() && again.GetStep() == timer.GetStep());
            // Each draw moves both generators on by one. Four equal pairs show that the state was
            // carried over and not only the first value.
            for (int i = 0; i < 4; ++i)
                TF_FUZZ_CHECK(again.GetRandom() == timer.GetRandom());
        }
    }
    else if (reader == 22)
    {
        // Stand-ins without a pool: a reference to them is of no kind the set lists.
        stoCoTouristHotel hotel;
        stoCoParkEntrance entrance;
        save.RegisterObject(&hotel, ceSaveTag::E_COMPONENT, stoCoTouristHotel::E_COMPONENT_TYPE);
        save.RegisterObject(&entrance, ceSaveTag::E_COMPONENT, stoCoParkEntrance::E_COMPONENT_TYPE);
        stoTouristSet set;
        set.Ignite(0);
        const bool ok = set.SceneSerialize(*stream, save);
        save.ResolvePointers(true);
        // The relink needs the resolved pointers, so it follows ResolvePointers.
        set.Update(&save);
        // All counts stay at zero even if the chunk names the hotel or the entrance, and also when
        // the read was refused.
        TF_FUZZ_CHECK(set.GetNbTourists() == 0 && set.GetNbHotels() == 0 && set.GetParkEntrances().empty() &&
                      set.GetNbActivities() == 0 && set.GetNbBarracks() == 0 && set.GetNbJobProviders() == 0 &&
                      set.GetNbWorkers() == 0 && set.GetNbSmallCompanies() == 0 && set.GetNbGemDomains() == 0);
        TF_FUZZ_CHECK(set.GetNbRichnessLevels() == 4 && set.GetNbImmigrantThisTurn() == 0);
        // The worker figures must still equal a list of freshly made entries, whatever the chunk
        // held.
        TF_FUZZ_CHECK(set.GetWorkerInfos() == oxVector<stoWorkerInfo>(stoMAX_PROPERTY_TOURISTSET_WORKERINFOS));
        if (ok)
        {
            // What was read writes a chunk that reads back into the same counters.
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            // Nothing is registered here, as the set was just shown to list no object that would
            // need an id.
            cbSave written(37, 0);
            written.SetStream(out);
            TF_FUZZ_CHECK(set.SceneSerialize(*out, written));
            const std::string first((const char*)out->GetBuffer(), out->GetSize());
            auto in = tfFuzzReadStream(first.data(), first.size());
            cbSave reread(37, 0);
            reread.SetStream(in);
            stoTouristSet again;
            // The copy is ignited with the same argument as the first set before it reads.
            again.Ignite(0);
            TF_FUZZ_CHECK(again.SceneSerialize(*in, reread));
            TF_FUZZ_CHECK(again.GetNbImmigrantSinceStart() == set.GetNbImmigrantSinceStart() &&
                          again.GetNbEmigrantSinceStart() == set.GetNbEmigrantSinceStart());
            TF_FUZZ_CHECK(again.GetTouristProfileParams() == set.GetTouristProfileParams());
        }
    }
    else if (reader == 27)
    {
        stoCoTourist tourist;
        stoCoTouristHotel hotel;
        stoCoTouristActivity activity;
        save.RegisterObject(&tourist, ceSaveTag::E_COMPONENT, stoCoTourist::E_COMPONENT_TYPE);
        save.RegisterObject(&hotel, ceSaveTag::E_COMPONENT, stoCoTouristHotel::E_COMPONENT_TYPE);
        save.RegisterObject(&activity, ceSaveTag::E_COMPONENT, stoCoTouristActivity::E_COMPONENT_TYPE);
        // Read into rules constructed and never initialised, as old saves are.
        pesManagerTourist rules;
        const bool ok = rules.SceneSerialize(*stream, save);
        save.ResolvePointers(true);
        // A count in a damaged chunk may be huge, but the list may not have more entries than the
        // stream has bytes: ten bytes allow ten at most. This bounds the memory an input can make
        // the rules take, and it holds for a refused chunk too.
        TF_FUZZ_CHECK(rules.m_vfImmigrationRemainder.size() <= stream->GetSize());
        if (ok)
        {
            // What was read writes the same bytes again after a second read.
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            // Written through SerializeChunk with the version given, but read back through
            // SceneSerialize, so the two have to agree on the layout.
            TF_FUZZ_CHECK(rules.SerializeChunk(*out, pesManagerTourist::E_CHUNK_VERSION));
            const std::string first((const char*)out->GetBuffer(), out->GetSize());
            pesManagerTourist again;
            auto in = tfFuzzReadStream(first.data(), first.size());
            cbSave reread(37, 0);
            reread.SetStream(in);
            TF_FUZZ_CHECK(again.SceneSerialize(*in, reread));
            auto second = std::make_shared<oxStreamBin>();
            second->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            TF_FUZZ_CHECK(again.SerializeChunk(*second, pesManagerTourist::E_CHUNK_VERSION));
            TF_FUZZ_CHECK(first == std::string((const char*)second->GetBuffer(), second->GetSize()));
        }
    }
    else if (reader == 28 || reader == 29)
    {
        psManagerTouristInfo info;
        psManagerTouristImmigrationInfo leaving;
        // Both records are made, but only the one chosen is read; the other keeps its initial
        // values and is never compared.
        const bool ok = reader == 28 ? info.Serialize(*stream) : leaving.Serialize(*stream);
        if (ok)
        {
            auto out = std::make_shared<oxStreamBin>();
            out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
            TF_FUZZ_CHECK(reader == 28 ? info.Serialize(*out) : leaving.Serialize(*out));
            const std::string first((const char*)out->GetBuffer(), out->GetSize());
            psManagerTouristInfo infoAgain;
            psManagerTouristImmigrationInfo leavingAgain;
            auto in = tfFuzzReadStream(first.data(), first.size());
            TF_FUZZ_CHECK(reader == 28 ? infoAgain.Serialize(*in) : leavingAgain.Serialize(*in));
            // The && binds before the conditional, so reader 28 compares two fields and reader 29
            // the total alone.
            TF_FUZZ_CHECK(reader == 28 ? infoAgain.m_uNbLeavingTourists == info.m_uNbLeavingTourists &&
                                             infoAgain.m_dTotalIncome == info.m_dTotalIncome
                                       : leavingAgain.m_uTotal == leaving.m_uTotal);
        }
    }
    else if (reader == 30)
    {
        // Without a tourism manager the beach reads its set's and rules' parts into spare ones.
        pesGemBeachManager beach;
        beach.SceneSerialize(*stream, save);
        save.ResolvePointers(true);
        // Reset runs on whatever was read, complete or not, and the company must be null after it.
        beach.Reset(0);
        TF_FUZZ_CHECK(beach.GetTopLevelCompany() == nullptr);
    }
    else if (reader == 31)
    {
        pesGemSkiManager gem;
        gem.Init();
        // The result is ignored, so Reset and Exit also have to cope with a manager that was only
        // partly read.
        gem.SceneSerialize(*stream, save);
        save.ResolvePointers(true);
        gem.Reset(0);
        gem.Exit();
    }
    else if (reader == 32)
    {
        // This reader takes the bytes as text and leaves the stream alone. An input of one byte
        // gives an empty text.
        const std::string text(size > 1 ? (const char*)data + 1 : "", size > 1 ? size - 1 : 0);
        oxXML document;
        // Parse gets a C string, so a zero byte inside would hide the rest from it: of "<a/>", a
        // zero and more text, only "<a/>" would be read. Such inputs are skipped. The child is
        // asked for last, when the document is known to have parsed.
        if (text.find('\0') == std::string::npos && document.Parse(text.c_str()) && document.GetFirstChild())
        {
            // The command is given this object's address, so it is declared first and destroyed
            // last.
            ccmCommandDesc desc(oxFixedString("GEMSKI"), 0);
            pesCommandGemSki command(&desc);
            // The flag is true for reading and false for writing, as below. The result is not
            // checked, so a command from a refused record is still executed and written.
            command.Serialize(document.GetFirstChild(), true);
            // Nothing selected and no domain manager: nothing to act on, still done.
            TF_FUZZ_CHECK(command.Execute());
            oxXML written;
            TF_FUZZ_CHECK(command.Serialize(written.AddChild("Command", "GEMSKI"), false));
        }
    }
    else
    {
        strTrackParams params;
        const bool ok = params.Serialize(*stream, save);
        // The pattern starts where the parameters ended in the stream. After a refused read that
        // position means nothing, so the pattern is not tried.
        if (reader == 5 && ok)
        {
            strTrackPattern pattern;
            pattern.Serialize(*stream, save);
            save.ResolvePointers(true);
        }
    }
    // A refused save is an ordinary outcome and returns 0 as well; findings come from a failed
    // check or a crash, not from this value.
    return 0;
}
