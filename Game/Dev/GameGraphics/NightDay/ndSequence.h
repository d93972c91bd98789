#pragma once
// The look of the day as a keyframed sequence: each key holds, at one day ratio, every
// environment value (light, sun and moon positions on their courses, scattering inputs, moon
// and stars, ambient and reflection cube maps). The track is evaluated at the current day ratio
// into one ndState; the sun and moon courses turn the evaluated course angles into directions
// and the weather record carries the wind.
#include <cfloat>

#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpPropertyTree;
class oxXMLElement;

// One ambient cube-map set: the ambient map, the trees' ambient map and their blur settings.
struct ndAmbient
{
    oxString m_strCubeMap = "Data/Engine/rnl_cross.dds";
    s32 m_iBlurPass = 2;
    f32 m_fBlurSize = 12.0f;
    oxString m_strTreesCubeMap = "Data/Engine/rnl_cross.dds";
    s32 m_iTreesBlurPass = -1; // -1: the same as the blur passes
    f32 m_fTreesBlurSize = 0.0f;
};

struct ndScattering
{
    f32 m_fHGg = 0.97f;
    f32 m_fInscattering = 1.0f;
    f32 m_fRayleigh = 0.5f;
    f32 m_fSunSize = 0.000001f;
    f32 m_fSunIntensity = 1.0f;
    f32 m_fTurbidity = 2.0f;
    f32 m_fSkyBlendingDistance = 12000.0f;
    f32 m_fLambdaR = 650.0f;
    f32 m_fLambdaG = 570.0f;
    f32 m_fLambdaB = 475.0f;
    f32 m_fHazeHeight = 80.0f;
    f32 m_fHazeIntensity = 0.2f;
    f32 m_fHazePosition = 0.0f;
    P4f m_HazeColor = P4f(1.0f, 1.0f, 1.0f, 1.0f);
};

struct ndMoonStars
{
    f32 m_fMoonSize = 5000.0f;
    f32 m_fMoonBlending = 0.0f;
    f32 m_fStarsBrightness = 2.0f;
    f32 m_fStarsFlickering = 1.8f;
};

// Every environment value at one moment of the day.
struct ndState
{
    f32 m_fMultiplier = 1.0f;
    f32 m_fSunCourse = 0.0f; // degrees in [0, 360)
    P4f m_SunColor = P4f(1.0f, 1.0f, 1.0f, 1.0f);
    f32 m_fMoonCourse = 0.0f; // degrees in [0, 360)
    s32 m_iSunSizeEase = 0;   // 0 linear, +1 ease in, -1 ease out
    ndScattering m_Scattering;
    f32 m_fAmbientMultiplier = 1.0f;
    ndAmbient m_Ambient;
    oxString m_strReflectionMap = "Data/Engine/DefaultCubemap.dds";
    ndAmbient m_NextAmbient;         // filled by interpolation: the later key's ambient set
    oxString m_strNextReflectionMap; // filled by interpolation: the later key's reflection map
    ndMoonStars m_MoonStars;
    f32 m_fKeyRatio = 0.0f; // position between the two keys that produced this state
};

struct ndKey
{
    f32 m_fTime = 0.0f;
    ndState m_State;
};

// Keys in ascending time. Evaluation scales the time, clamps it into [Start, End], finds the
// bracketing keys by halving and interpolates them by the fraction between their times.
class ndTrack
{
public:
    ndTrack() = default;
    ndTrack(const ndTrack&) = default;
    ndTrack& operator=(const ndTrack&) = default;
    // False with no keys (out left alone); true when out holds the value at time.
    virtual bool Evaluate(ndState& out, f32 time) const;
    virtual ~ndTrack() {}
    // Blends earlier state a towards later state b by ratio x in [0, 1].
    virtual void Interpolate(ndState& out, const ndState& a, const ndState& b, f32 x) const;

