#pragma once
// Exchange point between the game and the in-game layout editor. Its layout
// operations come with the editor issue; here only its life cycle.
#include "cmBaseManager.h"

class amaEditorExchangeManager : public cmBaseManager
{
public:
    amaEditorExchangeManager();
    ~amaEditorExchangeManager() override;

    bool Init() override;
    bool Exit() override;
    // Base Ignite; listens to the view messenger when there is one.
    bool Ignite(const cmIgniteContext& context) override;
    // Drops the view messenger connection, then the base Stop.
    bool Stop() override;
    // Nothing of the editor goes into a scene save.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneId) override;
    bool Reset(s32 sceneId) override;

    // Reports "NULL pointer!" (condition "ms_pInstance") when missing.
    static amaEditorExchangeManager* s_GetInstance();
    static bool s_HasInstance() { return ms_pInstance != nullptr; }

private:
    struct Connection;

    void Disconnect();

    Connection* m_pConnection = nullptr; // to the view messenger, while ignited

    static amaEditorExchangeManager* ms_pInstance;
};
