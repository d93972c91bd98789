/*
 * Binds the component to its own pool; the behaviour is inherited.
 */
#include "elCoDisplaySaynete.h"

elCoDisplaySaynete::elCoDisplaySaynete() { BindPool("ELCODISPLAYSAYNETE"); }

elCoDisplaySaynete::~elCoDisplaySaynete() = default;
