#pragma once
// The component manager of the ski lifts and pistes: the city's lists of ski
// line ("PESCOSKILINE") and ski slope ("PESCOSKISLOPE") components, announced
// as they come and go (notifications 37 and 38) and saved with the city scene
// (chunk v1; a v0 chunk holds the lines only). One instance at a time.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"
#include "pesComponentList.h"

class pesCoSkiLine;
class pesCoSkiSlope;

class pesSkiTransportManager : public ceComponentManager, public cmManagerInstance<pesSkiTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "pesSkiTransportManager";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr u16 E_CHUNK_VERSION = 1;

    pesSkiTransportManager();
    ~pesSkiTransportManager() override;

    void OnNotify(s32 type, s32 param, void* data) override;
    bool Ignite(const cmIgniteContext& context) override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 arg) override;
    bool Reset(s32 flag) override;

    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    bool IsSkiLinesChanged() const { return m_bSkiLinesChanged; }
    void ClearSkiLinesChanged() { m_bSkiLinesChanged = false; }
    const oxVector<pesCoSkiLine*>& GetSkiLines() const { return m_vpSkiLines; }
    const oxVector<pesCoSkiSlope*>& GetSkiSlopes() const { return m_vpSkiSlopes; }
    const oxFixedString& GetSkiLineFilter() const { return m_SkiLineFilter; }
    const oxFixedString& GetSkiSlopeFilter() const { return m_SkiSlopeFilter; }

private:
    // Adds (true) or removes the component from the lists it belongs to; true when one matched.
    bool Update(ceComponent* component, bool add);

    oxVector<pesCoSkiLine*> m_vpSkiLines;
    oxVector<pesCoSkiSlope*> m_vpSkiSlopes;
    oxFixedString m_SkiLineFilter;
    oxFixedString m_SkiSlopeFilter;
    bool m_bSkiLinesChanged = false;
    pesSavedComponents m_oSavedLines;
    pesSavedComponents m_oSavedSlopes;
};
