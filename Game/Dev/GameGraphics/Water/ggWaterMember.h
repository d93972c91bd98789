#pragma once
// The water as one of the graphics root's objects: made with the root, initialised at the root's
// Init over its shading state and landscape manager with its "Water/" keys published in the render
// settings, updated every frame, and exited with the root. Each rebuild of the water tells the
// landscape's terrain, whose skirt follows the water's height and sides.
#include <boost/signals2/connection.hpp>

#include "ggManager.h"
#include "ggWater.h"
#include "oxRefCounted.h"

class rsManager;

class ggWaterMember : public ggMember
{
public:
    static ggMemberPtr s_Make();

    ggWaterMember();
    ~ggWaterMember() override;
    void Init(ggManager& root) override;
    void Update(bool, f32) override { m_pWater->Update(); }
    void Exit() override;
    ggWater& GetWater() { return *m_pWater; }
    // The landscape's terrain told of the water's current sides and height (nothing without one).
    void TellLandscape();

private:
    ggWaterPtr m_pWater;
    oxRefPtr<rsManager> m_pSettings; // while the keys are published in its properties
    ggWaterStatePtr m_pPublished;    // the record whose keys are published
    boost::signals2::scoped_connection m_WaterRebuilt;
    boost::signals2::scoped_connection m_MeshRebuilt;
};
