#pragma once
// Base of every game manager: life-cycle state, registered name, reflected
// properties, and default answers for saving, scene set-up and busy questions.
#include "cmNotification.h"
#include "oxFixedString.h"
#include "oxTypes.h"

class cbSave;
class oxStreamIO;
class mpIterator;
class mpProperty;
class mpPropertyTree;
template <class Class>
class mpPropertySet;
class cglTimerSignal;
struct lua_State;
class camActionMapper;

// What the main controller hands to every Ignite.
struct cmIgniteContext
{
    cglTimerSignal* m_pFirstSignal = nullptr;
    cglTimerSignal* m_pSecondSignal = nullptr;
    camActionMapper* m_pActionMapper = nullptr;
};

// Declares, in a manager class deriving from another one, the GetProperties and
// GetProperty overrides and the members of its class property set.
#define CM_DECLARE_MANAGER_PROPERTIES(Class)                  \
    mpIterator& GetProperties(mpIterator& out) override;      \
    mpProperty* GetProperty(const char* name) override;       \
    static mpPropertySet<Class>* s_GetPropertySet();          \
    static void s_CreatePropertySet();                        \
    static void s_FillPropertySet(mpPropertySet<Class>& set); \
    static mpPropertySet<Class>* ms_pPropertySet;

// Defines GetProperties and GetProperty over the class property set; placed
// beside MP_IMPLEMENT_(DERIVED_)PROPERTY_SET in the class's source, which
// includes mpPropertySet.h.
#define CM_IMPLEMENT_MANAGER_PROPERTIES(Class)                                       \
    mpIterator& Class::GetProperties(mpIterator& out)                                \
    {                                                                                \
        if (mpPropertySet<Class>* set = s_GetPropertySet())                          \
            set->MakeIterator(out, this);                                            \
        return out;                                                                  \
    }                                                                                \
    mpProperty* Class::GetProperty(const char* name)                                 \
    {                                                                                \
        mpPropertySet<Class>* set = s_GetPropertySet();                              \
        if (!set || !name)                                                           \
            return nullptr;                                                          \
        mpProperty* node = set->FindByPath(name);                                    \
        if (node)                                                                    \
            node->GetVariable(this); /* binds the node's variable to this manager */ \
        return node;                                                                 \
    }

class cmBaseManager : public cmNotification
{
public:
    enum : s32
    {
        E_STATE_CREATED = 0,
        E_STATE_INITIALISED = 1, // also after Stop
        E_STATE_IGNITED = 2,
    };

    cmBaseManager();
    cmBaseManager(const cmBaseManager&) = delete;
    cmBaseManager& operator=(const cmBaseManager&) = delete;

    // Virtual operations, in this order.
    void OnNotify(s32 type, s32 param, void* data) override;
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);
    virtual ~cmBaseManager();
    virtual bool Init();
    virtual bool Exit();
    virtual bool Ignite(const cmIgniteContext& context);
    virtual bool Stop();
    virtual bool Register();
    virtual bool Unregister();
    virtual bool Serialize(oxStreamIO& stream, cbSave& save);
    virtual bool SceneSerialize(oxStreamIO& stream, cbSave& save);
    // Slot 12: also known as CreateScene (scene id); some managers use the argument as
    // a flag. Slot 13: also known as DestroyScene (scene id). A world reset calls
    // Reset first, then CanSave, with the same scene id.
    virtual bool CanSave(s32 arg);
    virtual bool Reset(s32 arg);
    virtual bool IsBusy();
    // Fills the Lua table at the given stack index of the state with the manager's
    // state; false when the manager has nothing to show (the base).
    virtual bool ExportToLua(lua_State* state, s32 tableIndex);

    // Same slots as CanSave and Reset under their scene names.
    bool CreateScene(s32 sceneId) { return CanSave(sceneId); }
    bool DestroyScene(s32 sceneId) { return Reset(sceneId); }
    bool SceneCreate(s32 sceneType) { return CanSave(sceneType); }
    bool SceneDestroy(s32 sceneType) { return Reset(sceneType); }

    s32 GetState() const { return m_iState; }
    const oxFixedString& GetName() const { return m_sName; }
    // The manager's own set (empty until something is added).
    mpPropertyTree& GetOwnPropertySet();

    // Global registry of manager properties: the class set of cmBaseManager, created on
    // first use (pool 38) with an empty root and owned by the property manager. Derived
    // managers derive their class sets from it (MP_IMPLEMENT_DERIVED_PROPERTY_SET).
    static void CreatePropertyRegistry();
    static mpPropertySet<cmBaseManager>* GetPropertyRegistry();

    // Class property set members, as MP_DECLARE_PROPERTY_SET declares them.
    static mpPropertySet<cmBaseManager>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<cmBaseManager>& set);
    static mpPropertySet<cmBaseManager>* ms_pPropertySet;

protected:
    mpPropertyTree* m_pPropertySet = nullptr; // made on first use
    s32 m_iState = E_STATE_CREATED;
    oxFixedString m_sName;
    s32 m_iId = -1; // not used by the base
};
