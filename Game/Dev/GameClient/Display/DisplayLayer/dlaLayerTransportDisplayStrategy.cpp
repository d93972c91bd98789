/*
 * Colours the connectors of a transport network by their layer values and can write those values
 * as text. Render compares the update counters of the layer and of the preview layer with the
 * stamps of the last refresh. A difference or a refresh notice repaints all connectors through
 * ApplyHighlights; otherwise just the pending ones are repainted. The preview display draws
 * nothing itself: its Render fills m_Preview for the entity being placed, and the transport
 * display reads that when both show the same layer.
 */
#include "dlaLayerTransportDisplayStrategy.h"

#include <cstdint>
#include <cstdio>

#include "cbGlobalSettings.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "dbCoBuildingDisplay.h"
#include "dbDisplayLinks.h"
#include "dbPlacementSnapshot.h"
#include "dlaLayerDisplayManager.h"
#include "dtCoTransportLine.h"
#include "dtHighlightState.h"
#include "gtTextEntryList.h"
#include "gtTextManager.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "sbSimMessenger.h"
#include "sczCitizenManager.h"
#include "slaLayerManager.h"
#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "stCoTransportLine.h"
#include "stConnectorBase.h"
#include "strTrackManager.h"

namespace
{
// The highlight message of a road or junction display: the switch byte, then the style's address.
void dlaSendHighlight(ceEntity* entity, bool show, const dtHighlightState& style)
{
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    if (!entity || !messenger)
        return;
    // The message holds the address of a style that the caller rewrites for its next connector, so
    // a receiver has to take what it needs while handling the message.
    cmeMessage message(dtCoTransportLine::E_MESSAGE_HIGHLIGHT, entity);
    message.SetParam<u8>(dtCoTransportLine::k_HighlightShowOffset, show ? 1 : 0);
    message.SetParam<const dtHighlightState*>(dtCoTransportLine::k_HighlightStyleOffset, &style);
    messenger->SendToEntity(message);
}

dbCoBuildingDisplay* dlaBuildingDisplayOf(const stConnectorBase* connector)
{
    ceEntity* entity = connector ? connector->GetEntity() : nullptr;
    return entity ? dynamic_cast<dbCoBuildingDisplay*>(entity->GetComponent(dbCoBuildingDisplay::E_COMPONENT_TYPE))
                  : nullptr;
}

// Packs a section index into the pointer-sized argument of the layer's value calls: section 3
// travels as address 3 and must never be dereferenced.
void* dlaSectionArgument(u32 section) { return reinterpret_cast<void*>((uintptr_t)section); }
} // namespace

dlaLayerTransportDisplayStrategy::dlaLayerTransportDisplayStrategy()
{
    // Starts false, so no values are written when there is no settings instance.
    bool on = false;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(dlaLayerDisplayManager::s_GetShowValuesSetting(), on);
    m_bShowValues = on;
}

// Clears the highlights of all connectors. It needs m_pLayer still set, because ApplyHighlights
// does nothing without a network layer.
void dlaLayerTransportDisplayStrategy::Release() { ApplyHighlights(false, nullptr); }

bool dlaLayerTransportDisplayStrategy::IsNetworkLayer() const
{
    return m_pLayer && (m_pLayer->IsClassCompatible(slaELayerType_TRANSPORT) ||
                        m_pLayer->IsClassCompatible(slaELayerType_TRANSPORTDIFFUSION));
}

// A null layer or one that is no network gives 0, so a missing layer compares equal from frame to
// frame and causes no refresh.
u32 dlaLayerTransportDisplayStrategy::StampOf(const slaLayerBase* layer)
{
    const auto* network = dynamic_cast<const slaLayerTransportBase*>(layer);
    return network ? network->GetUpdateCounter() : 0;
}

// An absolute value is used as the share directly. A relative one is scaled by max: with an
// objective of 20, max is 40, so a value of 0.2 gives 0.2 x 100 / 40 = 0.5 and 0.4 gives full
// opacity. Without a positive max the result is full opacity.
u8 dlaLayerTransportDisplayStrategy::s_Opacity(f32 value, bool relative, f32 max)
{
    f32 share = value;
    if (relative)
        share = max > 0.f ? value * 100.f / max : 1.f;
    // The style clamps to [0, 1] (a NaN to 0) before it takes the byte.
    dtHighlightState style;
    style.SetOpacity(share);
    return style.GetOpacityByte();
}

