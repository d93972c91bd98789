/*
 * Runs the life of the data layers held in one owning list: created from the configuration or by
 * script calls, refreshed at scene notifications, saved, and destroyed at Stop or in the
 * destructor. Additions go through AppendLayer and removals through DestroyLayerAt, which keep the
 * published layer count equal to the list's size. Layer components bring shapes that are routed to
 * layers by name. The transport manager lives beside the list and is told of each removal, so it
 * has to outlive the layers. Saved layers are matched to existing ones by name; loading a city
 * does not create layers.
 */
#include "slaLayerManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "cbSave.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxPath.h"
#include "oxXML.h"
#include "oxXMLValue.h"
#include "sbConfigXML.h"
#include "sbPropertyXML.h"
#include "slaCoLayer.h"
#include "slaLayerArray.h"
#include "slaLayerBitmap.h"
#include "slaLayerCombination.h"
#include "slaLayerHeightmap.h"
#include "slaLayerSoilMap.h"
#include "slaLayerShape.h"
#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "slaPropertyAccess.h"
#include "slaPsLayer.h"
#include "slaShape.h"

namespace
{
const char* const kLayerModule = "SimLayer";

// A null text gives an empty string. The cast to unsigned char is needed because tolower is
// undefined for negative char values, which bytes above 127 can be.
std::string slaLower(const char* text)
{
    std::string lower(text ? text : "");
    for (char& c : lower)
        c = (char)std::tolower((unsigned char)c);
    return lower;
}

} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(slaLayerManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(slaLayerManager)

void slaLayerManager::s_FillPropertySet(mpPropertySet<slaLayerManager>& set)
{
    // All 200 slots are registered by position, whether or not a layer stands there yet, so the
    // accessor resolves the list entry later. Index 7 becomes "LayerManager/Layer007", 21
    // characters, well within the 40-byte buffer.
    if (mpPropertySet<slaLayerBase>* layers = sbGetClassPropertySet<slaLayerBase>())
        for (u32 i = 0; i < E_PROPERTY_LAYERS; ++i)
        {
            char path[40];
            std::snprintf(path, sizeof(path), "LayerManager/Layer%03u", i);
            set.Aggregate(layers,
                          mpMakeAccessMethod<slaPointerVectorAccess<slaLayerManager, slaLayerBase>>(
                              &slaLayerManager::m_vpLayers, i),
                          path);
        }
    // These properties read plain counters, not the vectors, so code that changes either list must
    // refresh its counter as well.
    set.AddVariable("LayerManager/NbLayer", &slaLayerManager::m_uNbLayer, mpEFlag_READONLY);
    set.AddVariable("LayerManager/NbCoLayer", &slaLayerManager::m_uNbCoLayer, mpEFlag_READONLY);
}

slaLayerManager::slaLayerManager(sbSimManagerLinks* links) : m_pSimLinks(links), m_sConfigFile(s_szDefaultConfigFile)
{
    m_sName = "slaLayerManager";
}

// Layers go from last to first, so no erase has to move other entries. The transport manager is
// deleted after them because DestroyLayerAt still calls it. After Stop and Exit there is nothing
// left to do here.
slaLayerManager::~slaLayerManager()
{
    while (!m_vpLayers.empty())
        DestroyLayerAt((u32)m_vpLayers.size() - 1, false);
    delete m_pTransportManager;
}

slaLayerBase* slaLayerManager::s_CreateLayer(slaELayerType kind)
{
    switch (kind)
    {
    case slaELayerType_ARRAY:
        return new slaLayerArray();
    case slaELayerType_SHAPE:
        return new slaLayerShape();
    case slaELayerType_HEIGHTMAP:
        return new slaLayerHeightmap();
    case slaELayerType_SOILMAP:
        return new slaLayerSoilMap();
    case slaELayerType_COMBINATION:
        return new slaLayerCombination();
    case slaELayerType_TRANSPORT:
        return new slaLayerTransport();
    case slaELayerType_TRANSPORTDIFFUSION:
        return new slaLayerTransportDiffusion();
    case slaELayerType_BITMAP:
        return new slaLayerBitmap();
    }
    // Reached by a value outside the listed kinds; LoadLayers reports it and skips the element.
    return nullptr;
}

// Does not check for a duplicate name: LoadLayers and the two Add methods look the name up first.
// Lookups return the first match, so a second layer of the same name would be hidden from them.
void slaLayerManager::AppendLayer(slaLayerBase* layer, const char* name)
{
    m_vpLayers.push_back(layer);
    layer->SetIndex((s32)m_vpLayers.size() - 1);
    layer->SetLayerName(name);
    m_uNbLayer = GetLayerCount();
}

// The entry leaves the list and the count before anyone is told, so a listener that looks the name
// up no longer finds this layer. The pointer it receives stays valid until the delete at the end.
// A null entry is just erased.
void slaLayerManager::DestroyLayerAt(u32 position, bool clear)
{
    slaLayerBase* layer = m_vpLayers[position];
    m_vpLayers.erase(m_vpLayers.begin() + position);
    m_uNbLayer = GetLayerCount();
    if (!layer)
        return;
    m_RemovalSignal(layer);
    if (m_pTransportManager)
        m_pTransportManager->OnLayerRemoved(layer);
    if (clear)
        layer->Clear();
    layer->Shutdown();
    delete layer;
}

void slaLayerManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    // A new city files its shaped prototypes too, so that its save lists those a
    // loaded city files (the save of a loaded city is then the same bytes).
    if (type == E_NOTIFY_NEW_SCENE_MADE && param == 0)
        FileShapedPrototypes();
    // The whole city is read and its pointers resolved: saved ids that named nothing go.
    if (type == E_NOTIFY_POINTERS_RESOLVED)
        for (slaLayerBase* layer : m_vpLayers)
            if (layer)
                layer->DropUnresolvedShapedPrototypes();
    // Usage marks are reset before the load, and all bitmap layers are dropped. Bitmaps still
    // present at scene creation are then judged only by use recorded since this point.
    if (type == E_NOTIFY_SCENE_LOADING)
    {
        for (slaLayerBase* layer : m_vpLayers)
            if (layer)
                layer->ResetUse();
        DropBitmapLayers(false);
    }
    else if (type == E_NOTIFY_SCENE_CREATED)
    {
        // The order of this branch matters. Unused bitmaps go first, so that combination layers,
        // which resolve their sub-layers by name in Initialize, cannot pick up one about to be
        // deleted. Array layers are updated last, once the other layers and the prototype lists
        // are ready.
        m_bResourceRestriction = false;
        m_vAvailableResources.clear();
        DropBitmapLayers(true);
        for (slaLayerBase* layer : m_vpLayers)
            if (layer && layer->IsClassCompatible(slaELayerType_COMBINATION))
                layer->Initialize();
        FileShapedPrototypes();
        for (slaLayerBase* layer : m_vpLayers)
        {
            OX_ASSERT_TEXT(layer, "LAYER", "pLayer", "invalid pointer!");
            if (layer && layer->IsClassCompatible(slaELayerType_ARRAY))
                static_cast<slaLayerArray*>(layer)->Update();
        }
        // For this notification the data pointer is the save whose progress is advanced; it may be
        // null.
        if (data)
            static_cast<cbSave*>(data)->AddPercent(10.0f);
    }
}

