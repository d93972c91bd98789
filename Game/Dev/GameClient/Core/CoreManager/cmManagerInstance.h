#pragma once
// The one live instance of a manager class, for managers that derive from it
// beside cmBaseManager (class M : public cmBaseManager, public cmManagerInstance<M>).
// The manager names itself and its log module:
//     static constexpr const char* s_szInstanceName = "sbSceneManager";
//     static constexpr const char* s_szInstanceModule = "SimBase";
// A second instance while one lives is reported ("<name>: an instance exists
// already", condition "( NULL == ms_pInstance )") and does not take the place;
// the first keeps it until it dies. An instance that dies while it is not the
// instance is reported too ("<name>: not the instance", condition
// "( this == ms_pInstance )"). A manager may instead give its own report text
// (for both) and let the newer one replace:
//     static constexpr const char* s_szInstanceTaken = "[name] Corruption!";
//     static constexpr bool s_bInstanceReplaced = true;
#include <cstddef>

#include "oxLog.h"
#include "oxMem.h"

template <class Manager>
class cmManagerInstance
{
public:
    // Reports "NULL pointer!" (condition "ms_pInstance") when there is none.
    static Manager* s_GetInstance()
    {
        OX_ASSERT(ms_pInstance, Manager::s_szInstanceModule, "NULL pointer!");
        return s_FindInstance();
    }
    // The instance or null, without a report.
    static Manager* s_FindInstance() { return ms_pInstance ? static_cast<Manager*>(ms_pInstance) : nullptr; }
    static bool s_HasInstance() { return ms_pInstance != nullptr; }

    // For owners that have none of their own: allocated from pool 1 (the
    // application's) and initialised; the live one when there is one already.
    static Manager* s_CreateInstance()
    {
        if (!ms_pInstance)
            (OX_NEW(1) Manager())->Init();
        return s_FindInstance();
    }
    // Exits and frees the instance, if any.
    static void s_DestroyInstance()
    {
        Manager* manager = s_FindInstance();
        if (!manager)
            return;
        manager->Exit();
        OX_DELETE(manager);
    }

    cmManagerInstance(const cmManagerInstance&) = delete;
    cmManagerInstance& operator=(const cmManagerInstance&) = delete;

protected:
    cmManagerInstance()
    {
        if constexpr (requires { Manager::s_szInstanceTaken; })
            OX_ASSERT_TEXT((NULL == ms_pInstance), Manager::s_szInstanceModule, "( NULL == ms_pInstance )", "%s",
                           Manager::s_szInstanceTaken);
        else
            OX_ASSERT_TEXT((NULL == ms_pInstance), Manager::s_szInstanceModule, "( NULL == ms_pInstance )",
                           "%s: an instance exists already", Manager::s_szInstanceName);
        if (!ms_pInstance || s_Replaces())
            ms_pInstance = this;
    }
    ~cmManagerInstance()
    {
        if constexpr (requires { Manager::s_szInstanceTaken; })
            OX_ASSERT_TEXT((this == ms_pInstance), Manager::s_szInstanceModule, "( this == ms_pInstance )", "%s",
                           Manager::s_szInstanceTaken);
        else
            OX_ASSERT_TEXT((this == ms_pInstance), Manager::s_szInstanceModule, "( this == ms_pInstance )",
                           "%s: not the instance", Manager::s_szInstanceName);
        if (ms_pInstance == this)
            ms_pInstance = nullptr;
    }

private:
    static constexpr bool s_Replaces()
    {
        if constexpr (requires { Manager::s_bInstanceReplaced; })
            return Manager::s_bInstanceReplaced;
        else
            return false;
    }

    // The base's own pointer: the derived object does not exist yet when it is set.
    static inline cmManagerInstance* ms_pInstance = nullptr;
};
