#include "v3CursorPlanetEditor.h"

v3CursorPlanetEditor::v3CursorPlanetEditor() = default;

v3CursorPlanetEditor::~v3CursorPlanetEditor() = default;

bool v3CursorPlanetEditor::Init() { return true; }

bool v3CursorPlanetEditor::Exit() { return true; }

bool v3CursorPlanetEditor::Ignite() { return true; }

bool v3CursorPlanetEditor::Stop() { return true; }

void v3CursorPlanetEditor::Update(const cglTimeDesc&) {}

void v3CursorPlanetEditor::Activate(bool) {}

bool v3CursorPlanetEditor::OnCursorArrow(const camEvent&) { return false; }

void v3CursorPlanetEditor::OnCursorSuppr(const camEvent&) {}

void v3CursorPlanetEditor::OnMouseMove(const camEvent&) {}

void v3CursorPlanetEditor::OnMouseDownLeft(const camEvent&) {}

void v3CursorPlanetEditor::OnMouseUpLeft(const camEvent&) {}

void v3CursorPlanetEditor::OnMouseDownRight(const camEvent&) {}
