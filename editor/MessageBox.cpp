/*
 * Defines the single message box; with SID 0 no box is open at start.
 */
#include "MessageBox.h"

TMessageBox ActiveMessageBox;