// With keepUsed, bitmap layers in use are initialised and stay; without it every bitmap layer is
// destroyed. The index advances only past a kept entry, because an erase slides the next one into
// place: with A, bitmap, B, destroying position 1 puts B at position 1.
void slaLayerManager::DropBitmapLayers(bool keepUsed)
{
    for (u32 i = 0; i < m_vpLayers.size();)
    {
        slaLayerBase* layer = m_vpLayers[i];
        if (layer && layer->IsClassCompatible(slaELayerType_BITMAP))
        {
            if (keepUsed && layer->IsInUse())
            {
                layer->Initialize();
                ++i;
                continue;
            }
            DestroyLayerAt(i, true);
            continue;
        }
        ++i;
    }
}

// Rebuilds each layer's list of prototypes that shape it. Without an entity manager the old lists
// stay untouched. A prototype is added once per active record, so two active records naming the
// same layer list it twice there; records naming an unknown layer are passed over.
void slaLayerManager::FileShapedPrototypes()
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!entities)
        return;
    // Filed afresh at every scene, in the order of the prototypes' keys.
    for (slaLayerBase* layer : m_vpLayers)
        if (layer)
            layer->GetShapedPrototypes().clear();
    for (ceEntityPrototype* prototype : entities->GetPrototypesInOrder())
    {
        slaPsLayer* section =
            prototype ? dynamic_cast<slaPsLayer*>(prototype->GetSection(slaPsLayer::E_SECTION_TYPE, false)) : nullptr;
        if (!section)
            continue;
        for (slaPsLayerSection* record : section->m_vpSection)
            if (record->IsActive())
                if (slaLayerBase* layer = FindLayer(record->m_LayerName))
                    layer->GetShapedPrototypes().push_back(prototype);
    }
}

