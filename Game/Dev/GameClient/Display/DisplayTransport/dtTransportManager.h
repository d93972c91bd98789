#pragma once
// The transport display manager: the display of roads, junctions and transport lines. It owns
// the road highlight colours and the table of road mesh models (one per model file, found by
// base name). Its saved parts are empty chunks of version 0 (the base's).
// Each frame the render passes hand it the road and junction nodes the drawn traversal set
// aside, then call its numbered draw steps: 0, 1 and 2 in the opaque pass, 4 in the shadow-map
// pass, 5 in the reflection pass, and 1 and 2 again over the darkened metro view.
#include <map>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "sgNode.h"

struct cbSettingTable;
class dtHighlight;
class dtPsRoadMeshModel;
class sgRenderContext;

class dtTransportManager : public cmBaseManager, public cmManagerInstance<dtTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "dtTransportManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dtTransportManager();
    ~dtTransportManager() override;

    // Creates the highlight colours and their atlas.
    bool Init() override;
    // The settings this manager reads.
    static cbSettingTable s_GetSettings();

    // Reads its settings and loads the highlight strip.
    bool Ignite(const cmIgniteContext& context) override;
    // Deletes the highlight colours and every road mesh model.
    bool Exit() override;

    dtHighlight* GetHighlight() const { return m_pHighlight; }
    // How far the pieces of preview lines are raised ("Render/RoadPreviewHeight").
    f32 GetRoadPreviewHeight() const { return m_fRoadPreviewHeight; }

    // The model of that file, found by its base name or made from it (its name parsed; a name
    // that does not parse gives null).
    dtPsRoadMeshModel* GetOrCreateRoadMeshModel(const oxString& path);
    dtPsRoadMeshModel* FindRoadMeshModel(const oxFixedString& name) const;
    // Loads the model so that its mesh can be drawn and picked.
    void PrepareRoadMeshModel(dtPsRoadMeshModel& model);
    u32 GetRoadMeshModelCount() const { return (u32)m_vModels.size(); }

    // A road or junction node of the frame joins the frame's list.
    virtual void PrepareRoad(const sgNodePtr& node);
    // One numbered draw step; the base manager keeps the frame's roads and draws none itself.
    virtual void Draw(u32 step, sgRenderContext& context);
    // Releases the frame's roads.
    virtual void EndFrame();
    const oxVector<sgNodePtr>& GetFrameRoads() const { return m_vFrameRoads; }

    // The road renderer's factor for draw step 1 (steps 0 and 2 use 1.0); 0.8 at start.
    static f32 s_GetRoadFactor() { return s_fRoadFactor; }
    static void s_SetRoadFactor(f32 factor) { s_fRoadFactor = factor; }
    static constexpr f32 k_fDefaultRoadFactor = 0.8f;

private:
    void DeleteModels();

    dtHighlight* m_pHighlight = nullptr;
    f32 m_fRoadPreviewHeight = 0.0f;
    oxVector<dtPsRoadMeshModel*> m_vModels;
    std::map<oxString, u32> m_ModelIndex;
    static f32 s_fRoadFactor;
    oxVector<sgNodePtr> m_vFrameRoads;
};
