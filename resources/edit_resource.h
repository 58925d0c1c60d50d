#pragma once
// Identifiers shared by karunel-edit.rc and karunel-edit.exe's window code.

#define IDI_EDIT 101
#define IDR_EDIT_MENU 102
#define IDR_EDIT_KEYS 103       // the keys everywhere but in a text field
#define IDR_EDIT_FIELD_KEYS 104  // the keys a text field leaves alone (no Space, arrows or edit keys)
#define IDD_EDIT_PROMPT 105      // one line asked for: the glyph to go to, a font's format

#define IDC_PROMPT_LABEL 1000
#define IDC_PROMPT_TEXT 1001

#define IDM_OPEN 40001
#define IDM_SAVE 40002
#define IDM_SAVE_AS 40003
#define IDM_CLOSE_FONT 40004
#define IDM_QUIT 40005
#define IDM_UNDO 40010
#define IDM_REDO 40011
#define IDM_COPY_GLYPHS 40012
#define IDM_PASTE_GLYPHS 40013
#define IDM_SELECT_ALL 40014
#define IDM_TOGGLE_DOT 40020
#define IDM_GO_TO 40030
#define IDM_GO_TEXT 40031
#define IDM_GO_GRID 40032
#define IDM_GO_EDITOR 40033
#define IDM_NEXT_FONT 40034
#define IDM_PREVIOUS_FONT 40035
#define IDM_ZOOM_IN 40040
#define IDM_ZOOM_OUT 40041
#define IDM_ZOOM_ACTUAL 40042
#define IDM_ARRAYS 40050
#define IDM_COPY_ARRAYS 40051