const dlaLayerTransportPreviewDisplayStrategy* dlaLayerTransportDisplayStrategy::FindPreview()
{
    const dlaLayerDisplayManager* layers = dlaLayerDisplayManager::s_FindInstance();
    return static_cast<const dlaLayerTransportPreviewDisplayStrategy*>(
        layers ? layers->FindDisplayOfStrategy(dlaELayerDisplayStrategy_TransportPreview) : nullptr);
}

const slaTransportPreviewInfo* dlaLayerTransportDisplayStrategy::PreviewValues() const
{
    // A preview's slot holds values of the layer it was made for; another layer's would read
    // another range and other groups.
    const dlaLayerTransportPreviewDisplayStrategy* preview = FindPreview();
    return preview && preview->GetLayer() == m_pLayer ? &preview->GetPreview() : nullptr;
}

// Network layers answer through GetPreviewedValue, which also takes the preview slot (null when
// there is none for this layer); another layer gives its plain value, and no layer gives 0.
f32 dlaLayerTransportDisplayStrategy::ValueOf(sbCoBasePosition* component, u32 section,
                                              const slaTransportPreviewInfo* preview) const
{
    if (auto* network = dynamic_cast<slaLayerTransportBase*>(m_pLayer))
        return network->GetPreviewedValue(component, dlaSectionArgument(section), preview);
    return m_pLayer ? m_pLayer->GetValue(component, dlaSectionArgument(section)) : 0.f;
}

// Twice the citizens' objective for this layer and richness, so that meeting the objective lands
// at half opacity. A result of 0 means there is no scale.
f32 dlaLayerTransportDisplayStrategy::s_RelativeMax(const slaLayerBase& layer, s32 richness)
{
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    // Richness is checked while still signed; a negative one would turn into a huge number in the
    // cast below.
    if (!citizens || richness < 1)
        return 0.f;
    const s32 objective = citizens->GetObjective(layer.GetLayerName(), (u32)richness);
    return objective > 0 ? 2.f * (f32)objective : 0.f;
}

void dlaLayerTransportDisplayStrategy::OnNotify(s32 type, s32, void*)
{
    // Just raises a flag, so several notices between two frames cost one refresh in the next
    // Render.
    if (type == E_NOTIFY_REFRESH)
        m_bDirty = true;
}

// A null list means every connector of the track manager; a given list limits the work to its
// entries and leaves the dirty flag and the pending list alone.
void dlaLayerTransportDisplayStrategy::ApplyHighlights(bool on, const oxVector<stConnectorBase*>* list)
{
    if (!IsNetworkLayer())
        return;
    dtHighlightState style;
    style.SetColor(dtEHighlightColor_NONE);
    style.SetOpacityByte(255);
    // Gives the reference below something to bind to when there is neither a list nor a track
    // manager.
    static const oxVector<stConnectorBase*> s_NoConnectors;
    strTrackManager* tracks = strTrackManager::s_FindInstance();
    const oxVector<stConnectorBase*>& connectors = list ? *list : (tracks ? tracks->GetConnectors() : s_NoConnectors);
    if (!on)
    {
        for (stConnectorBase* connector : connectors)
            ClearConnector(connector, style);
        if (!list)
        {
            // Everything has just been cleared, so pending entries are dropped too; otherwise the
            // next Render could light them again.
            m_vPendingConnectors.clear();
            m_bDirty = false;
        }
        return;
    }
    // Both stamps are taken before any value is read, so a counter that moves later differs from
    // its stamp and the next Render refreshes again.
    if (const dlaLayerTransportPreviewDisplayStrategy* preview = FindPreview())
        m_iPreviewStamp = StampOf(preview->GetPreviewLayer());
    m_iLayerStamp = StampOf(m_pLayer);
    const slaTransportPreviewInfo* previewValues = PreviewValues();
    dtEHighlightColor colour = dtEHighlightColor_RAINBOW;
    if (const auto* transport = dynamic_cast<const slaLayerTransport*>(m_pLayer))
    {
        // A name that is no highlight colour keeps the rainbow.
        s32 named = 0;
        if (!transport->GetDisplayHighlight().IsEmpty() &&
            oxEnumText<dtEHighlightColor>::s_GetInstance()->FromText(transport->GetDisplayHighlight().c_str(), named))
            colour = (dtEHighlightColor)named;
    }
    style.SetColor(colour);
    const auto* network = dynamic_cast<const slaLayerTransportBase*>(m_pLayer);
    const bool relative = network && network->GetShowAsSatisfaction();
    const dlaLayerDisplayManager* layers = dlaLayerDisplayManager::s_FindInstance();
    // Worked out once for the whole pass, so all connectors share one scale; richness 1 stands in
    // when there is no display manager.
    const f32 max = relative ? s_RelativeMax(*m_pLayer, layers ? layers->GetRichness() : 1) : 0.f;
    m_fRelativeMax = max;
    for (stConnectorBase* connector : connectors)
        HighlightConnector(connector, style, relative, max, previewValues);
    if (!list)
        m_bDirty = false;
}

