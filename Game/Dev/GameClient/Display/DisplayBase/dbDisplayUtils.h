#pragma once
// Free display functions of the scripts, the placement tools and the simulation plug-in: the
// arc-shaped "rainbow" arrows between two entities and their fading, the height and the node of
// an entity's display, the highlighting of an entity with its company's members, and the class
// property set of the highlight descriptions.
#include "oxRefCounted.h"
#include "oxTypes.h"

class ceEntity;
class dbHighlightDesc;
class dgRainbowArrow;
class sbCoBasePosition;
class sgNode;
struct mgColor;

class dbDisplayUtils
{
public:
    enum : s32
    {
        E_BASE_POSITION_COMPONENT = 26,  // SBCOBASEPOSITION
        E_EDITOR_DISPLAY_COMPONENT = 13, // DBCOEDITORDISPLAY
    };

    // An arrow between the base-position components of the two entities. A missing component
    // is reported (channel "DISPLAY") and no arrow is made.
    static dgRainbowArrow* s_CreateRainbowArrowBetweenEntities(ceEntity* start, ceEntity* end, const mgColor& colour,
                                                               f32 width);
    // A new arrow of the arrow manager from the start position to the end one, each raised by the
    // display height of its entity so that the arrow joins the tops of the two objects; its tag
    // and life are the manager's defaults. Null without an arrow manager or a component.
    static dgRainbowArrow* s_CreateArrowBetweenPositions(sbCoBasePosition* start, sbCoBasePosition* end,
                                                         const mgColor& colour, f32 width);
    // The arrows of the tag lose the elapsed life; spent ones are removed (the arrow manager's
    // fading). Nothing without an arrow manager.
    static void s_FadeArrows(s32 tag, f32 elapsed);
    // The height of the entity's display node when it is a graphic node: the bounding box's
    // top less its bottom, times the node's vertical scale. 0 otherwise.
    static f32 s_GetDisplayHeight(const ceEntity* entity);
    // The node of the entity's display component (type 54 or a derived one); null without one.
    static oxRefPtr<sgNode> s_GetDisplayObject(const ceEntity* entity);
    // Hands the description to the one display of the entity that shows highlights: a building
    // display (exact type) gets the switch and the colour; else a transport junction, transport
    // line or editor display gets a highlight message (the switch byte and the road state)
    // through the simulation messenger; else a surface display gets the whole description.
    // Then the entities of the members of the entity's company, in member order, the same way.
    // Every entity is served once per call, so a company that counts itself or a cycle of
    // companies ends. Nothing for a null entity.
    static void s_HighlightEntity(ceEntity* entity, const dbHighlightDesc& highlight);
    // Builds the class property set of dbHighlightDesc once.
    static void s_CreateHighlightDescPropertySet();
};
