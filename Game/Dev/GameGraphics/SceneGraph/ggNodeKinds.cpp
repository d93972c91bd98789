/*
 * Hands a fixed table of pairs, each a kind and its base, to the action controller, so that a kind
 * without its own handler for an action gets its base's. The pairs form chains: BUILDING leads to
 * LOD_MESH, which leads to MESH.
 */
#include "ggNodeKinds.h"

#include "sgActionCtrl.h"

void ggInheritNodeHandlers(sgActionCtrl& controller)
{
    // Bases before the kinds derived from them.
    static const u32 s_Pairs[][2] = {
        {ggEClassID_LANDSCAPE_NODE, sgEObjectClassID_GRAPHIC},
        {ggEClassID_LANDSCAPE_ROOT, sgEObjectClassID_GRAPHIC},
        {ggEClassID_FOREST, sgEObjectClassID_GRAPHIC},
        {ggEClassID_TREE, sgEObjectClassID_GRAPHIC},
        {ggEClassID_LOD_MESH, sgEObjectClassID_MESH},
        {ggEClassID_BUILDING, ggEClassID_LOD_MESH},
        {ggEClassID_FURNITURE, ggEClassID_LOD_MESH},
        {ggEClassID_BUILDING_ZONE, sgEObjectClassID_GRAPHIC},
        {ggEClassID_LOD_ACTOR, sgEObjectClassID_ACTOR},
        {ggEClassID_CHARACTER, ggEClassID_LOD_ACTOR},
        {ggEClassID_VEHICLE, ggEClassID_LOD_ACTOR},
        {ggEClassID_KD_TREE, sgEObjectClassID_GRAPHIC},
        {ggEClassID_FUNDAMENT, sgEObjectClassID_GRAPHIC},
        {ggEClassID_SURFACE, sgEObjectClassID_GRAPHIC},
        {ggEClassID_SURFACE_ROOT, sgEObjectClassID_GRAPHIC},
        {ggEClassID_SURFACE_GROUP, sgEObjectClassID_GRAPHIC},
        {ggEClassID_PLANET, sgEObjectClassID_GRAPHIC},
        {ggEClassID_TEXT_BALLOON, sgEObjectClassID_GRAPHIC},
        {ggEClassID_BILLBOARD, sgEObjectClassID_GRAPHIC},
        {ggEClassID_FURNITURE_ZONE, sgEObjectClassID_GRAPHIC},
        {ggEClassID_ACTOR_ZONE, sgEObjectClassID_GRAPHIC},
        {ggEClassID_AVATAR_HEAD, sgEObjectClassID_ACTOR},
        {ggEClassID_ROAD, sgEObjectClassID_GRAPHIC},
        {ggEClassID_JUNCTION, sgEObjectClassID_GRAPHIC},
    };
    // The pairs go in from top to bottom, so LOD_MESH has taken MESH's handlers before BUILDING
    // and FURNITURE take theirs from LOD_MESH. A new kind needs its row below the row of its base.
    for (const auto& pair : s_Pairs)
        controller.InheritAll(pair[0], pair[1]);
}
