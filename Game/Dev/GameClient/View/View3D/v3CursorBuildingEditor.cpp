#include "v3CursorBuildingEditor.h"

v3CursorBuildingEditor::v3CursorBuildingEditor() = default;

v3CursorBuildingEditor::~v3CursorBuildingEditor() = default;

bool v3CursorBuildingEditor::Init() { return true; }

bool v3CursorBuildingEditor::Exit() { return true; }

bool v3CursorBuildingEditor::Ignite() { return true; }

bool v3CursorBuildingEditor::Stop() { return true; }

void v3CursorBuildingEditor::Update(const cglTimeDesc&) {}

void v3CursorBuildingEditor::Activate(bool) {}

bool v3CursorBuildingEditor::OnCursorArrow(const camEvent&) { return false; }

void v3CursorBuildingEditor::OnCursorSuppr(const camEvent&) {}

void v3CursorBuildingEditor::OnMouseMove(const camEvent&) {}

void v3CursorBuildingEditor::OnMouseDownLeft(const camEvent&) {}

void v3CursorBuildingEditor::OnMouseUpLeft(const camEvent&) {}

void v3CursorBuildingEditor::OnMouseDownRight(const camEvent&) {}
