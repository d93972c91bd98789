/*
 * Keeps the display side of the road network: a library of road and deck mesh models with one
 * buffer each, and the lists of road lines and junctions in the scene. Ignite reads the settings,
 * connects the handlers and fills the library; Stop undoes the last two. Models, buffers and the
 * name index share positions, so they change together. On loading, SceneSerialize fills the lists
 * with pointers still to be resolved, and OnNotify then tidies them and rebuilds lines before
 * junctions. After that, entity moves and layout messages rebuild single lines.
 */
#include "dtTransportManager.h"
#include "dtTransportRouteManager.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include <boost/signals2/connection.hpp>

#include "DeviceContext.h"
#include "VertexBuffer.h"
#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "cbSettingDecl.h"
#include "cmNotification.h"
#include "cmNotificationIds.h"
#include "cmeMessage.h"
#include "ctTagManager.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "dtCoTransportJunction.h"
#include "dtCoTransportLine.h"
#include "dtRoadMesh.h"
#include "dtRoadSectionSet.h"
#include "ggRoad.h"
#include "mmIntersection.h"
#include "mmPrimitives.h"
#include "sbGridManager.h"
#include "sbSimMessenger.h"
#include "sgGraphEngine.h"
#include "sltCoLayouts.h"
#include "sltLayoutEntry.h"
#include "stTransportManager.h"
#include "dgInstancingCtrl.h"
#include "dtDeckBuffer.h"
#include "dtDeckMeshModel.h"
#include "dtHighlight.h"
#include "dtInstancingData.h"
#include "dtJunctionDeckPiece.h"
#include "dtLodTransportManager.h"
#include "dtRoadBuffer.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "mgEngineDx.h"
#include "mpPropertySet.h"
#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxStreamIO.h"
#include "sgRenderContext.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryLinear.h"
#include "mpPropertyManager.h"

namespace
{
constexpr cbSettingDecl kTransportSettings[] = {
    // The raise reaches every preview piece's record: a value outside the range (or not a
    // number) is reported by the settings and the default used.
    cbSettingDecl::F32("Render/RoadPreviewHeight", "0", -1000.0, 1000.0),
    // The road buffers draw the boxes of their section pieces in the main scene.
    cbSettingDecl::Bool("Render/TrackSectionBoundBox", "0"),
    // The library's meshes load at start-up, but for the files whose function code begins
    // with one of the comma-separated codes (those load when first asked for).
    cbSettingDecl::Bool("Render/RoadMeshPrecache", "0"),
    cbSettingDecl::String("Render/RoadMeshPrecacheException", ""),
    // Off: no road or deck piece is submitted or drawn.
    cbSettingDecl::Bool("Render/RoadMesh", "1"),
    // How far junction decks, and the ribbons and corners around them, are raised.
    cbSettingDecl::F32("Render/Junction/DeckOffset", "0.1", -100.0, 100.0),
    cbSettingDecl::F32("Render/Junction/RibbonAndCornerOffset", "-0.3", -100.0, 100.0),
};

// Indexed by function number, so the order is fixed: function 6 gives "dk", the code that
// LoadRoadMeshes looks for after "r_" to tell decks from roads.
constexpr const char* kFunctionCodes[dtTransportManager::k_FunctionCount] = {"na", "bd", "pv", "wy", "cr", "ed",
                                                                             "dk", "rb", "br", "fd", "tn", "oc"};
// The route display saves nothing: its chunk is an empty one of this version.
constexpr u16 k_RouteChunkVersion = 2;

constexpr const char* k_TransportModule = "DisplayTransport";

// The simulation messages the transport display hears of or sends.
constexpr s32 k_LayoutChangedMessage = 8;
constexpr s32 k_HighlightMessage = 9;
// Broadcast after a road line moved (data: its entity).
constexpr s32 k_LineMovedNotification = 25;
// Broadcast by the view state manager when its edit (simulation hold) flag is set (param).
constexpr s32 k_EditFlagNotification = 30;

// The component type of the component's pool; -1 without one.
s32 TypeOf(const ceComponent* component)
{
    const ceComponentPool* pool = component ? component->GetPool() : nullptr;
    return pool ? pool->GetTypeId() : -1;
}
} // namespace

cbSettingTable dtTransportManager::s_GetSettings() { return cbMakeSettingTable(kTransportSettings); }

