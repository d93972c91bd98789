/*
 * Compares the buses each line should have on a lane with the buses counted there, and produces
 * one when a line falls short. Register builds a lane's entries from its transport bindings, and
 * Spawn picks among them. Spawn does not raise the count itself: OnBusEntered and OnBusLeft do
 * that, and without them a line would stay due. Entries hold plain pointers to the lane's
 * bindings, so they must be rebuilt or removed before those bindings go.
 */
#include "lsnBusSpawnController.h"

#include <cmath>

#include "lmdLiveRandom.h"
#include "lsnFactory.h"
#include "lsnMetaLane.h"
#include "oxLog.h"
#include "oxString.h"
#include "stCoTransportRoute.h"

namespace
{
const char* const kBusSpawnModule = "LIVE";
}

lsnBusSpawnController::lsnBusSpawnController() { ms_pInstance = this; }

lsnBusSpawnController::~lsnBusSpawnController()
{
    // The test keeps an older controller from clearing the pointer to a newer one.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

void lsnBusSpawnController::Register(const lsnMetaLane* lane)
{
    if (!lane)
        return;
    // Dropping the old entries first means a lane left without routes keeps none. Counts start
    // again from 0.
    Unregister(lane);
    std::vector<lsnBusSpawnEntry> entries;
    for (const std::shared_ptr<lsnTransportBinding>& binding : lane->GetTransportBindings())
    {
        const stCoTransportRoute* route = binding ? binding->GetRoute() : nullptr;
        if (!route)
            continue;
        lsnBusSpawnEntry entry;
        entry.m_pBinding = binding.get();
        // A lane weight of 0.5 and a bus weight of 1.5 give 0.5 x 1.5 x 2 = 1.5 buses.
        entry.m_fExpected = lane->GetLaneWeight() * route->GetBusWeight() * s_fExpectedFactor;
        entries.push_back(entry);
    }
    if (!entries.empty())
        m_Lanes[lane] = std::move(entries);
}

void lsnBusSpawnController::Unregister(const lsnMetaLane* lane) { m_Lanes.erase(lane); }

const std::vector<lsnBusSpawnEntry>* lsnBusSpawnController::GetEntries(const lsnMetaLane* lane) const
{
    const auto found = m_Lanes.find(lane);
    // The pointer holds until the lane is registered again or unregistered; Spawn may also shorten
    // the vector behind it.
    return found != m_Lanes.end() ? &found->second : nullptr;
}

std::string lsnBusSpawnController::s_BuildQuery(const lsnBusSpawnEntry& entry)
{
    const lsnTransportBinding* binding = entry.m_pBinding;
    // A null binding gives an empty name, so the return below also protects the later uses of the
    // binding.
    const std::string vehicle = binding ? binding->GetParameter("vehicle") : std::string();
    if (vehicle.empty())
        return std::string();
    oxString query("/type==");
    query += vehicle.c_str();
    const bool hasPath = binding->HasPath();
    OX_ASSERT_TEXT(hasPath, kBusSpawnModule, "pPath", "NULL Pointer");
    if (const stCoTransportRoute* route = hasPath ? binding->GetRoute() : nullptr)
        if (!route->GetBusType().IsEmpty())
        {
            query += ";/size==";
            query += route->GetBusType().c_str();
        }
    lsnFactory::AddCountryFilter(query);
    return std::string(query.c_str());
}

lsnBusSpawn lsnBusSpawnController::Spawn(const lsnMetaLane* lane)
{
    lsnBusSpawn out;
    const auto found = m_Lanes.find(lane);
    if (found == m_Lanes.end())
        return out;
    std::vector<lsnBusSpawnEntry>& entries = found->second;
    const lsnBusSpawnEntry* chosen = nullptr;
    for (size_t i = 0; i < entries.size();)
    {
        const lsnBusSpawnEntry& entry = entries[i];
        if (!entry.m_pBinding || !entry.m_pBinding->HasPath())
        {
            // Nothing is chosen yet at this point, since a choice ends the loop, so erasing cannot
            // leave chosen dangling.
            entries.erase(entries.begin() + (std::ptrdiff_t)i);
            continue;
        }
        f32 whole = 0.0f;
        // With 1.5 expected and no bus, the whole part is 1 and the line is due at once. With one
        // bus, 0.5 remains and the draw decides; with two, both parts are zero or negative and
        // nothing is due.
        const f32 rest = std::modf(entry.m_fExpected - (f32)entry.m_uCount, &whole);
        if (whole > 0.0f)
        {
            chosen = &entry;
            break;
        }
        lmdLiveRandom* random = lmdLiveRandom::s_GetInstance();
        // Without a generator the draw is 1, which no fraction reaches, so only whole missing
        // buses count.
        const f32 draw = random ? random->GetGenerator().GetUnitFloat() : 1.0f;
        if (rest > draw)
        {
            chosen = &entry;
            break;
        }
        ++i;
    }
    if (!chosen)
        return out;
    // The path is set before the bus is sought, so a result may carry a path and no actor.
    out.m_spPath = chosen->m_pBinding->m_spPath;
    const std::string query = s_BuildQuery(*chosen);
    if (query.empty() || !lsnFactory::s_HasInstance())
        return out;
    out.m_pActor = lsnFactory::s_GetInstance()->AcquireOrSpawnByName(query.c_str(), lane->GetSpawnClass());
    return out;
}

lsnBusSpawnEntry* lsnBusSpawnController::FindEntry(const lsnMetaLane* lane, const stPathVector* path)
{
    const auto found = m_Lanes.find(lane);
    if (found == m_Lanes.end() || !path)
        return nullptr;
    for (lsnBusSpawnEntry& entry : found->second)
        if (entry.m_pBinding && entry.m_pBinding->m_spPath.get() == path)
            return &entry;
    return nullptr;
}

void lsnBusSpawnController::OnBusLeft(const lsnMetaLane* lane, const stPathVector* path)
{
    // The count is unsigned: lowering it at 0 would wrap to 4294967295.
    if (lsnBusSpawnEntry* entry = FindEntry(lane, path); entry && entry->m_uCount > 0)
        --entry->m_uCount;
}

void lsnBusSpawnController::OnBusEntered(const lsnMetaLane* lane, const stPathVector* path)
{
    if (lsnBusSpawnEntry* entry = FindEntry(lane, path))
        ++entry->m_uCount;
}
