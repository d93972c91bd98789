#pragma once
// A runtime bloc: runs one bloc definition. The runtime tree mirrors the definition tree (Init
// makes the children); the owner starts the root with its context, updates it once a frame
// and destroys it with s_Destroy. Stage steps: Init(definition), Start(context), Shutdown
// (clears the context on the tree), Destroy (destroys the children).
#include "cglTimeDesc.h"
#include "clSimpleton.h"
#include "lenEBlocStatus.h"
#include "lenEBlocType.h"
#include "oxString.h"
#include "oxVector.h"

class lenBlocDefinition;
class lsnActor;

class lenBloc : public clSimpleton
{
public:
    lenBloc();
    ~lenBloc() override;
    lenBloc(const lenBloc&) = delete;
    lenBloc& operator=(const lenBloc&) = delete;

    using clSimpleton::Init;
    using clSimpleton::Start;
    bool Shutdown() override;
    bool Destroy() override;
    // Keeps the definition and makes the runtime blocs of its children (a child type without
    // a runtime class is left out); false for a null definition.
    virtual bool Init(const lenBlocDefinition* definition);
    // The context and STARTING on the whole tree, then the Start step.
    virtual bool Start(clSimpleton* context);
    virtual bool OnStart();                   // RUNNING; true
    virtual bool OnExecute(cglTimeDesc time); // true: keep running
    virtual bool OnStop();                    // DONE; true
    virtual bool Reset();                     // STARTING on the whole tree; true
    virtual void CollectAnimations(oxVString& list);
    // Publishes a status that differs from the last published one, once the notifier
    // registry exists (until then the change stays pending).
    virtual void NotifyStatus();

    // One frame: OnStart when STARTING, OnExecute when RUNNING, OnStop when either says stop.
    lenEBlocStatus Update(const cglTimeDesc& time);
    bool IsDefinitionKindOf(lenEBlocType type) const;

    // An initialised bloc of the runtime class for the type, or null.
    static lenBloc* s_Create(lenEBlocType type, const lenBlocDefinition* definition);
    // Steps the bloc down from whatever stage it is in and deletes it; null is ignored.
    static void s_Destroy(lenBloc* bloc);

    void AddChild(lenBloc* child);
    void DestroyChildren();

    // Sets the actor down on the roof of the context scene's building under it, or on the
    // terrain when the roof is missed or lies below the terrain, and answers its z. Only for a
    // scene whose entity has a building display and the "Layouts/UndefinedAdjustHeight" flag;
    // otherwise the actor stays and its z is answered.
    f32 SnapActorToBuilding(lsnActor& actor) const;
    // The height SnapActorToBuilding would choose for the point; z itself where it would not
    // act. Changes nothing.
    f32 GetHeightOnBuilding(f32 x, f32 y, f32 z) const;

    lenEBlocType GetType() const { return m_eType; }
    const lenBlocDefinition* GetDefinition() const { return m_pDefinition; }
    // The definition's name; empty without a definition.
    const oxString& GetDefinitionName() const;
    clSimpleton* GetContext() const { return m_pContext; }
    lenEBlocStatus GetStatus() const { return m_eStatus; }
    lenBloc* GetParent() const { return m_pParent; }
    u32 GetChildCount() const { return (u32)m_vpChildren.size(); }
    lenBloc* GetChild(u32 index) const { return index < m_vpChildren.size() ? m_vpChildren[index] : nullptr; }

protected:
    lenEBlocType m_eType = lenEBlocType_UNDEFINED;
    oxVector<lenBloc*> m_vpChildren;
    const lenBlocDefinition* m_pDefinition = nullptr;
    clSimpleton* m_pContext = nullptr;
    lenEBlocStatus m_eStatus = lenEBlocStatus_NONE;
    lenEBlocStatus m_eNotifiedStatus = lenEBlocStatus_NONE;
    lenBloc* m_pParent = nullptr;
};

// SERIAL: the children one after another; a child that finishes hands over to the next in
// the same update.
class lenBloc_Serial : public lenBloc
{
public:
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;

    u32 GetCurrentChild() const { return m_uCurrent; }

private:
    u32 m_uCurrent = 0xFFFFFFFFu;
};