MP_IMPLEMENT_DERIVED_PROPERTY_SET(dtTransportManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(dtTransportManager)

void dtTransportManager::s_FillPropertySet(mpPropertySet<dtTransportManager>& set)
{
    // Bound to the accessors, not to the field: setting the property from outside runs SetSummary,
    // and turning it off is what writes the statistics file.
    set.AddVariable("Summary", &dtTransportManager::GetSummary, &dtTransportManager::SetSummary, 0, "");
}

// The level-of-detail manager lives exactly as long as this object, so the other methods use it
// without a null check. The route manager and the highlight come and go with Init and Exit and are
// checked.
dtTransportManager::dtTransportManager() : m_pLodManager(new dtLodTransportManager()), m_sSummaryFile(k_SummaryFile)
{
    m_sName = "dtTransportManager";
}

// The two handlers capture the manager's address, so both connections must be cut before the
// manager dies. The block is made at the first ConnectHandlers, and DisconnectHandlers does
// nothing until then.
struct dtTransportManager::Connections
{
    boost::signals2::connection m_Move;
    boost::signals2::connection m_Messages;
};

dtTransportManager::~dtTransportManager()
{
    OX_DELETE(m_pRouteManager);
    DisconnectHandlers();
    // This only moves the entries to the retired list; DeleteModels below frees them. After Exit
    // the lists are already empty and the pointers null, so running both again does no harm.
    ClearRoadMeshEntries();
    delete m_pHighlight;
    DeleteModels();
    delete m_pLodManager;
}

bool dtTransportManager::Init()
{
    // A route manager is made only when none is registered yet. A null m_pRouteManager can
    // therefore mean that another one is in use, which is why each use tests the pointer.
    if (!m_pRouteManager && !dtTransportRouteManager::s_FindInstance())
    {
        m_pRouteManager = OX_NEW(2) dtTransportRouteManager();
        m_pRouteManager->Init();
        m_pRouteManager->Register();
    }
    if (!m_pHighlight)
    {
        m_pHighlight = new dtHighlight();
        m_pHighlight->Init();
    }
    // The result is stored first so that both Init calls run: written as one && expression, a
    // failure of the first would skip the second. Ignite, Register and Unregister do the same.
    const bool lod = m_pLodManager->Init();
    return ceComponentManager::Init() && lod;
}

bool dtTransportManager::Ignite(const cmIgniteContext& context)
{
    // Without a settings object the raise becomes 0, while the other settings keep the values
    // their members already hold.
    f32 previewHeight = 0.0f;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kTransportSettings, "Render/RoadPreviewHeight"), previewHeight);
        settings->Read(cbDeclared(kTransportSettings, "Render/TrackSectionBoundBox"), m_bTrackSectionBoundBox);
        settings->Read(cbDeclared(kTransportSettings, "Render/RoadMeshPrecache"), m_bPrecache);
        settings->Read(cbDeclared(kTransportSettings, "Render/RoadMesh"), m_bRoadMesh);
        settings->Read(cbDeclared(kTransportSettings, "Render/Junction/DeckOffset"), m_fDeckOffset);
        settings->Read(cbDeclared(kTransportSettings, "Render/Junction/RibbonAndCornerOffset"),
                       m_fRibbonAndCornerOffset);
        oxString exceptions;
        settings->Read(cbDeclared(kTransportSettings, "Render/RoadMeshPrecacheException"), exceptions);
        m_vsPrecacheExceptions.clear();
        const std::string text(exceptions.c_str());
        // The text "bd,,tn" gives "bd" and "tn": the second pass finds its comma at once and adds
        // nothing. The bound is <= so that an empty text still ends after one pass. Spaces are not
        // trimmed, so " tn" is kept with its space.
        for (size_t begin = 0; begin <= text.size();)
        {
            size_t end = text.find(',', begin);
            if (end == std::string::npos)
                end = text.size();
            // An empty code would begin every function code and keep every mesh back.
            if (end > begin)
                m_vsPrecacheExceptions.push_back(oxString(text.substr(begin, end - begin).c_str()));
            begin = end + 1;
        }
    }
    m_fRoadPreviewHeight = previewHeight;
    m_bLoading = false;
    ConnectHandlers();
    if (m_pRouteManager)
        m_pRouteManager->Ignite(context);
    if (dsSceneManager* scenes = dsSceneManager::s_FindInstance())
        if (sgActionCtrl* controller = scenes->GetActionController().Get())
            ggRegisterRoadNodeHandlers(*controller);
    // Must follow the settings: the precache flag, its exceptions and the bounding box flag are
    // handed to each model and buffer as it is made, and later changes to the members do not reach
    // those.
    LoadRoadMeshes(oxString(k_RoadMeshFolder));
    // A missing strip is reported by the highlight; the colours then read as white. Without a
    // graphics device (a display without its engine) there is no texture to read.
    if (m_pHighlight && mgDevCtx())
        m_pHighlight->ReloadRamp();
    const bool result = ceComponentManager::Ignite(context);
    return m_pLodManager->Ignite(context) && result;
}

bool dtTransportManager::Exit()
{
    if (m_pRouteManager)
    {
        // Unregistered before it is torn down, so that a lookup cannot return a route manager that
        // has already exited.
        m_pRouteManager->Unregister();
        m_pRouteManager->Exit();
        OX_DELETE(m_pRouteManager);
        m_pRouteManager = nullptr;
    }
    delete m_pHighlight;
    m_pHighlight = nullptr;
    DeleteModels();
    m_pLodManager->Exit();
    return ceComponentManager::Exit();
}

void dtTransportManager::DeleteModels()
{
    // The entries point at the models: they go first.
    for (const auto& pair : m_RoadMeshEntries)
        delete pair.second.m_pEntry;
    m_RoadMeshEntries.clear();
    for (dtPsRoadMesh* entry : m_vpRetiredRoadMeshEntries)
        delete entry;
    m_vpRetiredRoadMeshEntries.clear();
    // Buffers are given their model and, for roads, the shared instancing data, so they are
    // deleted before both.
    for (dtRoadBuffer* buffer : m_vBuffers)
        delete buffer;
    m_vBuffers.clear();
    for (dtDeckBuffer* buffer : m_vDeckBuffers)
        delete buffer;
    m_vDeckBuffers.clear();
    for (dtPsRoadMeshModel* model : m_vModels)
        delete model;
    m_vModels.clear();
    // The index holds positions in the vector just emptied; an entry left behind would make the
    // next lookup read past its end.
    m_ModelIndex.clear();
    for (dtPsDeckMeshModel* model : m_vDeckModels)
    {
        model->Release();
        delete model;
    }
    m_vDeckModels.clear();
    m_DeckIndex.clear();
    // One object serves all road buffers. The null makes the next AddRoadMeshModel create a new
    // one, so the library can be filled again after Stop.
    delete m_pInstancingData;
    m_pInstancingData = nullptr;
    m_spInstanceStream.reset();
}

