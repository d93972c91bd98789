/*
 * Anchors the plug-in base's virtual destructor in one translation unit.
 */
#include "dispPlugin.h"

dispPlugin::~dispPlugin() = default;
