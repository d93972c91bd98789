#include "v3CursorPlacement.h"

v3CursorPlacement::v3CursorPlacement() = default;

v3CursorPlacement::~v3CursorPlacement() = default;

bool v3CursorPlacement::Init() { return true; }

bool v3CursorPlacement::Exit() { return true; }

bool v3CursorPlacement::Ignite() { return true; }

bool v3CursorPlacement::Stop() { return true; }

void v3CursorPlacement::Update(const cglTimeDesc&) {}

void v3CursorPlacement::Activate(bool) {}

bool v3CursorPlacement::OnCursorArrow(const camEvent&) { return false; }

void v3CursorPlacement::OnCursorSuppr(const camEvent&) {}

void v3CursorPlacement::OnMouseMove(const camEvent&) {}

void v3CursorPlacement::OnMouseDownLeft(const camEvent&) {}

void v3CursorPlacement::OnMouseUpLeft(const camEvent&) {}

void v3CursorPlacement::OnMouseDownRight(const camEvent&) {}
