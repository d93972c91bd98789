#pragma once
// The landscape-edition display: while the view's cursor is the landscape cursor, the landscape
// editor of the graphics root draws its brush for the active camera within the viewport.
#include "dbCursorDisplay.h"

class dbCursorLandscapeEditDisplay : public dbCursorDisplay
{
public:
    void Update(const cglTimeDesc&) override {}
    // Nothing outside the landscape cursor, without a camera or without a landscape editor.
    void Render() override;
};
