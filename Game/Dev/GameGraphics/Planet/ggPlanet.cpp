/*
 * Draws the planet as one unit sphere, repeated with a different effect technique for each layer.
 * InitResources builds the sphere and loads the effect; until it has succeeded and a manager is
 * set, the drawing methods have little or nothing to do. Render picks the work from the context's
 * pass mask: a pending save and the main pass, or the overlay and atmosphere. For the main pass
 * the manager is first flattened into a plain state, which becomes an ordered list of steps that
 * are then drawn in turn. The cube made during a save is kept in m_pCube, which the quick mode
 * binds.
 */
#include "ggPlanet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <filesystem>
#include <string>

#include <boost/make_shared.hpp>

#include "CubeTexture.h"
#include "DeviceContext.h"
#include "Effect.h"
#include "EffectFactory.h"
#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "ggPlanetContinent.h"
#include "ggPlanetManager.h"
#include "ggPlanetTransportLineManager.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mmMatrix44.h"
#include "mgViewport.h"
#include "tfDirectXTex.h"
#include "mshMesh.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgMesh.h"
#include "sgRenderContext.h"

namespace
{
constexpr u32 kPlanetTriangleList = 4;
// Render compares the mask with these for equality, so a context whose mask combines both, 3,
// draws neither pass.
constexpr u32 kPlanetMainPass = 1;
constexpr u32 kPlanetAfterScenePass = 2;
constexpr f32 kPlanetPi = 3.14159265f;
// Half the gap left at the sphere's seam, in radians.
constexpr f32 kPlanetSeam = 1e-4f;

// Per cube face (Direct3D order +x, -x, +y, -y, +z, -z), the 3 by 3 matrix that takes a point of
// the sphere to (right, up, outward) of the face seen from the centre: its columns are the axes.
constexpr f32 kPlanetCubeFactors[6][9] = {
    {0, 0, 1, 0, 1, 0, -1, 0, 0},  // +x: right -z, up +y
    {0, 0, -1, 0, 1, 0, 1, 0, 0},  // -x: right +z, up +y
    {1, 0, 0, 0, 0, 1, 0, -1, 0},  // +y: right +x, up -z
    {1, 0, 0, 0, 0, -1, 0, 1, 0},  // -y: right +x, up +z
    {1, 0, 0, 0, 1, 0, 0, 0, 1},   // +z: right +x, up +y
    {-1, 0, 0, 0, 1, 0, 0, 0, -1}, // -z: right -x, up +y
};

// The manager's save of the planet maps, drawn by this node.
class ggPlanetSaveBaker : public ggPlanetMapBaker
{
public:
    // Holds a plain reference: the baker must not outlive the planet. Render makes it on the stack
    // for the length of one SaveMaps call.
    explicit ggPlanetSaveBaker(ggPlanet& planet) : m_Planet(planet) {}
    void DrawUnwrapped() override { m_Planet.RenderUnwrapped(); }
    void SaveCubeMap(const oxString& path) override
    {
        if (!m_Planet.RenderCubeMap(path))
            OX_ERROR("GAMEGRAPHICS", "ggPlanet: the planet cube map \"%s\" could not be saved", path.c_str());
    }
    // The manager saved the map itself: nothing is left to finish.
    void FinishSave(const oxString&) override {}

private:
    ggPlanet& m_Planet;
};

// Walks the tree depth first, parent before children, and looks below meshes too. A null node adds
// nothing.
void CollectPlanetMeshes(const sgNodePtr& node, oxVector<sgNodePtr>& out)
{
    if (!node)
        return;
    if (node->IsClassCompatible(sgEObjectClassID_MESH))
        out.push_back(node);
    for (u32 i = 0; i < node->GetNbChild(); ++i)
        CollectPlanetMeshes(node->GetChild(i), out);
}

WrapperDx11::TexturePtr PlanetTextureIfPresent(mgEngineDx& engine, const char* path)
{
    // The error_code overload keeps exists from throwing; a path that cannot be queried counts as
    // absent and yields an empty pointer.
    std::error_code ec;
    if (!engine.GetTextureCtrl() || !std::filesystem::exists(path, ec))
        return WrapperDx11::TexturePtr();
    return engine.GetTextureCtrl()->LoadTexture(oxString(path), 0);
}
} // namespace

