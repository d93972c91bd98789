#pragma once
// The bloc types of the live engine's bloc programs, by name in files ("SERIAL") and by value.
// A category value (STRUCTURE, FUNCTION, ACTION, EVALUATION, BEHAVIOUR) opens a range that its
// "_END" value closes; the members are the values strictly between the two.
#include "oxEnumText.h"

OX_ENUM(lenEBlocType, lenEBlocType_UNDEFINED = 0, lenEBlocType_DEFINITION, lenEBlocType_EDITOR_TRASH,
        lenEBlocType_STRUCTURE, lenEBlocType_SERIAL, lenEBlocType_PARALLEL, lenEBlocType_LOOP, lenEBlocType_WHILE,
        lenEBlocType_SWITCH, lenEBlocType_IF, lenEBlocType_CALL, lenEBlocType_STRUCTURE_END, lenEBlocType_FUNCTION,
        lenEBlocType_LOG, lenEBlocType_TIMER, lenEBlocType_SOUND2D, lenEBlocType_FUNCTION_END, lenEBlocType_ACTION,
        lenEBlocType_SHOW, lenEBlocType_PRS, lenEBlocType_TRANSLATE, lenEBlocType_ROTATE, lenEBlocType_LOOKAT,
        lenEBlocType_SCALE, lenEBlocType_ANIMATION, lenEBlocType_MULT_ANIMATION, lenEBlocType_FADE, lenEBlocType_SPAWN,
        lenEBlocType_BUBBLE, lenEBlocType_EMITTER, lenEBlocType_ATTACH, lenEBlocType_GOTO, lenEBlocType_ACTION_END,
        lenEBlocType_EVALUATION, lenEBlocType_LUA, lenEBlocType_EVALUATION_END, lenEBlocType_BEHAVIOUR, lenEBlocType_V,
        lenEBlocType_V_INIT, lenEBlocType_V_DRIVE, lenEBlocType_V_STOP, lenEBlocType_V_END, lenEBlocType_P,
        lenEBlocType_P_INIT, lenEBlocType_P_WALK, lenEBlocType_P_ANIMATION, lenEBlocType_P_END, lenEBlocType_C,
        lenEBlocType_C_INIT, lenEBlocType_C_DRIVE, lenEBlocType_C_SKI_DRIVE, lenEBlocType_C_END, lenEBlocType_S,
        lenEBlocType_S_INIT, lenEBlocType_S_SKI, lenEBlocType_S_END, lenEBlocType_BEHAVIOUR_END,
        lenEBlocType_SIMULATION, lenEBlocType_OBJECTIVE, lenEBlocType_SIMULATION_END)

// The behaviour types, all handed to the traffic factories.
constexpr bool lenIsTrafficBlocType(s32 type) { return type >= lenEBlocType_V && type <= lenEBlocType_S_END; }
