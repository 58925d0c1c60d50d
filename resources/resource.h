#pragma once
// Identifiers shared by karunel.rc and the dialog code.

#define IDD_MAIN 101
#define IDI_MAIN 101

#define IDC_CHAR_EDIT 1000
#define IDC_INDEX_SCROLL 1001
#define IDC_INDEX_LABEL 1002
#define IDC_FONT_LABEL 1003
