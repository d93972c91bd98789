/*
 * Turns the current placement into what the player sees: the tool's preview, terraforming boxes,
 * feedback icons and a report balloon. Init lays the rules file's values over the constructor's
 * defaults by way of the property set. After that, Update and Render each take their own placement
 * snapshot from the display links. Update rebuilds the list of preview layers that
 * GetPreviewLayerShapes searches and starts the tool's update, while Render does the drawing. The
 * drawers are set only for the middle of Render, so the preview and terraforming calls must stay
 * between its two SetDrawers calls.
 */
#include "dbCursorPlacement.h"

#include <algorithm>
#include <cstdio>

#include "ceEntity.h"
#include "dbCursorManager.h"
#include "dbDisplayLinks.h"
#include "dbPlacementSnapshot.h"
#include "dbTerraformDisplayManager.h"
#include "dgBalloonManager.h"
#include "dgBillboardManager.h"
#include "dgBillboardRenderer.h"
#include "gtTextEntry.h"
#include "mgEngineDx.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sgmCoCompany.h"
#include "sgmCompany.h"
#include "slaCoLayer.h"
#include "slaLayerManager.h"
#include "slaShape.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSurfaceOperation.h"
#include "taNamedAtlas.h"
#include "dtTransportRouteManager.h"

namespace
{
const char* const kCursorPlacementModule = "DISPLAY";
// Shared by the registration and by the missing-value test in ReadRules, so both look for the same
// path.
const char* const kBoxSizeKey = "DisplayPlacement/TerraformColors/BoxSize";

// The entry names of the lists, in entry order.
const char* const kBalloonNames[] = {"ReadyColors", "ValidColor", "InvalidColor", "WarningColor"};
const char* const kTerraformNames[] = {"Up", "Down"};
// The position in each of these name tables is the index of the list element it is bound to, so
// the order must match the header's enumerations: "ExistingColors" at 3 goes with
// E_SURFACE_EXISTING.
const char* const kSurfaceNames[] = {"ReadyColors", "ValidColors", "InvalidColors", "ExistingColors",
                                     "ConnectedColors"};
const char* const kRouteNames[] = {"Past", "Current", "AutoReturn"};

// Each entry of a list aggregated under its own name.
template <class Entry, size_t N>
void AggregateEntries(mpPropertySet<dbCursorPlacement>& set, oxVector<Entry> dbCursorPlacement::*list,
                      const char* format, const char* const (&names)[N])
{
    // Without a property set for the entry class the whole list stays unregistered, and its
    // elements keep the constructor's colours.
    mpPropertySet<Entry>* entry = Entry::s_GetPropertySet();
    if (!entry)
        return;
    char path[96];
    // N comes from the name table, not from the list. With the terraform format, i = 1 gives
    // "DisplayPlacement/TerraformColors/Down", bound to element 1 of the list.
    for (u32 i = 0; i < (u32)N; ++i)
    {
        std::snprintf(path, sizeof(path), format, names[i]);
        set.Aggregate(entry, mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<dbCursorPlacement, Entry>>(list, i),
                      path);
    }
}

// The balloon entry of a feedback type; -1 for NONE (and any other value).
s32 BalloonEntryOf(s32 feedbackType)
{
    // The feedback values and the balloon entries are numbered independently, hence the explicit
    // mapping: INFO takes the VALID entry, for example. For -1 Render leaves out the icons as well
    // as the balloon.
    switch (feedbackType)
    {
    case dbPlacementFeedback_INFO:
        return dbCursorPlacement::E_BALLOON_VALID;
    case dbPlacementFeedback_READY:
        return dbCursorPlacement::E_BALLOON_READY;
    case dbPlacementFeedback_WARNING:
        return dbCursorPlacement::E_BALLOON_WARNING;
    case dbPlacementFeedback_ERROR:
        return dbCursorPlacement::E_BALLOON_INVALID;
    default:
        return -1;
    }
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(dbCursorPlacementBalloonColors)
MP_IMPLEMENT_PROPERTY_SET(dbCursorPlacementColorRange)
MP_IMPLEMENT_PROPERTY_SET(dbCursorPlacementBoxColor)
MP_IMPLEMENT_PROPERTY_SET(dbCursorPlacementValidityColors)
MP_IMPLEMENT_PROPERTY_SET(dbCursorPlacement)
MP_IMPLEMENT_PROPERTY_ACCESSORS(dbCursorPlacement, GetIterator)

void dbCursorPlacementBalloonColors::s_FillPropertySet(mpPropertySet<dbCursorPlacementBalloonColors>& set)
{
    // These names are relative to the entry they are aggregated under, as in
    // "DisplayPlacement/ReportBallons/ReadyColors/Txt".
    set.AddVariable("Txt", &dbCursorPlacementBalloonColors::m_Txt, 0);
    set.AddVariable("Bkg", &dbCursorPlacementBalloonColors::m_Bkg, 0);
}

void dbCursorPlacementColorRange::s_FillPropertySet(mpPropertySet<dbCursorPlacementColorRange>& set)
{
    set.AddVariable("MinColor", &dbCursorPlacementColorRange::m_MinColor, 0);
    set.AddVariable("MaxColor", &dbCursorPlacementColorRange::m_MaxColor, 0);
}

void dbCursorPlacementBoxColor::s_FillPropertySet(mpPropertySet<dbCursorPlacementBoxColor>& set)
{
    set.AddVariable("Box", &dbCursorPlacementBoxColor::m_Box, 0);
}

void dbCursorPlacementValidityColors::s_FillPropertySet(mpPropertySet<dbCursorPlacementValidityColors>& set)
{
    set.AddVariable("Valid", &dbCursorPlacementValidityColors::m_Valid, 0);
    set.AddVariable("Invalid", &dbCursorPlacementValidityColors::m_Invalid, 0);
}

// Binds the tunable members to their paths in the rules file. The paths are the file's format: a
// renamed one no longer matches files already written. List entries are bound by element index, so
// adding an entry takes a new enumerator, a new name in the table and a default in the
// constructor.
void dbCursorPlacement::s_FillPropertySet(mpPropertySet<dbCursorPlacement>& set)
{
    set.AddVariable("DisplayPlacement/TerraformColors/Range", &dbCursorPlacement::m_TerraformRange, 0);
    set.AddVariable(kBoxSizeKey, &dbCursorPlacement::m_fTerraformBoxSize, 0);
    set.AddVariable("DisplayPlacement/TerraformColors/CenterBoxSize", &dbCursorPlacement::m_fTerraformCenterBoxSize, 0);
    set.AddVariable("DisplayPlacement/TerraformColors/CenterBoxColor", &dbCursorPlacement::m_TerraformCenterBoxColor,
                    0);
    set.AddVariable("DisplayPlacement/BulldozerColors/BoxSize", &dbCursorPlacement::m_fBulldozerBoxSize, 0);
    set.AddVariable("DisplayPlacement/BulldozerColors/Color", &dbCursorPlacement::m_BulldozerColor, 0);
    set.AddVariable("DisplayPlacement/BulldozerColors/InterpolationLength",
                    &dbCursorPlacement::m_fBulldozerInterpolationLength, 0);
    set.AddVariable("DisplayPlacement/SurfaceColors/BoxSize", &dbCursorPlacement::m_fSurfaceBoxSize, 0);
    set.AddVariable("DisplayPlacement/TerraformColors/ShowDiffFromCenter", &dbCursorPlacement::m_bShowDiffFromCenter,
                    0);
    // The balloon colour entries are spelt "Ballons", the show switch "Balloons", as the rules
    // file has them.
    AggregateEntries(set, &dbCursorPlacement::m_vBalloonColors, "DisplayPlacement/ReportBallons/%s", kBalloonNames);
    AggregateEntries(set, &dbCursorPlacement::m_vTerraformColors, "DisplayPlacement/TerraformColors/%s",
                     kTerraformNames);
    AggregateEntries(set, &dbCursorPlacement::m_vSurfaceColors, "DisplayPlacement/SurfaceColors/%s", kSurfaceNames);
    AggregateEntries(set, &dbCursorPlacement::m_vRouteColors, "DisplayPlacement/RouteColors/%s", kRouteNames);
    set.AddVariable("DisplayPlacement/ReportBalloons/Show", &dbCursorPlacement::m_bShowReportBalloon, 0);
    set.AddVariable("DisplayPlacement/AlwaysRenderTerraform", &dbCursorPlacement::m_bAlwaysRenderTerraform, 0);
    set.AddVariable("DisplayPlacement/DrawSubPlacementSurfaces", &dbCursorPlacement::m_bDrawSubPlacementSurfaces, 0);
    set.AddVariable("DisplayPlacement/RenderTerraformInfluence", &dbCursorPlacement::m_bRenderTerraformInfluence, 0);
    set.AddVariable("DisplayPlacement/ExistingRoadInterpolation", &dbCursorPlacement::m_fExistingRoadInterpolation, 0);
}

// The lists get their full size here because both the property accessors and the drawing code
// address their elements by index. The colours set below are the ones used when no rules are read.
dbCursorPlacement::dbCursorPlacement()
    : m_vBalloonColors(E_BALLOON_COUNT)
    , m_vTerraformColors(E_TERRAFORM_COUNT)
    , m_vSurfaceColors(E_SURFACE_COUNT)
    , m_vRouteColors(E_ROUTE_COUNT)
{
    // In the order of E_BALLOON_*: READY, VALID, INVALID, WARNING. An INFO feedback, mapped to
    // VALID, therefore gets the second background, (255, 240, 0, 200).
    static const mgColor kBackgrounds[E_BALLOON_COUNT] = {mgColor(0, 255, 0, 200), mgColor(255, 240, 0, 200),
                                                          mgColor(255, 0, 0, 200), mgColor(255, 150, 0, 200)};
    for (u32 i = 0; i < E_BALLOON_COUNT; ++i)
    {
        m_vBalloonColors[i].m_Txt = mgColor(255, 255, 255, 255);
        m_vBalloonColors[i].m_Bkg = kBackgrounds[i];
    }
    m_vTerraformColors[E_TERRAFORM_UP].m_MinColor = mgColor(0, 255, 0, 255);
    m_vTerraformColors[E_TERRAFORM_UP].m_MaxColor = mgColor(0, 0, 255, 255);
    m_vTerraformColors[E_TERRAFORM_DOWN].m_MinColor = mgColor(255, 255, 0, 255);
    m_vTerraformColors[E_TERRAFORM_DOWN].m_MaxColor = mgColor(255, 0, 0, 255);
    // In the order of E_SURFACE_*. The fourth component is 100 throughout, against 200 for the
    // balloon backgrounds.
    static const mgColor kSurfaces[E_SURFACE_COUNT] = {mgColor(0, 255, 0, 100), mgColor(255, 255, 0, 100),
                                                       mgColor(255, 0, 0, 100), mgColor(0, 0, 255, 100),
                                                       mgColor(0, 150, 255, 100)};
    for (u32 i = 0; i < E_SURFACE_COUNT; ++i)
        m_vSurfaceColors[i].m_Box = kSurfaces[i];
    // Earlier legs and the leg to the cursor start with the same pair of colours; the way back has
    // a pair of its own.
    m_vRouteColors[E_ROUTE_PAST].m_Valid = mgColor(0, 255, 0, 255);
    m_vRouteColors[E_ROUTE_PAST].m_Invalid = mgColor(255, 0, 0, 255);
    m_vRouteColors[E_ROUTE_CURRENT].m_Valid = mgColor(0, 255, 0, 255);
    m_vRouteColors[E_ROUTE_CURRENT].m_Invalid = mgColor(255, 0, 0, 255);
    m_vRouteColors[E_ROUTE_AUTORETURN].m_Valid = mgColor(0, 0, 255, 255);
    m_vRouteColors[E_ROUTE_AUTORETURN].m_Invalid = mgColor(255, 120, 0, 255);
}

// Empties the lists only. The preview layers are components obtained from their entities and are
// not deleted here.
dbCursorPlacement::~dbCursorPlacement()
{
    m_vPreviewLayers.clear();
    m_vBalloonColors.clear();
    m_vTerraformColors.clear();
    m_vSurfaceColors.clear();
    m_vRouteColors.clear();
}

bool dbCursorPlacement::Init()
{
    // A file that does not load (the loader reports it) leaves every constructor value.
    oxXML document;
    // ReadRules is skipped for a file that failed to load, so its message about a missing box size
    // is kept for files that did load. The box size then stays at the constructor's value, which
    // is the same default.
    if (document.LoadFromFile(k_szRulesFile))
        ReadRules(&document);
    return true;
}

void dbCursorPlacement::ReadRules(const oxXMLElement* document)
{
    // The registered paths start at "DisplayPlacement", which is looked up below this root
    // element. A null document ends in the return below, without the box size message.
    oxXMLElement* root = document ? document->GetFirstChild() : nullptr;
    // The values are read through the class's property set, which the property manager owns;
    // without a manager (a bare display) the constructor's values stay.
    if (!root || !mpPropertyManager::s_GetInstance())
        return;
    mpIterator it;
    GetIterator(it);
    it.SerializeXML(root, 0);
    // The box size has no value of its own: a file without it gets the default, said aloud.
    if (!root->FindPathNoCase(kBoxSizeKey))
    {
        // Set explicitly, since the rules can be read more than once and the size from an earlier
        // document would otherwise remain.
        m_fTerraformBoxSize = k_fDefaultTerraformBoxSize;
        OX_ERROR(kCursorPlacementModule, "%s not given in %s: %.1f is used", kBoxSizeKey, k_szRulesFile,
                 (f64)k_fDefaultTerraformBoxSize);
    }
}

bool dbCursorPlacement::Exit()
{
    // The next GetPlacementIcons call asks the billboard manager for the renderer again.
    m_pPlacementIcons = nullptr;
    return true;
}

void dbCursorPlacement::Update(const cglTimeDesc&)
{
    // Cleared ahead of every early return, so that a cursor switch or an ended placement leaves an
    // empty list and not the layer pointers of an earlier frame.
    m_vPreviewLayers.clear();
    const dbCursorManager* cursor = s_GetContext();
    // Stricter than Render, which also accepts the PARTICLES cursor: in that cursor the display
    // draws but collects no layers.
    if (!cursor || cursor->GetCursorType() != dbCursorType_PLACEMENT)
        return;
    dbPlacementSnapshot context;
    if (!dbDisplayLinks::s_Get().Placement(context) || !context.m_bActive || context.m_bBusy)
        return;
    // With no tool type there is nothing to collect, though Render may still draw terraforming
    // boxes and feedback for such a context.
    if (context.m_iType == dbPlacementType_NONE)
        return;
    // Fresh for each update, since it only guards this one walk. A null preview entity is handled
    // by CollectLayers.
    oxVector<const ceEntity*> visited;
    CollectLayers(context.m_pEntity, visited);
    UpdateToolPreview(context);
}

// Copies the snapshot's stops, used stops and pieces into one entry of the route display's own
// types and hands it over in a single call.
void dbCursorPlacement::QueueRoutePreview(const dbPlacementSnapshot& context)
{
    dtTransportRouteManager* routes = dtTransportRouteManager::s_FindInstance();
    // Either stops or pieces are enough to queue a preview; used stops alone are not.
    if (!routes || (context.m_vRouteStops.empty() && context.m_vRoutePieces.empty()))
        return;
    // The legs' colours by state: earlier legs, the leg to the cursor, the way back; each the
    // valid or the invalid colour of the placement.
    dtTransportRoutePlacementEntry entry;
    const bool valid = context.m_bValid && context.m_bManagerValid;
    // Three limits apply: the enumeration, the literal 3 for the entry's colour array, and the
    // list's size. A fourth route colour would not reach the entry until the 3 is raised along
    // with the array.
    for (u32 i = 0; i < E_ROUTE_COUNT && i < 3 && i < m_vRouteColors.size(); ++i)
        entry.m_aColors[i] = valid ? m_vRouteColors[i].m_Valid : m_vRouteColors[i].m_Invalid;
    for (const dbPlacementRouteStop& stop : context.m_vRouteStops)
    {
        dtTransportRoutePlacementStop placed;
        placed.m_pBuilding = stop.m_pBuilding;
        placed.m_pLine = stop.m_pLine;
        placed.m_iSection = stop.m_iSection;
        placed.m_pSide = stop.m_pSide;
        placed.m_uDirection = stop.m_uDirection;
        entry.m_vStops.push_back(placed);
    }
    for (const dbPlacementRouteStop& used : context.m_vRouteUsedStops)
    {
        // A stop at a building is identified by the building alone, so its section and side are
        // blanked; a stop on a line needs line, section and side. With section 4, a building stop
        // gives (building, 0, null) and a line stop gives (line, 4, side). Keeping the section for
        // buildings would give one building several different keys.
        dtTransportRouteStopKey key;
        key.m_pAnchor = used.m_pBuilding ? used.m_pBuilding : used.m_pLine;
        key.m_iIndex = used.m_pBuilding ? 0 : used.m_iSection;
        key.m_pSide = used.m_pBuilding ? nullptr : used.m_pSide;
        entry.m_vExistingStops.push_back(key);
    }
    for (const dbPlacementRoutePiece& piece : context.m_vRoutePieces)
    {
        dtTransportRoutePlacementPiece placed;
        // The points are copied because the snapshot is const; the finished piece is then moved
        // into the entry, which avoids copying them a second time.
        placed.m_vPoints.assign(piece.m_vPoints.begin(), piece.m_vPoints.end());
        placed.m_uState = piece.m_uState;
        entry.m_vPieces.push_back(std::move(placed));
    }
    routes->AddPlacementRoute(entry);
}

// Walks depth first, adding an entity's layer component before those of its company members. An
// entity without a layer component, or one rejected for its surfaces, ends its branch: its members
// are not looked at either.
void dbCursorPlacement::CollectLayers(ceEntity* entity, oxVector<const ceEntity*>& visited)
{
    // A company may list itself among its members: each entity is visited once.
    if (!entity || std::find(visited.begin(), visited.end(), entity) != visited.end())
        return;
    // Recorded before the descent, or a company that lists itself would recurse without end.
    visited.push_back(entity);
    auto* layer = dynamic_cast<slaCoLayer*>(entity->GetComponent(slaCoLayer::E_COMPONENT_TYPE));
    if (!layer)
        return;
    if (auto* position =
            dynamic_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE)))
    {
        const oxVector<ssfSurfaceOperation*>& surfaces = position->GetSurfaces();
        // none_of is also true for an empty list, so an entity with a surface position but no
        // surfaces is left out. Surfaces {null, inactive} reject it, {inactive, active} keep it,
        // and an entity without the position component is not tested at all.
        if (std::none_of(surfaces.begin(), surfaces.end(),
                         [](const ssfSurfaceOperation* s) { return s && s->IsActive(); }))
            return;
    }
    m_vPreviewLayers.push_back(layer);
    if (ceComponent* company = entity->GetComponent(sgmCoCompany::E_COMPONENT_TYPE))
    {
        oxVector<ceEntity*> members;
        if (sgmCompany::s_GetMemberEntities(company, members))
            for (ceEntity* member : members)
                CollectLayers(member, visited);
    }
}

