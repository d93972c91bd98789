#pragma once
// A tourist's richness level and tastes for shopping, company, sport and food,
// with the tastes ranked from the strongest to the weakest and the richness last.
#include "oxEnumText.h"
#include "oxTypes.h"
#include "oxVector.h"

struct lua_State;
class mpIterator;
class mpProperty;
class oxStreamIO;
template <class Class>
class mpPropertySet;

OX_ENUM(stoETouristAttractiveness, stoETouristAttractiveness_Consumer = 0, stoETouristAttractiveness_Sociability,
        stoETouristAttractiveness_Athletic, stoETouristAttractiveness_Gluttony, stoETouristAttractiveness_Richness,
        stoETouristAttractiveness_COUNT)

// One entry of a ranking: a taste, its value against a reference and their gap.
class stoProfileAttractiveness
{
public:
    stoProfileAttractiveness() = default;
    stoProfileAttractiveness(stoETouristAttractiveness kind, s32 value, s32 reference);

    // |value - reference| computed in 64 bits and kept within s32; a difference of 0
    // or +1 gives 0.
    static s32 s_ComputeGap(s32 value, s32 reference);

    stoETouristAttractiveness m_eKind = stoETouristAttractiveness_Consumer;
    s32 m_iValue = 0;
    s32 m_iReference = 0;
    s32 m_iGap = 0;
    f32 m_fWeight = 0.0f;
};

class stoTouristProfile
{
public:
    static constexpr u16 E_CHUNK_VERSION = 0;
    static constexpr u32 E_RANKING_SIZE = 5;

    stoTouristProfile() = default;
    stoTouristProfile(const stoTouristProfile&) = default;
    stoTouristProfile& operator=(const stoTouristProfile&) = default;
    virtual ~stoTouristProfile() = default;

    // "RichnessId", "Consumer", "Sociability", "Athletic", "Gluttony"; setting one
    // leaves the ranking as it is.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // One chunk of the five values; a loaded richness id is kept within 1 and the
    // number of richness levels, and the ranking is rebuilt.
    virtual bool Serialize(oxStreamIO& stream);

    static mpPropertySet<stoTouristProfile>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoTouristProfile>& set);
    static mpPropertySet<stoTouristProfile>* ms_pPropertySet;

    // The culture manager's number of richness levels; 4 without cultures.
    static u32 s_GetNbRichness();
    // Stores the id; one outside 1 to s_GetNbRichness is reported.
    void SetRichness(u32 richnessId);
    // Athletic, Consumer, Gluttony, Sociability by decreasing value (equal values keep
    // that order), then the richness.
    void BuildRanking();
    // The sub-table "Profile" of the table at tableIndex.
    void GetLuaInfo(lua_State* L, s32 tableIndex) const;

    u32 m_uRichnessId = 0;
    u32 m_uConsumer = 0;
    u32 m_uSociability = 0;
    u32 m_uAthletic = 0;
    u32 m_uGluttony = 0;
    oxVector<stoProfileAttractiveness> m_vRanking;
};
