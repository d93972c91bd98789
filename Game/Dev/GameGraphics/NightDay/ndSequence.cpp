/*
 * Turns a day ratio into one blended set of environment values, and course angles into sun and
 * moon directions. ndSequence::Evaluate maps the ratio to a track time, the track finds the two
 * keys around it, and Interpolate blends them; the resulting course angles must be stored in the
 * course objects before their Update. BuildDefault supplies the starting keys. Environment files
 * then change them through elements, copied in by the ReadElements methods, or through properties,
 * bound to the live fields. Elements overlay what is there: an absent or refused value keeps the
 * old one, and a refused one makes the result false.
 */
#include "ndSequence.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "mmMatrix44.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"

namespace
{
const char* const kModule = "GAMEGRAPHICS";
// Angles are kept in degrees throughout; this converts them at the one place where a rotation
// matrix is built.
constexpr f32 kDegrees = 3.14159265358979f / 180.0f;

// Does not clamp x: a fraction outside 0 to 1 extrapolates, so ndTrack::Evaluate limits it
// beforehand.
f32 Lerp(f32 a, f32 b, f32 x) { return a + (b - a) * x; }

P4f Lerp(const P4f& a, const P4f& b, f32 x)
{
    return P4f(Lerp(a.x, b.x, x), Lerp(a.y, b.y, x), Lerp(a.z, b.z, x), Lerp(a.w, b.w, x));
}

// Angles that only move forward: a later angle below the earlier one wraps through 360.
f32 LerpForward(f32 a, f32 b, f32 x)
{
    if (b < a)
    {
        // The step is measured through 360 and the result folded back: from 350 to 10 at 0.75
        // gives 350 + 0.75 * 20 = 365, so 5. Equal angles take the other branch and stand still
        // instead of making a full turn.
        const f32 r = a + x * (b + 360.0f - a);
        return r >= 360.0f ? r - 360.0f : r;
    }
    return a + x * (b - a);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without the blanks and line breaks around it.
oxString Trimmed(const char* text)
{
    std::string s(text);
    size_t first = 0;
    while (first < s.size() && IsSpace(s[first]))
        ++first;
    // Stopping at first keeps a text of nothing but blanks from running past its start; it becomes
    // an empty string.
    size_t last = s.size();
    while (last > first && IsSpace(s[last - 1]))
        --last;
    return oxString(s.substr(first, last - first).c_str());
}

// Unlike IsSpace this also takes the comma, so "1, 0.5, 0" and "1 0.5 0" read alike.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }

// Reads count finite decimal floats separated by blanks or commas, nothing else after them.
bool ParseFloats(const char* text, f32* out, u32 count)
{
    const char* p = text;
    const char* end = text + std::strlen(text);
    for (u32 i = 0; i < count; ++i)
    {
        while (p < end && IsBlank(*p))
            ++p;
        // std::from_chars accepts a minus sign but no leading plus, so the plus is stepped over
        // here.
        if (p < end && *p == '+')
            ++p;
        f32 value = 0.0f;
        const std::from_chars_result r = std::from_chars(p, end, value);
        // from_chars also reads "inf" and "nan" as valid floats; the finite test refuses them,
        // since one NaN in a key would spread through the blends.
        if (r.ec != std::errc() || !std::isfinite(value))
            return false;
        // Values are stored as they are read, so a failure at the third leaves the first two
        // written. Callers therefore pass a scratch buffer and copy it on success.
        out[i] = value;
        p = r.ptr;
    }
    while (p < end && IsBlank(*p))
        ++p;
    // Left-over text refuses the whole value: four numbers given for a three-number vector fail
    // rather than lose the last.
    return p == end;
}

// The child's values into out when the child is present. A present child whose text is
// refused leaves out as it was, logs an Error and clears ok.
bool ReadFloats(const oxXMLElement& parent, const char* name, f32* out, u32 count, bool& ok)
{
    const oxXMLElement* child = parent.FindPath(name);
    if (!child)
        return false;
    // Scratch space for at most four numbers: a larger count would overrun it. The callers ask for
    // 1, 3 or 4.
    f32 values[4];
    if (!ParseFloats(child->GetData(), values, count))
    {
        OX_ERROR(kModule, "Environment: \"%s\" of \"%s\" is not %u number(s): \"%s\"", name, parent.GetName(), count,
                 child->GetData());
        ok = false;
        return false;
    }
    for (u32 i = 0; i < count; ++i)
        out[i] = values[i];
    return true;
}

void ReadFloat(const oxXMLElement& parent, const char* name, f32& out, bool& ok)
{
    ReadFloats(parent, name, &out, 1, ok);
}

// ReadFloats returns false both for an absent child and for a refused one, and v is then not
// filled; ok alone tells the two cases apart.
void ReadColor(const oxXMLElement& parent, const char* name, P4f& out, bool& ok)
{
    f32 v[4];
    if (ReadFloats(parent, name, v, 4, ok))
        out = P4f(v[0], v[1], v[2], v[3]);
}

void ReadVector(const oxXMLElement& parent, const char* name, P3f& out, bool& ok)
{
    f32 v[3];
    if (ReadFloats(parent, name, v, 3, ok))
        out = P3f(v[0], v[1], v[2]);
}

void ReadInt(const oxXMLElement& parent, const char* name, s32& out, bool& ok)
{
    const oxXMLElement* child = parent.FindPath(name);
    if (!child)
        return;
    f32 value = 0.0f;
    // Parsed as a float first, so "2.0" passes and "2.5" is refused. The limit of a million keeps
    // the value where f32 holds whole numbers exactly and the cast to s32 cannot overflow.
    if (!ParseFloats(child->GetData(), &value, 1) || value != std::floor(value) || std::fabs(value) > 1.0e6f)
    {
        OX_ERROR(kModule, "Environment: \"%s\" of \"%s\" is not a whole number: \"%s\"", name, parent.GetName(),
                 child->GetData());
        ok = false;
        return;
    }
    out = (s32)value;
}

// Has no ok flag because no text is refused: a present but blank element replaces the name with an
// empty one.
void ReadName(const oxXMLElement& parent, const char* name, oxString& out)
{
    const oxXMLElement* child = parent.FindPath(name);
    if (!child)
        return;
    oxString text(child->GetData());
    text.RemoveComment();
    // Trimmed after the comment is removed, so blanks that stood between the name and the comment
    // go as well.
    out = Trimmed(text.c_str());
}

void ReadBool(const oxXMLElement& parent, const char* name, bool& out, bool& ok)
{
    const oxXMLElement* child = parent.FindPath(name);
    if (!child)
        return;
    const oxString text = Trimmed(child->GetData());
    // Other spellings, such as "yes", keep the old value and clear ok.
    if (text.EqualsNoCase("true") || text == "1")
        out = true;
    else if (text.EqualsNoCase("false") || text == "0")
        out = false;
    else
    {
        OX_ERROR(kModule, "Environment: \"%s\" of \"%s\" is not true or false: \"%s\"", name, parent.GetName(),
                 child->GetData());
        ok = false;
    }
}

void ReadAmbient(const oxXMLElement& key, ndAmbient& ambient, bool& ok)
{
    ReadName(key, "AmbientCubemap", ambient.m_strCubeMap);
    ReadName(key, "AmbientTreesCubemap", ambient.m_strTreesCubeMap);
    ReadInt(key, "BlurPass", ambient.m_iBlurPass, ok);
    ReadFloat(key, "BlurSize", ambient.m_fBlurSize, ok);
    ReadInt(key, "TreesBlurPass", ambient.m_iTreesBlurPass, ok);
    ReadFloat(key, "TreesBlurSize", ambient.m_fTreesBlurSize, ok);
    // Resolves "same as the blur passes" once the file's values are in, so both must be read
    // first. With passes 2, size 12 and trees' passes -1, the trees get 2 and 12; a
    // "TreesBlurSize" in the file is overwritten in that case.
    if (ambient.m_iTreesBlurPass == -1)
    {
        ambient.m_iTreesBlurPass = ambient.m_iBlurPass;
        ambient.m_fTreesBlurSize = ambient.m_fBlurSize;
    }
}

// Leaves the key's time, course angles and sun-size ease untouched, so a file in the element form
// changes how the day looks but not when its keys fall.
void ReadKeyState(const oxXMLElement& key, ndState& state, bool& ok)
{
    ReadFloat(key, "Multiplier", state.m_fMultiplier, ok);
    ReadColor(key, "SunColor", state.m_SunColor, ok);
    ndScattering& s = state.m_Scattering;
    ReadFloat(key, "HGg", s.m_fHGg, ok);
    ReadFloat(key, "Inscattering", s.m_fInscattering, ok);
    ReadFloat(key, "Rayleigh", s.m_fRayleigh, ok);
    ReadFloat(key, "SunSize", s.m_fSunSize, ok);
    ReadFloat(key, "SunIntensity", s.m_fSunIntensity, ok);
    ReadFloat(key, "Turbidity", s.m_fTurbidity, ok);
    ReadFloat(key, "SkyBlendingDistance", s.m_fSkyBlendingDistance, ok);
    ReadFloat(key, "LambdaR", s.m_fLambdaR, ok);
    ReadFloat(key, "LambdaG", s.m_fLambdaG, ok);
    ReadFloat(key, "LambdaB", s.m_fLambdaB, ok);
    ReadFloat(key, "HazeHeight", s.m_fHazeHeight, ok);
    ReadFloat(key, "HazeIntensity", s.m_fHazeIntensity, ok);
    ReadFloat(key, "HazePosition", s.m_fHazePosition, ok);
    ReadColor(key, "HazeColor", s.m_HazeColor, ok);
    ReadFloat(key, "MoonSize", state.m_MoonStars.m_fMoonSize, ok);
    ReadFloat(key, "MoonBlending", state.m_MoonStars.m_fMoonBlending, ok);
    ReadFloat(key, "StarsBrightness", state.m_MoonStars.m_fStarsBrightness, ok);
    ReadFloat(key, "StarsFlickering", state.m_MoonStars.m_fStarsFlickering, ok);
    ReadAmbient(key, state.m_Ambient, ok);
    ReadName(key, "ReflectionMap", state.m_strReflectionMap);
    ReadFloat(key, "AmbientMultiplier", state.m_fAmbientMultiplier, ok);
}

P3f Rotated(const P3f& axis, f32 degrees, const P3f& v)
{
    mmMatrix44 rotation;
    rotation.SetRotationAxis(axis, degrees * kDegrees);
    P3f out;
    mmMatrix44::TransformNormal(out, rotation, v);
    return out;
}

// A zero vector has no direction and comes back unchanged, which avoids a division by zero.
P3f Normalised(const P3f& v)
{
    const f32 length = v.Length();
    return length > 0.0f ? v / length : v;
}

// The course's plane: the start vector after the rise rotation and the axis about which the
// course angle turns the start vector.
struct ndCoursePlane
{
    P3f m_Start; // W
    P3f m_Risen; // T1
    P3f m_Axis;  // A
};

// The axis is perpendicular to the start vector, so the course is a full circle that passes
// through the start at 0 degrees and its opposite at 180. The hemisphere flag mirrors both start
// and side.
ndCoursePlane CoursePlane(bool south, f32 riseAngle, f32 elevation, bool tilt)
{
    ndCoursePlane plane;
    plane.m_Start = south ? P3f(1.0f, 0.0f, 0.0f) : P3f(-1.0f, 0.0f, 0.0f);
    const P3f side = south ? P3f(0.0f, -1.0f, 0.0f) : P3f(0.0f, 1.0f, 0.0f);
    const P3f up(0.0f, 0.0f, 1.0f);
    plane.m_Risen = Rotated(up, -riseAngle, plane.m_Start);
    P3f risenSide = Rotated(up, -riseAngle, side);
    // Tilting the side lifts the circle out of the horizontal. Without it, start and side both lie
    // flat, the axis is vertical and the course runs level around the horizon.
    if (tilt)
        risenSide = Rotated(plane.m_Risen, -elevation, risenSide);
    plane.m_Axis = P3f::Cross(plane.m_Start, risenSide);
    // A rise angle a quarter turn from the start (with no tilt) lays the side on the start
    // vector: no plane. The course then turns about the vertical instead of becoming NaN.
    if (plane.m_Axis.LengthSq() < 1.0e-10f)
        plane.m_Axis = up;
    return plane;
}

// The tree is given the address of value, not a copy, so value must stay in place for as long as
// the tree is used.
template <class T>
void Bind(mpPropertyTree& set, const oxString& prefix, const char* name, T& value)
{
    oxString path = prefix;
    path += name;
    set.AddVariable(path.c_str(), &value, mpEFlag_SAVABLE);
}

// The names match those in ReadCourse, so both file forms describe a course alike. The course
// angle is left out because it comes from the evaluated key state.
void BindCourse(mpPropertyTree& set, const oxString& prefix, f32& riseAngle, f32& elevation, bool& south)
{
    Bind(set, prefix, "RiseAngle", riseAngle);
    Bind(set, prefix, "Elevation", elevation);
    Bind(set, prefix, "IsInSouthHemisphere", south);
}

bool ReadCourse(const oxXMLElement& course, f32& riseAngle, f32& elevation, bool& south)
{
    bool ok = true;
    ReadFloat(course, "RiseAngle", riseAngle, ok);
    ReadFloat(course, "Elevation", elevation, ok);
    ReadBool(course, "IsInSouthHemisphere", south, ok);
    return ok;
}
} // namespace

// Does not sort: keys must be added in ascending time, or the halving search in Evaluate picks the
// wrong pair.
void ndTrack::AddKey(const ndKey& key)
{
    m_Keys.push_back(key);
    m_fStart = std::min(m_fStart, key.m_fTime);
    m_fEnd = std::max(m_fEnd, key.m_fTime);
}

bool ndTrack::Evaluate(ndState& out, f32 time) const
{
    if (m_Keys.empty())
        return false;
    if (m_Keys.size() == 1)
    {
        // A lone key is copied whole without Interpolate, so its next maps and key ratio are
        // whatever the key itself holds.
        out = m_Keys[0].m_State;
        return true;
    }
    f32 t = m_fTimeScale * time;
    // The argument order matters for a NaN time: std::max returns its first argument when the
    // comparison fails, so the time falls back to Start.
    t = std::max(m_fStart, t);
    t = std::min(t, m_fEnd);
    u32 lo = 0;
    u32 hi = (u32)m_Keys.size() - 1;
    // Needs at least two keys, which the cases above ensure. With the built-in keys and t = 0.25,
    // hi goes from 8 to 4 to 2, then lo becomes 1: the pair is 1/6 and 1/3, the fraction 0.5, and
    // the sun course between 90 and 160 is 125. A time exactly on an inner key selects that key as
    // hi, with fraction 1.
    while (hi - lo != 1)
    {
        const u32 mid = lo + (hi - lo) / 2;
        if (m_Keys[mid].m_fTime < t)
            lo = mid;
        else
            hi = mid;
    }
    const f32 span = m_Keys[hi].m_fTime - m_Keys[lo].m_fTime;
    // Keys of one time, or a time beyond the keys (Start and End wider than them), would
    // divide by zero or extrapolate: the fraction stays within the two keys.
    f32 ratio = span > 0.0f ? (t - m_Keys[lo].m_fTime) / span : 1.0f;
    // Written as a negated test so that a NaN ratio also becomes 0.
    if (!(ratio > 0.0f))
        ratio = 0.0f;
    else if (ratio > 1.0f)
        ratio = 1.0f;
    Interpolate(out, m_Keys[lo].m_State, m_Keys[hi].m_State, ratio);
    return true;
}

// Numbers are blended, while file names cannot be, so the maps of both keys are handed on with the
// fraction. out must be a different object from a and b, because their fields are still read after
// out is partly written.
void ndTrack::Interpolate(ndState& out, const ndState& a, const ndState& b, f32 x) const
{
    out.m_fMultiplier = Lerp(a.m_fMultiplier, b.m_fMultiplier, x);
    out.m_fSunCourse = LerpForward(a.m_fSunCourse, b.m_fSunCourse, x);
    out.m_SunColor = Lerp(a.m_SunColor, b.m_SunColor, x);
    out.m_fMoonCourse = LerpForward(a.m_fMoonCourse, b.m_fMoonCourse, x);
    out.m_iSunSizeEase = a.m_iSunSizeEase;

    const ndScattering& sa = a.m_Scattering;
    const ndScattering& sb = b.m_Scattering;
    ndScattering& so = out.m_Scattering;
    so.m_fHGg = Lerp(sa.m_fHGg, sb.m_fHGg, x);
    so.m_fInscattering = Lerp(sa.m_fInscattering, sb.m_fInscattering, x);
    so.m_fRayleigh = Lerp(sa.m_fRayleigh, sb.m_fRayleigh, x);
    f32 sizeCurve = x;
    // Eases only when both keys ask for it, and the earlier key's sign picks the curve. At x = 0.5
    // easing in gives 0.125 and easing out 0.875. In the built-in day this covers 1/3 to just
    // before night, and just after night to the end; a pair with one zero stays linear.
    if (a.m_iSunSizeEase != 0 && b.m_iSunSizeEase != 0)
    {
        if (a.m_iSunSizeEase > 0)
            sizeCurve = x * x * x;
        else
            sizeCurve = 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x);
    }
    so.m_fSunSize = Lerp(sa.m_fSunSize, sb.m_fSunSize, sizeCurve);
    so.m_fSunIntensity = Lerp(sa.m_fSunIntensity, sb.m_fSunIntensity, x);
    so.m_fTurbidity = Lerp(sa.m_fTurbidity, sb.m_fTurbidity, x);
    so.m_fSkyBlendingDistance = Lerp(sa.m_fSkyBlendingDistance, sb.m_fSkyBlendingDistance, x);
    so.m_fLambdaR = Lerp(sa.m_fLambdaR, sb.m_fLambdaR, x);
    so.m_fLambdaG = Lerp(sa.m_fLambdaG, sb.m_fLambdaG, x);
    so.m_fLambdaB = Lerp(sa.m_fLambdaB, sb.m_fLambdaB, x);
    so.m_fHazeHeight = Lerp(sa.m_fHazeHeight, sb.m_fHazeHeight, x);
    so.m_fHazeIntensity = Lerp(sa.m_fHazeIntensity, sb.m_fHazeIntensity, x);
    so.m_fHazePosition = Lerp(sa.m_fHazePosition, sb.m_fHazePosition, x);
    so.m_HazeColor = Lerp(sa.m_HazeColor, sb.m_HazeColor, x);