// The unit sphere the planet is drawn on: the cull keeps the node while the sphere is in view.
ggPlanet::ggPlanet() { SetBoundingSphere(P3f(0.0f, 0.0f, 0.0f), 1.0f); }

ggPlanet::~ggPlanet() = default;

// Null is accepted: the drawing methods test the pointer before they use it.
void ggPlanet::SetPlanet(ggPlanetManager* planet) { m_pPlanet = planet; }

// Keeps the first mesh found under the model and tells whether it has a shader. The previous mesh
// is replaced even when the result is false. DrawSphere does not use this mesh; it draws the
// sphere built by InitResources.
bool ggPlanet::SetModel(const sgNodePtr& model)
{
    oxVector<sgNodePtr> vpNodes;
    CollectPlanetMeshes(model, vpNodes);
    OX_ASSERT_TEXT(vpNodes.size() == 1, "DISPLAY", "vpNodes.size() == 1", "There should be one mesh...");
    m_pModelMesh = vpNodes.empty() ? sgNodePtr() : vpNodes[0];
    if (!m_pModelMesh)
        return false;
    // The cast holds because CollectPlanetMeshes only gathers nodes compatible with the mesh
    // class.
    const mshMeshPtr& mesh = static_cast<const sgMesh&>(*m_pModelMesh).GetMesh();
    const size_t shaders = mesh ? mesh->GetShaders().size() : 0;
    OX_ASSERT_TEXT(shaders == 1, "DISPLAY", "rvShaders.size() == 1", "There should be one shader...");
    return shaders > 0;
}

// The three textures are optional and do not affect the result; the effect and both buffers decide
// it.
bool ggPlanet::InitResources()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return false;
    m_pNoise = PlanetTextureIfPresent(*engine, kNoisePath);
    m_pBeach = PlanetTextureIfPresent(*engine, kBeachPath);
    m_pClouds = PlanetTextureIfPresent(*engine, kCloudsPath);
    WrapperDx11::EffectFactory* factory = engine->GetEffectFactory();
    m_pEffect = factory ? factory->Create(oxString(kEffectPath), ShaderDx11::shdFXMacroPtr())
                        : boost::shared_ptr<WrapperDx11::Effect>();
    oxVector<P3f> points;
    points.reserve((kRings + 1) * (kSegments + 1));
    for (u32 ring = 0; ring <= kRings; ++ring)
    {
        // Ring 0 lies at latitude -pi/2, the pole z = -1, and ring kRings at +pi/2, the pole z =
        // +1.
        const f32 lat = kPlanetPi * ((f32)ring / (f32)kRings - 0.5f);
        for (u32 seg = 0; seg <= kSegments; ++seg)
        {
            // The seam lies at +y, the left edge of the unwrapped map; its two columns of vertices
            // stand a hair apart on either side of it, so that no triangle of the flattened sphere
            // spans the whole map.
            const f32 lon =
                kPlanetPi * 0.5f + kPlanetSeam + (2.0f * kPlanetPi - 2.0f * kPlanetSeam) * (f32)seg / (f32)kSegments;
            // On the equator, segment 0 lands at x about -0.0001 and the last segment at x about
            // +0.0001, both with y about 1: the two sides of the seam.
            points.push_back(P3f(std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)));
        }
    }
    oxVector<u16> indices;
    for (u32 ring = 0; ring < kRings; ++ring)
        for (u32 seg = 0; seg < kSegments; ++seg)
        {
            // Each ring has kSegments + 1 vertices, so b is the vertex of the next ring at the
            // same longitude. With 4 segments, ring 1 and segment 2 give a = 7 and b = 12, hence
            // triangles 7, 12, 8 and 8, 12, 13. The indices are 16 bits wide, so the grid must
            // stay within 65536 vertices.
            const u16 a = (u16)(ring * (kSegments + 1) + seg), b = (u16)(a + kSegments + 1);
            const u16 quad[6] = {a, b, (u16)(a + 1), (u16)(a + 1), b, (u16)(b + 1)};
            indices.insert(indices.end(), quad, quad + 6);
        }
    // A vertex is its position alone; on a unit sphere that is also the outward normal.
    m_pDeclaration = OX_NEW(22) WrapperDx11::VertexDeclaration();
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION, 0);
    m_pVertices = WrapperDx11::VertexBuffer::s_Create((u32)points.size(), (u32)sizeof(P3f), "PlanetSphere",
                                                      points.data(), false, false);
    m_pIndices = WrapperDx11::IndexBuffer::s_Create((u32)indices.size(), indices.data(), false, false, false);
    return m_pEffect && m_pVertices && m_pIndices;
}

