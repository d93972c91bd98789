#pragma once
// The layer display manager: the data layers drawn over the city. Ignited with the building display manager it colours.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include <boost/shared_ptr.hpp>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class dbBuildingDisplayManager;
namespace WrapperDx11
{
class Texture;
}

// The displays of the data layers the render passes draw over the picture, as bits.
enum dlaEShown : u32
{
    dlaEShown_INTENSITY = 0x1,      // a layer's values through its gradient
    dlaEShown_TEXTURE = 0x2,        // a layer's texture through its gradient
    dlaEShown_BUILDING_RADII = 0x4, // the selection of the buildings' radii
};

class dlaLayerDisplayManager : public cmBaseManager, public cmManagerInstance<dlaLayerDisplayManager>
{
public:
    static constexpr const char* s_szInstanceName = "dlaLayerDisplayManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dlaLayerDisplayManager();
    ~dlaLayerDisplayManager() override;

    // The display manager's ignite: the base one, with the building display it colours.
    bool Ignite(const cmIgniteContext& context, dbBuildingDisplayManager* buildings);
    using cmBaseManager::Ignite;
    dbBuildingDisplayManager* GetBuildingDisplay() const { return m_pBuildings; }

    // What is shown now (dlaEShown bits); nothing at start.
    void SetShown(u32 shown) { m_uShown = shown; }
    u32 GetShown() const { return m_uShown; }
    bool HasSomethingToShow() const { return m_uShown != 0; }
    // The gradient the shown layer's values are coloured through (empty for none).
    void SetGradient(const boost::shared_ptr<WrapperDx11::Texture>& gradient) { m_pGradient = gradient; }
    const boost::shared_ptr<WrapperDx11::Texture>& GetGradient() const { return m_pGradient; }

private:
    dbBuildingDisplayManager* m_pBuildings = nullptr;
    u32 m_uShown = 0;
    boost::shared_ptr<WrapperDx11::Texture> m_pGradient;
};