bool dtTransportManager::UsesHardwareInstancing() const
{
    // Asked anew at each call, and false without an instancing controller. Each buffer is given
    // the answer that holds when it is made.
    const dgInstancingCtrl* instancing = dgInstancingCtrl::s_GetInstance();
    return instancing && instancing->GetPolicy() == dgEInstancingPolicy_HARDWARE;
}

namespace
{
// The file name without its folders and its extension, in lower case.
oxString BaseName(const oxString& path)
{
    oxString normal = path;
    oxFileFunc::NormalizePath(normal);
    std::string text(normal.c_str());
    const size_t slash = text.find_last_of('/');
    if (slash != std::string::npos)
        text = text.substr(slash + 1);
    // Cut at the last dot only: "a/b.c.sgbin" gives "b.c". A bare ".sgbin" gives an empty name,
    // which the callers refuse.
    const size_t dot = text.find_last_of('.');
    if (dot != std::string::npos)
        text = text.substr(0, dot);
    return oxString(text.c_str());
}

bool BeginsWith(const char* text, const char* prefix)
{
    // The cut is clamped to the text's length, so a text shorter than the prefix compares unequal
    // and is never read past its end.
    return std::string_view(text).substr(0, std::strlen(prefix)) == prefix;
}
} // namespace

bool dtTransportManager::IsPrecacheException(const oxString& title) const
{
    // The function code stands between the first and second underscore: "r_tn_x" gives "tn", and
    // "r_tn" gives the same because the rest is taken when no second one follows. A title without
    // an underscore is never an exception.
    const std::string text(title.c_str());
    const size_t first = text.find('_');
    if (first == std::string::npos || m_vsPrecacheExceptions.empty())
        return false;
    const size_t second = text.find('_', first + 1);
    const std::string code =
        text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // An exception matches as a prefix and without regard to case, so "T" holds back each code
    // beginning with t. A code shorter than the exception cannot match.
    for (const oxString& exception : m_vsPrecacheExceptions)
        if (code.size() >= exception.GetLength() &&
            strncasecmp(code.c_str(), exception.c_str(), exception.GetLength()) == 0)
            return true;
    return false;
}

void dtTransportManager::LoadRoadMeshes(const oxString& folder)
{
    oxVString files;
    oxFileFunc::ListFilesToVector(files, folder, oxString("*.sgbin"), false, true);
    for (const oxString& file : files)
    {
        oxString path = file;
        oxFileFunc::NormalizePath(path);
        const oxString title = BaseName(path);
        // Exceptions count only with precaching on. With it off, each title joins the library but
        // is parsed without loading, so there is nothing to hold back.
        if (title.IsEmpty() || (m_bPrecache && IsPrecacheException(title)))
            continue;
        if (BeginsWith(title.c_str(), "r_dk"))
        {
            // The title alone is the key, without its folder: of two files with the same name in
            // different folders, the first one listed is kept.
            if (m_DeckIndex.find(title) == m_DeckIndex.end())
                AddDeckMeshModel(path, title, m_bPrecache);
        }
        else if (m_ModelIndex.find(title) == m_ModelIndex.end())
            AddRoadMeshModel(path, title, m_bPrecache);
    }
    // Sorted once after the loop, since each sort renumbers the whole road library. Decks are not
    // sorted.
    SortRoadBuffers();
}

dtPsRoadMeshModel* dtTransportManager::AddRoadMeshModel(const oxString& path, const oxString& title, bool load)
{
    dtPsRoadMeshModel* model = new dtPsRoadMeshModel();
    if (!model->ParseName(path, title, load))
    {
        delete model;
        return nullptr;
    }
    model->SetName(oxFixedString(title.c_str()));
    // The index is the vector's size before the model is added. Both failure paths leave before
    // anything is pushed, so index, name and the two vectors stay in step without gaps.
    model->SetIndex((u32)m_vModels.size());
    if (!m_pInstancingData)
        m_pInstancingData = new dtInstancingData();
    dtRoadBuffer* buffer = new dtRoadBuffer();
    if (!buffer->SetModel(model, m_pInstancingData, UsesHardwareInstancing(), m_bTrackSectionBoundBox))
    {
        // Reported by the buffer; the model stays out of the library.
        delete buffer;
        model->Unload();
        delete model;
        return nullptr;
    }
    m_ModelIndex[title] = (u32)m_vModels.size();
    m_vModels.push_back(model);
    m_vBuffers.push_back(buffer);
    return model;
}

dtPsDeckMeshModel* dtTransportManager::AddDeckMeshModel(const oxString& path, const oxString& title, bool load)
{
    dtPsDeckMeshModel* model = new dtPsDeckMeshModel();
    if (!model->ParseName(path, title, load))
    {
        model->Release();
        delete model;
        return nullptr;
    }
    model->SetName(oxFixedString(title.c_str()));
    // Decks keep this number until DeleteModels, because nothing reorders their vectors.
    // GetDeckBuffer relies on it to find the buffer at the same position.
    model->SetIndex((u32)m_vDeckModels.size());
    dtDeckBuffer* buffer = new dtDeckBuffer();
    if (!buffer->SetModel(model, UsesHardwareInstancing()))
    {
        delete buffer;
        model->Release();
        delete model;
        return nullptr;
    }
    m_DeckIndex[title] = (u32)m_vDeckModels.size();
    m_vDeckModels.push_back(model);
    m_vDeckBuffers.push_back(buffer);
    return model;
}