// The transport manager is made only if absent, so a repeated Init keeps the same one. Its Init
// runs even when the base class failed, because the call stands before the && operator.
bool slaLayerManager::Init()
{
    bool result = ceComponentManager::Init();
    if (!m_pTransportManager)
        m_pTransportManager = new slaLayerTransportManager();
    result = m_pTransportManager->Init() && result;
    return result;
}

// The pointer is nulled after the delete, which keeps the destructor from deleting it again and
// lets a later Init create a new one.
bool slaLayerManager::Exit()
{
    bool result = true;
    if (m_pTransportManager)
    {
        result = m_pTransportManager->Exit();
        delete m_pTransportManager;
        m_pTransportManager = nullptr;
    }
    return ceComponentManager::Exit() && result;
}

// A failing step does not stop the ones after it: with an unreadable file the result is false, yet
// the transport manager is still ignited. It comes after LoadLayers, so the configured layers
// already exist by then.
bool slaLayerManager::Ignite(const cmIgniteContext& context)
{
    bool result = ceComponentManager::Ignite(context);
    std::shared_ptr<oxXML> document = sbLoadConfigXML(m_sConfigFile.c_str());
    if (document)
        result = LoadLayers(document.get(), m_sConfigFile.c_str()) && result;
    else
        result = false;
    if (m_pTransportManager)
        result = m_pTransportManager->Ignite(context) && result;
    return result;
}

