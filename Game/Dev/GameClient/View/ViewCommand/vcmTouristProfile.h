#pragma once
// The tourist profile the gem tourism command installs: the length of the
// tourists' stay, their weights for the four attractiveness kinds (in the order
// of stoETouristAttractiveness) and their richness id. Its property set is
// aggregated by the command, so a recorded command keeps the six values.
#include "oxTypes.h"
#include "vcmTouristProfileParams.h"

class mpIterator;
class mpProperty;
class oxStreamIO;
template <class Class>
class mpPropertySet;

class vcmTouristProfile
{
public:
    vcmTouristProfile() = default;
    virtual ~vcmTouristProfile() = default;

    // "DurationInDays", "Consumer", "Sociability", "Athletic", "Gluttony", "Richness".
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<vcmTouristProfile>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<vcmTouristProfile>& set);
    static mpPropertySet<vcmTouristProfile>* ms_pPropertySet;

    void Copy(const vcmTouristProfile& other);
    // The six values as the tourism sets keep them.
    vcmTouristProfileParams GetParams() const;
    void SetParams(const vcmTouristProfileParams& params);
    // One chunk of version 2 holding the six values in the order above, 4 bytes each.
    // False, with an Error, for a damaged chunk (the values stay as they were).
    bool Serialize(oxStreamIO& stream);

    u32 m_uDurationInDays = 0;
    u32 m_uConsumer = 0;
    u32 m_uSociability = 0;
    u32 m_uAthletic = 0;
    u32 m_uGluttony = 0;
    u32 m_uRichness = 0;
};