void dtTransportManager::SortRoadBuffers()
{
    // Equal types keep the order they joined in: fixed for the life of the library.
    std::stable_sort(m_vBuffers.begin(), m_vBuffers.end(), [](const dtRoadBuffer* a, const dtRoadBuffer* b) {
        return a->GetModel()->GetModelType() > b->GetModel()->GetModelType();
    });
    // Models, their own indices and the name index are all rewritten from the buffers' order. A
    // model that joins later can thus shift the number of one already there: its pointer stays
    // valid, but an index noted earlier may now name another model.
    m_ModelIndex.clear();
    for (u32 i = 0; i < (u32)m_vBuffers.size(); ++i)
    {
        dtPsRoadMeshModel* model = m_vBuffers[i]->GetModel();
        m_vModels[i] = model;
        model->SetIndex(i);
        m_ModelIndex[oxString(model->GetKey().m_Name.c_str())] = i;
    }
}

dtPsRoadMeshModel* dtTransportManager::GetOrCreateRoadMeshModel(const oxString& path)
{
    const oxString name = BaseName(path);
    if (name.IsEmpty())
        return nullptr;
    // Only the base name is looked up, so a path with another folder finds the model already held.
    // Titles that the precache exceptions kept out of the start-up load enter the library here.
    const auto found = m_ModelIndex.find(name);
    if (found != m_ModelIndex.end())
        return m_vModels[found->second];
    oxString normal = path;
    oxFileFunc::NormalizePath(normal);
    dtPsRoadMeshModel* model = AddRoadMeshModel(normal, name, m_bPrecache);
    // Sorting moves pointers, not models, so the one returned below stays valid even though its
    // index may have changed.
    if (model)
        SortRoadBuffers();
    return model;
}

dtPsDeckMeshModel* dtTransportManager::GetOrCreateDeckMeshModel(const oxString& path)
{
    const oxString name = BaseName(path);
    if (name.IsEmpty())
        return nullptr;
    const auto found = m_DeckIndex.find(name);
    if (found != m_DeckIndex.end())
        return m_vDeckModels[found->second];
    oxString normal = path;
    oxFileFunc::NormalizePath(normal);
    return AddDeckMeshModel(normal, name, m_bPrecache);
}

dtDeckBuffer* dtTransportManager::GetDeckBuffer(const dtPsDeckMeshModel* model) const
{
    // Comparing the pointer as well as the range refuses a model that is not in this library but
    // carries an index that is in use; without it the caller would get another model's buffer.
    if (!model || model->GetKeyIndex() >= m_vDeckModels.size() || m_vDeckModels[model->GetKeyIndex()] != model)
        return nullptr;
    return m_vDeckBuffers[model->GetKeyIndex()];
}

dtPsRoadMeshModel* dtTransportManager::FindRoadMeshModel(const oxFixedString& name) const
{
    // The name is normalised but not stripped of folder or extension, so it must be a bare title:
    // "r_wy_a" can be found, "roads/r_wy_a.sgbin" cannot.
    oxString key(name.c_str());
    oxFileFunc::NormalizePath(key);
    const auto found = m_ModelIndex.find(key);
    return found == m_ModelIndex.end() ? nullptr : m_vModels[found->second];
}

dtPsDeckMeshModel* dtTransportManager::FindDeckMeshModel(const oxFixedString& name) const
{
    oxString key(name.c_str());
    oxFileFunc::NormalizePath(key);
    const auto found = m_DeckIndex.find(key);
    return found == m_DeckIndex.end() ? nullptr : m_vDeckModels[found->second];
}

dtPsDeckMeshModel* dtTransportManager::FindDeckMeshModelByPrefix(const oxFixedString& name) const
{
    const std::string_view wanted(name.c_str());
    dtPsDeckMeshModel* best = nullptr;
    size_t bestLength = 0;
    for (dtPsDeckMeshModel* model : m_vDeckModels)
    {
        const std::string_view identifier(model->GetIdentifier().c_str());
        // An exact match ends the search. Otherwise the longest identifier that begins the name
        // wins: for "ab_cd_e", "ab_cd" beats "ab". Empty identifiers are passed over, since they
        // would begin any name, and null is returned when nothing fits.
        if (identifier == wanted)
            return model;
        if (!identifier.empty() && identifier.size() > bestLength && wanted.substr(0, identifier.size()) == identifier)
        {
            best = model;
            bestLength = identifier.size();
        }
    }
    return best;
}

