#pragma once
// Class identifiers of the game's scene-graph kinds, the identity of the plain graphic kinds
// (zones, surface groups; the planet node has ggPlanet.h, the tree node has ggTree.h, the surface node and the surface
// root ggSurface.h, the actor zone ggActorZone.h, the billboard ggBillboard.h, the text balloon ggTextBalloon.h, the tree and
// furniture cells ggForest.h and ggFurnitureZone.h, the culling tree ggKdTree.h),
// and the handler
// inheritance that lets the graph engine's actions treat every kind as its base kind.
#include "ggBlendFactors.h"
#include "sgGraphic.h"
#include "sgTypes.h"

class sgActionCtrl;

enum ggEClassID : u32
{
    ggEClassID_LANDSCAPE_NODE = sgEObjectClassID_LANDSCAPE_NODE,
    ggEClassID_LANDSCAPE_ROOT = 22,
    ggEClassID_LANDSCAPE_DRAFT = 23,
    ggEClassID_FOREST = 24,
    ggEClassID_TREE = 25,
    ggEClassID_BUILDING = 32,
    ggEClassID_BUILDING_ZONE = 33,
    ggEClassID_CHARACTER = 34,
    ggEClassID_LOD_ACTOR = sgEObjectClassID_LOD_ACTOR,
    ggEClassID_LOD_MESH = 37,
    ggEClassID_VEHICLE = sgEObjectClassID_VEHICLE,
    ggEClassID_FURNITURE = 39,
    ggEClassID_KD_TREE = 40,
    ggEClassID_FUNDAMENT = 41,
    ggEClassID_SURFACE = 42,
    ggEClassID_SURFACE_ROOT = 43,
    ggEClassID_SURFACE_GROUP = 44,
    ggEClassID_PLANET = 45,
    ggEClassID_TEXT_BALLOON = 46,
    ggEClassID_BILLBOARD = 47,
    ggEClassID_FURNITURE_ZONE = 48,
    ggEClassID_AVATAR_HEAD = 49, // ggAvatarHead, the editable avatar (an actor)
    ggEClassID_ACTOR_ZONE = 51,
    ggEClassID_ROAD = 57,     // ggRoad, drawn by the transport display
    ggEClassID_JUNCTION = 58, // ggJunction, drawn by the transport display
};

// Every game kind takes its base kind's handlers where it has none of its own.
void ggInheritNodeHandlers(sgActionCtrl& controller);

// A graphic kind: its identifier, its type name and whether the render action draws it.
template <u32 ID, bool RENDERABLE>
class ggTGraphicKind : public sgGraphic
{
public:
    u32 GetClassID() const override { return ID; }
    bool IsClassCompatible(u32 id) const override { return id == ID || sgGraphic::IsClassCompatible(id); }
    bool IsRenderable() const override { return RENDERABLE; }
};

#define GG_GRAPHIC_KIND(Class, id, renderable, typeName)    \
    class Class : public ggTGraphicKind<id, renderable>     \
    {                                                       \
    public:                                                 \
        oxString& GetTypeName(oxString& out) const override \
        {                                                   \
            out = typeName;                                 \
            return out;                                     \
        }                                                   \
    };                                                      \
    typedef oxRefPtr<Class> Class##Ptr;

// The cells of the tree and furniture grids are ggForest.h and ggFurnitureZone.h.
GG_GRAPHIC_KIND(ggBuildingZone, ggEClassID_BUILDING_ZONE, false, "ggBuildingZone")
GG_GRAPHIC_KIND(ggSurfaceGroup, ggEClassID_SURFACE_GROUP, false, "ggSurfaceGroup")

#undef GG_GRAPHIC_KIND
