/*
 * Defines only construction and destruction; ground and moves come from v3CursorCameraGame.
 */
#include "v3CursorCameraVisit.h"

v3CursorCameraVisit::v3CursorCameraVisit() = default;

v3CursorCameraVisit::~v3CursorCameraVisit() = default;
