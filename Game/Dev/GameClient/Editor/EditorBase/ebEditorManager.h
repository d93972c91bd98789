#pragma once
// The editor domain of the building and placement editors: the domain manager
// the controller drives, with no editing tools (it takes no part in scene saves).
#include "cmDomainManager.h"
#include "cmManagerInstance.h"

class ebEditorManager : public cmDomainManager, public cmManagerInstance<ebEditorManager>
{
public:
    static constexpr const char* s_szInstanceName = "ebEditorManager";
    static constexpr const char* s_szInstanceModule = "EDITOR";

    ebEditorManager(); // name "ebEditorManager"
    ~ebEditorManager() override;
};
