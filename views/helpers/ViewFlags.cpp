/*
 * Defines the two process-wide flags; both start lowered.
 */
#include "views/helpers/ViewFlags.h"

bool KeyRouterPaused = false;
bool ModalDialogOpen = false;
