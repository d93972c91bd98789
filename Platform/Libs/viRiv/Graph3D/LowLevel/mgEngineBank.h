#pragma once
// The engine's holder of the banks that outlive single scenes: the mesh bank and the
// actor-motion bank. The motion bank lives in a library above the engine, so the engine
// reaches its maker through a links record; with no maker there is no motion bank.
class mshBank;
class motActorMotionBank;

struct mgEngineBankLinks
{
    // Makes the actor-motion bank (allocator 22); filled by motInstallEngineBankLinks (viriv_motion)
    // where the engine is created.
    typedef motActorMotionBank* (*CreateMotionBankFn)();
    // Runs the bank's destroy step and frees it; filled with the maker above.
    typedef void (*DestroyMotionBankFn)(motActorMotionBank* bank);

    CreateMotionBankFn m_pfnCreateMotionBank = nullptr;
    DestroyMotionBankFn m_pfnDestroyMotionBank = nullptr;

    static mgEngineBankLinks& s_Get();
};

class mgEngineBank
{
public:
    // The mesh bank (which becomes the current one), then the motion bank.
    mgEngineBank();
    virtual ~mgEngineBank();
    mgEngineBank(const mgEngineBank&) = delete;
    mgEngineBank& operator=(const mgEngineBank&) = delete;

    mshBank* GetMeshBank() const { return m_pMeshBank; }
    motActorMotionBank* GetMotionBank() const { return m_pMotionBank; }

    // Device events: nothing to do.
    void OnLostDevice() {}
    void OnResetDevice() {}
    void OnDeviceChanged() {}

private:
    mshBank* m_pMeshBank = nullptr;
    motActorMotionBank* m_pMotionBank = nullptr;
    mgEngineBankLinks::DestroyMotionBankFn m_pfnDestroyMotionBank = nullptr;
};
