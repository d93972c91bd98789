#pragma once
// The terraforming level display: the border points of the terraforming areas that the
// placement tools' terraforming manager lists (and empties) directly, drawn as small cubes among
// the display manager's simulation overlays while "Render/PlacementTerraformingPreview" is not
// 0; and the switch "Render OffsetMap" of the landscape's offset-map view, whose cubes the level's
// landscape component adds each frame. Owned by the display level manager.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxVector.h"

class cglTimeDesc;
struct cbSettingTable;

class dlvTerraformingManager : public cmBaseManager, public cmManagerInstance<dlvTerraformingManager>
{
public:
    static constexpr const char* s_szInstanceName = "dlvTerraformingManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";
    // Half the edge of a border point's cube, and its colour.
    static constexpr f32 k_fHalfEdge = 0.25f;
    static constexpr u8 k_aBorderColour[4] = {200, 150, 150, 255};

    dlvTerraformingManager();
    ~dlvTerraformingManager() override;

    static cbSettingTable s_GetSettings();
    CM_DECLARE_MANAGER_PROPERTIES(dlvTerraformingManager)

    // The base Ignite, then the preview switch from "Render/PlacementTerraformingPreview" (off
    // when the setting is missing).
    bool Ignite(const cmIgniteContext& context) override;
    // Among the simulation overlays: the border points' cubes while the preview switch is on;
    // while the offset-map switch is on, the cubes the level's landscape component adds, drawn
    // and then emptied.
    virtual void Render(const cglTimeDesc& time);
    // A cube of that edge and colour (red, green, blue, alpha) for the next Render.
    void AddCube(const P3f& centre, f32 edge, const u8 colour[4]);

    struct Cube
    {
        P3f m_Centre;
        f32 m_fEdge = 0.0f;
        u8 m_aColour[4] = {};
    };
    const oxVector<Cube>& GetCubes() const { return m_vCubes; }
    void ClearCubes() { m_vCubes.clear(); }

    oxVector<P3f>& GetBorderPoints() { return m_vBorderPoints; }
    s32 GetPreviewSwitch() const { return m_iPreview; }
    bool IsOffsetMapShown() const { return m_bOffsetMap; }
    void SetOffsetMapShown(bool on) { m_bOffsetMap = on; }

private:
    oxVector<P3f> m_vBorderPoints;
    oxVector<Cube> m_vCubes;
    s32 m_iPreview = 0;
    bool m_bOffsetMap = false;
};