// Works on the list left by the latest Update and appends to out without clearing it, so the
// caller decides whether results accumulate.
void dbCursorPlacement::GetPreviewLayerShapes(std::vector<slaShape*>& out, const slaLayerBase* layer) const
{
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    // A null layer must not reach the comparison below, where it would match any shape whose layer
    // name resolves to null.
    if (!layers || !layer)
        return;
    for (const slaCoLayer* component : m_vPreviewLayers)
        for (slaShape* shape : component->GetShapes())
            if (shape && layers->FindLayer(shape->GetLayerName()) == layer)
                out.push_back(shape);
}

dgBillboardRendererBase* dbCursorPlacement::GetPlacementIcons()
{
    // Only a renderer that was obtained is remembered; after a failure the next call tries again.
    if (!m_pPlacementIcons)
        if (dgBillboardManager* billboards = dgBillboardManager::s_GetInstance())
            m_pPlacementIcons = billboards->GetRenderer(k_szIconAtlas, true, false, false, "", k_szIconTechnique);
    return m_pPlacementIcons;
}

// Draws in a fixed order: tool preview, terraforming boxes and influence, feedback icons, balloon,
// gizmo. Each early return comes before the drawers are set, so none of them leaves drawers
// behind.
void dbCursorPlacement::Render()
{
    const dbCursorManager* cursor = s_GetContext();
    // Without a manager the cursor counts as PLAY, and nothing is drawn.
    const s32 type = cursor ? cursor->GetCursorType() : dbCursorType_PLAY;
    if (type != dbCursorType_PLACEMENT && type != dbCursorType_PARTICLES)
        return;
    dbPlacementSnapshot context;
    if (!dbDisplayLinks::s_Get().Placement(context) || !context.m_bActive || context.m_bBusy)
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // Either drawer may be null here, as without an engine, so the drawing methods have to cope
    // with a missing one.
    SetDrawers(engine ? engine->GetShape3D() : nullptr, dbTerraformDisplayManager::s_FindInstance());
    if (context.m_iType != dbPlacementType_NONE)
        DrawToolPreview(context);
    // The two terraforming views depend on their own switches and not on the tool type, so they
    // are also drawn when the type is NONE.
    if (m_bAlwaysRenderTerraform)
        DrawTerraformBoxes(context);
    if (m_bRenderTerraformInfluence)
        DrawTerraformInfluence(context);
    const s32 entry = BalloonEntryOf(context.m_iFeedbackType);
    if (entry >= 0)
    {
        DrawFeedbackIcons(context);
        if (m_bShowReportBalloon)
            DrawReportBalloon(context, (u32)entry);
    }
    // The pointers are borrowed for this frame only; clearing them keeps a later call from using
    // stale ones.
    SetDrawers(nullptr, nullptr);
    // The gizmo of the tool in use, on the engine's shapes after the previews.
    dbDisplayLinks::s_Get().DrawPlacementGizmo();
}

