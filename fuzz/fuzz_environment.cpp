// The environment file's two forms: the input text parsed and read into the built-in day, its
// courses and its weather, once in the element form and once in the property form. The day never holds fewer than its nine keys, the key times
// stay in ascending order, every ratio of the day evaluates to course angles in [0, 360] and a
// key ratio in [0, 1], and both courses give unit directions.
#include <cmath>

#include "mpPropertySet.h"
#include "mpXMLSerializer.h"
#include "ndSequence.h"
#include "oxXML.h"
#include "tfFuzzSupport.h"

namespace
{
bool IsUnit(const P3f& v) { return std::fabs(v.Length() - 1.0f) < 1.0e-3f; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    oxXML document;
    if (!document.ParseText(reinterpret_cast<const char*>(data), (u32)size, nullptr, nullptr))
        return 0;
    const oxXMLElement* root = document.GetFirstChild();
    if (!root)
        return 0;
    oxRefPtr<ndSequence> sequence(OX_NEW(0) ndSequence());
    oxRefPtr<ndSunCourse> sun(OX_NEW(0) ndSunCourse());
    oxRefPtr<ndMoonCourse> moon(OX_NEW(0) ndMoonCourse());
    oxRefPtr<ndWeather> weather(OX_NEW(0) ndWeather());
    sequence->BuildDefault(ndSequence::kMinimumKeys, 0.39583334f, 0.9375f);
    {
        // The property form binds the existing keys: reading it never changes their count.
        mpPropertyTree tree;
        ndRegisterEnvironmentProperties(tree, *sequence, *sun, *moon, *weather);
        mpSerializeXML(*tree.GetRoot(), &document, 0, nullptr);
        TF_FUZZ_CHECK(sequence->GetTrack().m_Keys.size() == ndSequence::kMinimumKeys);
        sequence->BuildDefault(ndSequence::kMinimumKeys, 0.39583334f, 0.9375f);
    }
    ndReadEnvironmentElements(*root, *sequence, *sun, *moon, *weather);
    const ndTrack& track = sequence->GetTrack();
    TF_FUZZ_CHECK(track.m_Keys.size() >= ndSequence::kMinimumKeys);
    for (size_t i = 1; i < track.m_Keys.size(); ++i)
        TF_FUZZ_CHECK(track.m_Keys[i - 1].m_fTime <= track.m_Keys[i].m_fTime);
    for (int step = 0; step <= 16; ++step)
    {
        const f32 ratio = (f32)step / 16.0f;
        ndState state;
        TF_FUZZ_CHECK(sequence->Evaluate(ratio, state));
        TF_FUZZ_CHECK(state.m_fSunCourse >= 0.0f && state.m_fSunCourse <= 360.0f);
        TF_FUZZ_CHECK(state.m_fMoonCourse >= 0.0f && state.m_fMoonCourse <= 360.0f);
        TF_FUZZ_CHECK(state.m_fKeyRatio >= 0.0f && state.m_fKeyRatio <= 1.0f);
        sun->m_fCourseAngle = state.m_fSunCourse;
        sun->Update(ratio);
        moon->m_fCourseAngle = state.m_fMoonCourse;
        moon->Update();
        TF_FUZZ_CHECK(IsUnit(sun->m_Direction) && IsUnit(moon->m_Direction) && IsUnit(moon->m_LightDirection));
    }
    return 0;
}
