#pragma once
// The terraforming display: the small oriented boxes any display code asks for during a frame
// (cursor views, placement previews, route information, the landscape's offset map), gathered in
// one box renderer (effect "VehiclesBoxes", technique "tTerraformMiniboxes", ordering 50) and
// drawn once after the render passes' Alpha pass, then gone. Created by the display manager's
// Ignite. Its life cycle answers true and its saved parts are empty chunks of version 0.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"

class dgBoxRenderer;
struct mgColor;
class mgRenderContext;
struct mmMatrix44;

class dbTerraformDisplayManager : public cmBaseManager, public cmManagerInstance<dbTerraformDisplayManager>
{
public:
    static constexpr const char* s_szInstanceName = "dbTerraformDisplayManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";
    static constexpr const char* k_szEffect = "VehiclesBoxes";
    static constexpr const char* k_szTechnique = "tTerraformMiniboxes";
    static constexpr const char* k_szTechniqueNoZTest = "tTerraformMiniboxesNoZTest";
    static constexpr s32 k_iOrdering = 50;

    dbTerraformDisplayManager();
    ~dbTerraformDisplayManager() override;

    // One box for this frame, each in its colour:
    // a cube of that edge around the position;
    void AddBox(const P3f& position, f32 size, const mgColor& colour);
    // a box of those sizes around the position;
    void AddBox(const P3f& position, const P3f& size, const mgColor& colour);
    // the transform's unit box scaled per axis;
    void AddBox(const mmMatrix44& transform, const P3f& scale, const mgColor& colour);
    // a cube turned about the vertical so that its x axis follows the horizontal direction;
    void AddBox(const P3f& position, const P2f& direction, f32 size, const mgColor& colour);
    // the same with a size per axis.
    void AddBox(const P3f& position, const P2f& direction, const P3f& size, const mgColor& colour);

    // After the Alpha pass: with the culling context's construction switch on, the boxes first
    // over everything ("tTerraformMiniboxesNoZTest"), then depth-tested; then they are emptied.
    virtual void Draw(const mgRenderContext* context);

    dgBoxRenderer* GetRenderer() const { return m_pRenderer; }

private:
    dgBoxRenderer* m_pRenderer = nullptr;
};
