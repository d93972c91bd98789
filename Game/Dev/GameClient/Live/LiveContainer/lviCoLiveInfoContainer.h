#pragma once
// The live info container of an entity (LVICOLIVEINFOCONTAINER, component type 81): three lists of
// pool records, balloons (kind 1), saynete messages (kind 2) and animation messages (kind 3), each
// ordered by its records' key, greatest first. Records are copies of templates with an identifier
// unique within the container; they expire after their duration unless held. The records are not
// saved with the component: it writes an empty chunk of version 1.
#include <vector>

#include "ceComponent.h"

class cePrototypeSection;
class cglTimeDesc;
class lviLiveInfo;
class lviLiveInfoBalloon;

class lviCoLiveInfoContainer : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 81, // LVICOLIVEINFOCONTAINER
    };
    static constexpr const char* s_szTypeName = "LVICOLIVEINFOCONTAINER";
    static constexpr u16 E_CHUNK_VERSION = 1;

    lviCoLiveInfoContainer();
    ~lviCoLiveInfoContainer() override;

    // The prototype's "LIVEINFOCONTAINER" section; true.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Every record taken out, held ones too; true.
    bool OnDestroy() override;
    // The empty chunk; true.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // A pool record of the template's kind takes a copy of the template, the next identifier
    // and no elapsed time, and joins its kind's list; null for a kind outside 1 to 3 or without
    // a pool.
    lviLiveInfo* AddInfo(const lviLiveInfo& templ);
    // A record of this container that is not held leaves its list and goes back to the pool; a
    // held record, or one not listed here, stays.
    void RemoveInfo(lviLiveInfo* record);
    // Every record taken out, the held ones too when force is true.
    void RemoveAll(bool force);
    // The lists emptied without touching their records: for a pool about to free them all.
    void Forget();
    // Records in use gain the first raster step; those past their duration and not held go.
    void Update(const cglTimeDesc& time);
    // A copy of the kind's list (empty for another kind).
    std::vector<lviLiveInfo*> GetInfos(s32 kind) const;
    u32 GetCount(s32 kind) const;

    const cePrototypeSection* GetSection() const { return m_pSection; }
    s32 GetNextId() const { return m_iNextId; }

private:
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