bool slaLayerManager::LoadLayers(const oxXMLElement* root, const char* fileName)
{
    // Remembers where this file's layers begin, so that a refusal over the budget removes only
    // those and keeps layers listed earlier.
    const size_t first = m_vpLayers.size();
    u64 cells = 0;
    // Both a document and the element directly holding the Layer elements are accepted. The search
    // goes one level down only when the first child is not a Layer and has children itself. A null
    // root gives an empty loop.
    const oxXMLElement* children = root;
    // A document's elements sit below its root element.
    if (root && root->GetFirstChild() && strcasecmp(root->GetFirstChild()->GetName(), "Layer") != 0 &&
        root->GetFirstChild()->GetFirstChild())
        children = root->GetFirstChild();
    for (const oxXMLElement* element = children ? children->GetFirstChild() : nullptr; element;
         element = element->GetNextSibling())
    {
        if (strcasecmp(element->GetName(), "Layer") != 0)
            continue;
        oxFixedString name;
        oxXMLReadValue(element, nullptr, name);
        // An element without a Type is a SHAPE layer. A Type that is present but unknown does not
        // fall back to it: the element is reported and skipped.
        slaELayerType kind = slaELayerType_SHAPE;
        oxString typeText;
        bool known = true;
        if (oxXMLReadValue(element, "Type", typeText))
        {
            oxEnum<slaELayerType> read;
            u32 pos = 0;
            read.ReadText(typeText, pos);
            // A number outside the kinds is as unknown as an unparsable text.
            const s32 value = (s32)read.GetValue();
            known = read.IsValid() && value >= slaELayerType_ARRAY && value <= slaELayerType_BITMAP;
            if (known)
                kind = (slaELayerType)value;
        }
        oxString resource;
        oxXMLReadValue(element, "AssociatedResource", resource);
        // The first layer of a name wins, whether it came from this file or was listed before the
        // call; the later element is skipped and loading continues.
        if (FindLayer(name))
        {
            OX_ERROR(kLayerModule, "Layer <%s> already used!", name.c_str());
            continue;
        }
        slaLayerBase* layer = known ? s_CreateLayer(kind) : nullptr;
        if (!layer)
        {
            OX_ERROR(kLayerModule, "Unknown layer type");
            continue;
        }
        AppendLayer(layer, name.c_str());
        // Associated resources are stored in lower case, so "Water" in the file is kept as
        // "water".
        layer->SetAssociatedResource(oxFixedString(slaLower(resource.c_str()).c_str()));
        layer->LoadFromXML(element);
        // Only ARRAY grids count towards the budget. Thirty-two grids of 1024 x 1024 make
        // 33,554,432 cells, exactly the limit, and pass; one more cell is refused.
        if (kind == slaELayerType_ARRAY)
            cells += static_cast<slaLayerArray*>(layer)->GetGridCells();
    }
    // Counted before any grid is made.
    if (cells > E_MAX_FILE_CELLS)
    {
        OX_ERROR(kLayerModule,
                 "Layers file <%s>: its grids hold %llu cells, above the budget of %llu; none of its "
                 "layers is kept",
                 fileName ? fileName : "", (unsigned long long)cells, (unsigned long long)E_MAX_FILE_CELLS);
        while (m_vpLayers.size() > first)
            DestroyLayerAt((u32)m_vpLayers.size() - 1, false);
        return false;
    }
    // Initialisation waits until the whole file is listed, so a combination layer can name a
    // sub-layer that stands further down. Layers listed before this call are initialised again
    // too.
    for (slaLayerBase* layer : m_vpLayers)
        if (layer)
            layer->Initialize();
    return true;
}

// The transport manager is stopped but not deleted, since destroying the layers still notifies it;
// Exit deletes it. The property set goes before the layers it gives access to.
bool slaLayerManager::Stop()
{
    bool result = m_pTransportManager ? m_pTransportManager->Stop() : true;
    if (m_pPropertySet)
    {
        OX_DELETE(m_pPropertySet);
        m_pPropertySet = nullptr;
    }
    while (!m_vpLayers.empty())
        DestroyLayerAt((u32)m_vpLayers.size() - 1, false);
    return ceComponentManager::Stop() && result;
}

// Never refuses a save. With a zero flag it also initialises all layers again and reassigns the
// transport slots; with another flag it does nothing.
bool slaLayerManager::CanSave(s32 flag)
{
    if (!flag)
    {
        for (slaLayerBase* layer : m_vpLayers)
            if (layer)
                layer->Initialize();
        if (m_pTransportManager)
            m_pTransportManager->AssignSlots();
    }
    return true;
}

// With a zero flag the layers are cleared but stay listed, and the layer components are forgotten
// without being deleted, as the manager does not own them.
bool slaLayerManager::Reset(s32 flag)
{
    if (!flag)
    {
        for (slaLayerBase* layer : m_vpLayers)
        {
            OX_ASSERT_TEXT(layer, "LAYER", "pLayer", "NULL pointer!");
            if (layer)
                layer->Clear();
        }
        m_vpCoLayers.clear();
        m_uNbCoLayer = 0;
        if (m_pTransportManager)
            m_pTransportManager->Reset(false);
    }
    return true;
}