void dbCursorPlacement::DrawFeedbackIcons(const dbPlacementSnapshot& context)
{
    // GetPlacementIcons hands out the base class, while the atlas and the quads are reached
    // through the derived renderer. A null or different renderer gives null here, and no icons are
    // drawn.
    auto* icons = dynamic_cast<dgBillboardRenderer*>(GetPlacementIcons());
    const taNamedAtlas* atlas = icons ? icons->GetAtlas() : nullptr;
    if (!atlas)
        return;
    for (const dbPlacementFeedbackItem& item : context.m_vFeedbacks)
    {
        if (item.m_sIcon.empty())
            continue;
        // A name the atlas does not hold takes the whole texture, as the atlas answers.
        const s32 index = atlas->GetIconIndex(item.m_sIcon.c_str());
        // Starts as the whole texture and is replaced only when the icon's index is valid.
        taTextureRect rect{0.f, 0.f, 1.f, 1.f};
        if (atlas->IsValidIndex(index))
            rect = atlas->GetTextureRect(index);
        const dgTexRect texture{rect.m_fLeft, rect.m_fTop, rect.m_fRight, rect.m_fBottom};
        // One quad for each position, all with the same texture part: an item with three positions
        // asks for three quads. If Draw yields none, only that position is skipped.
        for (const P3f& position : item.m_vPositions)
            if (dgBillboardQuad* quad = icons->Draw())
                quad->Set(position, k_fIconSize, texture);
    }
}

void dbCursorPlacement::DrawReportBalloon(const dbPlacementSnapshot& context, u32 entry)
{
    dgBalloonManager* balloons = dgBalloonManager::s_GetInstance();
    if (!balloons)
        return;
    // The index is not checked here. Render passes only the non-negative results of
    // BalloonEntryOf, which are E_BALLOON_* values and so lie within the list sized by the
    // constructor.
    const dbCursorPlacementBalloonColors& colours = m_vBalloonColors[entry];
    // The frame stands centred across the placement's centre: the text is centred there too, or
    // it would begin at the frame's middle and run out past its right end.
    balloons->AddTextBalloon(context.m_Centre, P2f(32.f, 32.f), P2f(0.f, 80.f), -22.f,
                             oxString(context.m_sMessage.c_str()), gtTextEntry::E_CENTRE, colours.m_Txt, colours.m_Bkg,
                             true);
}
