#pragma once
// The runtime blocs of the scene types whose classes stand in rooms above the bloc engine, for
// the bloc factory (lenBloc::s_Create): CALL, which runs another scene, made in LiveSaynete
// (lenBloc_Call.cpp); GOTO, which also walks the player's avatar, and MULT_ANIMATION, which
// walks its actors with GOTO blocs first, made in LiveAvatar (lenBloc_Goto.cpp,
// lenBloc_MultAnimation.cpp). Each answers a new bloc of its class, not yet initialised.
class lenBloc;

lenBloc* lenCreateCallBloc();
lenBloc* lenCreateGotoBloc();
lenBloc* lenCreateMultAnimationBloc();