    out.m_fAmbientMultiplier = Lerp(a.m_fAmbientMultiplier, b.m_fAmbientMultiplier, x);
    out.m_Ambient = a.m_Ambient;
    out.m_strReflectionMap = a.m_strReflectionMap;
    out.m_NextAmbient = b.m_Ambient;
    out.m_strNextReflectionMap = b.m_strReflectionMap;

    out.m_MoonStars.m_fMoonSize = Lerp(a.m_MoonStars.m_fMoonSize, b.m_MoonStars.m_fMoonSize, x);
    out.m_MoonStars.m_fMoonBlending = Lerp(a.m_MoonStars.m_fMoonBlending, b.m_MoonStars.m_fMoonBlending, x);
    out.m_MoonStars.m_fStarsBrightness = Lerp(a.m_MoonStars.m_fStarsBrightness, b.m_MoonStars.m_fStarsBrightness, x);
    out.m_MoonStars.m_fStarsFlickering = Lerp(a.m_MoonStars.m_fStarsFlickering, b.m_MoonStars.m_fStarsFlickering, x);
    // Weight of the next maps against the current ones: 0 is wholly the earlier key, 1 wholly the
    // later.
    out.m_fKeyRatio = x;
}

// Overlays the file on the existing keys by position: the first child goes to key 0, whatever the
// child is called. Start and End are not recomputed from the keys, so after the list shrinks they
// can reach beyond the last key.
bool ndTrack::ReadElements(const oxXMLElement& track)
{
    bool ok = true;
    ReadFloat(track, "Start", m_fStart, ok);
    ReadFloat(track, "End", m_fEnd, ok);
    const oxXMLElement* keys = track.FindPath("Keys");
    if (!keys)
        return ok;
    const u32 fileCount = keys->GetChildCount();
    const u32 count = (u32)m_Keys.size();
    u32 newCount = fileCount;
    // Nine keys and a file of five: nine stay, the first five are overwritten and the result is
    // false. Twelve keys and a file of ten: the list shrinks to ten.
    if (fileCount < count && fileCount < ndSequence::kMinimumKeys)
    {
        // Fewer keys than the ambient cube blend needs: the keys beyond the file's stay.
        OX_ERROR(kModule,
                 "Environment: \"Keys\" holds %u key(s), fewer than the %u the day needs; the other %u key(s) "
                 "are kept",
                 fileCount, ndSequence::kMinimumKeys, count - fileCount);
        ok = false;
        newCount = count;
    }
    // Added keys are not timed by the file: they repeat the last time, keeping the order.
    const f32 lastTime = m_Keys.empty() ? 0.0f : m_Keys.back().m_fTime;
    // Resizing can move the keys in memory, which invalidates property bindings made earlier.
    m_Keys.resize(newCount);
    for (u32 i = count; i < newCount; ++i)
        m_Keys[i].m_fTime = lastTime;
    u32 index = 0;
    for (const oxXMLElement* child = keys->GetFirstChild(); child && index < newCount;
         child = child->GetNextSibling(), ++index)
        ReadKeyState(*child, m_Keys[index].m_State, ok);
    return ok;
}

