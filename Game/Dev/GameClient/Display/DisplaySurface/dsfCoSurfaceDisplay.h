#pragma once
// The surface display component (type 43): the ground geometry of one surface entity (a zone,
// a plaza, a pattern fill) built from its surface position component (type 41 or derived): one
// surface object per part of the surface under a surface group node, whose box reaches 20 units
// above the surface's highest point, placed in the game scene. Every refresh builds it again.
// The building-map display (type 51) is the same display with its own type.
#include <memory>

#include "dbCoBaseDisplay.h"
#include "dsNodeUserData.h"

class dbHighlightDesc;
class dsfCarpetGenerator;
class dsfSurfaceObjectList;

class dsfCoSurfaceDisplay : public dbCoBaseDisplay
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 43, // DSFCOSURFACEDISPLAY
    };
    // How far the box reaches above each point of the surface.
    static constexpr f32 s_fBoxHeight = 20.0f;

    dsfCoSurfaceDisplay();
    ~dsfCoSurfaceDisplay() override;

    void OnPreEnable() override {}
    // Refresh.
    void PostLoad(cbSave* save) override;
    // This component owns the owner record of its nodes (owner kind 0); true.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // True: Refresh.
    void OnEnable(bool enable) override;

    // Builds the display again (CreateNode).
    void Refresh();
    // Out of the game scene (when there), the nodes built again from the surface's parts and
    // put back; a surface without points leaves the node out of the scene.
    void CreateNode() override;
    // Out of the game scene, the node let go and the surface objects handed back.
    void DestroyNode() override;

    // The highlight to every surface object and carpet, in index order.
    virtual void SetHighlight(const dbHighlightDesc& highlight);

    const dsfSurfaceObjectList& GetSurfaceObjects() const { return *m_pObjects; }
    const dsfCarpetGenerator& GetCarpets() const { return *m_pCarpets; }
    const dsNodeUserData& GetOwnerRecord() const { return m_OwnerRecord; }
    bool IsInScene() const { return m_bInScene; }

protected:
    // A display of another component type binds its own pool.
    explicit dsfCoSurfaceDisplay(const char* poolName);

private:
    void RemoveFromScene();

    dsNodeUserData m_OwnerRecord;
    std::unique_ptr<dsfSurfaceObjectList> m_pObjects;
    std::unique_ptr<dsfCarpetGenerator> m_pCarpets;
    bool m_bInScene = false;
};

// The building-map display component (type 51): a surface display of its own type.
class dsfCoBuildingMapDisplay : public dsfCoSurfaceDisplay
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 51, // DSFCOBUILDINGMAPDISPLAY
    };
    dsfCoBuildingMapDisplay();
};