// Draws with whatever technique, parameters and render target are current, so callers set these
// first. Without a device, effect or buffers it returns silently.
void ggPlanet::DrawSphere()
{
    DeviceContext* device = mgDevCtx();
    if (!device || !m_pEffect || !m_pVertices || !m_pIndices)
        return;
    device->SetVertexBuffer(0, *m_pVertices, 0);
    device->SetIndexBuffer(*m_pIndices, 0);
    const u32 passes = m_pEffect->Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        m_pEffect->BeginPass(pass, m_pDeclaration.Get());
        device->SetPrimitiveTopology(kPlanetTriangleList);
        device->DrawIndexed(m_pIndices->GetCount(), 0, 0);
    }
    m_pEffect->SetCurrentPass(-1);
}

// The effect must exist: it is dereferenced without a test, and the callers check it beforehand.
void ggPlanet::BindContinent(const ggPlanetContinent& continent, bool regionId)
{
    WrapperDx11::Effect& effect = *m_pEffect;
    if (continent.GetTexture())
        effect.SetTexture("ContinentTex", continent.GetTexture());
    effect.SetMatrix("ContinentProj", continent.GetProjection().m);
    effect.SetFloat("fScale", continent.GetScale());
    effect.SetVector("ProjPos", continent.GetDirection());
    // For example, draw order 255 gives 1.0 and 254 gives about 0.996. The fill layers are not
    // bound in this case.
    if (regionId)
    {
        // The region map's value of the continent: its draw order, which the save numbers from 255 down.
        effect.SetFloat("fRegionID", (f32)continent.GetDrawOrder() / 255.0f);
        return;
    }
    // Character 7 is the digit replaced in the loop: layer 2 gives "FillTex2". A single digit
    // covers at most ten layers.
    char name[] = "FillTex0";
    for (u32 i = 0; i < ggPlanetContinent::kLayerCount; ++i)
    {
        const ggPlanetContinent::Layer& layer = continent.GetLayer(i);
        if (!layer.m_pTexture)
            continue;
        name[7] = (char)('0' + i);
        effect.SetTexture(name, layer.m_pTexture);
        effect.SetVector("Noise", layer.m_Parameters);
    }
}

// Returns how many steps were drawn; a step is left out when its technique cannot be set or its
// continent faces away.
u32 ggPlanet::RenderMainPass(const P3f& cameraPosition, const P2f& cameraDirection)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!m_pPlanet || !m_pEffect || !engine)
        return 0;
    WrapperDx11::Effect& effect = *m_pEffect;
    effect.SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
    // Each call moves the sun one step, so its speed follows the number of main passes drawn, not
    // elapsed time.
    effect.SetVector("SunPos", StepSun(P2f(cameraPosition.x, cameraPosition.y), cameraDirection, 1.0f));
    if (m_pBeach)
        effect.SetTexture("BeachTex", m_pBeach);
    if (m_pNoise)
        effect.SetTexture("NoiseTex", m_pNoise);
    State state;
    s_ReadState(*m_pPlanet, m_iDisplayMode, state);
    if (state.m_bQuick && state.m_iDisplayMode == 0)
        BindQuickTextures(*engine);
    else if (m_pCube)
    {
        // The effect lets go of the cube's view before the cube goes.
        effect.SetTexture("CubeTex", WrapperDx11::TexturePtr());
        m_pCube.reset();
    }
    oxVector<Step> plan;
    s_PlanMainPass(state, plan);
    u32 drawn = 0;
    for (const Step& step : plan)
    {
        if (effect.SetTechnique(step.m_pTechnique) != S_OK)
            continue;
        if (step.m_iContinent >= 0)
        {
            // The index needs no range test: the plan was just built from this manager's own
            // continents.
            const ggPlanetContinent& continent = *m_pPlanet->GetContinent((u32)step.m_iContinent);
            // The planet is centred on the origin, so the sign tells which half the continent's
            // centre is on. Direction (1, 0, 0) seen from (-2, 0, 0) gives -2 and is skipped.
            if (continent.GetDirection().Dot(cameraPosition) <= 0.0f)
                continue;
            BindContinent(continent);
        }
        DrawSphere();
        ++drawn;
    }
    return drawn;
}

