#pragma once
// Positioned short sounds by name, and the listener settings. A finished 3D object
// stays until it is stopped by name.
#include <memory>
#include <vector>

#include "sdbSoundObjectManager.h"

struct cbSettingTable;

class mpPropertyTree;
class sdbListenerSettings;
class sdbSound3DObject;

class sdbSound3DObjectManager : public sdbSoundObjectManager
{
public:
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    sdbSound3DObjectManager();
    ~sdbSound3DObjectManager() override;

    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    void SetVolume(u8 volume) override;
    bool IsSoundPlaying(const char* name) override;
    void PlaySound(const char* name) override;
    void PauseSound(const char* name) override;
    void ResumeSound(const char* name) override;
    void StopSound(const char* name) override;
    // Init, then the listener settings, whose four values become variables of the
    // property set (removed again by Exit).
    virtual bool Setup(mpPropertyTree* propertySet);

    sdbListenerSettings* GetListenerSettings() const { return m_pListener.get(); }
    size_t GetObjectCount() const { return m_Objects.size(); }

private:
    void DestroyListener();
    void ForgetProperties();

    mpPropertyTree* m_pPropertySet = nullptr;
    std::unique_ptr<sdbListenerSettings> m_pListener;
    std::vector<std::unique_ptr<sdbSound3DObject>> m_Objects;
};
