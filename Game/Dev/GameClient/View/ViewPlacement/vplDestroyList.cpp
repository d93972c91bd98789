/*
 * Carries out the removal of listed entities and marks on screen those that would go or cannot go.
 * The destructor either removes an entity or switches its construction to DESTROYING, while the
 * plugin drops entities from the list as simulation messages report them. The highlight functions
 * share one style table, addressed by fixed indices, and one record of what each entity carries.
 * The indestructible check ties them together: it reads the list, invalidates the placement state,
 * and adds styles and feedbacks.
 */
#include "vplDestroyList.h"

#include <string>
#include <vector>

#include "ceEntity.h"
#include "dbDisplayUtils.h"
#include "dtHighlightState.h"
#include "sbCoBasePosition.h"
#include "sclCollisionShape.h"
#include "scnFeedback.h"
#include "scnFeedbackManager.h"
#include "vplPlacementManager.h"
#include "vplPlacement.h"
#include "cmeMessage.h"
#include "sbSimMessenger.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"

void vplDestroyListDestructor::Destroy(ceEntity* entity) const
{
    if (!entity)
        return;
    auto* construction =
        dynamic_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    // The cast gives null both for a missing component and for one of another class, so either
    // case takes the inherited removal.
    if (s_IsFreeBuild() || !construction)
    {
        vplPlacementEntityDestructor::Destroy(entity);
        return;
    }
    // The state test keeps a repeated call from setting DESTROYING again on a construction that is
    // already in it.
    if (construction->IsDestroyable() && construction->GetState() != scnEConstructionState_DESTROYING)
    {
        construction->SetState(scnEConstructionState_DESTROYING);
    }
}

void vplDestroyListDestructor::RemoveEntity(const ceEntity* entity)
{
    // The entries are copied before the list is cleared, then added back in their order. Every
    // occurrence of the entity is dropped, and the argument itself is only compared, not
    // dereferenced.
    const oxVector<ceEntity*> held = GetEntities();
    ClearEntities();
    for (ceEntity* listed : held)
        if (listed != entity)
            AddEntity(listed);
}

vplDestroyListPlugin::vplDestroyListPlugin()
{
    // Without a messenger the connection stays empty and the list is not updated by messages. The
    // handler captures this, so it must not outlive the plugin.
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        m_Removals = messenger->Connect([this](const cmeMessage& message) { OnSimMessage(message); });
}

// Members go in reverse order of declaration: the scoped connection disconnects first, while the
// destructor that its handler uses still exists.
vplDestroyListPlugin::~vplDestroyListPlugin() = default;

void vplDestroyListPlugin::OnSimMessage(const cmeMessage& message)
{
    // The cast relies on type 0 carrying an entity as its data; other types must not reach it.
    if (message.GetType() == 0)
        m_Destructor.RemoveEntity(static_cast<const ceEntity*>(message.GetData()));
}

namespace
{
// The base position component's type (SBCOBASEPOSITION).
constexpr s32 kDestroyListBasePositionType = 26;
} // namespace

sclCollisionShape* vplBaseShapeOf(ceEntity* entity)
{
    auto* base = entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kDestroyListBasePositionType)) : nullptr;
    return base ? base->GetCollisionShape() : nullptr;
}

void vplInitDestroyHighlights(oxVector<dbHighlightContext>& styles)
{
    // The order is a contract: the reset passes index 0 and the indestructible check index 2 to
    // Apply. Clearing first makes the resize build all three entries afresh, so earlier changes to
    // them do not survive.
    styles.clear();
    styles.resize(3);
    styles[0].m_bEnabled = false;
    styles[0].m_Color = mgColor(0, 0, 0, 0);
    styles[0].m_Road.SetColor(dtEHighlightColor_NONE);
    styles[0].m_Road.SetOpacity(1.f);
    styles[1].m_bEnabled = true;
    styles[1].m_Color = mgColor(255, 0, 0, 180);
    styles[1].m_Road.SetColor(dtEHighlightColor_RED);
    styles[1].m_Road.SetOpacity(0.35f);
    styles[2].m_bEnabled = true;
    styles[2].m_Color = mgColor(255, 255, 255, 180);
    styles[2].m_Road.SetColor(dtEHighlightColor_WHITE);
    styles[2].m_Road.SetOpacity(0.35f);
}

