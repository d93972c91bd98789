/*
 * Gathers the road pieces that share one model and draws them as instances. SetModel ties the
 * buffer to a model and to an instancing data object it does not own; Initialise, run there or at
 * the first Render, rebuilds the shader for instancing and picks the instancer. The Add methods
 * collect pointers for the frame, Render chooses technique and pass by model type, and each draw
 * goes through SetUp, the Feed methods and Finish, which write records and flush them in batches.
 * Rendering leaves the lists filled so several passes can use them, and ClearInstances must empty
 * them between frames.
 */
#include "dtRoadBuffer.h"

#include <strings.h>

#include <algorithm>
#include <string>
#include <utility>

#include "Effect.h"
#include "EffectFactory.h"
#include "Geometry.h"
#include "Shader.h"
#include "dgInstancingCtrl.h"
#include "dtRoadInstancer.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "ggRenderFlags.h"
#include "mpColor.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mmMatrix44.h"
#include "oxLog.h"
#include "oxMem.h"
#include "tfEffects11.h"

namespace
{
constexpr const char* k_RoadBufferModule = "DisplayTransport";
// How many pieces ahead of the one written a buffer asks for a piece's record.
constexpr size_t k_RoadBufferAhead = 8;

// Without a flag set the option counts as on, so roads are drawn by default.
bool RoadBufferOption(ggERenderFlag flag)
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    return !flags || flags->Get(flag);
}

// Effects 11 answers an unknown name with an invalid object, not null, so validity is checked here
// and callers need only test for null. RoadBufferVariable does the same.
ID3DX11EffectTechnique* RoadBufferTechnique(ID3DX11Effect* fx, const char* name)
{
    ID3DX11EffectTechnique* technique = fx ? fx->GetTechniqueByName(name) : nullptr;
    return technique && technique->IsValid() ? technique : nullptr;
}

ID3DX11EffectVariable* RoadBufferVariable(ID3DX11Effect* fx, const char* name)
{
    ID3DX11EffectVariable* variable = fx ? fx->GetVariableByName(name) : nullptr;
    return variable && variable->IsValid() ? variable : nullptr;
}
} // namespace

// Compares the bare file name without regard to case: "shaders/road.fx" matches "Road".
bool dtIsEffectNamed(const oxString& fileName, const char* name)
{
    std::string text(fileName.c_str());
    const size_t slash = text.find_last_of("/\\");
    if (slash != std::string::npos)
        text = text.substr(slash + 1);
    // The folder is already cut off, so a dot in a folder name cannot be taken for the extension.
    // Only the last dot counts: "Road.v2.fx" becomes "Road.v2".
    const size_t dot = text.find_last_of('.');
    if (dot != std::string::npos)
        text = text.substr(0, dot);
    return strcasecmp(text.c_str(), name) == 0;
}

