#pragma once
// The surface display manager: the list of the surface display components (type 43, and the
// building maps of type 51 beside them), the settings they read (carpets and their texture
// scale), their refresh when a layout rebuilds, the notification of their entities' moves, the
// list's save with the city, and the outlines of surfaces drawn each frame as a debug aid: its
// displays' surfaces and the extra surfaces of the road placement tool.
#include <functional>
#include <memory>

#include "cbSettingDecl.h"
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mpColor.h"
#include "mmPnt.h"
#include "oxVector.h"

class dispContext;
class dsfCoSurfaceDisplay;
class ssfSurface;
class ssfSurfaceOperation;
struct sbMoveContext;

class dsfSurfaceManager : public ceComponentManager, public cmManagerInstance<dsfSurfaceManager>
{
public:
    static constexpr const char* s_szInstanceName = "dsfSurfaceManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    enum : s32
    {
        // A layouts component rebuilt its layout: its entity's surface display refreshes.
        E_NOTIFY_LAYOUT_REBUILT = 8,
        // Broadcast (flags 255, param 0, the entity as data) when an entity with a surface
        // display moved.
        E_NOTIFY_ENTITY_MOVED = 25,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };
    // One outline line: from, to, with the colours at both ends.
    typedef std::function<void(const P3f&, const P3f&, const mgColor&, const mgColor&)> LineFn;

    dsfSurfaceManager();
    ~dsfSurfaceManager() override;

    static cbSettingTable s_GetSettings();

    void OnNotify(s32 type, s32 param, void* data) override;
    // The four settings (each created with its default when missing), then the base.
    bool Init() override;
    bool Exit() override;
    // Found by name both as a manager and as the manager of the surface display pools.
    bool Register() override;
    bool Unregister() override;
    // The base, then the move handler on the grid manager (when there is one).
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Version 0: for the header value 0, the count and the references of the list.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Flag 0: the list is emptied.
    bool Reset(s32 sceneType) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // The frame's surface overlays among the simulation overlays: the outlines through the
    // engine's 3-D lines.
    virtual void RenderOverlays(dispContext& view);
    // With the outlines switched on: the outline of every display's surface, in list order,
    // then of every extra surface, then of every registered operation.
    void DrawOutlines(const LineFn& line);
    // The outline of one surface: vertex i to vertex i + 1 and the last back to the first; a
    // surface operation's from green to red (and, with the triangles on, its sub-surfaces' from
    // cyan to magenta), any other surface's blue.
    void OutlineSurface(ssfSurface& surface, const LineFn& line) const;

    P3f* GetCarpetMappingAxes() { return &m_vCarpetMappingAxes; }
    bool* IsCarpetGenerated() { return &m_bGenerateCarpet; }
    bool IsOutlineDrawn() const { return m_bDrawOutline; }
    void SetOutlineDrawn(bool draw) { m_bDrawOutline = draw; }
    bool AreTrianglesDrawn() const { return m_bDrawTriangles; }
    void SetTrianglesDrawn(bool draw) { m_bDrawTriangles = draw; }
    // Added when not listed yet; removed when listed.
    void AddExtraSurface(ssfSurface* surface);
    void RemoveExtraSurface(ssfSurface* surface);
    const oxVector<ssfSurface*>& GetExtraSurfaces() const { return m_vpExtraSurfaces; }
    const oxVector<dsfCoSurfaceDisplay*>& GetSurfaceDisplays() const { return m_vpSurfaceDisplays; }
    // The surface operations the displays' carpets were made from: appended when not listed yet,
    // removed when listed; their outlines are drawn after the extra surfaces'.
    void RegisterOperation(ssfSurfaceOperation* operation);
    void UnregisterOperation(ssfSurfaceOperation* operation);
    const oxVector<ssfSurfaceOperation*>& GetRegisteredOperations() const { return m_vpOperations; }

    // The grid manager's move handler.
    void OnEntityMoved(ceEntity* entity, const sbMoveContext& move);

    CM_DECLARE_MANAGER_PROPERTIES(dsfSurfaceManager)

private:
    struct MoveConnection;
    bool SerializeList(oxStreamIO& stream, cbSave& save);

    P3f m_vCarpetMappingAxes{0.8f, 0.8f, -1.0f};
    bool m_bDrawOutline = true;
    bool m_bGenerateCarpet = false;
    bool m_bDrawTriangles = false;
    oxVector<dsfCoSurfaceDisplay*> m_vpSurfaceDisplays;
    oxVector<ssfSurface*> m_vpExtraSurfaces;
    oxVector<ssfSurfaceOperation*> m_vpOperations;
    std::unique_ptr<MoveConnection> m_pMoveConnection;
};