// Gives paths such as "Sequence/Track/Keys/3/SunColor". Unlike the element form it includes the
// time and both course angles. The key count is fixed at the time of the call, so keys must exist
// before they can be bound. The sun-size ease is not bound, nor are the fields that Interpolate
// derives.
void ndTrack::RegisterProperties(mpPropertyTree& set, const oxString& prefix)
{
    Bind(set, prefix, "Start", m_fStart);
    Bind(set, prefix, "End", m_fEnd);
    for (u32 n = 0; n < (u32)m_Keys.size(); ++n)
    {
        oxString key = prefix;
        key += "Keys/";
        key += std::to_string(n).c_str();
        key += "/";
        ndState& state = m_Keys[n].m_State;
        ndScattering& sc = state.m_Scattering;
        Bind(set, key, "Time", m_Keys[n].m_fTime);
        Bind(set, key, "Multiplier", state.m_fMultiplier);
        Bind(set, key, "SunColor", state.m_SunColor);
        Bind(set, key, "MoonCourse", state.m_fMoonCourse);
        Bind(set, key, "SunCourse", state.m_fSunCourse);
        Bind(set, key, "HGg", sc.m_fHGg);
        Bind(set, key, "Inscattering", sc.m_fInscattering);
        Bind(set, key, "Rayleigh", sc.m_fRayleigh);
        Bind(set, key, "SunSize", sc.m_fSunSize);
        Bind(set, key, "SunIntensity", sc.m_fSunIntensity);
        Bind(set, key, "Turbidity", sc.m_fTurbidity);
        Bind(set, key, "SkyBlendingDistance", sc.m_fSkyBlendingDistance);
        Bind(set, key, "LambdaR", sc.m_fLambdaR);
        Bind(set, key, "LambdaG", sc.m_fLambdaG);
        Bind(set, key, "LambdaB", sc.m_fLambdaB);
        Bind(set, key, "HazeHeight", sc.m_fHazeHeight);
        Bind(set, key, "HazeIntensity", sc.m_fHazeIntensity);
        Bind(set, key, "HazePosition", sc.m_fHazePosition);
        Bind(set, key, "HazeColor", sc.m_HazeColor);
        Bind(set, key, "MoonSize", state.m_MoonStars.m_fMoonSize);
        Bind(set, key, "MoonBlending", state.m_MoonStars.m_fMoonBlending);
        Bind(set, key, "StarsBrightness", state.m_MoonStars.m_fStarsBrightness);
        Bind(set, key, "StarsFlickering", state.m_MoonStars.m_fStarsFlickering);
        Bind(set, key, "AmbientCubeMap", state.m_Ambient.m_strCubeMap);
        Bind(set, key, "AmbientTreesCubeMap", state.m_Ambient.m_strTreesCubeMap);
        Bind(set, key, "BlurPass", state.m_Ambient.m_iBlurPass);
        Bind(set, key, "BlurSize", state.m_Ambient.m_fBlurSize);
        Bind(set, key, "TreesBlurPass", state.m_Ambient.m_iTreesBlurPass);
        Bind(set, key, "TreesBlurSize", state.m_Ambient.m_fTreesBlurSize);
        Bind(set, key, "ReflectionMap", state.m_strReflectionMap);
        Bind(set, key, "AmbientMultiplier", state.m_fAmbientMultiplier);
    }
}