ShaderDx11::ShaderPtr dtMakeInstancingShader(const ShaderDx11::Shader& shader, bool hardware)
{
    // The custom deleter pairs OX_NEW with OX_DELETE; the default one would call plain delete.
    ShaderDx11::ShaderPtr instanced(OX_NEW(25) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    const ShaderDx11::shdFXMacroPtr macros =
        dgInstancingCtrl::s_MakeInstancingMacros(hardware ? dgEInstancingPolicy_HARDWARE : dgEInstancingPolicy_SHADER);
    // A shader made from a material is rebuilt from that material; one without is rebuilt from its
    // shader name. The shader passed in is left as it was.
    if (shader.GetMaterial())
        instanced->Init(shader.GetMaterial(), macros, oxString(), false, true);
    else
        instanced->CreateWithMacros(shader.GetMaterialShaderName(), macros, oxString(), false);
    return instanced;
}

dtRoadBuffer::~dtRoadBuffer() { Reset(); }

// True does not mean ready to draw: for a model not loaded yet, or a null one, the work is put off
// and the result is still true. False means that Initialise was run and failed.
bool dtRoadBuffer::SetModel(dtPsRoadMeshModel* model, dtInstancingData* data, bool hardware, bool trackSectionBoundBox)
{
    Reset();
    m_pModel = model;
    m_bInitialised = false;
    m_bUsable = false;
    m_bTrackSectionBoundBox = trackSectionBoundBox;
    m_bHardware = hardware;
    m_pInstancingData = data;
    if (model && model->IsLoaded())
        return Initialise();
    return true;
}

bool dtRoadBuffer::Initialise()
{
    if (!m_pModel)
        return false;
    // Records the attempt, while m_bUsable records its success. It is set before the early
    // returns, so a failed attempt counts as made and Render finds the buffer unusable.
    m_bInitialised = true;
    m_bUsable = false;
    m_pModel->Load();
    const ShaderDx11::ShaderPtr shader = m_pModel->GetShader();
    const boost::shared_ptr<ShaderDx11::Geometry>& geometry = m_pModel->GetDrawGeometry();
    if (!shader || !geometry)
        return false;
    const WrapperDx11::Effect* effect = shader->PeekEffect();
    const oxString effectName = effect ? effect->GetFileName() : oxString();
    // The technique and variable names looked up later belong to this one effect, so a model with
    // another effect is refused.
    if (!effect || !dtIsEffectNamed(effectName, k_EffectName))
    {
        OX_ERROR(k_RoadBufferModule, "[dtRoadBuffer] : Can't create a shader #Road from %s", effectName.c_str());
        return false;
    }
    // The same material again, now with the instancing defines of the mode drawn with.
    m_pModel->SetShader(dtMakeInstancingShader(*shader, m_bHardware));
    // At least 1, so the divisions below cannot divide by zero. A geometry of 4000 vertices
    // holding 40 copies gives 100 vertices per instance.
    const u32 copies = std::max(1u, m_pModel->GetInstancesPerBatch());
    m_uVerticesPerInstance = geometry->GetVertexCount() / copies;
    m_uIndicesPerInstance = geometry->GetIndexCount() / copies;
    m_ShaderReload.disconnect();
    // Connected to the effect of the shader just set, not of the one it replaced, so this has to
    // follow SetShader.
    if (WrapperDx11::Effect* reloaded = const_cast<WrapperDx11::Effect*>(m_pModel->GetShader()->PeekEffect()))
        m_ShaderReload = reloaded->ConnectOnReload([this] { OnShaderReloaded(); });
    OnShaderReloaded();
    // A geometry too large for 40 copies in 16-bit indices is drawn one copy per instance.
    const bool replicated =
        geometry->GetVertexDeclaration() &&
        geometry->GetVertexDeclaration()->FindElement(WrapperDx11::VertexUsage_BLENDINDICES, 0) != nullptr;
    // Blend indices mark a geometry that already holds its copies, so its count is divided back to
    // one copy. 16-bit indices reach 65536 vertices, which leaves 40 copies 1638 vertices each at
    // most.
    const u32 copyVertices =
        replicated ? geometry->GetVertexCount() / dtShaderInstancing::k_Copies : geometry->GetVertexCount();
    const bool hardware = m_bHardware || !dtShaderInstancing::s_Fits(copyVertices);
    // Type 0 is hardware instancing, type 1 shader instancing. An instancer of the right type,
    // left by an earlier Unload, is used again; one of the other type is deleted and replaced.
    if (!m_pInstancer || m_pInstancer->IsType(hardware ? 0 : 1) == false)
    {
        if (m_pInstancer)
            OX_DELETE(m_pInstancer);
        m_pInstancer = hardware ? static_cast<dtRoadInstancer*>(OX_NEW(0) dtHWInstancing())
                                : static_cast<dtRoadInstancer*>(OX_NEW(0) dtShaderInstancing());
    }
    m_bUsable = m_pInstancer->Initialise(geometry, m_pInstancingData);
    return m_bUsable;
}

// A piece goes into one of the two lists, never both. Only the pointer is kept, so the piece must
// live until ClearInstances.
void dtRoadBuffer::AddSectionPiece(const dtRoadMeshInstance* piece, bool preview)
{
    (preview ? m_vpPreviewSectionPieces : m_vpSectionPieces).push_back(piece);
}

void dtRoadBuffer::AddJunctionPiece(const dtRoadPiece* piece, bool preview)
{
    (preview ? m_vpPreviewJunctionPieces : m_vpJunctionPieces).push_back(piece);
}

void dtRoadBuffer::ClearInstances()
{
    // The draw count is the frame's: the statistics add it up once per rendered frame.
    m_uDrawCount = 0;
    m_vpSectionPieces.clear();
    m_vpPreviewSectionPieces.clear();
    m_vpJunctionPieces.clear();
    m_vpPreviewJunctionPieces.clear();
}

bool dtRoadBuffer::HasInstances() const
{
    return !m_vpSectionPieces.empty() || !m_vpPreviewSectionPieces.empty() || !m_vpJunctionPieces.empty() ||
           !m_vpPreviewJunctionPieces.empty();
}

void dtRoadBuffer::ClearHandles()
{
    m_hMeshLength = nullptr;
    m_hFrameMatrixArray = nullptr;
    m_hAlphaValue = nullptr;
}

void dtRoadBuffer::Reset()
{
    // Disconnected first, so that no reload can reach a buffer being taken apart.
    m_ShaderReload.disconnect();
    ClearHandles();
    if (m_pInstancer)
    {
        m_pInstancer->Release();
        OX_DELETE(m_pInstancer);
        m_pInstancer = nullptr;
    }
    // The model is only forgotten, not unloaded or deleted: the buffer does not own it.
    m_pModel = nullptr;
    m_bInitialised = false;
    m_bUsable = false;
}

// Unlike Reset this keeps the model pointer and the instancer object, so Initialise can bring the
// buffer back without another SetModel.
void dtRoadBuffer::Unload()
{
    if (m_pModel)
        m_pModel->Unload();
    m_ShaderReload.disconnect();
    ClearHandles();
    if (m_pInstancer)
        m_pInstancer->Release();
    m_bInitialised = false;
    m_bUsable = false;
    m_vpJunctionPieces.clear();
    m_vpPreviewJunctionPieces.clear();
}

// Every handle is looked up again, since those of the earlier effect are no longer valid. A name
// the effect lacks gives null, which SetFloat ignores for variables.
void dtRoadBuffer::OnShaderReloaded()
{
    const ShaderDx11::ShaderPtr shader = m_pModel ? m_pModel->GetShader() : ShaderDx11::ShaderPtr();
    const WrapperDx11::Effect* effect = shader ? shader->PeekEffect() : nullptr;
    ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr;
    m_hRoad = RoadBufferTechnique(fx, "tRoad");
    m_hCorner = RoadBufferTechnique(fx, "tCorner");
    m_hRibbon = RoadBufferTechnique(fx, "tRibbon");
    m_hShadowRoad = RoadBufferTechnique(fx, "tShadowRoad");
    m_hShadowCorner = RoadBufferTechnique(fx, "tShadowCorner");
    m_hShadowRibbon = RoadBufferTechnique(fx, "tShadowRibbon");
    m_hOccluder = RoadBufferTechnique(fx, "tOccluder");
    m_hMeshLength = RoadBufferVariable(fx, "MeshLength");
    m_hFrameMatrixArray = RoadBufferVariable(fx, "FrameMatrixArray");
    m_hAlphaValue = RoadBufferVariable(fx, "g_AlphaValue");
}

void dtRoadBuffer::SetFloat(ID3DX11EffectVariable* variable, f32 value)
{
    if (ID3DX11EffectScalarVariable* scalar = variable ? variable->AsScalar() : nullptr)
        scalar->SetFloat(value);
}

// The signed distance of the box centre along the view direction. With the camera at the origin
// looking along x, a box from x = 10 to x = 30 gives 20; a box behind the camera gives a negative
// key.
f32 dtRoadBuffer::s_SortKey(const dtRoadMeshInstance& piece, const P3f& camera, const P3f& direction)
{
    const mmAABB& box = piece.GetBounds();
    const P3f centre((box.p0.x + box.p1.x) * 0.5f, (box.p0.y + box.p1.y) * 0.5f, (box.p0.z + box.p1.z) * 0.5f);
    return (centre.x - camera.x) * direction.x + (centre.y - camera.y) * direction.y +
           (centre.z - camera.z) * direction.z;
}

// Recovers the near and far distances from the projection's two depth terms, moves them and writes
// the terms back. With near 1 and far 101 the terms are both -1.01; a shift of 0.1 and a farScale
// of 0.5 give far 111 and near 1.5, so p22 becomes 111 / -109.5 = -1.014 and p32 -1.521.
void dtRoadBuffer::s_ApplyTunnelDepthBias(f32* p, bool orthographic, f32 farScale, f32 shift)
{
    f32& p22 = p[10];
    f32& p32 = p[14];
    // Both cases would divide by zero below; a perspective p22 of -1 is a projection with its far
    // plane at infinity. The matrix is then left unchanged.
    if (p22 == 0.0f || (!orthographic && p22 + 1.0f == 0.0f))
        return;
    f32 n = p32 / p22;
    f32 f = orthographic ? n - 1.0f / p22 : p22 * n / (p22 + 1.0f);
    // The far distance moves first because it needs the original near distance, which the next
    // line overwrites.
    f = f + shift * (f - n);
    n = n + n * farScale;
    if (n == f)
        return;
    const f32 c = orthographic ? 1.0f / (n - f) : f / (n - f);
    p22 = c;
    p32 = n * c;
}

void dtRoadBuffer::Render(dtRoadRenderContext& context, u32 pass)
{
    if (!HasInstances())
        return;
    // A buffer whose model was not loaded at SetModel gets its shader and instancer here, at its
    // first draw.
    EnsureInitialised();
    if (!m_pModel || !m_pModel->GetShader() || !m_pModel->GetDrawGeometry() || !m_bUsable)
        return;
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        engine->SetWorldMatrix(mmMatrix44(true));
    // Corners and ribbons answer to the same show flag, while occluders are drawn whatever the
    // flags say.
    switch (m_pModel->GetModelType())
    {
    case dtEShaderType_OCCLUDER:
        RenderOccluder(context, pass);
        break;
    case dtEShaderType_ROAD:
        if (RoadBufferOption(ggERenderFlag_ShowRoad))
            RenderRoad(context, pass);
        break;
    case dtEShaderType_CORNER:
        if (RoadBufferOption(ggERenderFlag_ShowRoadCorner))
            RenderJunctionType(context, pass, m_hCorner, false);
        break;
    case dtEShaderType_RIBBON:
        if (RoadBufferOption(ggERenderFlag_ShowRoadCorner))
            RenderJunctionType(context, pass, m_hRibbon, true);
        break;
    default:
        break;
    }
    if (context.m_bMainScene && m_bTrackSectionBoundBox)
        DrawSectionBoxes();
}

void dtRoadBuffer::DrawSectionBoxes()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    if (!shapes)
        return;
    for (const dtRoadMeshInstance* piece : m_vpSectionPieces)
        shapes->DrawAABox(piece->GetBounds(), mgColor(150, 250, 150, 200));
}

