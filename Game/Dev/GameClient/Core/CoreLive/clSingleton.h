#pragma once
// One reachable instance per class. Base is the class the singleton part derives
// from (clSimpleton by default). A second instance, or the destruction of one
// that is not registered, is reported as "Corruption!" (channel "clSingleton<>").
#include "clSimpleton.h"
#include "oxLog.h"

template <class T, class Base = clSimpleton>
class clSingleton : public Base
{
public:
    clSingleton()
    {
        OX_ASSERT(ms_pInstance == NULL, "clSingleton<>", "Corruption!");
        ms_pInstance = this;
    }
    ~clSingleton() override
    {
        OX_ASSERT(ms_pInstance == this, "clSingleton<>", "Corruption!");
        ms_pInstance = nullptr;
    }

    // Reports "Access to NULL pointer!" when there is none.
    static T* s_GetInstance()
    {
        OX_ASSERT(ms_pInstance != NULL, "clSingleton<>", "Access to NULL pointer!");
        return static_cast<T*>(ms_pInstance);
    }
    static bool s_HasInstance() { return ms_pInstance != nullptr; }

protected:
    // Kept as the base: T is not alive yet in this constructor, nor any more in this destructor,
    // so the cast to T happens only on access.
    static inline clSingleton* ms_pInstance = nullptr;
};
