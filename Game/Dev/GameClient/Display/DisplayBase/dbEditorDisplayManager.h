#pragma once
// The editor display manager: what the building editor draws over its scene.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class dbEditorDisplayManager : public cmBaseManager, public cmManagerInstance<dbEditorDisplayManager>
{
public:
    static constexpr const char* s_szInstanceName = "dbEditorDisplayManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dbEditorDisplayManager();
    ~dbEditorDisplayManager() override;
};
