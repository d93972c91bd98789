/*
 * Keeps an ordered list of selected entities without duplicates, and marks them in two ways. Add
 * and Remove switch an entity's highlight once, as it enters or leaves the list, while the outline
 * is drawn anew with each Render. Render fetches the engine's shapes and hands them to RenderOn,
 * which outlines every valid entry; an outline follows the entity's footprint and then those of
 * its company's members. The list holds plain pointers that Render and Reset dereference, so an
 * entity must leave the list before it is deleted.
 */
#include "dbCursorSelectionDisplay.h"

#include <algorithm>

#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "dbDisplayUtils.h"
#include "dbHighlightDesc.h"
#include "dtHighlightState.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "sbCoEntityPosition.h"
#include "sbPositionCollisionShape.h"
#include "sclCollisionShape.h"
#include "sgmCoCompany.h"
#include "sgmCompany.h"
#include "ssfOrientedRect.h"

namespace
{
// A company may list itself among its members: each entity is outlined once a frame.
void DrawOutline(ceEntity& entity, mgShape3D& shapes, oxVector<const ceEntity*>& drawn)
{
    if (std::find(drawn.begin(), drawn.end(), &entity) != drawn.end())
        return;
    // Recorded before the members are visited, so a company that contains itself, directly or
    // through another, ends the recursion at the test above.
    drawn.push_back(&entity);
    const mgColor colour(dbCursorSelectionDisplay::k_aOutlineColour[0], dbCursorSelectionDisplay::k_aOutlineColour[1],
                         dbCursorSelectionDisplay::k_aOutlineColour[2], dbCursorSelectionDisplay::k_aOutlineColour[3]);
    // The footprint of the entity's position, just above its height.
    auto* position = dynamic_cast<sbCoEntityPosition*>(entity.GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    sclCollisionShape* shape = position ? position->GetCollisionShape() : nullptr;
    if (shape && shape->IsType(sclECollisionType_ENTITYPOS))
        if (auto* footprint = dynamic_cast<sbPositionCollisionShape*>(shape))
        {
            ssfOrientedRect rect;
            footprint->GetFootprint(rect);
            P2f corners[4];
            rect.GetCorners(corners);
            // All four corners share the height of the entity's position, so the outline is level
            // even on sloping ground.
            const f32 z = position->GetPosition().z + dbCursorSelectionDisplay::k_fOutlineLift;
            for (u32 i = 0; i < 4; ++i)
            {
                const P2f& a = corners[i];
                const P2f& b = corners[(i + 1) % 4];
                shapes.DrawLine(P3f(a.x, a.y, z), P3f(b.x, b.y, z), colour);
            }
        }
    // The members of a company, each with its own outline.
    if (ceComponent* company = entity.GetComponent(sgmCoCompany::E_COMPONENT_TYPE))
    {
        oxVector<ceEntity*> members;
        if (sgmCompany::s_GetMemberEntities(company, members))
            for (ceEntity* member : members)
                if (member)
                    DrawOutline(*member, shapes, drawn);
    }
}
} // namespace

bool dbCursorSelectionDisplay::Init()
{
    // Add and Remove both hand this colour on, so it has to be set before the first of them.
    m_HighlightColour = mgColor(255, 255, 255, 255);
    return true;
}

bool dbCursorSelectionDisplay::Contains(const ceEntity* entity) const
{
    return std::find(m_vSelection.begin(), m_vSelection.end(), entity) != m_vSelection.end();
}

void dbCursorSelectionDisplay::Add(ceEntity* entity)
{
    if (!entity || Contains(entity))
        return;
    m_vSelection.push_back(entity);
    SwitchHighlight(*entity, true);
}

void dbCursorSelectionDisplay::Remove(ceEntity* entity)
{
    auto found = std::find(m_vSelection.begin(), m_vSelection.end(), entity);
    if (found == m_vSelection.end())
        return;
    // The entity is known to be non-null here, because Add lets no null into the list and so a
    // null is never found.
    SwitchHighlight(*entity, false);
    m_vSelection.erase(found);
}

void dbCursorSelectionDisplay::Reset(s32 scene)
{
    // The remaining entities keep their order of selection. One without a pattern belongs to no
    // scene and stays listed.
    m_vSelection.erase(std::remove_if(m_vSelection.begin(), m_vSelection.end(),
                                      [scene](const ceEntity* entity) {
                                          const ceEntityPattern* pattern = entity->GetPattern();
                                          return pattern && pattern->GetScene() == scene;
                                      }),
                       m_vSelection.end());
}

void dbCursorSelectionDisplay::Render()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    if (shapes)
        RenderOn(*shapes);
}

void dbCursorSelectionDisplay::RenderOn(mgShape3D& shapes) const
{
    for (ceEntity* entity : m_vSelection)
        if (entity->IsValid())
            s_DrawOutline(*entity, shapes);
}

void dbCursorSelectionDisplay::s_DrawOutline(ceEntity& entity, mgShape3D& shapes)
{
    // The list starts empty for each call, so it prevents repeats within one entity and its
    // members, not between separate calls.
    oxVector<const ceEntity*> drawn;
    DrawOutline(entity, shapes, drawn);
}

void dbCursorSelectionDisplay::SwitchHighlight(ceEntity& entity, bool on) const
{
    dbHighlightDesc highlight;
    highlight.m_Color = m_HighlightColour;
    highlight.m_bEnabled = on;
    highlight.m_Road.SetColor(on ? dtEHighlightColor_WHITE : dtEHighlightColor_NONE);
    // When switched off, the opacity comes from the colour's alpha, which is 255 / 255 = 1 after
    // Init; the colour NONE is what marks the road as not highlighted.
    highlight.m_Road.SetOpacity(on ? k_fHighlightOpacity : (f32)m_HighlightColour.a / 255.f);
    dbDisplayUtils::s_HighlightEntity(&entity, highlight);
}
