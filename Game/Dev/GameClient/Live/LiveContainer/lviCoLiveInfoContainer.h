#pragma once
// The live info container of an entity (LVICOLIVEINFOCONTAINER, component type 81): three lists of
// pool records, balloons (kind 1), saynete messages (kind 2) and animation messages (kind 3), each
// ordered by its records' key, greatest first. Records are copies of templates with an identifier
// unique within the container; they expire after their duration unless held. The records are not
// saved with the component: it writes an empty chunk of version 1.
#include <climits>
#include <vector>

#include "ceComponent.h"
#include "mpPropertySet.h"

class cePrototypeSection;
class cglTimeDesc;
class lviLiveInfo;
class lviLiveInfoBalloon;
class mpIterator;
class mpProperty;
namespace LuaPlus
{
class LuaObject;
}

class lviCoLiveInfoContainer : public ceComponent
{
    MP_DECLARE_PROPERTY_SET(lviCoLiveInfoContainer)

public:
    enum : s32
    {
        E_COMPONENT_TYPE = 81, // LVICOLIVEINFOCONTAINER
    };
    static constexpr const char* s_szTypeName = "LVICOLIVEINFOCONTAINER";
    static constexpr u16 E_CHUNK_VERSION = 1;
    // The message whose data is the LuaPlus::LuaObject of a script table to fill.
    static constexpr s32 E_MESSAGE_SCRIPT_TABLE = 13;
    static constexpr const char* s_szScriptTable = "LiveInfoContainer";

    lviCoLiveInfoContainer();
    // Over the class property set, which holds no property of its own.
    mpIterator& GetIterator(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    ~lviCoLiveInfoContainer() override;

    // Message 13: the script table gets the sub-table "LiveInfoContainer", filled by
    // FillScriptTable.
    void OnMessage(s32 code, const cmeMessage& message) override;
    // The prototype's "LIVEINFOCONTAINER" section; true.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Every record taken out, held ones too; true.
    bool OnDestroy() override;
    // The empty chunk; true.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // Writes nothing; true.
    virtual bool FillScriptTable(LuaPlus::LuaObject& table);

    // A pool record of the template's kind takes a copy of the template, the next identifier
    // and no elapsed time, and joins its kind's list; null for a kind outside 1 to 3 or without
    // a pool (then reported: "NULL pointer!").
    lviLiveInfo* AddInfo(const lviLiveInfo& templ);
    // A record of this container that is not held leaves its list and goes back to the pool; a
    // held record, or one not listed here, stays.
    void RemoveInfo(lviLiveInfo* record);
    // Every record taken out, the held ones too when force is true: those lose their held flag
    // first, so that the pool hands them out again.
    void RemoveAll(bool force);
    // The lists emptied without touching their records: for a pool about to free them all.
    void Forget();
    // Records in use gain the game step; those past their duration and not held go.
    void Update(const cglTimeDesc& time);
    // A copy of the kind's list (empty for another kind).
    std::vector<lviLiveInfo*> GetInfos(s32 kind) const;
    u32 GetCount(s32 kind) const;

    const cePrototypeSection* GetSection() const { return m_pSection; }
    s32 GetNextId() const { return m_iNextId; }

private:
    friend class lviCoLiveInfoContainerIterator;

    std::vector<lviLiveInfo*>* ListOf(s32 kind);
    const std::vector<lviLiveInfo*>* ListOf(s32 kind) const;
    // Takes the record out of its list and releases it, unless it is held and force is false.
    void TakeOut(lviLiveInfo* record, bool force);

    std::vector<lviLiveInfo*> m_vInfos1;
    std::vector<lviLiveInfo*> m_vInfos2;
    std::vector<lviLiveInfo*> m_vInfos3;
    const cePrototypeSection* m_pSection = nullptr;
    s32 m_iNextId = 0;
};

// Walks the records in use (kind not 0, identifier not -1) of one list of a container.
class lviCoLiveInfoContainerIterator
{
public:
    static constexpr s32 E_END = INT_MAX;

    // Before the first record.
    lviCoLiveInfoContainerIterator(const lviCoLiveInfoContainer& container, s32 kind)
        : m_rContainer(container)
        , m_iKind(kind)
    {}
    // To the next record in use; false, at the end position, when none is left.
    bool Next();
    bool IsEnd() const { return m_iPosition == E_END; }
    // -1 before the first record, E_END once exhausted.
    s32 GetPosition() const { return m_iPosition; }
    // The record at the position; null before the first and at the end.
    lviLiveInfo* Get() const;

private:
    const lviCoLiveInfoContainer& m_rContainer;
    s32 m_iKind;
    s32 m_iPosition = -1;
};