void ndSequence::RegisterProperties(mpPropertyTree& set, const oxString& prefix)
{
    oxString track = prefix;
    track += "Track/";
    m_Track.RegisterProperties(set, track);
}

void ndSunCourse::RegisterProperties(mpPropertyTree& set, const oxString& prefix)
{
    BindCourse(set, prefix, m_fRiseAngle, m_fElevation, m_bSouthHemisphere);
}

void ndMoonCourse::RegisterProperties(mpPropertyTree& set, const oxString& prefix)
{
    BindCourse(set, prefix, m_fRiseAngle, m_fElevation, m_bSouthHemisphere);
}

void ndWeather::RegisterProperties(mpPropertyTree& set, const oxString& prefix) { Bind(set, prefix, "Wind", m_Wind); }

// The prefixes equal the element names used by ndReadEnvironmentElements, so both forms share one
// top-level layout.
void ndRegisterEnvironmentProperties(mpPropertyTree& set, ndSequence& sequence, ndSunCourse& sun, ndMoonCourse& moon,
                                     ndWeather& weather)
{
    sequence.RegisterProperties(set, "Sequence/");
    sun.RegisterProperties(set, "SunCourse/");
    moon.RegisterProperties(set, "MoonCourse/");
    weather.RegisterProperties(set, "Weather/");
}

