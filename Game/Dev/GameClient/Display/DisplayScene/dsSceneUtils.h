#pragma once
// The one loader of display models: picks the model, its placeholder or a tier placeholder by
// the display mode and what exists, loads it through the display's graph engine and moves the
// file's top-level nodes, in order, under the caller's node. And the walk from a picked node
// back to its owner record.
#include "oxString.h"
#include "sgNode.h"

class dsNodeUserData;

class dsSceneUtils
{
public:
    static constexpr const char* k_TierPlaceholders[3] = {
        "Data/Gfx/Placeholder/b_aahop_t1.sgbin",
        "Data/Gfx/Placeholder/b_aahop_t2.sgbin",
        "Data/Gfx/Placeholder/b_aahop_t3.sgbin",
    };

    // True when a file was loaded and its nodes now hang under parent; false (the parent
    // unchanged) when nothing could be loaded. Names must be relative paths below the data
    // root; others are refused with an Error.
    static bool s_LoadGraphicObject(const sgNodePtr& parent, const oxString& resourceFile,
                                    const oxString& placeholderFile, bool loadNow);
    // The record of the node or of its nearest ancestor that has one; null when none has.
    static dsNodeUserData* s_FindOwnerRecord(const sgNodePtr& node);
};
