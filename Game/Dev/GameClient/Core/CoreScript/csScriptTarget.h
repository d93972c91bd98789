#pragma once
// Base of every native object that serves a script table. The registry of live,
// registered targets lets the table dispatch refuse an address a script forged
// or one whose object is gone.
#include "oxTypes.h"

class csScriptTarget
{
public:
    csScriptTarget() = default;
    virtual ~csScriptTarget();
    csScriptTarget(const csScriptTarget&) = delete;
    csScriptTarget& operator=(const csScriptTarget&) = delete;

    // Marks the object as served to Lua (kept until the object dies).
    static void s_Add(csScriptTarget* target);
    // The registered object at that address, or null.
    static csScriptTarget* s_Find(const void* address);
    // Changes whenever the registry changes (for the dispatch caches).
    static u32 s_GetGeneration() { return s_uGeneration; }

private:
    static inline u32 s_uGeneration = 1;
};
