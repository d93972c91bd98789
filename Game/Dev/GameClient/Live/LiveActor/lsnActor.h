#pragma once
// Base of the live layer's actors: a staged live object with a class, a transform
// (position, rotation angles, scale) and, once bound, a Lua table through which the
// scene scripts reach it ("pReference", "px", "py", "pz").
#include <memory>

#include "clSimpleton.h"
#include "lsnEActorClass.h"
#include "mmPnt.h"
#include "mmTransform.h"

class dlActor;
class lsnPrototype;
struct mmAABB;
namespace LuaPlus
{
class LuaObject;
}

class lsnActor : public clSimpleton
{
public:
    enum : u32
    {
        E_CHANGE_POSITION = 0x1,
        E_CHANGE_ROTATION = 0x2,
        E_CHANGE_SCALE = 0x4,
    };

    explicit lsnActor(lsnEActorClass actorClass);
    ~lsnActor() override;

    // The staged step STAGE1 -> STAGE2 and nothing else.
    bool Start() override;
    // False for every class: each derived actor answers for its own class, then asks its base.
    virtual bool IsKindOf(lsnEActorClass actorClass) const;
    // True binds: the table is made once in the script manager's Lua state with "pReference"
    // (this actor) and "px", "py", "pz" at 0, and takes the global "actor" as its metatable
    // (false, logged, when there is none: the table stays bound). False unbinds: true.
    virtual bool LuaBind(bool bind);
    // With a table and a change mask that is not 0: the position goes to "px", "py", "pz"
    // when bit 0 is set, then the whole mask is cleared. Without a table the mask is kept.
    virtual void UpdateScriptTable();

    // The display object's fade; 0 without a display object.
    f32 GetFade() const;
    // The display object's visibility; false without a display object.
    bool IsVisible() const;
    // With a display object: it writes its box into out, true. Without: false, out untouched.
    bool GetBoundingBox(mmAABB& out) const;

    // The new position; bit 0 of the change bits and of the script change mask.
    void SetPosition(const P3f& position);
    // Position, orientation and scale together, each recorded in the change bits; with notify
    // the display object (when there is one) takes the transform at once.
    void SetTransform(const mmTransform& transform, bool notify);
    // Position, orientation and scale.
    void GetTransform(mmTransform& out) const;
    const mmQuat& GetOrientation() const { return m_qOrientation; }

    // The prototype the actor was made from (empty for an actor made without one).
    const std::shared_ptr<lsnPrototype>& GetPrototype() const { return m_pPrototype; }
    void SetPrototype(const std::shared_ptr<lsnPrototype>& prototype) { m_pPrototype = prototype; }

    const P3f& GetPosition() const { return m_vPosition; }
    const P3f& GetRotation() const { return m_vRotation; }
    const P3f& GetScale() const { return m_vScale; }
    lsnEActorClass GetActorClass() const { return m_eClass; }
    u32 GetPostTransformBits() const { return m_uPostTransform; }
    u32 GetScriptChangeMask() const { return m_uScriptChangeMask; }
    // Null while unbound.
    LuaPlus::LuaObject* GetScriptTable() const { return m_pScriptTable; }
    // The display object that draws the actor (its collection owns it), or null.
    dlActor* GetDisplayObject() const { return m_pDisplayObject; }

protected:
    // Records the changed transform parts in the change bits and the script change mask together.
    void SetPostTransform(u32 bits);

    P3f m_vPosition{0.0f, 0.0f, 0.0f};
    P3f m_vRotation{0.0f, 0.0f, 0.0f};
    P3f m_vScale{1.0f, 1.0f, 1.0f};
    mmQuat m_qOrientation{0.0f, 0.0f, 0.0f, 1.0f};
    u32 m_uPostTransform = 0;
    dlActor* m_pDisplayObject = nullptr;
    lsnEActorClass m_eClass;
    LuaPlus::LuaObject* m_pScriptTable = nullptr;
    u32 m_uScriptChangeMask = 0;
    std::shared_ptr<lsnPrototype> m_pPrototype;
};
