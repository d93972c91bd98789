#pragma once
// One named cube-map environment of "Data/Gfx/Sky/Cubemaps": its day, sunset, night and sunrise
// cube maps and the environment file the night-and-day manager reads while it is chosen.
#include "oxRefCounted.h"
#include "oxString.h"

class ggSkyEnvironment : public oxRefCounted
{
public:
    oxString m_strName;
    oxString m_strDay;
    oxString m_strSunset;
    oxString m_strNight;
    oxString m_strSunrise;
    oxString m_strEnvironmentFile;
};
typedef oxRefPtr<ggSkyEnvironment> ggSkyEnvironmentPtr;