bool ndSequence::Evaluate(f32 dayRatio, ndState& out) const
{
    OX_ASSERT_TEXT(dayRatio >= 0.0f && dayRatio <= 1.0f, "CORE", "_dayRatio >= 0.0f && _dayRatio <= 1.0f",
                   "ndSequence::Evaluate : day ratio out of bounds");
    // With the built-in keys Start is 0 and End is 1, so track time equals the day ratio; other
    // bounds stretch or shift the day over the keys.
    const f32 time = m_Track.m_fStart + (m_Track.m_fEnd - m_Track.m_fStart) * dayRatio;
    return m_Track.Evaluate(out, time);
}

// The rows ascend only if nightStart lies between 17/48 (about 0.354) and 2/3, and nightEnd
// between 2/3 and 47/48 (about 0.979). Evaluate relies on that order.
void ndSequence::BuildDefault(u32 count, f32 nightStart, f32 nightEnd)
{
    struct Row
    {
        f32 m_fTime, m_fSun;
        P4f m_Color;
        s32 m_iEase;
    };
    const f32 pink = 128.0f / 255.0f;
    // Each row is time, sun course in degrees, sun colour and ease. The sun reaches 180 at night
    // start and 360 at night end, and the last row returns to the first row's 20 degrees, so the
    // day closes without a jump.
    const Row rows[kMinimumKeys] = {
        {0.0f, 20.0f, P4f(1.0f, pink, 192.0f / 255.0f, 1.0f), 0},
        {1.0f / 6.0f, 90.0f, P4f(1.0f, 1.0f, 1.0f, 1.0f), 0},
        {1.0f / 3.0f, 160.0f, P4f(1.0f, pink, 0.0f, 1.0f), 1},
        {nightStart - 1.0f / 48.0f, 175.0f, P4f(0.8f, 0.3f, 0.0f, 1.0f), 1},
        {nightStart, 180.0f, P4f(0.0f, 0.0f, pink, 1.0f), 0},
        {2.0f / 3.0f, 270.0f, P4f(0.0f, 0.0f, pink, 1.0f), 0},
        {nightEnd, 360.0f, P4f(0.0f, 0.0f, pink, 1.0f), 0},
        {nightEnd + 1.0f / 48.0f, 5.0f, P4f(0.8f, 0.3f, 0.5f, 1.0f), -1},
        {1.0f, 20.0f, P4f(1.0f, pink, 192.0f / 255.0f, 1.0f), -1},
    };
    m_Track.m_Keys.clear();
    // An inverted range, so that the first AddKey sets both ends. Without the reset the bounds of
    // the former keys would survive.
    m_Track.m_fStart = FLT_MAX;
    m_Track.m_fEnd = -FLT_MAX;
    // The table has nine rows: a longer request gets the nine.
    const u32 n = std::min(count, kMinimumKeys);
    for (u32 i = 0; i < n; ++i)
    {
        ndKey key;
        key.m_fTime = rows[i].m_fTime;
        key.m_State.m_fSunCourse = rows[i].m_fSun;
        // With a shorter count the last key is an earlier row, so the first colour is forced on it
        // to keep the day's ends alike.
        key.m_State.m_SunColor = i + 1 == n ? rows[0].m_Color : rows[i].m_Color;
        key.m_State.m_iSunSizeEase = rows[i].m_iEase;
        if (i == 0)
            key.m_State.m_fMoonCourse = 180.0f;
        else if (i == 1)
            key.m_State.m_fMoonCourse = 270.0f;
        else
        {
            // From 1/3 of the day the moon moves 270 degrees per day ratio: time 0.375 gives
            // 371.25, so 11.25; time 2/3 gives 90; time 1 gives 180, the angle of the first key.
            // Exactly 360 is kept, and LerpForward wraps onward from it.
            f32 moon = (key.m_fTime - 1.0f / 3.0f) * 270.0f + 360.0f;
            if (moon > 360.0f)
                moon -= 360.0f;
            key.m_State.m_fMoonCourse = moon;
        }
        m_Track.AddKey(key);
    }
}

