#pragma once
// Asks for a scene to be loaded, saved, created or destroyed: turns its fields
// into the scene view message that the main controller carries out.
#include "oxEnumText.h"
#include "oxString.h"
#include "vcmCommandBase.h"

OX_ENUM(vcmECommandSceneType, vcmECommandSceneType_LOAD = 0, vcmECommandSceneType_SAVE, vcmECommandSceneType_DESTROY,
        vcmECommandSceneType_CREATE, vcmECommandSceneType_LIGHTSAVE)

class vcmCommandScene : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandScene)

public:
    // Offsets of the scene messages' parameters.
    enum : u32
    {
        E_PARAM_SCENE = 0,    // 32-bit scene id
        E_PARAM_FULL = 4,     // byte: full save
        E_PARAM_PATHTYPE = 5, // 32-bit path type
    };

    explicit vcmCommandScene(ccmCommandDesc* desc);
    bool Execute() override;
    ccmCommand* Clone() override;
    bool Init(const oxString* first, const oxString* second) override;
    bool IsBlocking() override { return true; }

    const oxString& GetFilename() const { return m_strFilename; }
    u32 GetScene() const { return m_uScene; }
    const oxEnum<vcmECommandSceneType>& GetType() const { return m_eType; }
    s32 GetPathType() const { return m_iPathType; }

private:
    oxString m_strFilename;
    u32 m_uScene = 0;
    oxEnum<vcmECommandSceneType> m_eType;
    s32 m_iPathType = 0; // not recorded
};