// Called only from RenderMainPass, which has already checked the planet and the effect.
void ggPlanet::BindQuickTextures(mgEngineDx& engine)
{
    // The planet's map is read once; its name is then spent.
    const oxString name = m_pPlanet->GetPlanetTexturePath();
    if (!name.IsEmpty())
    {
        // If the named file is absent, this empties the map held before.
        m_pUnwrap = PlanetTextureIfPresent(engine, name.c_str());
        m_pPlanet->ClearPlanetTexturePath();
    }
    // Either may be empty, which leaves its parameter unbound.
    m_pEffect->SetTexture("UnwrapTex", m_pUnwrap);
    m_pEffect->SetTexture("CubeTex", m_pCube);
}

void ggPlanet::Render(sgRenderContext& context)
{
    sgGraphic::Render(context);
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return;
    const P3f& eye = engine->GetCameraPosition();
    const P3f& view = engine->GetViewDirection();
    if (context.GetPassMask() == kPlanetMainPass)
    {
        // The save runs before the main pass because both use the same effect: RenderMainPass then
        // sets its own matrix and sun. A cube baked here is bound by that same pass in quick mode
        // with display mode 0, and released by it otherwise.
        if (m_pPlanet && m_pPlanet->IsSavePending())
        {
            ggPlanetSaveBaker baker(*this);
            m_pPlanet->SaveMaps(baker);
        }
        RenderMainPass(eye, P2f(view.x, view.y));
    }
    else if (context.GetPassMask() == kPlanetAfterScenePass)
        RenderAfterScene(eye);
}

// Draws the continents onto the six faces of a new cube, keeps the cube, then writes it to a DDS
// file. False can therefore also mean that the cube was kept but the file was not written.
bool ggPlanet::RenderCubeMap(const oxString& file, u32 size)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* device = mgDevCtx();
    if (!m_pPlanet || !m_pEffect || !engine || !device || size == 0)
        return false;
    const boost::shared_ptr<WrapperDx11::CubeTexture> rendered = boost::make_shared<WrapperDx11::CubeTexture>();
    WrapperDx11::CubeTexture& cube = *rendered;
    if (!cube.Create(size, 1, DXGI_FORMAT_R8G8B8A8_UNORM, WrapperDx11::TextureUsage_RENDERTARGET))
        return false;
    // Both pushes are undone below in reverse order. A missing face view breaks out of the loop
    // instead of returning, so that the pops still run.
    device->PushRenderTarget();
    device->PushViewport(nullptr);
    bool faces = true;
    const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (u32 face = 0; face < 6 && faces; ++face)
    {
        ID3D11RenderTargetView* view = cube.GetFaceRenderTargetView(face);
        if (!view)
        {
            faces = false;
            break;
        }
        device->SetRenderTarget(view, nullptr);
        device->SetViewport(mgViewport(0.0f, 0.0f, (f32)size, (f32)size, 0.0f, 1.0f));
        device->ClearRenderTarget(view, clear);
        device->ApplyRenderStates();
        // A 3 by 3 matrix of an effect is set as the top left of a 4 by 4 one, row by row.
        f32 factor[16] = {};
        // Row 1, column 2 goes from entry 5 of the table to entry 6 of the 4 by 4 matrix. On the
        // +x face the point (1, 0, 0) selects the first row, (0, 0, 1): straight outward.
        for (u32 row = 0; row < 3; ++row)
            for (u32 column = 0; column < 3; ++column)
                factor[row * 4 + column] = kPlanetCubeFactors[face][row * 3 + column];
        factor[15] = 1.0f;
        m_pEffect->SetMatrix("CubeFactor", factor);
        for (u32 i = 0; i < m_pPlanet->GetContinentCount(); ++i)
        {
            if (m_pEffect->SetTechnique("tUnwrapCubeDiff") != S_OK)
                break;
            BindContinent(*m_pPlanet->GetContinent(i));
            DrawSphere();
        }
    }
    device->PopViewport();
    device->PopRenderTarget();
    if (!faces)
        return false;
    // The quick mode draws the continents from this cube until the textured planet is drawn again.
    m_pCube = rendered;
    DirectX::ScratchImage image;
    // CaptureTexture copies the cube from the GPU into system memory, where it can be saved.
    if (FAILED(DirectX::CaptureTexture(engine->GetDX11Device(), device->GetDX11DeviceContext(), cube.GetResource(),
                                       image)))
        return false;
    // A folder that cannot be created does not throw; the save below then fails and gives false. A
    // bare file name has no parent folder, so nothing is created.
    std::error_code made;
    const std::filesystem::path folder = std::filesystem::path(file.c_str()).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, made);
    const std::wstring path(file.c_str(), file.c_str() + file.GetLength());
    return SUCCEEDED(DirectX::SaveToDDSFile(image.GetImages(), image.GetImageCount(), image.GetMetadata(),
                                            DirectX::DDS_FLAGS_NONE, path.c_str()));
}

