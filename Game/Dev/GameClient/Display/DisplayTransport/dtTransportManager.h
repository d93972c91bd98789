#pragma once
// The transport display manager: the display of roads, junctions and transport lines. It owns
// the road highlight colours and the table of road mesh models (one per model file, found by
// base name). Its saved parts are empty chunks of version 0 (the base's).
#include <map>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"

class dtHighlight;
class dtPsRoadMeshModel;

class dtTransportManager : public cmBaseManager, public cmManagerInstance<dtTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "dtTransportManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dtTransportManager();
    ~dtTransportManager() override;

    // Creates the highlight colours and their atlas.
    bool Init() override;
    // Loads the highlight strip.
    bool Ignite(const cmIgniteContext& context) override;
    // Deletes the highlight colours and every road mesh model.
    bool Exit() override;

    dtHighlight* GetHighlight() const { return m_pHighlight; }

    // The model of that file, found by its base name or made from it (its name parsed; a name
    // that does not parse gives null).
    dtPsRoadMeshModel* GetOrCreateRoadMeshModel(const oxString& path);
    dtPsRoadMeshModel* FindRoadMeshModel(const oxFixedString& name) const;
    // Loads the model so that its mesh can be drawn and picked.
    void PrepareRoadMeshModel(dtPsRoadMeshModel& model);
    u32 GetRoadMeshModelCount() const { return (u32)m_vModels.size(); }

private:
    void DeleteModels();

    dtHighlight* m_pHighlight = nullptr;
    oxVector<dtPsRoadMeshModel*> m_vModels;
    std::map<oxString, u32> m_ModelIndex;
};