// The made mesh is cached under the layout entry's address, together with the values it was made
// from. An address alone proves nothing, because the entry may have been edited since, so the
// values are compared at each call.
dtPsRoadMesh* dtTransportManager::GetRoadMeshEntry(const sltLayoutEntry* entry)
{
    if (!entry || entry->GetType() != sltELayoutEntryType_LINEAR)
        return nullptr;
    const sltLayoutEntryLinear& linear = static_cast<const sltLayoutEntryLinear&>(*entry);
    RoadMeshEntrySource source;
    source.m_sModel = linear.GetModel();
    source.m_afValues[0] = linear.GetPosition().x;
    source.m_afValues[1] = linear.GetPosition().y;
    source.m_afValues[2] = linear.GetPosition().z;
    source.m_afValues[3] = linear.GetTextureTranslation();
    source.m_iDocking = (s32)linear.GetDocking();
    source.m_bRevert = linear.GetRevert();
    const auto found = m_RoadMeshEntries.find(entry);
    if (found != m_RoadMeshEntries.end())
    {
        const RoadMeshEntrySource& kept = found->second;
        // The floats are compared bit by bit: 0.0 and -0.0 count as a change, while an unchanged
        // NaN does not force a new mesh at each call. Only these values are compared; a change to
        // another property of the entry keeps the old mesh.
        if (kept.m_sModel == source.m_sModel &&
            std::memcmp(kept.m_afValues, source.m_afValues, sizeof(kept.m_afValues)) == 0 &&
            kept.m_iDocking == source.m_iDocking && kept.m_bRevert == source.m_bRevert)
            return kept.m_pEntry;
        // Retired rather than deleted, since laid pieces may still point at it. The push must come
        // before the erase, which ends the life of what kept refers to.
        m_vpRetiredRoadMeshEntries.push_back(kept.m_pEntry);
        m_RoadMeshEntries.erase(found);
    }
    dtPsRoadMesh* made = new dtPsRoadMesh();
    // A failure is not remembered: the next call for the same entry tries again.
    if (!made->CreateFromLayoutEntry(entry))
    {
        delete made;
        return nullptr;
    }
    source.m_pEntry = made;
    m_RoadMeshEntries.emplace(entry, source);
    return made;
}

void dtTransportManager::PrepareRoadMeshModel(dtPsRoadMeshModel& model)
{
    const u32 index = model.GetKey().m_uIndex;
    // A library model is initialised through its buffer. The pointer test keeps a model from
    // outside the library from setting up the buffer of whichever model holds that index; such a
    // model just loads itself.
    if (index < m_vModels.size() && m_vModels[index] == &model)
        m_vBuffers[index]->EnsureInitialised();
    else
        model.Load();
}

void dtTransportManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type == E_NOTIFY_SCENE_LOADED)
        m_pLodManager->OnNotify(type, param, data);
    if (type == E_NOTIFY_POINTERS_RESOLVED)
    {
        // Loaded lists may hold nulls (components that did not load) and junctions of another
        // kind or listed twice.
        m_vpLines.erase(std::remove(m_vpLines.begin(), m_vpLines.end(), nullptr), m_vpLines.end());
        m_vpJunctions.erase(std::remove_if(m_vpJunctions.begin(), m_vpJunctions.end(),
                                           [](ceComponent* c) { return !c || TypeOf(c) != k_JunctionType; }),
                            m_vpJunctions.end());
        // A junction listed twice keeps its first place: the list stays in its saved order.
        oxVector<ceComponent*> kept;
        kept.reserve(m_vpJunctions.size());
        for (ceComponent* component : m_vpJunctions)
            if (std::find(kept.begin(), kept.end(), component) == kept.end())
                kept.push_back(component);
        m_vpJunctions.swap(kept);
        // From here until the post-load step OnSimMessage ignores layout changes. Nothing is lost
        // by that, because that step rebuilds each line in the list.
        m_bLoading = true;
    }
    else if (type == E_NOTIFY_POST_LOAD)
    {
        m_bLoading = false;
        // Only the lines' data is rebuilt here; their nodes, and the junctions, wait for the
        // scene-load-done step below.
        for (ceComponent* component : m_vpLines)
            if (auto* line = dynamic_cast<dtCoTransportLine*>(component))
                line->Rebuild();
        dtRoadBuffer::PreloadRoadShader(UsesHardwareInstancing());
        // The save's progress is advanced only when the sender passed the save along.
        if (data)
            static_cast<cbSave*>(data)->AddPercent(10.0f);
    }
    else if (type == E_NOTIFY_SCENE_LOAD_DONE)
    {
        for (ceComponent* component : m_vpLines)
            if (auto* line = dynamic_cast<dtCoTransportLine*>(component))
            {
                line->Rebuild();
                line->UpdateNode();
            }
        // The junctions after the lines: their pieces take the lines' edge pieces.
        for (ceComponent* component : m_vpJunctions)
            if (auto* junction = dynamic_cast<dtCoTransportJunction*>(component))
            {
                junction->Rebuild();
                junction->UpdateNode();
            }
    }
    else if (type == k_EditFlagNotification)
    {
        // The view's edit flag changed: the lines shown only while editing follow it.
        sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
        for (ceComponent* component : m_vpLines)
        {
            auto* line = dynamic_cast<dtCoTransportLine*>(component);
            if (!messenger || !line || !line->IsEditModeOnly())
                continue;
            cmeMessage message(k_HighlightMessage, line->GetEntity());
            // The parameter becomes 1 or 0, whatever non-zero value was sent, and the null style
            // goes with it. Lines not limited to editing get no message.
            message.SetParam<u8>(dtCoTransportLine::k_HighlightShowOffset, param != 0 ? 1 : 0);
            message.SetParam<const dtHighlightState*>(dtCoTransportLine::k_HighlightStyleOffset, nullptr);
            messenger->SendToEntity(message);
        }
    }
}

const char* dtTransportManager::s_GetFunctionCode(u32 function)
{
    // A number out of range gives an empty string, not null, so the result can be used as text
    // without a check.
    return function < k_FunctionCount ? kFunctionCodes[function] : "";
}

