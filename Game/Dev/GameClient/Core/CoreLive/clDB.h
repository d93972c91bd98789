#pragma once
// Base of the live databases: a staged object whose Start gives the database
// two chances to load, first StageHook(1), then LoadAll, and whose Shutdown
// calls StageHook(2) when the database asked for it (flag 4).
#include "clSimpleton.h"
#include "oxTypes.h"

class clDB : public clSimpleton
{
public:
    enum : u32
    {
        E_FLAG_STAGED = 1,  // Start was completed by StageHook(1)
        E_FLAG_LOADED = 2,  // Start was completed by LoadAll
        E_FLAG_UNSTAGE = 4, // Shutdown calls StageHook(2)
    };

    clDB() = default;
    ~clDB() override;

    // The staged Start, then StageHook(1); when that declines, LoadAll. The hooks'
    // answers set the flags but never change the answer.
    bool Start() override;
    // StageHook(2) when flag 4 is set, then the staged Shutdown.
    bool Shutdown() override;

    // Mode 1 from Start, mode 2 from Shutdown; the base declines.
    virtual bool StageHook(u32 mode);
    // Loads every file of the database; the base declines.
    virtual bool LoadAll();

    u32 GetFlags() const { return m_uFlags; }

protected:
    u32 m_uFlags = 0;
};
