#pragma once
// The display component of a building entity: from the DISPLAY section of its prototype it makes
// the building's display object (the placement model while the lot is EMPTY, the model
// otherwise) and the foundation under it, then follows the building: rebuilt when construction
// starts or stops, cut while it rises, deteriorated, highlighted, hidden outside edit mode when
// the section asks for it, moved, and handed back when the entity goes. Without display-object
// collections (a simulation run without display) it makes nothing.
#include "dbCoBaseDisplay.h"
#include "mpColor.h"

class dbPsDisplay;
class doBuilding;
class doFundation;
class sbCoEntityPosition;
class scnCoConstructionState;
struct mmMatrix44;

class dbCoBuildingDisplay : public dbCoBaseDisplay
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 19, // DBCOBUILDINGDISPLAY
        // Beyond the last construction state: the first comparison always differs.
        E_NO_SHOWN_STATE = 5,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };
    // The height of the box kept over a building's lot.
    static constexpr f32 kLotBoxHeight = 30.f;

    dbCoBuildingDisplay();
    ~dbCoBuildingDisplay() override;

    // EnsureNode, then UpdateFundament.
    void PostLoad(cbSave* save) override;
    // Enabled: the display is made when missing, the foundation placed and shown; disabled: the
    // foundation hidden. The building object is shown or hidden with the flag.
    void OnEnable(bool enable) override;
    // An empty chunk of version 1. An older chunk read asks for the post-load pass; a newer one
    // is refused (the chunk layer reports it) and the load fails.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // Rebuilds first when the building has a placement model and its construction state moved
    // away from the one shown; then the base EnsureNode. Nothing without display objects or
    // without a DISPLAY section of the prototype's own.
    void EnsureNode() override;
    void CreateNode() override;
    // Both display objects back to their collections, then the node is let go.
    void DestroyNode() override;

    // Whole within 0.01 of 1, else cut at that share of the height. Reported (channel "DISPLAY")
    // outside 0..1 and still applied.
    void SetConstructionRatio(f32 ratio);
    // The ratio last handed to SetConstructionRatio (1 before any), kept with or without a
    // building object.
    f32 GetConstructionRatio() const { return m_fConstructionRatio; }
    // False, with nothing changed, without a building object.
    bool SetDeteriorated(bool deteriorated);
    // Stores the request (the colour when one is given) and applies the highlight: on when either
    // request is on, in the placement colour before the layer colour. The placement request is
    // the one the placement tools' highlighting hands over.
    virtual void SetPlacementHighlight(bool on, const mgColor* colour);
    bool IsPlacementHighlighted() const { return m_bPlacementHighlight; }
    const mgColor& GetPlacementHighlight() const { return m_oPlacementHighlight; }
    void SetLayerHighlight(bool on, const mgColor* colour);
    bool IsLayerHighlighted() const { return m_bLayerHighlight; }
    const mgColor& GetLayerHighlight() const { return m_oLayerHighlight; }
    void SetEditVisible(bool visible);
    // The placement tools' refresh: 1 after they moved or turned the building (the display is
    // made when missing and the foundation placed under it again), 0 when they gave it no place
    // (nothing is rebuilt).
    virtual void Refresh(s32 value);
    // The building object moves there, then the foundation follows.
    void SetTransform(const mmMatrix44& matrix);
    // Places the foundation under the building (made on first need from the section's fundament
    // model); nothing without a lot or without a fundament model.
    void UpdateFundament();
    // The height of the building's model (its mesh when it has one) times the node's z scale;
    // 0 without a building object.
    f32 GetHeight() const;

    doBuilding* GetBuilding() const { return m_pBuilding; }
    doFundation* GetFundation() const { return m_pFundation; }
    s32 GetShownConstructionState() const { return m_iShownState; }

    // The simulation's hooks (sbSimLinks): a refresh after a construction state change, and the
    // deteriorated look. Any other component is left alone.
    static void s_LinkRefresh(ceComponent* display);
    static void s_LinkDeteriorated(ceComponent* display, bool deteriorated);

private:
    dbPsDisplay* GetDisplaySection() const;
    scnCoConstructionState* GetConstructionState() const;
    sbCoEntityPosition* GetPosition() const;
    void ApplyHighlight();
    void ShowFoundation(bool visible);

    doBuilding* m_pBuilding = nullptr;
    doFundation* m_pFundation = nullptr;
    mgColor m_oLayerHighlight;
    bool m_bLayerHighlight = false;
    mgColor m_oPlacementHighlight;
    bool m_bPlacementHighlight = false;
    s32 m_iShownState = E_NO_SHOWN_STATE;
    f32 m_fConstructionRatio = 1.f;
};
