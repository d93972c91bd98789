#pragma once
// A ski line (a lift or a piste) of the ski gem: a component of its own pool,
// selected by its managers by pool name. It splits its transport line into ski
// sections, takes their levels from the "Array_MountainSlope" layer and the
// terrain, finds the line's direction of descent and length, counts passages
// and distinct tourists, keeps named counters, its open and maintenance states,
// raises "SkiTrackUnplugged" at a loose end and saves itself (chunk v7).
#include <map>

#include "ceComponent.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "pesESkiLevel.h"
#include "pesSkiSection.h"

struct lua_State;
class cbSerializeTag;
class pesCoGemTourist;
class pesNewManagerTourist;
class pesPsSkiLine;
class stCoTransportLine;

class pesCoSkiLine : public ceComponent
{
public:
    static constexpr const char* s_szPoolName = "PESCOSKILINE";
    static constexpr const char* s_szSlopeLayer = "Array_MountainSlope";
    static constexpr const char* s_szUnpluggedAlert = "SkiTrackUnplugged";
    static constexpr u16 E_CHUNK_VERSION = 7;
    // The script layer's entity-information request.
    static constexpr s32 E_MESSAGE_SCRIPT_TABLE = 13;
    // Sections no longer than this get no sample (and slope 0).
    static constexpr f32 s_fShortSection = 0.1f;

    pesCoSkiLine();
    ~pesCoSkiLine() override;

    // Keeps the prototype's "SKILINE" section (or the pool's default one).
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // Message 13: a "SkiLine" sub-table with "SlopeLevel" and the line's table.
    void OnMessage(s32 channel, const cmeMessage& message) override;
    // Enabled: levels computed, plugs checked.
    void OnEnable(bool enable) override;
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // Loaded tourist references of another class are dropped.
    void PostLoad(cbSave* save) override;

    // Sections, levels, direction and length from the transport line, the terrain
    // and the slope layer; nothing changes without line, terrain or layer.
    void ComputeLevels();
    void Refresh() { ComputeLevels(); }
    // The length; computed first while it is 0.
    f32 GetLength();
    // False when an end of the transport line is loose; the alert marks it.
    bool CheckPlugs();

    void IncUseFrequency() { ++m_uUseFrequency; }
    void DecUseFrequency()
    {
        if (m_uUseFrequency > 0)
            --m_uUseFrequency;
    }
    void AddTourist(pesCoGemTourist* tourist);
    void RemoveTourist(pesCoGemTourist* tourist);
    void ResetFrequencies();
    u32 GetUseFrequency() const { return m_uUseFrequency; }
    u32 GetUniqueFrequency() const { return m_uUniqueFrequency; }
    const oxVector<pesCoGemTourist*>& GetTourists() const { return m_vpTourists; }
    // The distinct entities whose paths run on the tracks of the line's
    // transport line; 0 without one.
    u32 GetTouristCount() const;

    // Counters are created at 0 and wrap as 32-bit words.
    s32 IncCounter(const oxFixedString& name, s32 value);
    s32 DecCounter(const oxFixedString& name, s32 value);
    s32 GetCounter(const oxFixedString& name);
    const std::map<oxFixedString, s32>& GetCounters() const { return m_Counters; }

    // A change is told to the tourism manager, when set.
    void SetOpen(bool open);
    bool IsOpen() const { return m_bOpen; }
    // Kept within [0, 100]; NaN keeps the value.
    void SetMaintenanceState(f32 state);
    f32 GetMaintenanceState() const { return m_fMaintenanceState; }

    // The line's table for the domain script; nothing without transport line.
    // The entity and the line are named by the line's 32-bit handle.
    bool GetLuaInfo(lua_State* L, s32 table);
    // The script's table read back: balloons of each section's tourists, the
    // maintenance state. The sections follow the transport line's count first.
    void UpdateFromLua(lua_State* L, s32 table, u32 hour);

    void SetTourismManager(pesNewManagerTourist* manager) { m_pTourismManager = manager; }
    pesNewManagerTourist* GetTourismManager() const { return m_pTourismManager; }

    pesESkiLevel GetSkiLevel() const { return m_eSkiLevel; }
    pesESkiLevel GetRevertSkiLevel() const { return m_eRevertSkiLevel; }
    // The level in the direction the line is skied.
    pesESkiLevel GetDirectionLevel() const { return m_bIsRevert ? m_eRevertSkiLevel : m_eSkiLevel; }
    bool IsRevert() const { return m_bIsRevert; }
    // The levels and direction as ComputeLevels would set them (a line whose terrain is elsewhere).
    void SetLevels(pesESkiLevel level, pesESkiLevel revertLevel, bool isRevert)
    {
        m_eSkiLevel = level;
        m_eRevertSkiLevel = revertLevel;
        m_bIsRevert = isRevert;
    }
    f32 GetStoredLength() const { return m_fLength; }
    oxVector<pesSkiSection>& GetSkiSections() { return m_vSections; }
    const oxVector<pesSkiSection>& GetSkiSections() const { return m_vSections; }
    pesPsSkiLine* GetPrototypeSection() const { return m_pSection; }
    // The entity's transport line, or null.
    stCoTransportLine* GetTransportLine() const;

private:
    bool SerializeTourists(oxStreamIO& stream, cbSave* save, cbSerializeTag& tag);
    bool SerializeCounters(oxStreamIO& stream, cbSerializeTag& tag);

    pesPsSkiLine* m_pSection = nullptr;
    oxVector<pesSkiSection> m_vSections;
    pesESkiLevel m_eSkiLevel = pesESkiLevel_Green;
    pesESkiLevel m_eRevertSkiLevel = pesESkiLevel_Green;
    bool m_bIsRevert = false;
    f32 m_fLength = 0.0f;
    u32 m_uUseFrequency = 0;
    oxVector<pesCoGemTourist*> m_vpTourists;
    u32 m_uUniqueFrequency = 0;
    pesNewManagerTourist* m_pTourismManager = nullptr;
    f32 m_fMaintenanceState = 100.0f;
    bool m_bOpen = true;
    std::map<oxFixedString, s32> m_Counters;
    // Loaded tourist references until PostLoad checks their class.
    oxVector<ceComponent*> m_vpLoadedTourists;
};