// The style is shared scratch: its colour is set by the caller and its opacity is overwritten for
// every section or connector. Lines are lit section by section, junctions by one message,
// buildings by a colour. A connector whose owner has no base position is skipped.
void dlaLayerTransportDisplayStrategy::HighlightConnector(stConnectorBase* connector, dtHighlightState& style,
                                                          bool relative, f32 max,
                                                          const slaTransportPreviewInfo* preview)
{
    auto* position = connector ? dynamic_cast<sbCoBasePosition*>(connector->GetOwner()) : nullptr;
    if (!position)
        return;
    if (connector->IsKindOf(stEConnectorKind_LINE))
    {
        auto* line = dynamic_cast<stCoTransportLine*>(position);
        ceEntity* entity = connector->GetEntity();
        auto* display =
            entity ? dynamic_cast<dtCoTransportLine*>(entity->GetComponent(dtCoTransportLine::E_COMPONENT_TYPE))
                   : nullptr;
        // The section count comes from the simulation's line and the highlight goes to its display
        // component, so both are needed.
        if (!line || !display)
            return;
        for (u32 i = 0; i < line->GetSectionCount(); ++i)
        {
            style.SetOpacityByte(s_Opacity(ValueOf(position, i, preview), relative, max));
            display->SetSectionHighlight(i, style);
        }
    }
    else if (connector->IsKindOf(stEConnectorKind_JUNCTION))
    {
        style.SetOpacityByte(s_Opacity(ValueOf(position, 0, preview), relative, max));
        dlaSendHighlight(connector->GetEntity(), true, style);
    }
    else if (connector->IsKindOf(stEConnectorKind_BUILDING))
    {
        dbCoBuildingDisplay* display = dlaBuildingDisplayOf(connector);
        if (!display)
            return;
        style.SetOpacityByte(s_Opacity(ValueOf(position, 0, preview), relative, max));
        // The building display takes a colour instead of a style, so the style is first turned
        // into its ramp colour.
        mgColor ramp;
        style.GetRampColor(ramp);
        display->SetLayerHighlight(true, &ramp);
    }
}

// Lines and junctions are cleared by one message to the entity, although lines were lit section by
// section through their display; buildings are cleared directly and do not use the style.
void dlaLayerTransportDisplayStrategy::ClearConnector(stConnectorBase* connector, dtHighlightState& style)
{
    if (!connector)
        return;
    if (connector->IsKindOf(stEConnectorKind_BUILDING))
    {
        if (dbCoBuildingDisplay* display = dlaBuildingDisplayOf(connector))
            display->SetLayerHighlight(false, nullptr);
        return;
    }
    dlaSendHighlight(connector->GetEntity(), false, style);
}