bool dtTransportManager::Register()
{
    // Found by name both as a manager and as the manager of its component pools.
    const bool manager = cmBaseManager::Register();
    return ceComponentManager::Register() && manager;
}

bool dtTransportManager::Unregister()
{
    const bool manager = cmBaseManager::Unregister();
    return ceComponentManager::Unregister() && manager;
}

bool dtTransportManager::Stop()
{
    ceComponentManager::Stop();
    // The handlers are cut before the library goes, so that no move or layout message can rebuild
    // a line while its models are being deleted.
    DisconnectHandlers();
    if (m_pRouteManager)
        m_pRouteManager->Stop();
    m_pLodManager->Stop();
    // Has to come before DeleteModels: it hands the live entries to the retired list, and that
    // call frees them along with the models.
    ClearRoadMeshEntries();
    m_vpVisibleLines.clear();
    m_vFrameRoads.clear();
    DeleteModels();
    return true;
}

void dtTransportManager::ConnectHandlers()
{
    // Dropping the old connections first keeps a second Ignite from running each handler twice for
    // one event.
    DisconnectHandlers();
    if (!m_pConnections)
        m_pConnections = std::make_unique<Connections>();
    if (sbGridManager* grid = sbGridManager::s_FindInstance())
        m_pConnections->m_Move = grid->ConnectMoveCallback(
            [this](ceEntity* entity, const sbMoveContext& move) { OnEntityMoved(entity, move); });
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        m_pConnections->m_Messages = messenger->Connect([this](const cmeMessage& message) { OnSimMessage(message); });
}

void dtTransportManager::DisconnectHandlers()
{
    if (!m_pConnections)
        return;
    // Disconnecting an empty connection does nothing, so it does not matter if the grid manager or
    // the messenger was absent when connecting.
    m_pConnections->m_Move.disconnect();
    m_pConnections->m_Messages.disconnect();
}

dtCoTransportLine* dtTransportManager::LineOf(ceEntity* entity, bool exact)
{
    if (!entity)
        return nullptr;
    ceComponent* component = exact ? entity->GetComponentExact(k_LineType) : entity->GetComponent(k_LineType);
    // The cast gives null for a missing component and for one of another class, so callers have a
    // single case to test.
    return dynamic_cast<dtCoTransportLine*>(component);
}

void dtTransportManager::OnEntityMoved(ceEntity* entity, const sbMoveContext&)
{
    dtCoTransportLine* line = LineOf(entity, true);
    if (!line)
        return;
    line->Rebuild();
    line->UpdateNode();
    // Sent after the rebuild and the node update, so that listeners find the line already in its
    // new place.
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, k_LineMovedNotification, 0, entity);
}

void dtTransportManager::OnSimMessage(const cmeMessage& message)
{
    if (message.GetType() != k_LayoutChangedMessage || m_bLoading)
        return;
    // The message's data is taken to be the entity whose layout changed; null data, or an entity
    // without a line, ends here.
    if (dtCoTransportLine* line = LineOf(static_cast<ceEntity*>(message.GetData()), false))
    {
        line->Rebuild();
        line->UpdateNode();
    }
}

void dtTransportManager::ClearRoadMeshEntries()
{
    // Pieces laid from the entries may still point at them: they are let go with the library.
    for (const auto& pair : m_RoadMeshEntries)
        m_vpRetiredRoadMeshEntries.push_back(pair.second.m_pEntry);
    // The retired entries are freed only by DeleteModels, so they add up over repeated resets
    // until Stop, Exit or the destructor.
    m_RoadMeshEntries.clear();
}

bool dtTransportManager::SetForcedPreviewTag(const char* name)
{
    ctTagManager* tags = ctTagManager::s_GetInstance();
    // A null name clears the forced tag. That too returns false, so false does not always mean a
    // failed lookup.
    m_pForcedPreviewTag = tags && name ? tags->GetTag(name) : nullptr;
    return m_pForcedPreviewTag != nullptr;
}

bool dtTransportManager::Reset(s32 flag)
{
    ceComponentManager::Reset(flag);
    m_pLodManager->Reset(flag);
    if (m_pRouteManager)
        m_pRouteManager->Reset(flag);
    // A non-zero flag stops here, after the other managers were told. Only flag 0 empties the
    // scene's lists.
    if (flag != 0)
        return true;
    ClearRoadMeshEntries();
    m_vpLines.clear();
    m_vpJunctions.clear();
    m_vpVisibleLines.clear();
    m_vFrameRoads.clear();
    // The buffers are unloaded, not deleted: models, indices and names stay, so the next scene
    // uses the same library without listing the files again.
    for (dtRoadBuffer* buffer : m_vBuffers)
        buffer->Unload();
    for (dtDeckBuffer* buffer : m_vDeckBuffers)
        buffer->Unload();
    return true;
}

bool dtTransportManager::CanSave(s32 flag)
{
    ceComponentManager::CanSave(flag);
    m_pLodManager->CanSave(flag);
    // Neither answer above is used and the result is true in any case; what flag 0 does here is
    // let layout messages through again.
    if (flag == 0)
        m_bLoading = false;
    return true;
}

void dtTransportManager::OnComponentAdded(ceEntity*, ceComponent* component)
{
    const s32 type = TypeOf(component);
    oxVector<ceComponent*>* list =
        type == k_LineType ? &m_vpLines : (type == k_JunctionType ? &m_vpJunctions : nullptr);
    // The search keeps a component from standing twice in its list, for example one already placed
    // there from a save. Components of other types have no list and are ignored.
    if (list && std::find(list->begin(), list->end(), component) == list->end())
        list->push_back(component);
}

