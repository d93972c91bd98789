/*
 * Translates a scene request into one view message and sends it; the loading, saving, creating or
 * destroying is done by whoever receives that message. Init splits a text of the form
 * type:scene:path into the fields, and Execute packs them at the parameter offsets declared in the
 * class. A true result from Execute therefore means that the message was sent, not that the scene
 * work succeeded.
 */
#include "vcmCommandScene.h"

#include <string>
#include <vector>

#include "cmeMessage.h"
#include "mmText.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sbScene.h"
#include "vbViewMessenger.h"
#include "vcmCommandText.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandScene, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandScene)

void vcmCommandScene::s_FillPropertySet(mpPropertySet<vcmCommandScene>& set)
{
    set.AddVariable("Filename", &vcmCommandScene::m_strFilename, 0, "");
    set.AddVariable("Scene", &vcmCommandScene::m_uScene, 0, "");
    set.AddVariable("Type", &vcmCommandScene::m_eType, 0, "");
}

vcmCommandScene::vcmCommandScene(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

ccmCommand* vcmCommandScene::Clone() { return OX_NEW(E_POOL) vcmCommandScene(m_pDesc); }

// Both texts are required, even for DESTROY, which does not use the file name. Example: "save"
// alone selects SAVE on the game scene, and a second piece picks another scene by name or number.
bool vcmCommandScene::Init(const oxString* first, const oxString* second)
{
    if (!first || !second)
        return false;
    std::vector<std::string> words;
    vcmSplitPieces(first->c_str(), ':', words);
    // Upper case matches the spelling of the type names, so "save" and "SAVE" read alike.
    for (std::string& word : words)
        for (char& c : word)
            c = (char)toupper((unsigned char)c);
    if (words.empty())
        return false;
    s32 type = 0;
    if (!vcmReadEnumText(*oxEnumText<vcmECommandSceneType>::s_GetInstance(), words[0].c_str(), type))
        return false;
    m_eType.SetValue(type);

    m_uScene = sbESceneType_GAME;
    if (words.size() > 1)
    {
        s32 scene = 0;
        bool found = sbFindSceneType(words[1].c_str(), scene);
        if (!found)
        {
            const oxString text(words[1].c_str());
            u32 pos = 0;
            found = mpParseNextS32(scene, text, pos);
        }
        // A scene that is neither a known name nor a number does not fail the command; it is
        // stored as the enum's not-initialized value and sent on as such.
        m_uScene = found ? (u32)scene : (u32)oxEnum<vcmECommandSceneType>::s_NotInitialized;
        // "E_INSTALL" gives 0 and any other third piece gives 3. Without a third piece the field
        // is not touched and stays 0 on a new command.
        if (words.size() > 2)
            m_iPathType = vcmEqualsNoCase(words[2].c_str(), "E_INSTALL") ? 0 : 3;
    }
    m_strFilename = *second;
    return true;
}

bool vcmCommandScene::Execute()
{
    cmeMessage message;
    const s32 scene = (s32)m_uScene;
    switch (m_eType.GetValue())
    {
    case vcmECommandSceneType_LOAD:
    case vcmECommandSceneType_SAVE:
    case vcmECommandSceneType_LIGHTSAVE:
        // Loading and both kinds of saving share one parameter layout; only the message type and
        // the full flag differ.
        message.m_iType =
            m_eType == vcmECommandSceneType_LOAD ? vbEMessageType_ONLOADSCENE : vbEMessageType_ONSAVESCENE;
        message.SetParam<s32>(E_PARAM_SCENE, scene);
        // One byte, at offset 4 between two 32-bit values: 0 for LIGHTSAVE, 1 for LOAD and SAVE.
        // The width has to stay a byte, because the path type follows at offset 5.
        message.SetParam<u8>(E_PARAM_FULL, m_eType == vcmECommandSceneType_LIGHTSAVE ? 0 : 1);
        message.SetParam<s32>(E_PARAM_PATHTYPE, m_iPathType);
        message.m_Text = m_strFilename;
        break;
    case vcmECommandSceneType_DESTROY:
        message.m_iType = vbEMessageType_ONDESTROYSCENE;
        message.SetParam<s32>(E_PARAM_SCENE, scene);
        break;
    case vcmECommandSceneType_CREATE:
        message.m_iType = vbEMessageType_ONCREATESCENE;
        message.SetParam<s32>(E_PARAM_SCENE, scene);
        message.m_Text = m_strFilename;
        break;
    // Any other type value sends no message at all.
    default:
        return false;
    }
    SendViewMessage(message);
    return true;
}
