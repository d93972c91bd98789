#pragma once
// The live information shown on one entity: records borrowed from the live
// information pool, one list per kind ordered by priority (highest first),
// numbered by the container from 0 and removed once shown for their duration.
#include <climits>

#include "ceComponent.h"
#include "oxVector.h"
#include "pesLiveInfo.h"

class cePrototypeSection;
namespace LuaPlus
{
class LuaObject;
}

class pesCoLiveInfoContainer : public ceComponent
{
public:
    static constexpr const char* s_szPoolName = "PESCOLIVEINFOCONTAINER";
    static constexpr const char* s_szSectionName = "LIVEINFOCONTAINER";
    // Message type whose data is the LuaPlus::LuaObject of a script table to fill.
    static constexpr s32 E_MESSAGE_SCRIPT_TABLE = 13;
    static constexpr u16 E_CHUNK_VERSION = 0;

    pesCoLiveInfoContainer();
    ~pesCoLiveInfoContainer() override;

    // The prototype's "LIVEINFOCONTAINER" section, else that type's default one, else null.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Every record goes back to the pool.
    bool OnDestroy() override;
    // Type 13: the sub-table "LiveInfoContainer" is made and filled.
    void OnMessage(s32 code, const cmeMessage& message) override;
    // An empty chunk of version 0.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // Writes nothing; true.
    virtual bool FillScriptTable(LuaPlus::LuaObject& table);

    // A pool record of the template's kind takes the template, the next id and no
    // elapsed time, and joins its kind's list; a kind outside 1 to 3 does nothing.
    pesLiveInfo* Add(const pesLiveInfo& templ);
    // Out of its kind's list and back to the pool; a record not listed here stays as it is.
    void Remove(pesLiveInfo* record);
    // Records in use gain the time step; those shown for their duration are removed.
    void Age(f32 timeStep);
    // The lists (pointers), the section and the next id.
    void CopyFrom(const pesCoLiveInfoContainer& other);

    const oxVector<pesLiveInfo*>& GetRecords(s32 kind) const;
    const cePrototypeSection* GetSection() const { return m_pSection; }
    u32 GetNextId() const { return m_uNextId; }

private:
    pesLiveInfoLists m_Lists;
    const cePrototypeSection* m_pSection = nullptr;
    u32 m_uNextId = 0;
};

// Walks the records in use of one kind of a container.
class pesCoLiveInfoContainerIterator
{
public:
    static constexpr s32 E_END = INT_MAX;

    // Before the first record.
    pesCoLiveInfoContainerIterator(const pesCoLiveInfoContainer& container, s32 kind)
        : m_rContainer(container)
        , m_iKind(kind)
    {}
    // To the next record in use; false, at the end position, when none is left.
    bool Next();
    bool IsEnd() const { return m_iPosition == E_END; }
    s32 GetPosition() const { return m_iPosition; }
    // The record at the position; null before the first and at the end.
    pesLiveInfo* Get() const;

private:
    const pesCoLiveInfoContainer& m_rContainer;
    s32 m_iKind;
    s32 m_iPosition = -1;
};