void vplHighlightRecord::Apply(ceEntity* entity, const oxVector<dbHighlightContext>& styles, s32 index)
{
    // A null entity or an index outside the table changes neither the display nor the record, so
    // the two stay in step.
    if (!entity || index < 0 || index >= (s32)styles.size())
        return;
    // A copy: the display may keep what it is handed.
    dbHighlightContext style;
    style.m_bEnabled = styles[index].m_bEnabled;
    style.m_Color = styles[index].m_Color;
    style.m_Road.SetColor(styles[index].m_Road.GetColor());
    style.m_Road.SetOpacityByte(styles[index].m_Road.GetOpacityByte());
    dbDisplayUtils::s_HighlightEntity(entity, style);
    // Index 0 means no highlight, so it is never stored: Get then answers -1, and GetCount counts
    // just the entities that still show a style.
    if (index == 0)
        m_Styles.erase(entity);
    else
        m_Styles[entity] = index;
}

s32 vplHighlightRecord::Get(const ceEntity* entity) const
{
    const auto found = m_Styles.find(entity);
    return found == m_Styles.end() ? -1 : found->second;
}

void vplResetDestroyHighlights(vplDirtyRect& rect, vplHighlightRecord& record,
                               const oxVector<dbHighlightContext>& styles)
{
    if (rect.IsEmpty())
        return;
    if (vplPlacementManager* manager = vplPlacement::s_GetContext().m_pManager)
    {
        sclBox2D box;
        box.x0 = rect.m_fMinX;
        box.y0 = rect.m_fMinY;
        box.x1 = rect.m_fMaxX;
        box.y1 = rect.m_fMaxY;
        std::vector<sclCollisionShape*> shapes;
        manager->CollectShapesInRect(box, shapes);
        // The shapes are those in the rectangle now, whether or not they carry a highlight;
        // resetting an entity without a record entry erases nothing.
        for (sclCollisionShape* shape : shapes)
            if (shape)
                record.Apply(shape->GetEntity(), styles, 0);
    }
    rect.Clear();
}

void vplCheckIndestructible(vplPlacementState& state, const vplDestroyListDestructor& destructor,
                            const oxVector<ceEntity*>& entities, bool askCanDestroy, bool styleWithoutShape,
                            vplHighlightRecord& record, const oxVector<dbHighlightContext>& styles)
{
    scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance();
    scnFeedbackDefinition* definition =
        feedbacks ? feedbacks->FindDefinition("<ID>ERROR_ENTITY_INDESTRUCTIBLE</ID>") : nullptr;
    vplPlacementManager* manager = vplPlacement::s_GetContext().m_pManager;
    // A copy: a feedback's display may reach back into the list.
    const oxVector<ceEntity*> listed = entities;
    for (ceEntity* entity : listed)
    {
        if (askCanDestroy && !destructor.CanDestroy(entity))
            continue;
        if (!destructor.IsBlocking(entity))
            continue;
        // Set before the shape is looked up, so a blocking entity without a shape still
        // invalidates the placement.
        state.SetValid(false);
        sclCollisionShape* shape = vplBaseShapeOf(entity);
        if (!shape)
        {
            if (styleWithoutShape)
                record.Apply(entity, styles, 2);
            // Without a shape there is no bounding box to place a feedback at.
            continue;
        }
        record.Apply(entity, styles, 2);
        // Validity and style are settled by now; what is missing here costs only the message. A
        // definition also implies that the feedback manager exists, which the next call relies on.
        if (!state.m_bShowFeedbacks || !definition || !manager)
            continue;
        if (scnFeedback* feedback = feedbacks->CreateFeedback(definition))
        {
            sclBox2D box;
            shape->GetBoundingBox(box, 0.f);
            // The box is flat, so the height comes from the ray's hit: x from 10 to 14 and y from
            // 4 to 8 give the point (12, 6) at that height.
            feedback->SetPosition(P3f(0.5f * (box.x0 + box.x1), 0.5f * (box.y0 + box.y1), state.m_RayHit.m_Position.z));
            manager->AddFeedback(feedback, state.GetEntity());
        }
    }
}
