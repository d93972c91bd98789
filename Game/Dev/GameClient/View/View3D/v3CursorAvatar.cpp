#include "v3CursorAvatar.h"

v3CursorAvatar::v3CursorAvatar() = default;

v3CursorAvatar::~v3CursorAvatar() = default;

bool v3CursorAvatar::Init() { return true; }

bool v3CursorAvatar::Exit() { return true; }

bool v3CursorAvatar::Ignite() { return true; }

bool v3CursorAvatar::Stop() { return true; }

void v3CursorAvatar::Update(const cglTimeDesc&) {}

void v3CursorAvatar::Activate(bool) {}

bool v3CursorAvatar::OnCursorArrow(const camEvent&) { return false; }

void v3CursorAvatar::OnCursorSuppr(const camEvent&) {}

void v3CursorAvatar::OnMouseMove(const camEvent&) {}

void v3CursorAvatar::OnMouseDownLeft(const camEvent&) {}

void v3CursorAvatar::OnMouseUpLeft(const camEvent&) {}

void v3CursorAvatar::OnMouseDownRight(const camEvent&) {}