// Draws into the target already bound and, unlike RenderCubeMap, sets none itself. The count
// includes the clearing draw: three continents give 4.
u32 ggPlanet::RenderUnwrapped()
{
    if (!m_pPlanet || !m_pEffect || m_pEffect->SetTechnique("tClear") != S_OK)
        return 0;
    DrawSphere();
    u32 drawn = 1;
    // A full save maps the continents' colours; otherwise the map holds each one's region value.
    const bool colours = !m_pPlanet->GetSaveName().IsEmpty();
    for (u32 i = 0; i < m_pPlanet->GetContinentCount(); ++i)
    {
        if (m_pEffect->SetTechnique(colours ? "tUnwrapDiff" : "tUnwrap") != S_OK)
            break;
        BindContinent(*m_pPlanet->GetContinent(i), !colours);
        DrawSphere();
        ++drawn;
    }
    return drawn;
}

// The transport lines are drawn even when there is no cloud texture; only the atmosphere depends
// on it.
void ggPlanet::RenderAfterScene(const P3f& cameraPosition)
{
    if (!m_pPlanet || !m_pEffect)
        return;
    WrapperDx11::Effect& effect = *m_pEffect;
    if ((m_iDisplayMode == 0 || m_iDisplayMode == 3) && m_pPlanet->GetResourcesMap())
        effect.SetTexture("OverlayTex", m_pPlanet->GetResourcesMap());
    m_pPlanet->GetTransportLines().Render();
    if (!m_pClouds || effect.SetTechnique("tAtmosphere") != S_OK)
        return;
    effect.SetTexture("CloudsTex", m_pClouds);
    effect.SetFloat("fTime", m_pPlanet->GetTotalTime());
    const f32 distance = std::sqrt(cameraPosition.Dot(cameraPosition));
    effect.SetFloat("EyeDistance", s_EyeDistance(distance));
    DrawSphere();
}

// Compares the names by content, since equal string literals need not share an address.
bool ggPlanet::Step::operator==(const Step& o) const
{
    return m_iContinent == o.m_iContinent && std::strcmp(m_pTechnique, o.m_pTechnique) == 0;
}

// Works from the state alone, without a device. The order of the steps is the order of drawing,
// with highlights last. Two continents with beaches, display mode 1, selected 0 and hovered 1 give
// tSea, tBeach 0 and 1, tContinent 0 and 1, tContinentSelected 0, tContinentHovered 1.
void ggPlanet::s_PlanMainPass(const State& state, oxVector<Step>& out)
{
    out.clear();
    const s32 count = (s32)state.m_vGroups.size();
    // Rejects negative indices as well as those past the last continent, so such a selection or
    // hover simply adds no step.
    const auto valid = [count](s32 i) { return i >= 0 && i < count; };
    out.push_back(Step{"tSea", -1});
    // Quick drawing applies to display mode 0 alone; RenderMainPass uses the same condition to
    // bind its textures, so the two must change together.
    if (state.m_bQuick && state.m_iDisplayMode == 0)
        out.push_back(Step{"tQuick", -1});
    else
    {
        if (state.m_bBeaches)
            for (s32 i = 0; i < count; ++i)
                out.push_back(Step{"tBeach", i});
        for (s32 i = 0; i < count; ++i)
            out.push_back(Step{"tContinent", i});
    }
    if (state.m_iDisplayMode == 1 && valid(state.m_iSelected))
        out.push_back(Step{"tContinentSelected", state.m_iSelected});
    if (state.m_iDisplayMode == 2 && valid(state.m_iSelected))
    {
        const u32 group = state.m_vGroups[(size_t)state.m_iSelected];
        // Group 0 means no group. With groups 1, 0, 1, selecting continent 0 highlights 0 and 2,
        // while selecting continent 1 highlights nothing.
        if (group != 0)
            for (s32 i = 0; i < count; ++i)
                if (state.m_vGroups[(size_t)i] == group)
                    out.push_back(Step{"tContinentGroupSelected", i});
    }
    if ((state.m_iDisplayMode == 1 || state.m_iDisplayMode == 2) && valid(state.m_iHovered))
        out.push_back(Step{"tContinentHovered", state.m_iHovered});
}