void dtTransportManager::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    const s32 type = TypeOf(component);
    oxVector<ceComponent*>* list =
        type == k_LineType ? &m_vpLines : (type == k_JunctionType ? &m_vpJunctions : nullptr);
    if (!list)
        return;
    const auto found = std::find(list->begin(), list->end(), component);
    // Erased in place rather than swapped with the last, which keeps the order of the others;
    // saving falls back on that order for components without a number.
    if (found != list->end())
        list->erase(found);
}

bool dtTransportManager::SerializeComponents(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag,
                                             oxVector<ceComponent*>& list, const char* what)
{
    u32 count = (u32)list.size();
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR(k_TransportModule, "dtTransportManager: the saved %s list is cut short", what);
        return false;
    }
    if (stream.IsLoading())
    {
        // Each entry is a 4-byte component id: the count may not claim more than is left.
        const u32 left = tag.GetBytesLeft();
        // The product is taken in 64 bits: a count of 0x40000001 times 4 would wrap to 4 in 32
        // bits and pass. With 40 bytes left, 10 is the largest count accepted. A value of
        // 0xFFFFFFFF for the bytes left skips the check.
        if (left != 0xFFFFFFFFu && (u64)count * 4u > left)
        {
            OX_ERROR(k_TransportModule, "dtTransportManager: the saved %s count %u runs past the chunk", what, count);
            list.clear();
            return false;
        }
        // Slots of the old list may still be waiting for their pointers. They are withdrawn before
        // the list changes, as it may move to new memory and a late pointer would then be written
        // into the freed block.
        save.CancelPendingRange(list.data(), list.size() * sizeof(ceComponent*));
        // The list gets its full size before any slot is handed to the save. Growing it afterwards
        // would move the slots that wait to be filled.
        list.assign(count, nullptr);
    }
    if (!stream.IsLoading())
    {
        // Written in the order the save numbered the components (their entities' order), not in
        // the order they joined the list: a reloaded scene, whose components join in another
        // order, then writes the same bytes. Components the save has not numbered go last, in
        // their list order.
        oxVector<std::pair<u32, ceComponent*>> ordered;
        ordered.reserve(list.size());
        for (ceComponent* component : list)
        {
            // An id of 0 means not numbered and is replaced by the largest value: ids 7, 0, 3 are
            // written as 3, 7, 0. The pairs are copies, so the list itself keeps its order.
            const u32 id = component ? save.FindWriteId(component) : 0;
            ordered.emplace_back(id != 0 ? id : 0xFFFFFFFFu, component);
        }
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [id, component] : ordered)
            save.SerializePointer(component, ceSaveTag::E_COMPONENT);
        return true;
    }
    for (ceComponent*& component : list)
        save.SerializePointer(component, ceSaveTag::E_COMPONENT);
    return true;
}

bool dtTransportManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, k_ChunkVersion);
    if (!tag.IsValid() || (loading && tag.GetVersion() > k_ChunkVersion))
    {
        OX_ERROR(k_TransportModule, "dtTransportManager: damaged road display chunk");
        // Skipping the damaged or newer chunk moves the stream past it, so that whatever follows
        // can still be read.
        if (loading)
            tag.Skip();
        return false;
    }
    // For a non-zero header id the chunk ends after its tag: nothing is read or written, the lists
    // stay as they are, and this counts as success.
    if (save.GetHeaderId() != 0)
        return true;
    if (loading && tag.GetVersion() == 0 && tag.IsAtEnd())
    {
        // Earlier saves hold an empty chunk of version 0: no component is listed.
        m_vpLines.clear();
        m_vpJunctions.clear();
        m_bLoading = false;
        return true;
    }
    bool ok = SerializeComponents(stream, save, tag, m_vpLines, "road line");
    // Each part is bound to the version that brought it: junctions from 1, level of detail from 3,
    // routes from 4. A save of version 2 therefore reads lines and junctions only. The first
    // failure turns off the parts after it.
    if (ok && tag.GetVersion() >= 1)
        ok = SerializeComponents(stream, save, tag, m_vpJunctions, "junction");
    if (ok && tag.GetVersion() >= 3)
        ok = m_pLodManager->SceneSerialize(stream, save);
    if (ok && tag.GetVersion() >= 4)
    {
        cbSerializeTag route(stream, k_RouteChunkVersion);
        ok = route.IsValid();
        // Whatever the route chunk holds is stepped over when loading; only a valid tag is
        // required.
        if (loading)
            route.Skip();
    }
    if (loading)
    {
        m_bLoading = false;
        if (!ok)
        {
            // Both lists may already have slots waiting for pointers. These are withdrawn while
            // the lists still have their memory; clearing first would leave an empty range to
            // cancel and the slots still waiting.
            save.CancelPendingRange(m_vpLines.data(), m_vpLines.size() * sizeof(ceComponent*));
            save.CancelPendingRange(m_vpJunctions.data(), m_vpJunctions.size() * sizeof(ceComponent*));
            m_vpLines.clear();
            m_vpJunctions.clear();
            tag.Skip();
        }
    }
    return ok;
}

