#include "v3CursorVisit.h"

v3CursorVisit::v3CursorVisit() = default;

v3CursorVisit::~v3CursorVisit() = default;

bool v3CursorVisit::Init() { return true; }

bool v3CursorVisit::Exit() { return true; }

bool v3CursorVisit::Ignite() { return true; }

bool v3CursorVisit::Stop() { return true; }

void v3CursorVisit::Update(const cglTimeDesc&) {}

void v3CursorVisit::Activate(bool) {}

bool v3CursorVisit::OnCursorArrow(const camEvent&) { return false; }

void v3CursorVisit::OnCursorSuppr(const camEvent&) {}

void v3CursorVisit::OnMouseMove(const camEvent&) {}

void v3CursorVisit::OnMouseDownLeft(const camEvent&) {}

void v3CursorVisit::OnMouseUpLeft(const camEvent&) {}

void v3CursorVisit::OnMouseDownRight(const camEvent&) {}
