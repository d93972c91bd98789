#pragma once
// Decides, lane by lane, whether the next vehicle a lane spawns is a bus of one of the lines
// that run along it, and which bus prototype. For every lane it keeps one entry per line: how
// many of the line's buses the lane should carry (lane weight x the line's bus weight x 2) and
// how many are there now. A lane asks here first whenever it spawns a vehicle.
#include <memory>
#include <unordered_map>
#include <vector>

#include "lsnActorAttachements.h"
#include "oxTypes.h"

class lsnMetaLane;
class stPathVector;
struct lsnTransportBinding;

// One line's buses on one lane.
struct lsnBusSpawnEntry
{
    u32 m_uCount = 0;                                // the line's buses now on the lane
    const lsnTransportBinding* m_pBinding = nullptr; // the lane's passage of the line, not owned
    f32 m_fExpected = 0.0f;                          // the line's buses the lane should carry
};

// What Spawn gives: the bus (empty when none is due or none could be had) and its line's path.
struct lsnBusSpawn
{
    lsnActorPtr m_pActor;
    std::shared_ptr<stPathVector> m_spPath;
};

class lsnBusSpawnController
{
public:
    static constexpr f32 s_fExpectedFactor = 2.0f;

    // Sets the single instance.
    lsnBusSpawnController();
    // Clears the single instance.
    ~lsnBusSpawnController();
    lsnBusSpawnController(const lsnBusSpawnController&) = delete;
    lsnBusSpawnController& operator=(const lsnBusSpawnController&) = delete;

    // The single instance; null when there is none.
    static lsnBusSpawnController* s_GetInstance() { return ms_pInstance; }

    // The lane's entries rebuilt: one {0, passage, lane weight x route weight x 2} per passage
    // whose path leads to a transport route, in passage order.
    void Register(const lsnMetaLane* lane);
    // The lane's entries removed.
    void Unregister(const lsnMetaLane* lane);
    // The first entry in order whose line is due: its whole part of (expected - count) is above
    // 0, or one unit draw of the live random generator falls below its fraction. Entries whose
    // passage lost its path are removed on the way. The bus comes from the pool or is spawned
    // by the query "/type==" + the passage's "vehicle" (";/size==" + the line's bus type when
    // it has one, then the country filter) and the lane's spawn class; empty when no entry is
    // due, the "vehicle" parameter is empty, there is no factory, or the pool is full.
    lsnBusSpawn Spawn(const lsnMetaLane* lane);
    // A bus of the line of that path leaves the lane: its entry's count goes down, not below 0.
    void OnBusLeft(const lsnMetaLane* lane, const stPathVector* path);
    // A bus of the line of that path enters the lane: its entry's count goes up.
    void OnBusEntered(const lsnMetaLane* lane, const stPathVector* path);

    // The lane's entries; null when it has none.
    const std::vector<lsnBusSpawnEntry>* GetEntries(const lsnMetaLane* lane) const;

    // The query the entry's bus is asked for; empty without a "vehicle" parameter.
    static std::string s_BuildQuery(const lsnBusSpawnEntry& entry);

private:
    lsnBusSpawnEntry* FindEntry(const lsnMetaLane* lane, const stPathVector* path);

    static inline lsnBusSpawnController* ms_pInstance = nullptr;
    std::unordered_map<const lsnMetaLane*, std::vector<lsnBusSpawnEntry>> m_Lanes;
};
