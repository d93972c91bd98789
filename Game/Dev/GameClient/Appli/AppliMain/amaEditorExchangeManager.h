#pragma once
// Exchange point between the game and the in-game layout editor: its life cycle
// and its connection to the view messenger; it offers no layout operation.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class amaEditorExchangeManager : public cmBaseManager, public cmManagerInstance<amaEditorExchangeManager>
{
public:
    static constexpr const char* s_szInstanceName = "amaEditorExchangeManager";
    static constexpr const char* s_szInstanceModule = "APPLI";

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

private:
    struct Connection;

    void Disconnect();

    Connection* m_pConnection = nullptr; // to the view messenger, while ignited
};
