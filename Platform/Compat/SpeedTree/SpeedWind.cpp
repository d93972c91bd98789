/*
 * Turns wind settings, read from "key = value" text or set directly, into rotation matrices for
 * the current time: one set for bending, and one for leaves with rock and rustle angles beside it.
 * Loading, setting the wind and construction all end in Advance, so the tables match the settings
 * once those calls return. Advance writes both matrix tables without sizing them, so a changed
 * count must go through Resize first. The getters only index the finished tables.
 */
#include "SpeedWind.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "tfSptText.h"

namespace
{
// Shared by every wind object: while it is set, each Load fails before reading its text.
bool s_bLoadFails = false;
}

CSpeedWind::CSpeedWind() { Resize(); }

// All or nothing: a failed load changes only the error string, and the previous settings and
// matrices stay in use.
bool CSpeedWind::Load(const char* text, size_t length)
{
    if (s_bLoadFails)
    {
        m_strError = "load refused by the test hook";
        return false;
    }
    // Values are parsed into a copy, so a key absent from the text keeps its present value.
    CSpeedWind next(*this);
    next.m_strError.clear();
    tfSptLines lines(text, length);
    std::vector<std::string> words;
    while (lines.Next(words))
    {
        if (words.empty() || words[0][0] == '[')
            continue;
        // "key = values": the key, the sign, at least one value.
        if (words.size() < 3 || words[1] != "=")
        {
            m_strError = lines.Where() + "expected \"key = value\"";
            return false;
        }
        const std::string& key = words[0];
        std::vector<float> values;
        for (size_t i = 2; i < words.size(); ++i)
        {
            float v = 0.f;
            if (!tfSptParseFloat(words[i], v))
            {
                m_strError = lines.Where() + "\"" + words[i] + "\" is not a number";
                return false;
            }
            values.push_back(v);
        }
        // Takes exactly one value within the closed range, and leaves the target untouched
        // otherwise.
        auto one = [&](float lo, float hi, float& out) {
            if (values.size() != 1 || values[0] < lo || values[0] > hi)
                return false;
            out = values[0];
            return true;
        };
        float v = 0.f;
        bool ok = true;
        // The comma expression stores the count and then yields true. A value of 2.5 passes the
        // range test but fails the floor test, so it is reported as out of range.
        if (strcasecmp(key.c_str(), "NumWindMatrices") == 0)
            ok = one(1.f, (float)MaxMatrices, v) && v == std::floor(v) && ((next.m_nNumWindMatrices = (int)v), true);
        else if (strcasecmp(key.c_str(), "NumLeafAngles") == 0)
            ok = one(1.f, (float)MaxMatrices, v) && v == std::floor(v) && ((next.m_nNumLeafAngles = (int)v), true);
        else if (strcasecmp(key.c_str(), "Strength") == 0)
            ok = one(0.f, 1.f, next.m_fStrength);
        else if (strcasecmp(key.c_str(), "Frequency") == 0)
            ok = one(0.f, 100.f, next.m_fFrequency);
        else if (strcasecmp(key.c_str(), "Direction") == 0)
        {
            // A wrong number of values gives length 0 and is refused like a zero vector. "0 3 4"
            // has length 5 and is stored as 0, 0.6, 0.8.
            const float len = values.size() == 3
                                  ? std::sqrt(values[0] * values[0] + values[1] * values[1] + values[2] * values[2])
                                  : 0.f;
            ok = len > 1e-6f && std::isfinite(len);
            for (int i = 0; ok && i < 3; ++i)
                next.m_afDirection[i] = values[i] / len;
        }
        else
        {
            m_strError = lines.Where() + "unknown key \"" + key + "\"";
            return false;
        }
        if (!ok)
        {
            m_strError = lines.Where() + "value of \"" + key + "\" out of range";
            return false;
        }
    }
    // The loop also ends when the reader itself fails, so this must be checked before the copy is
    // committed.
    if (!lines.Error().empty())
    {
        m_strError = lines.Error();
        return false;
    }
    *this = next;
    // The counts may have changed, and the tables must match them before anything is indexed.
    Resize();
    return true;
}

void CSpeedWind::SetLoadFailHook(bool fail) { s_bLoadFails = fail; }