    // Appends a key and widens [Start, End] to its time.
    void AddKey(const ndKey& key);
    // Reads "Start", "End" and "Keys" of a "Track" element; false when a value was refused
    // (what could be read is kept).
    bool ReadElements(const oxXMLElement& track);
    // Binds "Start", "End" and each existing key's values under prefix ("Keys/<n>/Time", ...).
    // The bindings point into the keys: the tree must not outlive a change of the key count.
    void RegisterProperties(mpPropertyTree& set, const oxString& prefix);

    oxVector<ndKey> m_Keys;
    f32 m_fStart = FLT_MAX;
    f32 m_fEnd = -FLT_MAX;
    f32 m_fTimeScale = 1.0f;
};

// The day's track; a day ratio r is the track time Start + (End - Start) * r.
class ndSequence : public oxRefCounted
{
public:
    // The fewest keys the ambient cube blend needs; a file never shrinks the keys below it.
    static constexpr u32 kMinimumKeys = 9;

    // Evaluates the track at day ratio r (asserts r in [0, 1]; the track clamps the time).
    bool Evaluate(f32 dayRatio, ndState& out) const;
    // Replaces the keys with the built-in day of count keys (at most its nine rows), night from
    // nightStart to nightEnd; the last key takes the colour of the first.
    void BuildDefault(u32 count, f32 nightStart, f32 nightEnd);
    // Reads the element form when the element is named "Sequence"; false otherwise or on a
    // refused value.
    bool ReadElements(const oxXMLElement& sequence);
    // The property form: the track bound under prefix followed by "Track/".
    void RegisterProperties(mpPropertyTree& set, const oxString& prefix);

    ndTrack& GetTrack() { return m_Track; }
    const ndTrack& GetTrack() const { return m_Track; }

private:
    ndTrack m_Track;
};

// The sun's path: the course angle of the evaluated state turned into a direction.
class ndSunCourse : public oxRefCounted
{
public:
    void Update(f32 dayRatio);
    bool ReadElements(const oxXMLElement& course);
    void RegisterProperties(mpPropertyTree& set, const oxString& prefix);

    f32 m_fRiseAngle = 0.0f;
    f32 m_fCourseAngle = 0.0f;
    f32 m_fElevation = 40.0f;
    P3f m_Direction = P3f(1.0f, 0.0f, 0.0f);
    f32 m_fNightStart = 0.39583334f;
    f32 m_fNightEnd = 0.9375f;
    bool m_bSouthHemisphere = true;
};

// The moon's path, with the direction two degrees ahead and the night light direction.
class ndMoonCourse : public oxRefCounted
{
public:
    void Update();
    bool ReadElements(const oxXMLElement& course);
    void RegisterProperties(mpPropertyTree& set, const oxString& prefix);

    f32 m_fRiseAngle = 20.0f;
    f32 m_fCourseAngle = 0.0f;
    f32 m_fElevation = 65.0f;
    P3f m_Direction = P3f(1.0f, 0.0f, 0.0f);
    P3f m_DirectionAhead = P3f(1.0f, 0.0f, 0.0f);
    P3f m_LightDirection = P3f(1.0f, 0.0f, 0.0f);
    bool m_bSouthHemisphere = true;
};

class ndWeather : public oxRefCounted
{
public:
    bool ReadElements(const oxXMLElement& weather);
    void RegisterProperties(mpPropertyTree& set, const oxString& prefix);

    P3f m_Wind = P3f(1.0f, 1.0f, 0.0f);
};

// Reads an environment document's element form: top-level "Sequence", "SunCourse",
// "MoonCourse" and "Weather", each optional, names without regard to case. False when a
// present value was refused (logged; the rest is still read).
// Binds the property form of a whole environment: "Sequence/", "SunCourse/", "MoonCourse/"
// and "Weather/".
void ndRegisterEnvironmentProperties(mpPropertyTree& set, ndSequence& sequence, ndSunCourse& sun, ndMoonCourse& moon,
                                     ndWeather& weather);
bool ndReadEnvironmentElements(const oxXMLElement& root, ndSequence& sequence, ndSunCourse& sun, ndMoonCourse& moon,
                               ndWeather& weather);