// The search in m_vpCoLayers makes a repeated notification harmless: shapes of a component already
// listed are not added a second time. A shape whose layer name is unknown is left out, while its
// component is listed all the same.
void slaLayerManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    if (component && component->IsKindOf(E_COMPONENT_TYPE))
        if (slaCoLayer* coLayer = dynamic_cast<slaCoLayer*>(component);
            coLayer && std::find(m_vpCoLayers.begin(), m_vpCoLayers.end(), coLayer) == m_vpCoLayers.end())
        {
            for (slaShape* shape : coLayer->GetShapes())
            {
                OX_ASSERT_TEXT(shape, kLayerModule, "pShape", "NULL pointer");
                if (!shape)
                    continue;
                if (slaLayerBase* layer = FindLayer(shape->GetLayerName()))
                    layer->AddShape(shape);
            }
            m_vpCoLayers.push_back(coLayer);
            m_uNbCoLayer = GetCoLayerCount();
        }
    ceComponentManager::OnComponentAdded(entity, component);
}

void slaLayerManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    slaCoLayer* coLayer =
        component && component->IsKindOf(E_COMPONENT_TYPE) ? dynamic_cast<slaCoLayer*>(component) : nullptr;
    if (!coLayer)
        return;
    // Runs whether or not the component is still listed, for example after Reset emptied the list,
    // so a layer may be asked to remove a shape after its own Clear.
    for (slaShape* shape : coLayer->GetShapes())
    {
        OX_ASSERT_TEXT(shape, kLayerModule, "pShape", "NULL pointer");
        if (!shape)
            continue;
        if (slaLayerBase* layer = FindLayer(shape->GetLayerName()))
            layer->RemoveShape(shape);
    }
    auto found = std::find(m_vpCoLayers.begin(), m_vpCoLayers.end(), coLayer);
    if (found != m_vpCoLayers.end())
        m_vpCoLayers.erase(found);
    m_uNbCoLayer = GetCoLayerCount();
}

slaLayerBase* slaLayerManager::FindLayer(const oxFixedString& name) const
{
    for (slaLayerBase* layer : m_vpLayers)
        if (layer && layer->GetLayerName() == name)
            return layer;
    return nullptr;
}

// A null name is looked up as the empty name.
slaLayerBase* slaLayerManager::FindLayerByName(const char* name) const
{
    return FindLayer(oxFixedString(name ? name : ""));
}

slaLayerBase* slaLayerManager::FindLayerById(slaELayerName name) const
{
    const oxFixedString* text = oxEnumText<slaELayerName>::s_GetInstance()->GetText((s32)name);
    return text ? FindLayer(*text) : nullptr;
}

// Looser than FindLayerByName: for a layer named "Water", the text "water" is found here but not
// by the exact lookup.
bool slaLayerManager::HasLayer(const char* name) const
{
    if (!name)
        return false;
    for (slaLayerBase* layer : m_vpLayers)
        if (layer && strcasecmp(layer->GetLayerName().c_str(), name) == 0)
            return true;
    return false;
}

// With the restriction on and an empty list, every resource is refused; scene creation turns the
// restriction off and empties the list.
bool slaLayerManager::IsPlanetResourceAllowed(const oxFixedString& resource) const
{
    return !m_bResourceRestriction || std::find(m_vAvailableResources.begin(), m_vAvailableResources.end(), resource) !=
                                          m_vAvailableResources.end();
}

// The position holds only until the list next changes, because removing an earlier layer shifts
// the later ones down.
u32 slaLayerManager::GetLayerIndex(const oxFixedString& name) const
{
    for (u32 i = 0; i < m_vpLayers.size(); ++i)
        if (m_vpLayers[i] && m_vpLayers[i]->GetLayerName() == name)
            return i;
    return E_NOT_FOUND;
}

void slaLayerManager::GetLayerNames(oxVector<oxFixedString>& out) const
{
    out.clear();
    for (slaLayerBase* layer : m_vpLayers)
        if (layer && !(layer->GetLayerName() == "Heightmap"))
            out.push_back(layer->GetLayerName());
}

