#pragma once
// The far-road level of detail: the map divided into 16 x 16 cells, each knowing every frame
// whether it lies beyond 2000 units of the camera (far: its road sections draw as flat quads)
// or beyond 4000 (very far: of its junctions only the decks draw). The cells' centres follow
// the game scene's size and the level's height; the road sections and junctions keep a pointer
// to their cell. The far quads of a frame are drawn in batches of one dynamic vertex buffer,
// each showing its tile: the rectangle of the LOD road texture where the section's ground-level
// pieces were drawn once from above, shared by the sections of the same far geometry. Owned by
// the transport display manager, which forwards its life cycle.
#include <memory>

#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxVector.h"

class cglTimeDesc;
class dtLodRoadRenderer;
class dtLodTile;
class dtRoadLodQuad;
class sgRenderContext;
struct dtLodTileSource;
class ID3DX11EffectTechnique;
class ID3DX11EffectVariable;
namespace ShaderDx11
{
class Shader;
}
namespace WrapperDx11
{
class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

struct dtLodCell
{
    P3f m_Centre = P3f(0.0f, 0.0f, 0.0f);
    bool m_bVeryFar = false;
    bool m_bFar = false;
};

class dtLodTransportManager : public cmBaseManager, public cmManagerInstance<dtLodTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "dtLodTransportManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";
    static constexpr u32 k_CellsPerSide = 16;
    static constexpr u32 k_CellCount = k_CellsPerSide * k_CellsPerSide;
    static constexpr f32 k_FarDistance = 2000.0f;
    static constexpr u16 k_ChunkVersion = 0;
    // Quads of the vertex buffer; a batch is drawn when three more would not fit (4998 quads).
    static constexpr u32 k_BatchCapacity = 5000;
    static constexpr u32 k_VertexSize = 28;
    // The opacity of the preview quads (pass 1).
    static constexpr f32 k_PreviewAlpha = 0.7f;

    dtLodTransportManager();
    ~dtLodTransportManager() override;

    // Makes the LOD road texture's renderer (without textures).
    bool Init() override;
    bool Exit() override;
    // The cells follow the scene at hand; the device signals and the timer's update (group 100)
    // are connected; the renderer makes its textures and the vertex and index buffers, the
    // vertex layout and the "RoadLod" effect are made.
    bool Ignite(const cmIgniteContext& context) override;
    // The renderer lets its textures go, every tile is destroyed, the buffers and effect too.
    bool Stop() override;
    // 0: the cells follow the new scene.
    bool CanSave(s32 flag) override;
    // An empty chunk of version 0: nothing of the level of detail is saved.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // A scene has loaded (26): the cells follow it.
    void OnNotify(s32 type, s32 param, void* data) override;

    // The centres from the game scene's size (its middle at the origin) and the level's height
    // there, the higher of terrain and water; every flag cleared.
    void RebuildCells();
    // Far and very far from the camera at that position, for every cell.
    void UpdateCells(const P3f& camera);
    // False after a cell update with a camera position that is not a finite number (the cells
    // then keep their distances); true again after the next update with a usable one.
    bool IsCameraUsable() const { return m_bCameraUsable; }
    // The cell holding the position (x and y); outside the map, the nearest border cell.
    dtLodCell* GetCell(const P3f& position);
    const dtLodCell& GetCell(u32 ix, u32 iy) const { return m_aCells[iy * k_CellsPerSide + ix]; }

    // The tile of that far geometry: the one made before for the same sources and size, else a
    // new one, drawn into the LOD road texture at once. Tiles live until Stop.
    dtLodTile* GetOrCreateTile(const oxVector<dtLodTileSource>& sources, const P2f& size);
    const oxVector<dtLodTile*>& GetTiles() const { return m_vpTiles; }

    // A far section of this frame (its quad is read when the pass is drawn); preview ones are
    // drawn in pass 1 as well.
    void AddFarSection(const dtRoadLodQuad* quad, bool preview);
    void ClearFarSections();
    const oxVector<const dtRoadLodQuad*>& GetFarSections() const { return m_vpFarSections; }
    const oxVector<const dtRoadLodQuad*>& GetPreviewFarSections() const { return m_vpPreviewFarSections; }
    // Pass 0 the far sections, pass 1 the preview ones blended; other passes nothing. Quads
    // without LOD data are skipped.
    void Render(sgRenderContext& context, u32 pass);

    // Every tile drawn again in creation order when they were marked so (after a device reset).
    void Update(const cglTimeDesc& time);
    void OnDeviceLost();
    void OnDeviceReset();
    void OnShaderReloaded();
    bool AreTilesDirty() const { return m_bTilesDirty; }
    // The far quads' vertex buffer, layout, effect and technique ("tLodRoad").
    const boost::shared_ptr<WrapperDx11::VertexBuffer>& GetVertexBuffer() const { return m_spVertexBuffer; }
    const boost::shared_ptr<WrapperDx11::IndexBuffer>& GetIndexBuffer() const { return m_spIndexBuffer; }
    WrapperDx11::VertexDeclaration* GetVertexDeclaration() const { return m_rpVertexDeclaration.Get(); }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_spShader; }
    ID3DX11EffectTechnique* GetTechnique() const { return m_hTechnique; }
    dtLodRoadRenderer* GetTextureRenderer() const { return m_pTextureRenderer.get(); }

private:
    void CreateResources();
    void ReleaseResources();
    void DrawBatch();
    // Renders the tile; a renderer without textures leaves every tile to be drawn when it has.
    void RenderTile(dtLodTile& tile);

    u32 m_iBatchCount = 0;
    u32 m_iBatchCapacity = k_BatchCapacity;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_spVertexBuffer;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_spIndexBuffer;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_rpVertexDeclaration;
    boost::shared_ptr<ShaderDx11::Shader> m_spShader;
    bool m_bTilesDirty = false;
    oxVector<const dtRoadLodQuad*> m_vpFarSections;
    oxVector<const dtRoadLodQuad*> m_vpPreviewFarSections;
    std::unique_ptr<dtLodRoadRenderer> m_pTextureRenderer;
    f32 m_fSizeX = 4096.0f;
    f32 m_fSizeY = 4096.0f;
    dtLodCell m_aCells[k_CellCount];
    bool m_bCameraUsable = true;
    // Owned, in creation order.
    oxVector<dtLodTile*> m_vpTiles;
    ID3DX11EffectTechnique* m_hTechnique = nullptr;
    ID3DX11EffectVariable* m_hAlphaValue = nullptr;
    boost::signals2::connection m_ShaderReload;
    boost::signals2::connection m_DeviceLost;
    boost::signals2::connection m_DeviceReset;
    boost::signals2::connection m_Update;
    u8* m_pMapped = nullptr;
};