void dtRoadBuffer::SetUp(dtRoadRenderContext& context, ID3DX11EffectTechnique* technique, u32 passIndex)
{
    // The context carries shader, technique and matrix array to the instancer, so all three are
    // filled in before Apply.
    context.m_spShader = m_pModel->GetShader();
    // Every road technique clips under the reflection plane (-10000 while it is off).
    if (const WrapperDx11::Effect* effect = context.m_spShader->PeekEffect())
        SetFloat(RoadBufferVariable(effect->GetFX(), "ReflectionClipHeight"), context.m_fReflectionClipHeight);
    context.m_pTechnique = technique;
    context.m_pMatrixArray = m_hFrameMatrixArray;
    // Records left over from another use would otherwise be drawn with this buffer's geometry.
    m_pInstancingData->Clear();
    m_pInstancer->Apply(context, passIndex, m_pModel->GetDrawGeometry()->GetVertexDeclaration());
}

void dtRoadBuffer::FeedSections(dtRoadRenderContext& context, const oxVector<const dtRoadMeshInstance*>& pieces)
{
    const size_t count = pieces.size();
    // Fetches the first eight records; the main loop then stays eight ahead. With 20 pieces this
    // covers 0 to 7, and the loop asks for 8 at its first step and for 19 at step 11.
    for (size_t i = 0; i < k_RoadBufferAhead && i < count; ++i)
        pieces[i]->PrefetchRecord();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + k_RoadBufferAhead < count)
            pieces[i + k_RoadBufferAhead]->PrefetchRecord();
        pieces[i]->WriteInstanceRecord(m_pInstancingData->GetCurrent());
        // True means the batch is full and has to be drawn before another record is written.
        if (m_pInstancingData->Advance())
            FlushBatch(context);
    }
}