bool ndSequence::ReadElements(const oxXMLElement& sequence)
{
    // A wrong element name returns false without a log entry, whereas a missing "Track" counts as
    // success and keeps the keys.
    if (!oxString(sequence.GetName()).EqualsNoCase("Sequence"))
        return false;
    const oxXMLElement* track = sequence.FindPath("Track");
    return track ? m_Track.ReadElements(*track) : true;
}

void ndSunCourse::Update(f32 dayRatio)
{
    OX_ASSERT_TEXT(dayRatio >= 0.0f && dayRatio <= 1.0f, "CORE", "_nightdayRatio >= 0.0f && _nightdayRatio <= 1.0f",
                   "ndSunCourse::Update : night day ratio out of bounds");
    // At night the course is not tilted, so the sun circles level instead of sinking. With the
    // built-in keys the change of plane falls at 180 and 360 degrees, where both circles meet, so
    // the direction does not jump as long as these bounds match the ones given to BuildDefault.
    const bool night = dayRatio >= m_fNightStart && dayRatio <= m_fNightEnd;
    const ndCoursePlane plane = CoursePlane(m_bSouthHemisphere, m_fRiseAngle, m_fElevation, !night);
    P3f direction = Rotated(plane.m_Axis, m_fCourseAngle, plane.m_Start);
    // Raises the sun slightly and must precede the normalising: a level direction (1, 0, 0) ends
    // about 4.6 degrees above the horizon.
    direction.z += 0.08f;
    m_Direction = Normalised(direction);
}

