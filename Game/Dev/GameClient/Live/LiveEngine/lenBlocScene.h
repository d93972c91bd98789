#pragma once
// What a bloc asks of the scene it runs in, when its context is a scene: its entity, its
// placement, the actor in one of its slots, its Lua table and the scene itself for the script
// manager. The running scenes of LiveSaynete implement it, so that the blocs here reach their
// scene without including that room; a context that is no scene casts to null.
#include "lsnActorAttachements.h"

class ceEntity;
class lsnSaynete;
namespace LuaPlus
{
class LuaObject;
}
struct mmTransform;

class lenBlocScene
{
public:
    virtual ~lenBlocScene() = default;

    virtual ceEntity* GetEntity() const = 0;
    virtual const mmTransform& GetTransform() const = 0;
    // The actor bound to the slot, or null.
    virtual lsnActorPtr GetActor(const char* slotId) const = 0;
    // The scene's Lua table, or null before it has one.
    virtual LuaPlus::LuaObject* GetLuaObject() const = 0;
    // The scene the script manager names current while a chunk of the scene runs.
    virtual lsnSaynete* GetScriptScene() = 0;
};