// The path is checked before the name, so a refused texture leaves an existing layer as it was. A
// bitmap layer of the same name is reused, which keeps pointers to it valid. The layer is returned
// without Initialize having been called here; scene creation does that for bitmaps in use.
slaLayerBitmap* slaLayerManager::AddBitmapLayer(const char* name, const char* textureFile, f32 gradient, bool flip)
{
    if (!slaIsDataPath(textureFile))
    {
        OX_ERROR(kLayerModule, "Bitmap layer <%s>: the texture <%s> is not a relative path inside Data/",
                 name ? name : "", textureFile ? textureFile : "");
        return nullptr;
    }
    slaLayerBase* existing = FindLayerByName(name);
    slaLayerBitmap* bitmap = nullptr;
    if (existing)
    {
        const bool isBitmap = existing->IsClassCompatible(slaELayerType_BITMAP);
        OX_ASSERT_TEXT(isBitmap, "LAYER", "pNewLayer->GetClassType() == slaELayerType_BITMAP", "invalid pointer!");
        if (!isBitmap)
            return nullptr;
        bitmap = static_cast<slaLayerBitmap*>(existing);
        bitmap->LoadFromXML(nullptr);
    }
    else
    {
        bitmap = new slaLayerBitmap();
        AppendLayer(bitmap, name);
        bitmap->LoadFromXML(nullptr);
        bitmap->SetAssociatedResource(oxFixedString());
    }
    bitmap->SetTextureFilename(textureFile);
    bitmap->SetGradient(gradient);
    bitmap->SetNeedHorizontalFlip(flip);
    return bitmap;
}

// An array layer of the same name is reused and given the new settings; a layer of another kind
// gives false and stays unchanged.
bool slaLayerManager::AddArrayLayer(const char* name, const char* parentLayer, f32 gradient, u32 width, u32 height,
                                    bool renderToTexture, bool autoRange, f32 rangeMin, f32 rangeMax,
                                    u32 refreshStepModulo, bool updateIfVisibleOnly)
{
    slaLayerBase* existing = FindLayerByName(name);
    slaLayerArray* array = nullptr;
    if (existing)
    {
        const bool isArray = existing->IsClassCompatible(slaELayerType_ARRAY);
        OX_ASSERT_TEXT(isArray, "LAYER", "pNewLayer->GetClassType() == slaELayerType_ARRAY", "invalid pointer!");
        if (!isArray)
            return false;
        array = static_cast<slaLayerArray*>(existing);
    }
    else
    {
        array = new slaLayerArray();
        AppendLayer(array, name);
        array->LoadFromXML(nullptr);
        array->SetAssociatedResource(oxFixedString());
    }
    array->SetParentLayer(parentLayer);
    array->SetGradient(gradient);
    array->SetAutoRange(autoRange);
    array->SetRange(rangeMin, rangeMax);
    array->SetRefreshStepModulo(refreshStepModulo);
    array->SetUpdateIfVisibleOnly(updateIfVisibleOnly);
    array->SetRenderToTexture(renderToTexture);
    // Only a new layer or a changed size reaches Initialize. Asking for 256 x 256 on an existing
    // grid of that size changes the settings alone, while 512 x 256 sets the new cell count and
    // initialises again.
    if (existing && array->GetWidth() == width && array->GetHeight() == height)
        return true;
    array->SetCellCount(width, height);
    return array->Initialize();
}

// An unknown name does nothing. The layer is shut down without a prior Clear.
void slaLayerManager::RemoveLayer(const char* name)
{
    const u32 position = GetLayerIndex(oxFixedString(name ? name : ""));
    if (position != E_NOT_FOUND)
        DestroyLayerAt(position, false);
}