void dlaLayerTransportDisplayStrategy::Render()
{
    ++m_uFramesDrawn;
    if (!IsNetworkLayer())
        return;
    const dlaLayerTransportPreviewDisplayStrategy* preview = FindPreview();
    const bool previewMoved = preview && StampOf(preview->GetPreviewLayer()) != m_iPreviewStamp;
    // If the stamp is 7 and the counter reads 8, one full pass runs and stores 8, so the next
    // frame does nothing unless something else changes.
    if (StampOf(m_pLayer) != m_iLayerStamp || previewMoved || m_bDirty)
    {
        ++m_uRefreshCount;
        ApplyHighlights(true, nullptr);
    }
    else if (!m_vPendingConnectors.empty())
        ApplyHighlights(true, &m_vPendingConnectors);
    // Emptied after the pass, since ApplyHighlights walks this very list. A full refresh has
    // covered the entries already, so they are dropped in that case too.
    m_vPendingConnectors.clear();
    if (m_bShowValues)
        WriteValues();
}

// Runs on each drawn frame while values are shown. A line gets one number at the start of each
// section and a building one at its position; junctions are coloured but get no text.
void dlaLayerTransportDisplayStrategy::WriteValues()
{
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    if (!tracks)
        return;
    const slaTransportPreviewInfo* preview = PreviewValues();
    for (stConnectorBase* connector : const_cast<strTrackManager*>(tracks)->GetConnectors())
    {
        auto* position = connector ? dynamic_cast<sbCoBasePosition*>(connector->GetOwner()) : nullptr;
        if (!position)
            continue;
        if (connector->IsKindOf(stEConnectorKind_LINE))
        {
            auto* line = dynamic_cast<stCoTransportLine*>(position);
            if (!line)
                continue;
            for (u32 i = 0; i < line->GetSectionCount(); ++i)
                WriteValue(line->GetSections()[i].GetStart(), ValueOf(position, i, preview));
        }
        else if (connector->IsKindOf(stEConnectorKind_BUILDING))
        {
            P3f point(0.f, 0.f, 0.f);
            position->CopyPosition(point);
            WriteValue(point, ValueOf(position, 0, preview));
        }
    }
}

void dlaLayerTransportDisplayStrategy::WriteValue(const P3f& point, f32 value)
{
    gtTextManager* text = gtTextManager::s_GetInstance();
    gtTextEntryList* queue = text ? text->GetQueue(0) : nullptr;
    if (!queue)
        return;
    char line[32];
    // Two decimals, so 0.256 reads 0.26. A very large float needs more than 31 characters, and
    // snprintf then cuts the text to fit the buffer.
    std::snprintf(line, sizeof(line), "%.2f", value);
    queue->Add(point, mgColor(0, 0, 255, 255), line);
}

// Until a preview has named its layer, the display's own layer stands in, so the transport display
// has a counter to watch.
const slaLayerBase* dlaLayerTransportPreviewDisplayStrategy::GetPreviewLayer() const
{
    return m_Preview.m_pLayer ? m_Preview.m_pLayer : m_pLayer;
}

void dlaLayerTransportPreviewDisplayStrategy::Render()
{
    auto* layer = dynamic_cast<slaLayerTransport*>(m_pLayer);
    if (!layer)
        return;
    dbPlacementSnapshot placement;
    // Like the other early returns here, this leaves m_Preview as it was.
    if (!dbDisplayLinks::s_Get().Placement(placement) || !placement.m_bActive || !placement.m_pEntity)
        return;
    auto* position =
        dynamic_cast<sbCoEntityPosition*>(placement.m_pEntity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    // The layer manager's transport manager comes first; the global instance is the fallback when
    // there is no layer manager or it has none.
    slaLayerTransportManager* transport = layers ? layers->GetTransportLayerManager() : nullptr;
    if (!transport)
        transport = slaLayerTransportManager::s_FindInstance();
    if (!position || !transport || !transport->GetPreviewFunction())
        return;
    ++m_uPreviewCount;
    // Called in every frame in which an entity is being placed. The result stays in m_Preview,
    // where the transport display finds it through FindPreview.
    transport->GetPreviewFunction()(position, layer, m_Preview);
}
