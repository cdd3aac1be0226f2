// Resource ids of the desktop program's generated skin (app/res/generate_skin.py).
#pragma once

#define IDR_MAINFRAME           128   // application icon
#define IDS_ABOUTBOX            101   // system-menu About item
#define IDS_SERVICE_NAME        100   // background program's service name

#define IDD_ABOUTBOX            100
#define IDD_MORVEX_DIALOG       102
#define IDD_INFO_DIALOG         230
#define IDD_SET_DIALOG          285

// Controls of template 102
#define IDC_BUTTON1             1000
#define IDC_COMBO1              1001
#define IDC_TEXT_RED            1007
#define IDC_TEXT_GREEN          1008
#define IDC_TEXT_BLUE           1009
#define IDC_WHEEL               1010
#define IDC_BAR                 1013
#define IDC_LED1                1014  // LED k is IDC_BAR + k, up to 1021
#define IDC_LED8                1021
#define IDC_PREVIEW             1025

// Control of template 230
#define IDC_INFO_TEXT           1004

// Bitmaps with a fixed role outside the skin-control tables
#define IDB_PREVIEW             226
#define IDB_WHEEL               228
#define IDB_THUMB_RED           238
#define IDB_TRACK_RED           240
#define IDB_TRACK_GREEN         241
#define IDB_TRACK_BLUE          242
#define IDB_THUMB_GREEN         243
#define IDB_THUMB_BLUE          244
#define IDB_BACKGROUND          260
#define IDB_INFO_BG_ZH          193
#define IDB_INFO_BG_EN          277
#define IDB_SET_BG_ZH           283
#define IDB_SET_BG_EN           284