void dtRoadBuffer::FeedJunctions(dtRoadRenderContext& context, const oxVector<const dtRoadPiece*>& pieces)
{
    // A junction piece's record fields lie in its first two lines.
    const size_t count = pieces.size();
    for (size_t i = 0; i < k_RoadBufferAhead && i < count; ++i)
        dtPrefetchLines(pieces[i], 128);
    for (size_t i = 0; i < count; ++i)
    {
        if (i + k_RoadBufferAhead < count)
            dtPrefetchLines(pieces[i + k_RoadBufferAhead], 128);
        pieces[i]->WriteInstanceRecord(m_pInstancingData->GetCurrent());
        if (m_pInstancingData->Advance())
            FlushBatch(context);
    }
}

void dtRoadBuffer::FlushBatch(dtRoadRenderContext& context)
{
    // The statistics count draw calls: one flush of 500 records is 13 draws of 40 under shader
    // instancing.
    const u32 before = m_pInstancer->GetDrawCalls();
    m_pInstancer->Flush(*m_pInstancingData, context);
    // Only the difference is added, so draws counted by the instancer before this flush are not
    // counted twice.
    m_uDrawCount += m_pInstancer->GetDrawCalls() - before;
}

void dtRoadBuffer::Finish(dtRoadRenderContext& context)
{
    // Draws the part batch left after feeding. With batches of 500, 1200 pieces flush twice while
    // being fed and the last 200 here. Two Feed calls in a row can share a batch, because only
    // this method flushes a partly filled one.
    if (m_pInstancingData->GetCount() > 0)
        FlushBatch(context);
    m_pInstancer->Activate(context);
}