bool ndSunCourse::ReadElements(const oxXMLElement& course)
{
    return ReadCourse(course, m_fRiseAngle, m_fElevation, m_bSouthHemisphere);
}

void ndMoonCourse::Update()
{
    // Tilted at any hour, unlike the sun, so no day ratio is needed.
    const ndCoursePlane plane = CoursePlane(m_bSouthHemisphere, m_fRiseAngle, m_fElevation, true);
    m_Direction = Rotated(plane.m_Axis, m_fCourseAngle, plane.m_Start);
    // Flattens the light against the visible moon, then restores unit length: (0.6, 0, 0.8)
    // becomes about (0.77, 0, 0.63), lowering it from 53 to 39 degrees.
    m_LightDirection = Normalised(P3f(m_Direction.x, m_Direction.y, m_Direction.z * 0.615f));
    m_DirectionAhead = Rotated(plane.m_Axis, m_fCourseAngle + 2.0f, plane.m_Risen);
}

bool ndMoonCourse::ReadElements(const oxXMLElement& course)
{
    return ReadCourse(course, m_fRiseAngle, m_fElevation, m_bSouthHemisphere);
}

bool ndWeather::ReadElements(const oxXMLElement& weather)
{
    bool ok = true;
    ReadVector(weather, "Wind", m_Wind, ok);
    return ok;
}

bool ndReadEnvironmentElements(const oxXMLElement& root, ndSequence& sequence, ndSunCourse& sun, ndMoonCourse& moon,
                               ndWeather& weather)
{
    bool ok = true;
    // The read stands left of the && so that an earlier failure does not skip it; the same holds
    // for the three below.
    if (const oxXMLElement* e = root.FindPath("Sequence"))
        ok = sequence.ReadElements(*e) && ok;
    if (const oxXMLElement* e = root.FindPath("SunCourse"))
        ok = sun.ReadElements(*e) && ok;
    if (const oxXMLElement* e = root.FindPath("MoonCourse"))
        ok = moon.ReadElements(*e) && ok;
    if (const oxXMLElement* e = root.FindPath("Weather"))
        ok = weather.ReadElements(*e) && ok;
    return ok;
}
