#pragma once
// ViewCommand's command types, kept in ViewBase: the cursors below the commands post
// by them.
// The built-in command types. A type's name is its value name without the
// prefix: the name under which it is posted and recorded.
#include "oxEnumText.h"

OX_ENUM(vcmECommandType, vcmECommandType_OPENPLACEMENT = 0, vcmECommandType_CURSORPLACEMENT, vcmECommandType_CURSORPLAY,
        vcmECommandType_CHANGESTATE, vcmECommandType_SCENE, vcmECommandType_CONSOLE, vcmECommandType_TIME,
        vcmECommandType_DISPLAYSIMINFO, vcmECommandType_CURSORBUILDINGEDITOR, vcmECommandType_CURSORBEPLACEMENT,
        vcmECommandType_EDITIONMOVEENTITY, vcmECommandType_EDITIONPLACEENTITY, vcmECommandType_SCREENSHOT,
        vcmECommandType_LANDSCAPE, vcmECommandType_CLIPBOARD, vcmECommandType_PLAYBACKPLACEMENT,
        vcmECommandType_FORESTEDITION, vcmECommandType_CURSORAVATAR, vcmECommandType_CURSORVISIT,
        vcmECommandType_LEVELSCREENSHOT, vcmECommandType_PROJECTOPENPLACEMENT, vcmECommandType_GATHERSTATISTICS,
        vcmECommandType_BUDGET, vcmECommandType_CHANGECAMERA, vcmECommandType_MEGASCREENSHOT,
        vcmECommandType_CITYBUDGET, vcmECommandType_SIMSTATE, vcmECommandType_GEMTOURISM, vcmECommandType_RESOURCE,
        vcmECommandType_BLUEPRINT, vcmECommandType_SIMPROFILE, vcmECommandType_GAMEMODE, vcmECommandType_EDITIONGROUP,
        vcmECommandType_EDITIONCHANGEPROPERTY, vcmECommandType_BUS, vcmECommandType_METRO, vcmECommandType_UIMOUSECLICK,
        vcmECommandType_COUNT)

// The event names of the cursor commands.
OX_ENUM(vcmECommandEventType, vcmECommandEventType_MOUSEDOWNLEFT = 0, vcmECommandEventType_MOUSEUPLEFT,
        vcmECommandEventType_MOUSEDOWNRIGHT, vcmECommandEventType_SUPPR, vcmECommandEventType_SETMODE,
        vcmECommandEventType_SETOPTIONS, vcmECommandEventType_UPGRADE, vcmECommandEventType_DESELECT,
        vcmECommandEventType_SUPPRWITHTICKET, vcmECommandEventType_COUNT)