void dtRoadBuffer::RenderRoad(dtRoadRenderContext& context, u32 pass)
{
    const dtERoadMeshFunction function = m_pModel->GetFunction();
    // Only bridges appear in reflections, and only bridges and tunnels cast shadows; other road
    // models end here for those passes.
    if ((pass == dtERoadPass_REFLECTION || pass == dtERoadPass_REFLECTION_UNDER) &&
        function != dtERoadMeshFunction_BRIDGE)
        return;
    if (pass == dtERoadPass_SHADOW && function != dtERoadMeshFunction_BRIDGE && function != dtERoadMeshFunction_TUNNEL)
        return;
    // The sorted order is written back into the list, and the preview pass does not sort again: it
    // draws in the order the last main pass left, which matters because blended pieces must go
    // from far to near.
    if (pass == dtERoadPass_MAIN && m_vpPreviewSectionPieces.size() > 1)
    {
        // Far to near: decreasing key, each key computed once.
        oxVector<std::pair<f32, const dtRoadMeshInstance*>> keyed;
        keyed.reserve(m_vpPreviewSectionPieces.size());
        for (const dtRoadMeshInstance* piece : m_vpPreviewSectionPieces)
            keyed.emplace_back(s_SortKey(*piece, context.m_CameraPosition, context.m_ViewDirection), piece);
        // The stable sort keeps pieces with equal keys in the order they were added, so they do
        // not swap places from frame to frame.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < keyed.size(); ++i)
            m_vpPreviewSectionPieces[i] = keyed[i].second;
    }
    ID3DX11EffectTechnique* technique = pass == dtERoadPass_SHADOW ? m_hShadowRoad : m_hRoad;
    SetFloat(m_hMeshLength, m_pModel->GetLength());
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    const bool tunnel = function == dtERoadMeshFunction_TUNNEL && m_bTunnelDepthBias && engine;
    mmMatrix44 saved(true);
    if (tunnel)
    {
        // The projection belongs to the engine and is used by everything else drawn, so it is
        // saved here and put back after Finish. A return added in between would leave the biased
        // one in place.
        saved = engine->GetProjMatrix();
        mmMatrix44 biased = saved;
        // An orthographic projection keeps w = 1: its third column has no perspective term.
        const bool orthographic = saved.m[11] == 0.0f;
        s_ApplyTunnelDepthBias(biased.m, orthographic, m_fTunnelFarScale, m_fTunnelShift);
        engine->SetProjMatrix(biased);
    }
    // The reflection passes do not touch the alpha value, so it keeps what was set last.
    if (pass != dtERoadPass_REFLECTION && pass != dtERoadPass_REFLECTION_UNDER)
        SetFloat(m_hAlphaValue, pass == dtERoadPass_PREVIEW ? context.m_fRoadAlpha : 1.0f);
    const u32 passIndex = pass == dtERoadPass_EFFECT3    ? 3
                          : pass == dtERoadPass_LOD_TILE ? 2
                          : pass == dtERoadPass_PREVIEW  ? 1
                                                         : 0;
    SetUp(context, technique, passIndex);
    FeedSections(context, m_vpPreviewSectionPieces);
    // The two preview passes draw preview pieces alone; all other passes that get this far draw
    // both lists.
    if (pass != dtERoadPass_PREVIEW && pass != dtERoadPass_PREVIEW_OPAQUE)
        FeedSections(context, m_vpSectionPieces);
    Finish(context);
    if (tunnel)
        engine->SetProjMatrix(saved);
}