dtPsRoadMeshModel* dtTransportManager::FindRoadMeshModelByFunction(u32 function, const oxFixedString& name, f32 width,
                                                                   f32 length, f32 height) const
{
    const std::string_view wanted(name.c_str());
    dtPsRoadMeshModel* best = nullptr;
    size_t bestLength = 0;
    f32 bestDistance = 0.0f;
    for (dtPsRoadMeshModel* model : m_vModels)
    {
        if ((u32)model->GetFunction() != function)
            continue;
        const std::string_view identifier(model->GetIdentifier().c_str());
        // The identifier must begin the wanted name. An empty one begins every name, so such a
        // model serves as a fallback here, unlike in the deck search by prefix.
        if (wanted.substr(0, identifier.size()) != identifier)
            continue;
        const f32 distance = std::fabs(width - model->GetWidth()) + std::fabs(length - model->GetLength()) +
                             std::fabs(height - model->GetHeight());
        // A longer identifier wins whatever its size; the distance decides only between equal
        // lengths. For a wanted 16 x 40 x 0, a model of 20 x 40 x 0 is off by 4 and beats one of
        // 16 x 48 x 0, off by 8. On a full tie the earlier model stays, and null means that none
        // matched.
        if (!best || identifier.size() > bestLength || (identifier.size() == bestLength && distance < bestDistance))
        {
            best = model;
            bestLength = identifier.size();
            bestDistance = distance;
        }
    }
    return best;
}

namespace
{
// The index of the candidate nearest in length + width (every candidate ties when both are 0),
// ties broken by the smaller penalty + 100 x identifier length; 0 when all are null.
template <class Model>
u32 TransportSelectMeshModel(Model* const* candidates, u32 count, f32 width, f32 length, const s32* penalties)
{
    u32 best = 0;
    f32 bestDistance = std::numeric_limits<f32>::max();
    s64 bestWeight = std::numeric_limits<s32>::max();
    for (u32 i = 0; candidates && i < count; ++i)
    {
        const Model* model = candidates[i];
        if (!model)
            continue;
        // With no size given the distance equals the starting best, so the first test below cannot
        // succeed and the weight alone decides.
        const f32 distance = (width != 0.0f || length != 0.0f)
                                 ? std::fabs(model->GetLength() - length) + std::fabs(model->GetWidth() - width)
                                 : std::numeric_limits<f32>::max();
        const s64 weight = (penalties ? (s64)penalties[i] : 0) + 100 * (s64)model->GetIdentifier().GetLength();
        // At equal distance, a penalty of 250 with a 3-letter identifier weighs 550 and loses to
        // no penalty with 5 letters, which weighs 500. A full tie keeps the earlier candidate.
        if (distance < bestDistance || (distance == bestDistance && weight < bestWeight))
        {
            best = i;
            bestDistance = distance;
            bestWeight = weight;
        }
    }
    // Index 0 is also the answer for no candidates at all, so it does not prove that a model
    // stands there.
    return best;
}
} // namespace

u32 dtTransportManager::SelectRoadMeshModel(dtPsRoadMeshModel* const* candidates, u32 count, f32 width, f32 length,
                                            const s32* penalties)
{
    return TransportSelectMeshModel(candidates, count, width, length, penalties);
}

u32 dtTransportManager::SelectDeckMeshModel(dtPsDeckMeshModel* const* candidates, u32 count)
{
    // With no size and no penalties, the candidate with the shortest identifier wins.
    return TransportSelectMeshModel(candidates, count, 0.0f, 0.0f, nullptr);
}

void dtTransportManager::SetSummary(bool value)
{
    if (m_bSummary)
    {
        if (!value)
        {
            // Only the change from on to off asks for a write. Setting the value it already has
            // does nothing, and turning it on drops a write still pending.
            m_bSummaryWrite = true;
            m_bSummary = false;
        }
    }
    else if (value)
    {
        m_bSummary = true;
        m_bSummaryWrite = false;
    }
    if (m_bSummaryWrite)
    {
        WriteSummary();
        m_bSummaryWrite = false;
    }
}

void dtTransportManager::WriteSummary()
{
    // The install folder may be read-only: the statistics go below the per-user folder, and
    // the name may not lead out of it.
    const char* name = m_sSummaryFile.c_str();
    if (!oxIsConfinedPath(name))
    {
        OX_ERROR(k_TransportModule, "dtTransportManager: the road statistics file <%s> lies outside the game's folders",
                 name);
        return;
    }
    std::string text;
    for (const auto& entry : m_SummaryCounts)
    {
        char line[32];
        // Each line is the count, a semicolon, the name, a tab and a line end, as in "12;name".
        // Only the number goes through the fixed buffer, where even the longest 32-bit value fits;
        // the name is appended apart and may be of any length.
        std::snprintf(line, sizeof(line), "%d;", (s32)entry.second);
        text += line;
        text += entry.first.c_str();
        text += "\t\n";
    }
    oxFile file;
    if (!file.Open(m_sSummaryFile, oxString("wt"), oxFile::E_LOCAL_APPDATA))
    {
        OX_ERROR(k_TransportModule, "dtTransportManager: can't write the road statistics file <%s>", name);
        return;
    }
    const u32 length = (u32)text.size();
    // With nothing counted the write is skipped and still counts as done, which leaves an empty
    // file.
    const bool written = length == 0 || file.Write(text.c_str(), 1, length) == length;
    const bool closed = file.Close(!written);
    // A failed close is reported like a failed write, since buffered text may reach the disk only
    // then.
    if (!written || !closed)
        OX_ERROR(k_TransportModule, "dtTransportManager: can't write the road statistics file <%s>", name);
}
