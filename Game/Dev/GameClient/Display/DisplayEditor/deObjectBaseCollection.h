#pragma once
// The in-game editor's collection of editor display objects, made seventh by the display-object
// manager. Its objects are the least editor objects: the base display object's behaviour, linked
// by the base rule (the object is told).
#include "doTObjectCollection.h"

class deObjectBase : public doObject
{};

class deObjectBaseCollection : public doTObjectCollection<deObjectBase>
{};
