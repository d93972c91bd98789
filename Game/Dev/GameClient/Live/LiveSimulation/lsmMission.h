#pragma once
// A mission of the city: a staged live object holding a shared reference to its definition and
// the instance text it was queued with. The class keeps the queue of new missions (made and
// deleted by the mission manager); s_Create resolves a definition through the mission database
// and reuses the mission of that definition when there is one, so a definition has at most one
// mission. The mission's own saved data is an empty record: it writes and reads nothing.
#include <vector>

#include <boost/shared_ptr.hpp>

#include "clSimpleton.h"
#include "lsmMissionDefinition.h"
#include "oxString.h"
#include "oxTypes.h"

class cbSave;
class oxStreamIO;

typedef boost::shared_ptr<lsmMissionDefinition> lsmMissionDefinitionPtr;

class lsmMission : public clSimpleton
{
public:
    enum : u32
    {
        E_FLAG_QUEUED = 1u, // the mission is in the queue
    };

    lsmMission();
    ~lsmMission() override;
    lsmMission(const lsmMission&) = delete;
    lsmMission& operator=(const lsmMission&) = delete;

    using clSimpleton::Init;
    // The staged step; then the definition kept.
    bool Init(const lsmMissionDefinitionPtr& definition);

    // The mission of the definition the mission database resolves for the file name: the one of
    // the queue or of the mission manager's lists holding that definition, renamed, or a new one
    // initialised, started and queued. Null without a definition, a database or a queue.
    static lsmMission* s_Create(const char* file, const char* instance);
    // Out of the queue when queued, stepped down from its stage, deleted; null is ignored.
    static void s_Destroy(lsmMission* mission);
    // The queued missions whose definition's filter is not empty and contains the text
    // destroyed; every queued mission for an empty or null text.
    static void s_DestroyAll(const char* filter);
    // Whether a definition's filter selects it for the text: an empty text selects every one,
    // another only a non-empty filter holding it.
    static bool s_IsSelected(const lsmMissionDefinition* definition, const char* filter);

    // The queue, made with room for that many missions; deleting it destroys no mission.
    static void s_CreateQueue(u32 room);
    static void s_DeleteQueue();
    // Null while the mission manager has not made it.
    static std::vector<lsmMission*>* s_GetQueue() { return ms_pCtMissions; }

    // Whether the definition's state list holds the view state.
    bool HasStateType(s32 state) const;
    // Reading: true. Writing: only when the definition's scene is the save's header id.
    bool IsSaveable(oxStreamIO& stream, const cbSave& save) const;
    // The mission's own data: none is written or read; true.
    bool Serialize(oxStreamIO& stream);

    const lsmMissionDefinitionPtr& GetDefinition() const { return m_pDefinition; }
    const oxString& GetName() const { return m_sName; }
    void SetName(const char* name) { m_sName = name ? name : ""; }
    u32 GetFlags() const { return m_uFlags; }
    bool IsQueued() const { return (m_uFlags & E_FLAG_QUEUED) != 0; }
    void SetQueued(bool queued) { m_uFlags = queued ? (m_uFlags | E_FLAG_QUEUED) : (m_uFlags & ~E_FLAG_QUEUED); }

private:
    u32 m_uFlags = 0;
    lsmMissionDefinitionPtr m_pDefinition;
    oxString m_sName;

    static std::vector<lsmMission*>* ms_pCtMissions;
};
