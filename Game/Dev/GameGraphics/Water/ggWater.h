#pragma once
// The map's water: one horizontal plane at the water record's height, drawn as a 50 x 50 grid
// stretched over the map (and on chosen sides beyond it), with a planar reflection rendered into
// its own target before the main pass, a refraction copy of the picture taken just before the
// water is drawn, and a band of foam along the shore. Its inputs live in the shader settings'
// water record, which the shader parameters publish.
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>
#include <functional>
#include <memory>
#include <vector>

#include "IndexBuffer.h"
#include "Texture.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "ggDepthBiasProjection.h"
#include "ggWaterState.h"
#include "mgCamera.h"
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxVector.h"
#include "sgRenderContext.h"
#include "sgRenderPass.h"
#include "sgTraversal.h"

class ggShaderSettings;
class ggWaterFoam;
class lndManager;
class mgRenderTextureDx;
class sgGraphEngine;
class sgTraversal;
namespace ShaderDx11
{
class Shader;
}

// The water's grid: a named vertex and index buffer pair drawn with the "Water" effect.
struct ggWaterMesh
{
    oxString m_sName;
    WrapperDx11::VertexBufferPtr m_pVertices;
    WrapperDx11::IndexBufferPtr m_pIndices;
    u32 m_uIndexCount = 0;
};

class ggWater : public oxRefCounted
{
public:
    enum : u32
    {
        k_GridSide = 50,
        k_GridIndexCount = (k_GridSide - 1) * (k_GridSide - 1) * 6, // 14406
        k_FloatsPerVertex = 8,                                      // position, normal, uv
        k_ReflectionPassMask = 2048,
        k_ReflectionAttribute = 5, // what the display's passes test for the reflection
        k_TargetFormat = 28,       // R8G8B8A8_UNORM
        k_DepthFormat = 45,        // D24_UNORM_S8_UINT
    };
    typedef boost::signals2::signal<void()> Signal;

    // The "Reflection" pass (mask 2048), a reflection render context, the depth-bias adjuster
    // enabled; no state, no targets.
    ggWater();
    // Releases the targets, leaves the engine's signals and deletes the foam.
    ~ggWater() override;
    ggWater(const ggWater&) = delete;
    ggWater& operator=(const ggWater&) = delete;

    // Takes the settings' water record, its normal texture "Data/Engine/WavesBump.dds", the
    // landscape manager, the mesh and the "Water" effect; connects to the engine's lost, reset
    // and resize signals and makes the targets. False without settings.
    bool Init(ggShaderSettings* settings, lndManager* landscape);
    // Water present and the render flag Water on.
    bool IsEnabled() const;

    // The reflection target (own depth buffer) and the refraction texture of the back buffer's
    // size; marks the foam dirty and remakes the copy textures.
    void CreateTargets();
    // Empties the reflection target, the refraction and the copy textures and the height map.
    void ReleaseTargets();
    // The refraction copy of the custom target's (else the back buffer's) size and format, and
    // the resolve texture of the back buffer's.
    void OnResize();

    // The water's far distance := the camera's far plane; then, while enabled and reflecting,
    // the camera mirrored about z = height + 1, the scene below root (the engine's root when
    // null) culled with the mirrored camera's frustum in the reflection pass into the water's
    // own traversal (sgGraphEngine::CullMirrored), and that traversal drawn into the reflection
    // target (with the override projection while it is on).
    void RenderReflection(mgCamera& camera, sgGraphEngine& scene, const sgNodePtr& root);
    // The nodes the last reflection render drew.
    const sgTraversalList& GetReflectionTraversal() const { return m_ReflectionTraversal; }
    // The parts of the screen (normalised device rectangles x0, y0, x1, y1) where the water seen
    // through the camera can show, each widened by the furthest its waves move a read of the
    // reflection and two of the reflection target's texels: the grid beyond the map, and inside it too unless every height of the drawn
    // landscape lies a metre or more above the water (ground above the water hides the water
    // under it from an eye above the water). False when the whole screen is kept: no water
    // record, no size or reflection target yet, the projection overridden, or the eye at or
    // under the mirror plane.
    // The reflection render draws only the terrain nodes that can reach these parts.
    bool ReflectionReadRegion(const mgCamera& camera, std::vector<P4f>& rects) const;
    // In the main pass: the underwater grid first when the plane extends beyond the map, the
    // refraction copy, then the water grid and the foam, with the depth-biased projection.
    void Render(sgRenderContext& context);
    // When the foam is dirty and the landscape is there: the height map and the foam rebuilt
    // (signal), then the mesh when its flags changed (signal).
    void Update();
    // False, with everything kept, when the landscape gives no underwater height map.
    bool RebuildFoam();
    // The grid of the current extension flags replaces the mesh.
    void RebuildMesh();
    // The grid's vertices (k_FloatsPerVertex floats each) and its 16-bit triangle list.
    static void BuildGrid(u32 flags, std::vector<f32>& vertices, std::vector<u16>& indices);

