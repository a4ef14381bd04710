// The files compiled into the editor: pictures (GFX\...), sound effects
// (SFX\...), fonts (Fonts\...) and the music catalogue (Data\...).
#pragma once

// Registers every embedded file with RegisterEmbeddedFile under its name,
// the relative path with "\" separators (for example "GFX\Cursor.png").
// Returns how many were newly registered; a second call registers nothing.
int RegisterAllEmbeddedFiles();
