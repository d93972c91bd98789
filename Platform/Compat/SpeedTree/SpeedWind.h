#pragma once
// The wind shared by every tree: a number of wind matrices (small rotations that sway the
// geometry, each vertex picking two of them with weights) and of leaf angle matrices (the
// rocking of the leaves), read from a "key = value" text (README.md) and advanced with the time.
#include <cstddef>
#include <string>
#include <vector>

class CSpeedWind
{
public:
    enum : int
    {
        MaxMatrices = 39 // the tree effect's defines take "1" to "39"
    };

    CSpeedWind();

    // Reads the settings; false with GetError set when a line is malformed or a value out of
    // range (the settings are then left unchanged).
    bool Load(const char* text, size_t length);
    const char* GetError() const { return m_strError.c_str(); }

    int GetNumWindMatrices() const { return m_nNumWindMatrices; }
    int GetNumLeafAngleMatrices() const { return m_nNumLeafAngles; }
    float GetStrength() const { return m_fStrength; }
    const float* GetDirection() const { return m_afDirection; }
    float GetFrequency() const { return m_fFrequency; }

    // Recomputes the matrices for a time in seconds.
    void Advance(float time);
    // Sixteen floats each (row vectors); a rotation about the horizontal axis across the wind.
    const float* GetWindMatrix(int index) const;
    const float* GetLeafAngleMatrix(int index) const;
    // All wind matrices one after the other.
    const std::vector<float>& GetWindMatrices() const { return m_vWind; }

private:
    void Resize();

    int m_nNumWindMatrices = 4;
    int m_nNumLeafAngles = 4;
    float m_fStrength = 0.3f;
    float m_afDirection[3] = {1.f, 0.f, 0.f};
    float m_fFrequency = 1.f;
    float m_fTime = 0.f;
    std::vector<float> m_vWind, m_vLeafAngles;
    std::string m_strError;
};