// A strength that is not finite becomes 0. A null, near-zero or non-finite direction keeps the
// previous one, and the matrices are rebuilt at the same time value.
void CSpeedWind::SetWindStrengthAndDirection(float strength, const float direction[3])
{
    m_fStrength = std::isfinite(strength) ? std::clamp(strength, 0.f, 1.f) : 0.f;
    if (direction)
    {
        const float len =
            std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
        if (len > 1e-6f && std::isfinite(len))
            for (int i = 0; i < 3; ++i)
                m_afDirection[i] = direction[i] / len;
    }
    Advance(m_fTime);
}

// Only the time is used; the other arguments have no effect.
void CSpeedWind::Advance(float time, bool, bool, const float*) { Advance(time); }

void CSpeedWind::Resize()
{
    m_vWind.assign((size_t)m_nNumWindMatrices * 16, 0.f);
    m_vLeafAngles.assign((size_t)m_nNumLeafAngles * 16, 0.f);
    Advance(m_fTime);
}

namespace
{
// A rotation by angle about the unit axis (ax, ay, 0), row vectors.
void Rotation(float* m, float ax, float ay, float angle)
{
    // With axis (0, 1, 0) the third row is (s, 0, c), so a positive angle tips the z axis towards
    // +x.
    const float c = std::cos(angle), s = std::sin(angle), t = 1.f - c;
    const float r[16] = {t * ax * ax + c,
                         t * ax * ay,
                         -s * ay,
                         0.f,
                         t * ax * ay,
                         t * ay * ay + c,
                         s * ax,
                         0.f,
                         s * ay,
                         -s * ax,
                         c,
                         0.f,
                         0.f,
                         0.f,
                         0.f,
                         1.f};
    std::memcpy(m, r, sizeof(r));
}
} // namespace

// Depends on the time passed and the settings, not on earlier steps, so time may jump or repeat.
void CSpeedWind::Advance(float time)
{
    m_fTime = time;
    // The axis across the wind, in the ground plane.
    float ax = -m_afDirection[1], ay = m_afDirection[0];
    // A vertical wind has no ground component, so the x axis stands in and the division by zero is
    // avoided.
    const float len = std::sqrt(ax * ax + ay * ay);
    if (len < 1e-6f)
        ax = 1.f, ay = 0.f;
    else
        ax /= len, ay /= len;
    // The swing peaks at 0.2 radians, about 11.5 degrees, at full strength. The 1.7 radian phase
    // step keeps neighbouring matrices from moving together.
    for (int i = 0; i < m_nNumWindMatrices; ++i)
        Rotation(&m_vWind[(size_t)i * 16], ax, ay,
                 m_fStrength * 0.2f * std::sin(time * m_fFrequency + 1.7f * (float)i));
    m_vRock.resize((size_t)m_nNumLeafAngles);
    m_vRustle.resize((size_t)m_nNumLeafAngles);
    for (int i = 0; i < m_nNumLeafAngles; ++i)
    {
        const float rock = m_fStrength * 0.5f * std::sin(time * m_fFrequency * 2.f + 0.9f * (float)i);
        // (ay, -ax) is the bending axis turned a quarter, which is the wind's own ground
        // direction: wind (1, 0, 0) bends about (0, 1, 0) and rocks leaves about (1, 0, 0).
        Rotation(&m_vLeafAngles[(size_t)i * 16], ay, -ax, rock);
        // The matrix takes radians, the table holds degrees: the peak of 0.5 becomes about 28.6.
        m_vRock[(size_t)i] = rock * 57.2957795f;
        m_vRustle[(size_t)i] = m_fStrength * 20.f * std::sin(time * m_fFrequency * 3.f + 1.3f * (float)i);
    }
}

// Null when out of range. The sixteen floats belong to this object: Advance overwrites them in
// place, and Resize may move them, so the pointer should not be kept across a load.
const float* CSpeedWind::GetWindMatrix(int index) const
{
    return index >= 0 && index < m_nNumWindMatrices ? &m_vWind[(size_t)index * 16] : nullptr;
}

const float* CSpeedWind::GetLeafAngleMatrix(int index) const
{
    return index >= 0 && index < m_nNumLeafAngles ? &m_vLeafAngles[(size_t)index * 16] : nullptr;
}
