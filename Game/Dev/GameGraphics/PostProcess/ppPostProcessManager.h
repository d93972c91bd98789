#pragma once
// The owner of the screen-space post effects: the Gaussian blur, made on first request.
class ppBlur;

class ppPostProcessManager
{
public:
    static void s_Create();
    static void s_Destroy();
    static ppPostProcessManager* s_GetInstance() { return ms_pInstance; }
    // Registers the blur's shader parameters ("InputTexture", "BlurWeights") with the engine's
    // shader parser; false without one.
    static bool RegisterParameters();

    ppBlur* GetBlur();

    ppPostProcessManager();
    ~ppPostProcessManager();
    ppPostProcessManager(const ppPostProcessManager&) = delete;
    ppPostProcessManager& operator=(const ppPostProcessManager&) = delete;

private:
    static ppPostProcessManager* ms_pInstance;
    ppBlur* m_pBlur = nullptr;
};
