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
    // The same for the tree manager: the camera direction is taken but changes nothing (the
    // stand-in sways the same seen from anywhere); the rock and rustle angles follow the time.
    void Advance(float time, bool updateMatrices, bool updateLeafAngles, const float cameraDirection[3]);
    // Strength 0 to 1 (clamped) and a direction (normalised; a null one leaves it as it is).
    void SetWindStrengthAndDirection(float strength, const float direction[3]);
    // Back to time 0.
    void Reset() { Advance(0.f); }
    // Degrees, one a leaf angle matrix.
    const float* GetRockAngles() const { return m_vRock.data(); }
    const float* GetRustleAngles() const { return m_vRustle.data(); }
    // Makes every later Load fail (tests of the callers' failure path).
    // Test seam: only tests make the loads fail.
    static void SetLoadFailHook(bool fail);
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
    std::vector<float> m_vWind, m_vLeafAngles, m_vRock, m_vRustle;
    std::string m_strError;
};