// Each array layer is offered the function and decides by the name whether to take it. The call
// stands before "|| taken" so that an earlier success does not cut the others off.
bool slaLayerManager::BindUpdateFunction(const char* name, const UpdateFunction& function)
{
    const oxFixedString interned(name ? name : "");
    bool taken = false;
    for (slaLayerBase* layer : m_vpLayers)
        if (layer && layer->IsClassCompatible(slaELayerType_ARRAY))
            taken = static_cast<slaLayerArray*>(layer)->BindUpdateFunction(interned, function) || taken;
    return taken;
}

bool slaLayerManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // Layer data travels only under header 0; when saving under any other header, the chunk is
    // left without content.
    if (save.GetHeaderId() != 0)
        return true;
    const u16 version = tag.GetVersion();
    if (!stream.IsLoading())
    {
        // The layout is the count, a table of names and kinds, one chunk per layer in table order,
        // then the transport manager's data. Loading relies on this order.
        u32 count = GetLayerCount();
        stream.SerializeU32(count);
        for (slaLayerBase* layer : m_vpLayers)
        {
            oxFixedString name = layer->GetLayerName();
            const oxFixedString* kind = oxEnumText<slaELayerType>::s_GetInstance()->GetText(layer->GetClassType());
            oxFixedString kindName = kind ? *kind : oxFixedString();
            name.Serialize(stream);
            kindName.Serialize(stream);
        }
        bool result = true;
        // Serialize stands before && so that a failure in one layer does not keep the following
        // ones from being written.
        for (slaLayerBase* layer : m_vpLayers)
            result = layer->Serialize(stream, save) && result;
        if (m_pTransportManager)
            result = m_pTransportManager->SceneSerialize(stream, save) && result;
        return result;
    }

    // The count comes from the stream, so it is checked before anything is sized by it. The
    // product is taken in 64 bits: 0x20000000 times 8 would wrap to 0 in 32 bits and pass.
    u32 count = 0;
    if (stream.SerializeU32(count) != 1)
        return false;
    // Each stored layer takes at least a name's bytes and a chunk: more than the chunk holds is refused.
    if ((u64)count * 8u > slaBytesLeft(tag, stream))
    {
        OX_ERROR(kLayerModule, "Layer manager: %u layers run past the end of the chunk", count);
        return false;
    }
    std::vector<std::pair<oxFixedString, s32>> stored;
    for (u32 i = 0; i < count; ++i)
    {
        oxFixedString name;
        if (!name.Serialize(stream))
            return false;
        // Versions before 2 stored no kind, so it stays -1 and the later comparison of kinds is
        // bypassed. From version 2 on, a kind name that is not recognised also gives -1.
        s32 kind = -1;
        if (version >= 2)
        {
            oxFixedString kindName;
            if (!kindName.Serialize(stream))
                return false;
            if (!oxEnumText<slaELayerType>::s_GetInstance()->FromText(kindName.c_str(), kind))
                kind = -1;
        }
        stored.emplace_back(name, kind);
    }
    std::vector<slaLayerBase*> restored;
    for (const auto& entry : stored)
    {
        slaLayerBase* layer = FindLayer(entry.first);
        if (!layer || (version >= 2 && (s32)layer->GetClassType() != entry.second))
        {
            // The chunk of a layer that is gone or has changed kind must still be consumed, or the
            // next layer would read from the wrong place.
            cbSerializeTag skipped(stream, 0xFFFF); // any version
            skipped.Skip();
            continue;
        }
        if (layer->Serialize(stream, save))
            restored.push_back(layer);
    }
    // Layers the save did not name, and those whose chunk failed to load, are initialised instead
    // of keeping what the previous scene left.
    for (slaLayerBase* layer : m_vpLayers)
        if (layer && std::find(restored.begin(), restored.end(), layer) == restored.end())
            layer->Initialize();
    // Version 0 holds no transport data, so that read is left out, but the slots are assigned for
    // every version once the layers are in place.
    bool result = true;
    if (version >= 1 && m_pTransportManager)
        result = m_pTransportManager->SceneSerialize(stream, save);
    if (m_pTransportManager)
        m_pTransportManager->AssignSlots();
    return result;
}
