#pragma once
// The recorded history of a gem district: one record per history step, and one
// gem record per gem manager of the city (its company's money and its tourists),
// saved with the city and published to the scripts. The city's history keeps the
// step records the same way (scHistoCity).
#include <vector>

#include "mpPropertySet.h"
#include "oxString.h"
#include "oxTypes.h"
#include "scHistoGemTourism.h"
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
        // 1: the gem records after the step records. 0: the step records.
        E_CHUNK_VERSION = 1,
    };
    // The least bytes of one gem record's chunk.
    static constexpr u32 E_GEM_RECORD_BYTES = 4;

    // The table field the history publishes into ("HistoGem").
    explicit scHistoGemBase(const char* luaName = "HistoGem");
    virtual ~scHistoGemBase();

    virtual void Reset();
    virtual void Release();
    virtual void Ignite();
    virtual void Stop();
    // Chunk of version 1: the step records (a count, then turn and step of each),
    // then the gem records (a count, then each record's chunk, with the save); written
    // as version 0 while there is no gem record. False when a record fails; the
    // records after it are not read or written.
    virtual bool SceneSerialize(oxStreamIO& stream, cbSave& save);
    // A line of the step records into the text, then the active gem's records into
    // the writer under "Gem:".
    virtual void WriteAsText(oxString& text, scHistoTextWriter& writer);
    virtual void Clear();
    virtual void NotifyStep(u32 turn, u32 step);
    virtual void RecordStep(u32 turn, u32 step);
    // The gem records: a new record for each gem manager without one, then the
    // update of the active gem's records; a record whose update fails, or whose gem
    // manager the city no longer lists, is removed.
    virtual bool Update(u32 turn, u32 step);
    // The step records (PublishStepRecords), then the table "Gem" (replacing the
    // one there) with the active gem's records.
    virtual void PublishToLua(lua_State* state, s32 tableIndex);
    // The history's class properties as child elements of the element.
    virtual void WriteProperties(oxXMLElement* element);

    const std::vector<scHistoRecord>& GetRecords() const { return m_vRecords; }
    std::vector<scHistoGemTourism>& GetGemRecords() { return m_vGemRecords; }
    // The active gem's records under "<prefix>Gem:".
    void Dump(const char* prefix, scHistoTextWriter& writer) const;
    u32 GetStepNoticeCount() const { return m_uStepNotices; }
    bool IsIgnited() const { return m_bIgnited; }

    // Figures shown as read-only properties: the record count, the last record's turn and step.
    u32 GetRecordCount() const { return (u32)m_vRecords.size(); }
    u32 GetLastTurn() const { return m_vRecords.empty() ? 0u : m_vRecords.back().m_uTurn; }
    u32 GetLastStep() const { return m_vRecords.empty() ? 0u : m_vRecords.back().m_uStep; }

protected:
    void SetNothing(u32) {}
    // Sets table[name] = {Count, Turn, Step, Notices} for the table at the index.
    void PublishStepRecords(lua_State* state, s32 tableIndex);
    // The chunk written at that version (0: the step records only).
    bool SerializeChunk(oxStreamIO& stream, cbSave& save, u16 version);

    const char* m_szLuaName;
    std::vector<scHistoRecord> m_vRecords;
    std::vector<scHistoGemTourism> m_vGemRecords;
    u32 m_uStepNotices = 0;
    bool m_bIgnited = false;
};
