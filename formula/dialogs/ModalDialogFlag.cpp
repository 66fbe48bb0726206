/*
 * Defines the shared flag; it starts at 0, meaning no nested modal dialog is open.
 */
#include "formula/dialogs/ModalDialogFlag.h"

uint8_t ModalDialogFlag = 0;
