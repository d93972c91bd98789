// The road network's frame and its load-time rebuild on a city of about 5,000 lines and 3,000
// junctions built through the network update: 30 east-west and 30 north-south roads crossing
// (900 four-way junctions) and 1,060 short north-south streets between neighbouring east-west
// roads (2,120 three-way junctions, no two streets meeting), every section a carriageway over a pavement, every
// junction its corners and deck, seen from a camera over one corner of the city so that about
// half of the sections are beyond the far distance.
// The frame (the level-of-detail cell update, the submission of every line and junction node and
// the passes 0, 1 and 4 on the recording stand-in) is set against a plain loop over the same
// lines and junctions that picks the near pieces and the far quads by the same distance rule
// (the section's cell centre against the far distance), buckets the 64-byte records by (model,
// pass) and issues the same draws directly, 40 records a draw, with the same technique set-up;
// the rebuild (every line and junction component built again and its node updated, as after a
// scene load) is set against a plain loop building the same piece records, far quads, junction
// pieces and node bounds from the same simulation data, without the component registry. Two
// floors: the frame's (the cell update, the components' packed lists and pieces read where they
// lie, the records written into the plain loop's buckets and the plain loop's same draws, checked
// equal to the frame's), apart and in turn, and the node updates of the rebuild alone. The ratio printed at the end is the frame's over the plain
// loop's (at most 1.5 expected; the rebuild's is expected at most 2).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "DeviceContext.h"
#include "Effect.h"
#include "Geometry.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "cbSave.h"
#include "cmNameRegistry.h"
#include "cmNotificationIds.h"
#include "dbCoBaseDisplay.h"
#include "dsSceneManager.h"
#include "dtCoTransportJunction.h"
#include "dtCoTransportLine.h"
#include "dtDeckBuffer.h"
#include "dtDeckMeshModel.h"
#include "dtInstancingData.h"
#include "dtJunctionCornerPiece.h"
#include "dtJunctionDeckPiece.h"
#include "dtJunctionRibbonPiece.h"
#include "dtLodRoadRenderer.h"
#include "dtLodTransportManager.h"
#include "dtRoadBuffer.h"
#include "dtRoadInstancer.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "dtRoadSectionSet.h"
#include "dtRoadSubmitList.h"
#include "dtTransportManager.h"
#include "ggRoad.h"
#include "ggRoadGeometryCreator.h"
#include "mgBenchEngine.h"
#include "sgRenderContext.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntryLinear.h"
#include "sltLayoutInstance.h"
#include "stCoTransportJunction.h"
#include "tfD3D11Control.h"
#include "tfEffects11.h"