    // Installs (or, with null, removes) the target the refraction is copied from: a render
    // texture, or the colour target a shot draws its frame into.
    void SetRenderTarget(const boost::shared_ptr<WrapperDx11::Texture>& target);
    const boost::shared_ptr<WrapperDx11::Texture>& GetRenderTarget() const { return m_pCustomTarget; }
    void SetProjectionOverrideEnabled(bool on) { m_uProjectionOverride = on ? 1 : 0; }
    void SetProjectionOverride(const mmMatrix44& projection) { m_ProjectionOverride = projection; }
    bool IsProjectionOverrideEnabled() const { return m_uProjectionOverride != 0; }

    boost::signals2::connection ConnectWaterRebuilt(const std::function<void()>& slot);
    boost::signals2::connection ConnectMeshRebuilt(const std::function<void()>& slot);

    ggDepthBiasProjection& GetDepthBias() { return m_DepthBias; }
    const ggWaterStatePtr& GetState() const { return m_pState; }
    lndManager* GetLandscapeManager() const { return m_pLandscape.Get(); }
    const ggWaterMesh& GetMesh() const { return m_Mesh; }
    ggWaterFoam* GetFoam() const { return m_pFoam.get(); }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    const WrapperDx11::TexturePtr& GetRefractionCopy() const { return m_pRefractionCopy; }
    const WrapperDx11::TexturePtr& GetResolveTexture() const { return m_pResolve; }
    const oxVector<sgRenderPass>& GetPasses() const { return m_vPasses; }
    const sgRenderContext& GetReflectionContext() const { return m_ReflectionContext; }
    // How often the reflection was drawn and the techniques drawn by the last Render, in order.
    u32 GetReflectionRenders() const { return m_uReflectionRenders; }
    const std::vector<oxString>& GetLastTechniques() const { return m_vLastTechniques; }

    // How often the reflection was limited to the region the water reads.
    u32 GetReflectionMasks() const { return m_uReflectionMasks; }

private:
    void DrawMesh(const char* technique);
    // The reflection target's depth set to 0 outside the region's rectangles.
    void DrawReflectionMask(const std::vector<P4f>& region);

    boost::signals2::scoped_connection m_LostDevice;
    boost::signals2::scoped_connection m_ResetDevice;
    boost::signals2::scoped_connection m_WindowResize;
    ggWaterStatePtr m_pState;
    oxRefPtr<lndManager> m_pLandscape;
    oxVector<sgRenderPass> m_vPasses;
    WrapperDx11::TexturePtr m_pRefractionCopy;
    WrapperDx11::TexturePtr m_pResolve;
    ggWaterMesh m_Mesh;
    sgRenderContext m_ReflectionContext;
    sgTraversalList m_ReflectionTraversal;
    std::unique_ptr<ggWaterFoam> m_pFoam;
    mmMatrix44 m_ProjectionOverride = mmMatrix44(true);
    u8 m_uProjectionOverride = 0;
    boost::shared_ptr<WrapperDx11::Texture> m_pCustomTarget;
    ggDepthBiasProjection m_DepthBias;
    Signal m_WaterRebuilt;
    Signal m_MeshRebuilt;
    // Kept beside the members above: the declaration and effect of the grid, and the view
    // camera of the last reflection render (its orthographic switch chooses the bias form).
    WrapperDx11::VertexDeclarationPtr m_pDeclaration;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    mgCamera m_ViewCamera;
    bool m_bHasViewCamera = false;
    u32 m_uReflectionRenders = 0;
    u32 m_uReflectionMasks = 0;
    std::vector<oxString> m_vLastTechniques;
};
typedef oxRefPtr<ggWater> ggWaterPtr;
