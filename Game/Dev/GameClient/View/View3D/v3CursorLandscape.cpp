#include "v3CursorLandscape.h"

v3CursorLandscape::v3CursorLandscape() = default;

v3CursorLandscape::~v3CursorLandscape() = default;

bool v3CursorLandscape::Init() { return true; }

bool v3CursorLandscape::Exit() { return true; }

bool v3CursorLandscape::Ignite() { return true; }

bool v3CursorLandscape::Stop() { return true; }

void v3CursorLandscape::Update(const cglTimeDesc&) {}

void v3CursorLandscape::Activate(bool) {}

bool v3CursorLandscape::OnCursorArrow(const camEvent&) { return false; }

void v3CursorLandscape::OnCursorSuppr(const camEvent&) {}

void v3CursorLandscape::OnMouseMove(const camEvent&) {}

void v3CursorLandscape::OnMouseDownLeft(const camEvent&) {}

void v3CursorLandscape::OnMouseUpLeft(const camEvent&) {}

void v3CursorLandscape::OnMouseDownRight(const camEvent&) {}
