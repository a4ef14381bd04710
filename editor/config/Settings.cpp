/*
 * The one settings instance, starting at TSettings's defaults.
 */
#include "editor/config/Settings.h"

TSettings Settings;
