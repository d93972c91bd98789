#pragma once
// The recorded history of a gem district: one record per history step, saved
// with the city and published to the scripts. The city's history records the
// same way (scHistoCity).
#include <vector>

#include "mpPropertySet.h"
#include "oxString.h"
#include "oxTypes.h"
#include "scHistoTextWriter.h"

class cbSave;
class oxStreamIO;
class oxXMLElement;
struct lua_State;

struct scHistoRecord
{
    u32 m_uTurn = 0;
    u32 m_uStep = 0;
};

class scHistoGemBase
{
    MP_DECLARE_PROPERTY_SET(scHistoGemBase)

public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    // The table field the history publishes into ("HistoGem").
    explicit scHistoGemBase(const char* luaName = "HistoGem");
    virtual ~scHistoGemBase();

    virtual void Reset();
    virtual void Release();
    virtual void Ignite();
    virtual void Stop();
    // The records: a count, then turn and step of each.
    virtual bool SceneSerialize(oxStreamIO& stream, cbSave& save);
    virtual void WriteAsText(oxString& text, scHistoTextWriter& writer);
    virtual void Clear();
    virtual void NotifyStep(u32 turn, u32 step);
    virtual void RecordStep(u32 turn, u32 step);
    // Sets table[name] = {Count, Turn, Step, Notices} for the table at the index.
    virtual void PublishToLua(lua_State* state, s32 tableIndex);
    // The history's class properties as child elements of the element.
    virtual void WriteProperties(oxXMLElement* element);

    const std::vector<scHistoRecord>& GetRecords() const { return m_vRecords; }
    u32 GetStepNoticeCount() const { return m_uStepNotices; }
    bool IsIgnited() const { return m_bIgnited; }

    // Figures shown as read-only properties: the record count, the last record's turn and step.
    u32 GetRecordCount() const { return (u32)m_vRecords.size(); }
    u32 GetLastTurn() const { return m_vRecords.empty() ? 0u : m_vRecords.back().m_uTurn; }
    u32 GetLastStep() const { return m_vRecords.empty() ? 0u : m_vRecords.back().m_uStep; }

protected:
    void SetNothing(u32) {}

    const char* m_szLuaName;
    std::vector<scHistoRecord> m_vRecords;
    u32 m_uStepNotices = 0;
    bool m_bIgnited = false;
};