namespace
{
constexpr u32 k_uRoads = 30;         // each way
constexpr f32 k_fSpacing = 90.0f;    // between neighbouring roads
constexpr u32 k_uStreets = 1060;     // short streets between neighbouring east-west roads
constexpr u32 k_uSectionLayouts = 8; // layout sections, more than any line has
constexpr u32 k_uCopies = dtShaderInstancing::k_Copies;
constexpr u32 k_uRecord = 64;

// A strip of two quads along x, 40 long, in the road layout, every vertex at that height.
boost::shared_ptr<ShaderDx11::Geometry> FrameBenchStrip(f32 halfWidth, f32 height)
{
    WrapperDx11::VertexDeclarationPtr declaration = ggRoadGeometryCreator::s_CreateDeclaration();
    const u32 stride = ggRoadGeometryCreator::k_VertexSize;
    const u32 normal = ggRoadGeometryCreator::s_PackVector(P3f(0.0f, 0.0f, 1.0f));
    const u32 tangent = ggRoadGeometryCreator::s_PackVector(P3f(1.0f, 0.0f, 0.0f));
    std::vector<u8> vertices;
    std::vector<u16> indices;
    for (u32 q = 0; q < 2; ++q)
    {
        for (u16 i : {0, 1, 2, 0, 2, 3})
            indices.push_back((u16)(4 * q + i));
        const f32 x0 = 20.0f * q, x1 = 20.0f * (q + 1);
        const f32 corners[4][2] = {{x0, -halfWidth}, {x1, -halfWidth}, {x1, halfWidth}, {x0, halfWidth}};
        for (const auto& c : corners)
        {
            const f32 position[3] = {c[0], c[1], height};
            const f32 uv[2] = {c[0] / 40.0f, c[1]};
            const size_t at = vertices.size();
            vertices.resize(at + stride);
            std::memcpy(vertices.data() + at, position, 12);
            std::memcpy(vertices.data() + at + 12, &normal, 4);
            std::memcpy(vertices.data() + at + 16, &tangent, 4);
            std::memcpy(vertices.data() + at + 20, uv, 8);
        }
    }
    boost::shared_ptr<ShaderDx11::Geometry> geometry = ShaderDx11::Geometry::Create();
    geometry->SetVertexDeclaration(declaration);
    geometry->AddVertexBuffer(WrapperDx11::VertexBuffer::s_Create((u32)(vertices.size() / stride), stride, "FrameBench",
                                                                  vertices.data(), false, false));
    geometry->AddIndexBuffer(
        WrapperDx11::IndexBuffer::s_Create((u32)indices.size(), indices.data(), false, false, false));
    return geometry;
}

ShaderDx11::ShaderPtr FrameBenchShader()
{
    ShaderDx11::ShaderPtr shader(OX_NEW(25) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    shader->Create(oxString("#road"), oxString(), false);
    return shader;
}

// Every line takes the city's one layout instance.
class dtFrameBenchLayouts : public sltCoSectionLayouts
{
public:
    sltLayoutInstance* GetLayoutInstance() const override { return s_pInstance; }
    static sltLayoutInstance* s_pInstance;
};
sltLayoutInstance* dtFrameBenchLayouts::s_pInstance = nullptr;

// What the plain loop keeps of a section: its cell centre, its far quad and its pieces' records
// with the buffer each goes to.
struct PlainSection
{
    P3f m_CellCentre;
    const dtRoadLodQuad* m_pQuad = nullptr;
    std::vector<std::pair<u32, std::array<u8, k_uRecord>>> m_vPieces;
};
struct PlainJunction
{
    P3f m_CellCentre;
    std::vector<std::pair<u32, std::array<u8, k_uRecord>>> m_vPieces;
    const dtRoadPiece* m_pDeck = nullptr;
    u32 m_uDeckEntry = 0;
};

struct FrameCity : public stNetworkUpdateWorld
{
    FrameCity()
    {
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        m_Previous = std::filesystem::current_path();
        m_Root = std::filesystem::temp_directory_path() / ("tfframebench." + std::to_string(getpid()));
        std::error_code error;
        std::filesystem::create_directories(m_Root / "Data/Gfx/Road", error);
        if (!mgBenchCopyShaders(m_Previous, m_Root))
            return;
        std::filesystem::create_directories(m_Root / "Data/Engine/Road", error);
        for (const char* file : {"road_highlight_atlas.tga", "road_highlight_atlas.xml"})
            std::filesystem::copy_file(m_Previous / "Data/Engine/Road" / file, m_Root / "Data/Engine/Road" / file,
                                       error);
        std::filesystem::current_path(m_Root);
        m_pEngine = mgBenchStartEngine(m_Root, u"dtTransportFrameBench");
        tfD3D11SetCallLogging(false);
        m_pRegistry = std::make_unique<cmRegistrySet>();
        dtFrameBenchLayouts::s_pInstance = &m_Layout;
        m_pTransport = std::make_unique<dtTransportManager>();
        if (!m_Scenes.Init() || !m_Scenes.Ignite(cmIgniteContext()) || !m_pTransport->Init() ||
            !m_pTransport->Ignite(cmIgniteContext()) || !Open())
        {
            std::fprintf(stderr, "the transport display could not start\n");
            return;
        }
        m_bOpen = true;
        m_pLod = m_pTransport->GetLodManager();
        // The pool the display components are made in before they take their own.
        m_pWorld->AddPool<dbCoBaseDisplay>("DBCOBASEDISPLAY", dbCoBaseDisplay::E_COMPONENT_TYPE);
        m_pWorld->AddPool<dtCoTransportLine>("DTCOTRANSPORTLINE", dtCoTransportLine::E_COMPONENT_TYPE, 0, nullptr,
                                             m_pTransport.get());
        m_pWorld->AddPool<dtCoTransportJunction>("DTCOTRANSPORTJUNCTION", dtCoTransportJunction::E_COMPONENT_TYPE, 0,
                                                 nullptr, m_pTransport.get());
        m_pLinePattern =
            m_pWorld->AddPattern("ROADLINE", {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS", "DTCOTRANSPORTLINE"});
        m_pEntities->AddEntityPattern(m_pLinePattern);
        ceEntityPattern* junctions =
            m_pWorld->AddPattern("JUNCTIONDISPLAY", {"STCOTRANSPORTJUNCTION", "DTCOTRANSPORTJUNCTION"});
        m_pEntities->AddEntityPattern(junctions);
        m_pManager->SetJunctionPrototype(m_pWorld->AddPrototype(junctions));
        if (!MakeModels())
            return;
        BuildCity();
        Prepare();
    }
    ~FrameCity()
    {
        m_vPlainSections.clear();
        m_vPlainJunctions.clear();
        m_vPlainNodes.clear();
        m_vRebuiltSets.clear();
        m_vNodes.clear();
        if (m_bOpen)
            Close();
        m_Layout.GetBindings().clear();
        dtFrameBenchLayouts::s_pInstance = nullptr;
        if (m_pTransport)
        {
            m_pTransport->Stop();
            m_pTransport->Exit();
        }
        m_pTransport.reset();
        m_Scenes.Stop();
        m_Scenes.Exit();
        m_pRegistry.reset();
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
        cbSave::s_uCurrentVersion = 0;
    }
    void AddSectionLayoutsPool() override
    {
        m_pWorld->AddPool<dtFrameBenchLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE);
    }

    // The carriageway, the pavement under it with its corner and ribbon, and the deck, all drawn
    // with the road effect; every layout section holds the carriageway and the pavement.
    bool MakeModels()
    {
        const char* roads[] = {"Data/Gfx/Road/r_wy_twolanes_10x40.sgbin", "Data/Gfx/Road/r_pv_walk_5x40.sgbin",
                               "Data/Gfx/Road/r_cr_walk_5x40.sgbin", "Data/Gfx/Road/r_rb_walk_5x40.sgbin"};
        for (u32 i = 0; i < 4; ++i)
        {
            dtPsRoadMeshModel* model = m_pTransport->GetOrCreateRoadMeshModel(oxString(roads[i]));
            if (!model)
                return false;
            model->AdoptDrawData(FrameBenchShader(), FrameBenchStrip(i == 0 ? 5.0f : 2.5f, i == 0 ? 0.0f : -1.0f));
        }
        dtPsDeckMeshModel* deck = m_pTransport->GetOrCreateDeckMeshModel(oxString("r_dk_two"));
        if (!deck)
            return false;
        deck->AdoptDrawData(FrameBenchShader(), mmAABB(P3f(-20.0f, -20.0f, 0.0f), P3f(20.0f, 20.0f, 0.4f)));
        m_Way.SetModel(oxString(roads[0]));
        m_Pavement.SetModel(oxString(roads[1]));
        for (s32 i = 0; i < (s32)k_uSectionLayouts; ++i)
        {
            auto section = std::make_unique<sltLayoutEntryBindingSection>();
            section->SetSectionIndex(i);
            for (sltLayoutEntryLinear* entry : {&m_Way, &m_Pavement})
            {
                auto piece = std::make_unique<sltLayoutEntryBindingLink>();
                piece->Bind(nullptr, entry);
                piece->SetLinkedBinding(section.get());
                m_Layout.GetBindings().push_back(piece.get());
                m_vOwned.push_back(std::move(piece));
            }
            m_Layout.GetBindings().push_back(section.get());
            m_vOwned.push_back(std::move(section));
        }
        return true;
    }
    void PlaceRoad(const P3f& a, const P3f& b)
    {
        if (!m_pPrototype)
        {
            m_pPrototype = m_pWorld->AddPrototype(m_pLinePattern);
            auto* section = new stPsTransportLine();
            section->m_vDimension = P2f(40.0f, 10.0f);
            section->m_vPavementWidth = P2f(0.0f, 0.0f);
            section->m_bAllowIntersection = true;
            m_pPrototype->AddSection(section);
        }
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(Draw(a, b, m_pPrototype));
        m_bPlaced = m_pManager->UpdateNetwork(false) && m_bPlaced;
        m_pManager->ClearChanges(false);
    }
    // The crossing roads, then the short streets at a third and two thirds of a block.
    void BuildCity()
    {
        const f32 first = -0.5f * k_fSpacing * (k_uRoads - 1);
        const f32 last = -first;
        for (u32 i = 0; i < k_uRoads; ++i)
        {
            const f32 c = first + k_fSpacing * i;
            PlaceRoad(P3f(first - k_fSpacing, c, 0.0f), P3f(last + k_fSpacing, c, 0.0f));
            PlaceRoad(P3f(c, first - k_fSpacing, 0.0f), P3f(c, last + k_fSpacing, 0.0f));
        }
        // Streets of neighbouring rows never meet: a quarter and three quarters along a block on
        // even rows, half way on odd rows.
        u32 streets = 0;
        for (u32 row = 0; row + 1 < k_uRoads && streets < k_uStreets; ++row)
            for (u32 block = 0; block + 1 < k_uRoads && streets < k_uStreets; ++block)
                for (const f32 along : row % 2 == 0 ? std::vector<f32>{0.25f, 0.75f} : std::vector<f32>{0.5f})
                {
                    if (streets == k_uStreets)
                        break;
                    const f32 x = first + k_fSpacing * (block + along);
                    const f32 y = first + k_fSpacing * row;
                    PlaceRoad(P3f(x, y, 0.0f), P3f(x, y + k_fSpacing, 0.0f));
                    ++streets;
                }
        m_pTransport->OnNotify(E_NOTIFY_SCENE_LOAD_DONE, 0, nullptr);
        for (ceComponent* component : m_pTransport->GetLines())
            if (auto* line = dynamic_cast<dtCoTransportLine*>(component))
                if (line->GetRoadNode())
                {
                    m_vpLines.push_back(line);
                    m_vNodes.push_back(sgNodePtr(line->GetRoadNode()));
                }
        for (ceComponent* component : m_pTransport->GetJunctions())
            if (auto* junction = dynamic_cast<dtCoTransportJunction*>(component))
                if (junction->GetJunctionNode())
                {
                    m_vpJunctions.push_back(junction);
                    m_vNodes.push_back(sgNodePtr(junction->GetJunctionNode()));
                }
    }

    // The plain loop's copies of the city: the records of every piece, the deck entry of each
    // junction, the bindings of each layout section and a node of its own per line and junction.
    void Prepare()
    {
        const auto indexOf = [](const dtPsRoadMeshModel* model) { return model->GetKey().m_uIndex; };
        const auto record = [](const dtRoadPiece& piece) {
            std::array<u8, k_uRecord> bytes{};
            piece.WriteInstanceRecord(bytes.data());
            return bytes;
        };
        for (const dtCoTransportLine* line : m_vpLines)
            for (const dtRoadSectionSet& set : line->GetSectionSets())
            {
                if (!set.GetLodCell())
                    continue;
                PlainSection plain;
                plain.m_CellCentre = set.GetLodCell()->m_Centre;
                plain.m_pQuad = set.GetLodQuad().HasLodData() ? &set.GetLodQuad() : nullptr;
                for (const dtRoadMeshInstance& piece : set.GetInstances())
                    if (piece.GetModel())
                        plain.m_vPieces.emplace_back(indexOf(piece.GetModel()), record(piece));
                m_vPlainSections.push_back(std::move(plain));
            }
        dtPsDeckMeshModel* deck = m_pTransport->FindDeckMeshModel(oxFixedString("r_dk_two"));
        m_pDeckModel = deck;
        if (deck)
            for (u32 k = 0; k < (u32)deck->GetEntries().size(); ++k)
            {
                const u32 points = deck->GetEntries()[k].m_uPoints;
                if (points >= m_vDeckEntryByPoints.size())
                    m_vDeckEntryByPoints.resize(points + 1, 0);
                m_vDeckEntryByPoints[points] = k;
            }
        for (dtCoTransportJunction* junction : m_vpJunctions)
        {
            PlainJunction plain;
            plain.m_CellCentre = junction->GetLodCell() ? junction->GetLodCell()->m_Centre : P3f(0, 0, 0);
            for (const dtJunctionCornerPiece& piece : junction->GetCornerPieces())
                if (piece.GetModel())
                    plain.m_vPieces.emplace_back(indexOf(piece.GetModel()), record(piece));
            for (const dtJunctionRibbonPiece& piece : junction->GetRibbonPieces())
                if (piece.GetModel())
                    plain.m_vPieces.emplace_back(indexOf(piece.GetModel()), record(piece));
            const dtJunctionDeckPiece& piece = junction->GetDeckPiece();
            if (!piece.GetOutline().empty() && deck && piece.GetDeckModel() == deck)
            {
                plain.m_pDeck = &piece;
                for (u32 k = 0; k < (u32)deck->GetEntries().size(); ++k)
                    if (deck->GetEntries()[k].m_uPoints == (u32)piece.GetOutline().size())
                        plain.m_uDeckEntry = k;
            }
            m_vPlainJunctions.push_back(std::move(plain));
        }
        for (u32 i = 0; i < k_uSectionLayouts; ++i)
            m_vLists.emplace_back();
        for (sltLayoutEntryBinding* binding : m_Layout.GetBindings())
            if (binding->GetEntry())
            {
                const auto* section = static_cast<const sltLayoutEntryBindingSection*>(
                    sltLayoutEntryBinding::FindSectionBinding(binding));
                m_vLists[(u32)section->GetSectionIndex()].push_back(binding);
            }
        for (const sgNodePtr& node : m_vNodes)
        {
            (void)node;
            m_vPlainNodes.push_back(ggRoadPtr(OX_NEW(0) ggRoad()));
        }
        for (const dtCoTransportLine* line : m_vpLines)
            m_vpSimLines.push_back(static_cast<stCoTransportLine*>(
                line->GetEntity()->GetComponentExact(stCoTransportLine::E_COMPONENT_TYPE)));
        for (const dtCoTransportJunction* junction : m_vpJunctions)
            m_vpSimJunctions.push_back(static_cast<stCoTransportJunction*>(
                junction->GetEntity()->GetComponentExact(stCoTransportJunction::E_COMPONENT_TYPE)));
        m_uModels = 0;
        while (m_pTransport->GetRoadBuffer(m_uModels))
            ++m_uModels;
        m_bReady = m_bPlaced && !m_vpLines.empty() && !m_vpJunctions.empty();
    }

    // The frame as the render-pass manager drives it.
    void Frame()
    {
        m_pTransport->ClearFrame();
        m_pLod->UpdateCells(m_Camera);
        for (const sgNodePtr& node : m_vNodes)
            m_pTransport->SubmitVisibleNode(node);
        for (u32 pass : {0u, 1u, 4u})
            m_pTransport->Render(m_Context, pass);
        m_pTransport->EndFrame();
    }

    // The same records picked by the same distance rule, bucketed by (model, pass) and drawn
    // directly; only pass 0 has records (no piece of the city is a preview, none is a bridge or a
    // tunnel).
    void Plain()
    {
        const f32 far2 = dtLodTransportManager::k_FarDistance * dtLodTransportManager::k_FarDistance;
        const auto beyond = [&](const P3f& centre, f32 limit2) {
            const f32 dx = centre.x - m_Camera.x, dy = centre.y - m_Camera.y, dz = centre.z - m_Camera.z;
            return dx * dx + dy * dy + dz * dz > limit2;
        };
        m_vBuckets.resize(m_uModels);
        for (std::vector<u8>& bucket : m_vBuckets)
            bucket.clear();
        m_vFarQuads.clear();
        const auto append = [&](u32 model, const std::array<u8, k_uRecord>& bytes) {
            std::vector<u8>& bucket = m_vBuckets[model];
            bucket.insert(bucket.end(), bytes.begin(), bytes.end());
        };
        for (const PlainSection& section : m_vPlainSections)
        {
            if (section.m_pQuad && beyond(section.m_CellCentre, far2))
                m_vFarQuads.push_back(section.m_pQuad);
            else
                for (const auto& piece : section.m_vPieces)
                    append(piece.first, piece.second);
        }
        m_vDecks.clear();
        for (const PlainJunction& junction : m_vPlainJunctions)
        {
            if (!beyond(junction.m_CellCentre, 4.0f * far2))
                for (const auto& piece : junction.m_vPieces)
                    append(piece.first, piece.second);
            if (junction.m_pDeck)
                m_vDecks.push_back(&junction);
        }
        DrawDecks(m_vDecks);
        DrawBuckets();
        DrawQuads();
    }
    void DrawBuckets()
    {
        DeviceContext* device = mgDevCtx();
        for (u32 m = 0; m < m_uModels; ++m)
        {
            const std::vector<u8>& bucket = m_vBuckets[m];
            if (bucket.empty())
                continue;
            dtRoadBuffer* buffer = m_pTransport->GetRoadBuffer(m);
            auto* instancer = static_cast<dtShaderInstancing*>(buffer->GetInstancer());
            const dtPsRoadMeshModel* model = buffer->GetModel();
            const ShaderDx11::ShaderPtr& shader = model->GetShader();
            WrapperDx11::Effect& effect = *shader->GetEffect();
            const char* name = model->GetModelType() == dtEShaderType_CORNER   ? "tCorner"
                               : model->GetModelType() == dtEShaderType_RIBBON ? "tRibbon"
                                                                               : "tRoad";
            ID3DX11EffectTechnique* technique = effect.GetFX()->GetTechniqueByName(name);
            ID3DX11EffectVariable* matrices = effect.GetFX()->GetVariableByName("FrameMatrixArray");
            effect.GetFX()->GetVariableByName("MeshLength")->AsScalar()->SetFloat(model->GetLength());
            effect.GetFX()->GetVariableByName("g_AlphaValue")->AsScalar()->SetFloat(1.0f);
            shader->Begin(nullptr, technique);
            shader->BeginPass(0, instancer->GetDeclaration());
            instancer->GetIndexBuffer()->Set();
            instancer->GetVertexBuffer()->SetStream(0, 0);
            const u32 records = (u32)(bucket.size() / k_uRecord);
            for (u32 batch = 0; batch < records; batch += dtInstancingData::k_Capacity)
            {
                const u32 end = std::min(records, batch + dtInstancingData::k_Capacity);
                for (u32 first = batch; first < end; first += k_uCopies)
                {
                    const u32 chunk = std::min(k_uCopies, end - first);
                    matrices->SetRawValue(bucket.data() + (size_t)first * k_uRecord, 0, chunk * k_uRecord);
                    effect.CommitChanges();
                    device->SetPrimitiveTopology(4);
                    device->DrawIndexed(chunk * instancer->GetIndicesPerCopy(), 0, 0);
                }
            }
            effect.SetCurrentPass(-1);
        }
    }
    template <class Decks>
    void DrawDecks(const Decks& decks)
    {
        dtPsDeckMeshModel* deck = m_pTransport->FindDeckMeshModel(oxFixedString("r_dk_two"));
        if (!deck || decks.empty())
            return;
        DeviceContext* device = mgDevCtx();
        const ShaderDx11::ShaderPtr& shader = deck->GetShader();
        WrapperDx11::Effect& effect = *shader->GetEffect();
        ID3DX11Effect* fx = effect.GetFX();
        fx->GetVariableByName("g_AlphaValue")->AsScalar()->SetFloat(1.0f);
        const f32 ratio[4] = {deck->GetLength(), deck->GetWidth(), 0.0f, 0.0f};
        fx->GetVariableByName("JunctionTextureRatio")->AsVector()->SetFloatVectorArray(ratio, 0, 1);
        oxVector<dtPsDeckMeshModel::CornerEntry>& entries = deck->GetEntries();
        shader->Begin(nullptr, fx->GetTechniqueByName("tDeck"));
        shader->BeginPass(0, entries[0].m_pGeometry->GetVertexDeclaration());
        m_vConstants.assign((size_t)dtDeckBuffer::k_Registers * 4, 0.0f);
        for (u32 k = 0; k < (u32)entries.size(); ++k)
        {
            const dtPsDeckMeshModel::CornerEntry& entry = entries[k];
            if (!entry.m_pGeometry || entry.m_uStride * entry.m_uInstancesPerBatch > dtDeckBuffer::k_Registers)
                continue;
            const ShaderDx11::Geometry& geometry = *entry.m_pGeometry;
            const u32 indices = geometry.GetIndexBuffers()[0]->GetCount() / entry.m_uInstancesPerBatch;
            u32 count = 0;
            const auto flush = [&] {
                geometry.GetIndexBuffers()[0]->Set();
                geometry.GetVertexBuffers()[0]->SetStream(0, 0);
                fx->GetVariableByName("JunctionArray")
                    ->AsVector()
                    ->SetFloatVectorArray(m_vConstants.data(), 0, entry.m_uStride * count);
                effect.CommitChanges();
                device->SetPrimitiveTopology(4);
                device->DrawIndexed(count * indices, 0, 0);
                count = 0;
            };
            bool set = false;
            for (const auto& junction : decks)
            {
                if (DeckEntryOf(junction) != k)
                    continue;
                if (!set)
                {
                    fx->GetVariableByName("StrideJunction")->AsScalar()->SetFloat((f32)entry.m_uStride);
                    fx->GetVariableByName("StrideJunctionInfo")->AsScalar()->SetFloat((f32)(entry.m_uStride - 1));
                    set = true;
                }
                DeckOf(junction)->WriteInstanceRecord(
                    reinterpret_cast<u8*>(m_vConstants.data() + (size_t)entry.m_uStride * count * 4));
                if (++count >= entry.m_uInstancesPerBatch)
                    flush();
            }
            if (count)
                flush();
        }
        effect.SetCurrentPass(-1);
    }
    void DrawQuads()
    {
        if (m_vFarQuads.empty())
            return;
        DeviceContext* device = mgDevCtx();
        const boost::shared_ptr<WrapperDx11::Effect> effect = m_pLod->GetShader()->GetEffect();
        WrapperDx11::VertexBuffer& buffer = *m_pLod->GetVertexBuffer();
        device->SetIndexBuffer(*m_pLod->GetIndexBuffer(), 0);
        buffer.SetStream(0, 0);
        effect->SetTechnique(m_pLod->GetTechnique());
        m_pLod->GetShader()->ApplyParams(&m_Context, false);
        effect->SetFloat("AlphaValue", 1.0f);
        effect->SetTexture("DiffTex", m_pLod->GetTextureRenderer()->GetTexture());
        effect->Begin();
        effect->BeginPass(0, m_pLod->GetVertexDeclaration());
        u8* out = nullptr;
        u32 count = 0;
        const auto draw = [&] {
            buffer.Unlock();
            device->SetPrimitiveTopology(4);
            device->DrawIndexed(count * 6, 0, 0);
            count = 0;
        };
        for (const dtRoadLodQuad* quad : m_vFarQuads)
        {
            if (count == 0)
                out = static_cast<u8*>(buffer.Lock(4));
            std::memcpy(out + count * dtRoadLodQuad::k_Size, quad->GetVertices(), dtRoadLodQuad::k_Size);
            if (++count + 3 > dtLodTransportManager::k_BatchCapacity)
                draw();
        }
        if (count > 0)
            draw();
        static const boost::shared_ptr<WrapperDx11::Texture> s_None;
        effect->SetTexture("DiffTex", s_None);
        effect->SetCurrentPass(-1);
    }

    // The frame's floor: what it cannot do without, reading the components' data where it lies
    // and writing the same draws. The level-of-detail cell update (which cells are far), each
    // line's and junction's packed submission list read by the frame's rules (a far section is its
    // quad and its raised pieces; beyond twice the far distance a junction is only its deck), each
    // piece's record written from the piece into its model's bucket, each deck taken for its
    // entry, then the plain loop's own draws of those buckets, decks and quads. Left out: the node
    // walk, the owner lookups and the buffers' own bookkeeping.
    void FrameFloor()
    {
        m_pLod->UpdateCells(m_Camera);
        m_vBuckets.resize(m_uModels);
        for (std::vector<u8>& bucket : m_vBuckets)
            bucket.clear();
        m_vFarQuads.clear();
        m_vFloorDecks.clear();
        std::array<u8, k_uRecord> bytes{};
        const auto append = [&](const dtRoadSubmitEntry& entry) {
            if (entry.m_uValue >= m_uModels)
                return;
            entry.GetPiece()->WriteInstanceRecord(bytes.data());
            std::vector<u8>& bucket = m_vBuckets[entry.m_uValue];
            bucket.insert(bucket.end(), bytes.begin(), bytes.end());
        };
        for (size_t l = 0; l < m_vpLines.size(); ++l)
        {
            FetchAhead(m_vpLines, l);
            const oxVector<dtRoadSubmitEntry>& entries = m_vpLines[l]->GetSubmitList().GetEntries();
            for (size_t i = 0; i < entries.size();)
            {
                const dtRoadSubmitEntry& head = entries[i];
                const size_t first = i + 1;
                const size_t end = std::min(entries.size(), first + head.m_uValue);
                i = end;
                const dtLodCell* cell = head.GetCell();
                if (!cell)
                    continue;
                const bool far = cell->m_bFar && head.GetQuad();
                if (far)
                    m_vFarQuads.push_back(head.GetQuad());
                for (size_t k = first; k < end; ++k)
                    if (!far || !entries[k].Has(dtRoadSubmitEntry::E_FLAG_GROUND))
                        append(entries[k]);
            }
        }
        for (size_t j = 0; j < m_vpJunctions.size(); ++j)
        {
            FetchAhead(m_vpJunctions, j);
            const oxVector<dtRoadSubmitEntry>& entries = m_vpJunctions[j]->GetSubmitList().GetEntries();
            if (entries.empty())
                continue;
            const bool deck = entries[0].Has(dtRoadSubmitEntry::E_FLAG_DECK);
            const dtLodCell* cell = entries[0].GetCell();
            if (!cell || !cell->m_bVeryFar)
                for (size_t k = deck ? 2 : 1; k < entries.size(); ++k)
                    append(entries[k]);
            if (deck && entries[1].GetDeckModel() == m_pDeckModel)
            {
                const size_t points = entries[1].GetDeck()->GetOutline().size();
                if (points < m_vDeckEntryByPoints.size())
                    m_vFloorDecks.push_back(FloorDeck{entries[1].GetDeck(), m_vDeckEntryByPoints[points]});
            }
        }
        DrawDecks(m_vFloorDecks);
        DrawBuckets();
        DrawQuads();
    }

    // The floor's reads in place asked for ahead, as the frame asks for its own: the component
    // sixteen places ahead (where its list lies), the list's entries eight ahead, and four ahead
    // each entry's cell or piece, so that the misses overlap instead of stalling in turn.
    template <class Component>
    static void FetchAhead(const std::vector<Component*>& components, size_t at)
    {
        const size_t count = components.size();
        if (count == 0)
            return;
        // The same for every component of the type: its list's place in it.
        const size_t offset = (size_t)(reinterpret_cast<const char*>(&components[0]->GetSubmitList()) -
                                       reinterpret_cast<const char*>(components[0]));
        if (at + 16 < count)
            dtPrefetchLines(reinterpret_cast<const char*>(components[at + 16]) + offset, 64);
        if (at + 8 < count)
        {
            const oxVector<dtRoadSubmitEntry>& entries = components[at + 8]->GetSubmitList().GetEntries();
            if (!entries.empty())
                dtPrefetchLines(entries.data(), (u32)(entries.size() * sizeof(dtRoadSubmitEntry)));
        }
        if (at + 4 < count)
            for (const dtRoadSubmitEntry& entry : components[at + 4]->GetSubmitList().GetEntries())
                if (entry.m_pObject)
                    dtPrefetchLines(entry.m_pObject, 64);
    }

    // The node updates of the rebuild alone: every line's and junction's node taken out of the
    // scene grid and put back with its bounds.
    void NodeUpdateFloor()
    {
        for (dtCoTransportLine* line : m_vpLines)
            line->UpdateNode();
        for (dtCoTransportJunction* junction : m_vpJunctions)
            junction->UpdateNode();
    }

    // Every line and junction component built again, its node updated, as after a scene load.
    void Rebuild() { m_pTransport->OnNotify(E_NOTIFY_SCENE_LOAD_DONE, 0, nullptr); }

    // The same piece records, far quads, junction pieces and node bounds built from the same
    // simulation data, straight into the plain loop's own vectors.
    void PlainRebuild()
    {
        size_t set = 0;
        size_t node = 0;
        if (m_vRebuiltSets.empty())
            for (const dtCoTransportLine* line : m_vpLines)
                m_vRebuiltSets.resize(m_vRebuiltSets.size() + line->GetSectionSetCount());
        for (size_t l = 0; l < m_vpLines.size(); ++l)
        {
            const dtCoTransportLine* component = m_vpLines[l];
            const stCoTransportLine* line = m_vpSimLines[l];
            const u32 count = component->GetSectionSetCount();
            s32 piece = -1;
            mmAABB box;
            box.Reset();
            for (u32 i = 0; i < count; ++i, ++set)
            {
                dtRoadSectionSet& rebuilt = m_vRebuiltSets[set];
                rebuilt.Clear();
                const stTransportSection* section = line->GetSection(i);
                if (!section || !section->IsActive())
                    continue;
                if (section->GetLayoutStart() == 0.0f)
                    piece = (s32)i;
                rebuilt.Build(i, *line, m_vLists[piece != -1 ? (u32)piece : i]);
                mmAABB sectionBox;
                sectionBox.Reset();
                if (rebuilt.ComputeBounds(sectionBox))
                    box.AddBox(sectionBox);
            }
            Place(*m_vPlainNodes[node++], line, box);
        }
        if (m_vRebuiltJunctions.size() != m_vpJunctions.size())
            m_vRebuiltJunctions.resize(m_vpJunctions.size());
        for (size_t j = 0; j < m_vpJunctions.size(); ++j)
        {
            const stCoTransportJunction* junction = m_vpSimJunctions[j];
            RebuiltJunction& rebuilt = m_vRebuiltJunctions[j];
            rebuilt.m_vCorners.clear();
            rebuilt.m_vRibbons.clear();
            const oxVector<stJunctionLimit>& limits = junction->GetLimits();
            rebuilt.m_vCorners.reserve(limits.size() * 2);
            rebuilt.m_vRibbons.reserve(limits.size() * 2);
            for (u32 i = 0; i < (u32)limits.size(); ++i)
                for (u32 side = 0; side < 2; ++side)
                    if (limits[i].m_bCurvedCorner)
                    {
                        dtJunctionRibbonPiece ribbon;
                        if (ribbon.Build(junction, i, side))
                            rebuilt.m_vRibbons.push_back(ribbon);
                    }
                    else
                    {
                        dtJunctionCornerPiece corner;
                        if (corner.Build(junction, i, side))
                            rebuilt.m_vCorners.push_back(corner);
                    }
            rebuilt.m_Deck.Build(junction);
            mmAABB box;
            box.Reset();
            for (const dtJunctionCornerPiece& corner : rebuilt.m_vCorners)
            {
                mmAABB pieceBox;
                corner.GetBounds(pieceBox);
                box.AddBox(pieceBox);
            }
            Place(*m_vPlainNodes[node++], nullptr, box);
        }
    }
    static void Place(ggRoad& node, const stCoTransportLine* line, const mmAABB& box)
    {
        P3f position(0.0f, 0.0f, 0.0f);
        if (line)
            line->GetCenter(position);
        if (box.IsEmpty())
            return;
        node.SetBoundingBox(mmAABB(box.p0 - position, box.p1 - position));
        node.SetBoundingSphere(box.GetCenter() - position, box.GetRadius());
        node.SetLocalTransform(position, mmQuat(), P3f(1.0f, 1.0f, 1.0f));
        node.Invalidate();
    }

    // The draws one side makes, in order (their names, index counts and techniques).
    template <class Side>
    static std::vector<std::string> Trace(Side side)
    {
        tfD3D11SetCallLogging(true);
        tfD3D11ClearCallLog();
        side();
        std::vector<std::string> draws;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
            if (std::string(call.m_pCall).rfind("Draw", 0) == 0)
                draws.push_back(std::string(call.m_pCall) + " " + std::to_string(call.m_aArgs[0]) + " " +
                                (call.m_pTechnique ? call.m_pTechnique : "-"));
        tfD3D11SetCallLogging(false);
        std::sort(draws.begin(), draws.end());
        return draws;
    }
    u32 CountQuads()
    {
        u32 far = 0;
        m_pTransport->ClearFrame();
        m_pLod->UpdateCells(m_Camera);
        for (const sgNodePtr& node : m_vNodes)
            m_pTransport->SubmitVisibleNode(node);
        far = (u32)m_pLod->GetFarSections().size();
        m_pTransport->EndFrame();
        return far;
    }

    struct RebuiltJunction
    {
        std::vector<dtJunctionCornerPiece> m_vCorners;
        std::vector<dtJunctionRibbonPiece> m_vRibbons;
        dtJunctionDeckPiece m_Deck;
    };

    std::filesystem::path m_Root, m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    dsSceneManager m_Scenes;
    std::unique_ptr<dtTransportManager> m_pTransport;
    dtLodTransportManager* m_pLod = nullptr;
    bool m_bOpen = false;
    bool m_bReady = false;
    bool m_bPlaced = true;
    ceEntityPattern* m_pLinePattern = nullptr;
    ceEntityPrototype* m_pPrototype = nullptr;
    sltLayoutInstance m_Layout;
    sltLayoutEntryLinear m_Way, m_Pavement;
    std::vector<std::unique_ptr<sltLayoutEntryBinding>> m_vOwned;
    std::vector<dtCoTransportLine*> m_vpLines;
    std::vector<dtCoTransportJunction*> m_vpJunctions;
    std::vector<const stCoTransportLine*> m_vpSimLines;
    std::vector<const stCoTransportJunction*> m_vpSimJunctions;
    std::vector<sgNodePtr> m_vNodes;
    sgRenderContext m_Context;
    P3f m_Camera{-0.5f * k_fSpacing * (k_uRoads - 1), -0.5f * k_fSpacing*(k_uRoads - 1), 300.0f};
    // The plain loop's data.
    u32 m_uModels = 0;
    std::vector<PlainSection> m_vPlainSections;
    std::vector<PlainJunction> m_vPlainJunctions;
    std::vector<std::vector<u8>> m_vBuckets;
    std::vector<const dtRoadLodQuad*> m_vFarQuads;
    std::vector<const PlainJunction*> m_vDecks;
    // The floor's decks, each with its deck model's entry (by the outline's point count).
    struct FloorDeck
    {
        const dtRoadPiece* m_pDeck;
        u32 m_uDeckEntry;
    };
    static u32 DeckEntryOf(const PlainJunction* junction) { return junction->m_uDeckEntry; }
    static const dtRoadPiece* DeckOf(const PlainJunction* junction) { return junction->m_pDeck; }
    static u32 DeckEntryOf(const FloorDeck& deck) { return deck.m_uDeckEntry; }
    static const dtRoadPiece* DeckOf(const FloorDeck& deck) { return deck.m_pDeck; }
    std::vector<FloorDeck> m_vFloorDecks;
    const dtPsDeckMeshModel* m_pDeckModel = nullptr;
    std::vector<u32> m_vDeckEntryByPoints;
    std::vector<f32> m_vConstants;
    std::vector<oxVector<sltLayoutEntryBinding*>> m_vLists;
    std::vector<ggRoadPtr> m_vPlainNodes;
    std::vector<dtRoadSectionSet> m_vRebuiltSets;
    std::vector<RebuiltJunction> m_vRebuiltJunctions;
};

FrameCity& City()
{
    static FrameCity city;
    return city;
}

bool Usable(benchmark::State& state)
{
    if (City().m_bReady)
        return true;
    state.SkipWithError("the city could not be built");
    return false;
}

void Counters(benchmark::State& state)
{
    FrameCity& city = City();
    state.counters["lines"] = (double)city.m_vpLines.size();
    state.counters["junctions"] = (double)city.m_vpJunctions.size();
}

void TransportFrame(benchmark::State& state)
{
    if (!Usable(state))
        return;
    FrameCity& city = City();
    for (auto _ : state)
        city.Frame();
    Counters(state);
    state.counters["draws"] = (double)FrameCity::Trace([&] { city.Frame(); }).size();
    state.counters["far_quads"] = (double)city.CountQuads();
}
BENCHMARK(TransportFrame)->Unit(benchmark::kMillisecond);
void PlainFrameLoop(benchmark::State& state)
{
    if (!Usable(state))
        return;
    FrameCity& city = City();
    for (auto _ : state)
        city.Plain();
    Counters(state);
    state.counters["draws"] = (double)FrameCity::Trace([&] { city.Plain(); }).size();
}
BENCHMARK(PlainFrameLoop)->Unit(benchmark::kMillisecond);

// The frame's floor; it must make the frame's draws, or it refuses to measure.
bool FloorDrawsAsFrame(benchmark::State& state, FrameCity& city)
{
    const std::vector<std::string> draws = FrameCity::Trace([&] { city.Frame(); });
    const std::vector<std::string> floor = FrameCity::Trace([&] { city.FrameFloor(); });
    if (!draws.empty() && draws == floor)
        return true;
    std::fprintf(stderr, "frame: %zu draws, floor: %zu draws\n", draws.size(), floor.size());
    state.SkipWithError("the floor makes other draws than the frame");
    return false;
}

void FrameWalkFloor(benchmark::State& state)
{
    if (!Usable(state))
        return;
    FrameCity& city = City();
    if (!FloorDrawsAsFrame(state, city))
        return;
    for (auto _ : state)
        city.FrameFloor();
    Counters(state);
}
BENCHMARK(FrameWalkFloor)->Unit(benchmark::kMillisecond);

// Both sides each iteration, the order swapped every iteration: counter "ratio" holds under a
// changing load. The two sides must make the same draws.
void FrameInTurn(benchmark::State& state)
{
    if (!Usable(state))
        return;
    FrameCity& city = City();
    const std::vector<std::string> draws = FrameCity::Trace([&] { city.Frame(); });
    const std::vector<std::string> plain = FrameCity::Trace([&] { city.Plain(); });
    if (draws.empty() || draws != plain)
    {
        std::fprintf(stderr, "frame: %zu draws, plain loop: %zu draws\n", draws.size(), plain.size());
        state.SkipWithError("the two sides make different draws");
        return;
    }
    tfBenchSidesInTurn(
        state, [&]() { return tfTimeThreadCPU([&]() { city.Frame(); }); },
        [&]() { return tfTimeThreadCPU([&]() { city.Plain(); }); });
    state.counters["draws"] = (double)draws.size();
}
BENCHMARK(FrameInTurn)->Unit(benchmark::kMillisecond);

// The floor and the plain loop in turn, as FrameInTurn times the frame.
void FrameFloorInTurn(benchmark::State& state)
{
    if (!Usable(state))
        return;
    FrameCity& city = City();
    if (!FloorDrawsAsFrame(state, city))
        return;
    tfBenchSidesInTurn(
        state, [&]() { return tfTimeThreadCPU([&]() { city.FrameFloor(); }); },
        [&]() { return tfTimeThreadCPU([&]() { city.Plain(); }); });
}
BENCHMARK(FrameFloorInTurn)->Unit(benchmark::kMillisecond);

void TransportRebuild(benchmark::State& state)
{
    if (!Usable(state))
        return;
    FrameCity& city = City();
    for (auto _ : state)
        city.Rebuild();
    Counters(state);
}
BENCHMARK(TransportRebuild)->Unit(benchmark::kMillisecond);

void PlainRebuildLoop(benchmark::State& state)
{
    if (!Usable(state))
        return;
    FrameCity& city = City();
    for (auto _ : state)
        city.PlainRebuild();
    Counters(state);
}
BENCHMARK(PlainRebuildLoop)->Unit(benchmark::kMillisecond);

void NodeUpdateFloor(benchmark::State& state)
{
    if (!Usable(state))
        return;
    FrameCity& city = City();
    for (auto _ : state)
        city.NodeUpdateFloor();
    Counters(state);
}
BENCHMARK(NodeUpdateFloor)->Unit(benchmark::kMillisecond);

void RebuildInTurn(benchmark::State& state)
{
    if (!Usable(state))
        return;
    FrameCity& city = City();
    tfBenchSidesInTurn(
        state, [&]() { return tfTimeThreadCPU([&]() { city.Rebuild(); }); },
        [&]() { return tfTimeThreadCPU([&]() { city.PlainRebuild(); }); });
}
BENCHMARK(RebuildInTurn)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "TransportFrame", "PlainFrameLoop",
                                    "the road network's frame over the plain loop (at most 1.5)");
}
