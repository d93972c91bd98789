#include "v3CursorPlay.h"

v3CursorPlay::v3CursorPlay() = default;

v3CursorPlay::~v3CursorPlay() = default;

bool v3CursorPlay::Init() { return true; }

bool v3CursorPlay::Exit() { return true; }

bool v3CursorPlay::Ignite() { return true; }

bool v3CursorPlay::Stop() { return true; }

void v3CursorPlay::Update(const cglTimeDesc&) {}

void v3CursorPlay::Activate(bool) {}

bool v3CursorPlay::OnCursorArrow(const camEvent&) { return false; }

void v3CursorPlay::OnCursorSuppr(const camEvent&) {}

void v3CursorPlay::OnMouseMove(const camEvent&) {}

void v3CursorPlay::OnMouseDownLeft(const camEvent&) {}

void v3CursorPlay::OnMouseUpLeft(const camEvent&) {}

void v3CursorPlay::OnMouseDownRight(const camEvent&) {}