// Continents in groups A, none, B, A get the numbers 1, 0, 2, 1. The numbers hold for this one
// reading only.
void ggPlanet::s_ReadState(const ggPlanetManager& planet, s32 displayMode, State& out)
{
    out = State();
    // Groups are numbered by first appearance, from 1.
    oxVector<const ggPlanetContinentGroup*> seen;
    for (u32 i = 0; i < planet.GetContinentCount(); ++i)
    {
        const ggPlanetContinentGroup* group = planet.GetContinent(i)->GetGroup();
        u32 id = 0;
        if (group)
        {
            auto it = std::find(seen.begin(), seen.end(), group);
            if (it == seen.end())
            {
                seen.push_back(group);
                // push_back may move the storage and invalidate the iterator, so it is taken again
                // from the end.
                it = seen.end() - 1;
            }
            id = (u32)(it - seen.begin()) + 1;
        }
        out.m_vGroups.push_back(id);
    }
    out.m_iSelected = planet.GetSelected();
    out.m_iHovered = planet.GetPicked();
    out.m_iDisplayMode = displayMode;
    out.m_bQuick = ggPlanetManager::s_IsQuickRender();
    out.m_bBeaches = planet.GetDrawBeaches();
}

f32 ggPlanet::s_EyeDistance(f32 distance) { return std::min(1.0f, (std::clamp(distance, 1.2f, 1.5f) - 1.2f) / 0.3f); }

P2f ggPlanet::s_SunTarget(const P2f& cameraPosition, const P2f& cameraDirection)
{
    P2f v = cameraDirection;
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y);
    // A zero direction, as when looking straight along z, is left at zero; the target is then the
    // camera position itself.
    if (length > 0.0f)
        v = P2f(v.x / length, v.y / length);
    // The direction turned a quarter turn counterclockwise: (0, 1) gives (-1, 0).
    const P2f side(-v.y, v.x);
    return P2f(cameraPosition.x + kSunSide * side.x + kSunBack * v.x,
               cameraPosition.y + kSunSide * side.y + kSunBack * v.y);
}

P3f ggPlanet::StepSun(const P2f& cameraPosition, const P2f& cameraDirection, f32 blend)
{
    const P2f target = s_SunTarget(cameraPosition, cameraDirection);
    // The first call starts on the target, so the sun does not drift in from its initial value.
    if (!m_bSunPlaced)
    {
        m_Sun = target;
        m_bSunPlaced = true;
    }
    // Covers at most a tenth of the gap per call; a blend above 1 does not speed it up.
    const f32 t = 0.1f * std::min(1.0f, blend);
    P2f moved(m_Sun.x + (target.x - m_Sun.x) * t, m_Sun.y + (target.y - m_Sun.y) * t);
    const f32 movedLength = std::sqrt(moved.x * moved.x + moved.y * moved.y);
    const f32 targetLength = std::sqrt(target.x * target.x + target.y * target.y);
    // Rescaling to the target's radius makes the sun swing around the planet instead of cutting
    // across it. From (1, 0) towards (0, 1), a full step gives (0.9, 0.1), rescaled to about
    // (0.994, 0.110). A zero length is left alone to avoid dividing by it.
    if (movedLength > 0.0f)
        moved = P2f(moved.x / movedLength * targetLength, moved.y / movedLength * targetLength);
    m_Sun = moved;
    return P3f(m_Sun.x, m_Sun.y, kSunHeight);
}