// Draws corners and ribbons alike; the caller supplies the technique. Preview pieces are drawn in
// every pass let through, ordinary ones in the main pass only.
void dtRoadBuffer::RenderJunctionType(dtRoadRenderContext& context, u32 pass, ID3DX11EffectTechnique* technique,
                                      bool ribbon)
{
    if (pass > dtERoadPass_PREVIEW_OPAQUE)
        return;
    if (ribbon)
    {
        m_uBatchInstances = 0;
        m_uDrawCount = 0;
        // Ribbons use a fixed mesh length, where roads and occluders take the model's own.
        SetFloat(m_hMeshLength, 40.0f);
    }
    SetFloat(m_hAlphaValue, pass == dtERoadPass_PREVIEW ? context.m_fRoadAlpha : 1.0f);
    SetUp(context, technique, pass == dtERoadPass_PREVIEW ? 1 : 0);
    FeedJunctions(context, m_vpPreviewJunctionPieces);
    if (pass == dtERoadPass_MAIN)
        FeedJunctions(context, m_vpJunctionPieces);
    Finish(context);
}

void dtRoadBuffer::RenderOccluder(dtRoadRenderContext& context, u32 pass)
{
    // Occluders matter to the main pass only, where preview and ordinary pieces are drawn together
    // without an alpha value.
    if (pass != dtERoadPass_MAIN)
        return;
    SetFloat(m_hMeshLength, m_pModel->GetLength());
    SetUp(context, m_hOccluder, 0);
    FeedSections(context, m_vpPreviewSectionPieces);
    FeedSections(context, m_vpSectionPieces);
    Finish(context);
}

void dtRoadBuffer::AccumulateSummary(std::map<oxString, u32>& counts) const
{
    if (!m_pModel)
        return;
    const oxString name(m_pModel->GetKey().m_Name.c_str());
    // A new name starts at zero, and buffers whose models share a name are added up: 13 and 2
    // draws give 15. This has to run before ClearInstances sets the count back to zero.
    counts[name] += m_uDrawCount;
}

void dtRoadBuffer::PreloadRoadShader(bool hardware)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    WrapperDx11::EffectFactory* factory = engine ? engine->GetEffectFactory() : nullptr;
    if (!factory)
        return;
    // Both forms stay in the factory's cache: the plain one of the meshes as loaded and the one
    // the buffers rebuild their shaders with, so the first drawn frame compiles nothing.
    const oxString path(k_EffectPath);
    factory->Create(path, ShaderDx11::shdFXMacroPtr());
    // The mode must be the one later given to SetModel; with the other, the defines differ and the
    // form needed is still compiled at the first draw.
    factory->Create(path, dgInstancingCtrl::s_MakeInstancingMacros(hardware ? dgEInstancingPolicy_HARDWARE
                                                                            : dgEInstancingPolicy_SHADER));
}
