#pragma once
// The base of the cursor manager's displays: each is initialised, updated, drawn and reset by the
// cursor manager in a fixed order. They share one display context, the cursor manager that owns
// them (set by its constructor, cleared by its destructor), through which they read the cursor
// type, the camera and the scene.
#include "oxTypes.h"

class cglTimeDesc;
class dbCursorManager;

class dbCursorDisplay
{
public:
    dbCursorDisplay() = default;
    virtual ~dbCursorDisplay() = default;
    dbCursorDisplay(const dbCursorDisplay&) = delete;
    dbCursorDisplay& operator=(const dbCursorDisplay&) = delete;

    virtual bool Init() { return true; }
    virtual bool Exit() { return true; }
    virtual void Update(const cglTimeDesc& time) = 0;
    virtual void Render() = 0;
    // A scene is reset (its number).
    virtual void Reset(s32) {}

    static void s_SetContext(dbCursorManager* context) { ms_pContext = context; }
    static dbCursorManager* s_GetContext() { return ms_pContext; }

private:
    static dbCursorManager* ms_pContext;
};
