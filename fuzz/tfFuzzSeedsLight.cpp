// Seeds of fuzz_light: lights written by their own writer.
#include <string>

#include "mgLight.h"
#include "oxStreamBin.h"

// Serializes one default-constructed light and one with its fields set, and hands the written
// bytes to the callback as seeds 0 and 1.
void tfFuzzLightSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    mgLight plain;
    mgLight spot;
    spot.m_uKind = 2;
    spot.m_Color = mgColor(255, 200, 100, 255);
    spot.m_fAttenuationStart = 1.f;
    spot.m_fAttenuationEnd = 40.f;
    spot.m_fAngle = 35.f;
    spot.m_bAttenuationEnabled = true;
    spot.m_bOrthographic = true;
    spot.m_Name = "Spot";
    spot.m_SecondName = "Target";
    int number = 0;
    for (mgLight* light : {&plain, &spot})
    {
        // A new stream for each light keeps the first light's bytes out of the second seed.
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        light->Serialize(out);
        seed("fuzz_light", number++, std::string((const char*)out.GetBuffer(), out.GetSize()));
    }
}
