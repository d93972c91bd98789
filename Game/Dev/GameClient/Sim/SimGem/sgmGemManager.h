#pragma once
// Base of the managers that run one gem district (ski resort, beach, bus and
// metro networks). A derived manager names its gem and says which gem kinds it
// belongs to.
#include <memory>

#include "cmBaseManager.h"

class stPathAttachment;

class sgmGemManager : public cmBaseManager
{
public:
    // Gem kinds asked through IsGemType.
    enum : s32
    {
        E_GEM_TYPE_ANY = 0,
        E_GEM_TYPE_TOURISM = 1,
        E_GEM_TYPE_ROUTE = 2,
    };

    sgmGemManager();
    ~sgmGemManager() override;

    // True for the kinds this gem belongs to; the base belongs to "any gem" only.
    virtual bool IsGemType(s32 gemType);

    const oxFixedString& GetGemName() const { return m_GemName; }

    // A new, empty context for a path, which then reads its own record; a
    // gem that keeps none on paths makes nothing. The attachment's maker
    // name is this manager's name.
    virtual std::shared_ptr<stPathAttachment> MakePathAttachment();

protected:
    oxFixedString m_GemName; // set by the derived constructor
};
