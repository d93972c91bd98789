#pragma once
// The screenshot manager: single shots and tiled mega shots of the frame.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class dbScreenshotManager : public cmBaseManager, public cmManagerInstance<dbScreenshotManager>
{
public:
    static constexpr const char* s_szInstanceName = "dbScreenshotManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dbScreenshotManager();
    ~dbScreenshotManager() override;
};
