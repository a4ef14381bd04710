/*
 * Defines the global camera and editor-view state, starting from the defaults their types declare.
 */
#include "editor/stageview/ViewState.h"

TCameraState Camera;
TEditorViewState EditorView;
