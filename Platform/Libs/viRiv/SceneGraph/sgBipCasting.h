#pragma once
// Bone names of the further bipeds of a scene: "Bip01 L Hand" of the first biped is
// "Bip07 L Hand" of the seventh, so one motion can drive several bipeds.
#include <string>
#include <unordered_map>

#include "oxGlobals.h"
#include "oxString.h"
#include "oxVector.h"

class sgBipCasting : public oxGlobalObject
{
public:
    enum : u32
    {
        MAX_BIPEDS = 100
    };

    // bipedCount counts the first biped too. Becomes the instance.
    explicit sgBipCasting(u32 bipedCount);
    ~sgBipCasting() override;
    sgBipCasting(const sgBipCasting&) = delete;
    sgBipCasting& operator=(const sgBipCasting&) = delete;

    static sgBipCasting* s_GetInstance();

    // The name of the first-biped bone for biped number index (2 or more). A name outside the
    // table comes back unchanged; so does one past the allocated bipeds, after a report.
    oxString GetBoneName(const oxString& name, u32 index) const;

    static u32 GetTableSize();

private:
    std::unordered_map<std::string, oxVector<oxString>> m_Map;
    sgBipCasting* m_pPrevious = nullptr;
};

// The instance, made for 32 bipeds and registered with the global objects when none exists.
sgBipCasting& sgGetBipCasting();
