#pragma once
// An activity that tourists book in its time slots.
#include "ceComponent.h"
#include "stoTouristProfile.h"

class stoCoTouristActivity : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 60, // STOCOTOURISTACTIVITY
    };

    // Bound to its pool by the pool's name.
    stoCoTouristActivity() { BindPool("STOCOTOURISTACTIVITY"); }

    // From the activity's prototype: the fun points a booking can score and the
    // taste the activity answers first.
    u32 GetEntertainmentPoints() const { return m_uEntertainmentPoints; }
    stoETouristAttractiveness GetMainAttractiveness() const { return m_eMainAttractiveness; }

    u32 m_uEntertainmentPoints = 0;
    stoETouristAttractiveness m_eMainAttractiveness = stoETouristAttractiveness_COUNT;
};
