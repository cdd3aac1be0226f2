// The main window: one borderless, skinned dialog on template 102. Its state
// is the selection state (SelectionState.h) and its buttons' bitmap ids.
//
// Members live in files by concern:
//   MorvexDlg.cpp       construction, data exchange, message map, OnInitDialog
//   SkinControls.cpp    the skin-control table and CreateSkinControls
//   VendorSetup.cpp     vendor installer, background-program start
//   EffectDelivery.cpp  HAL bring-up, Apply, Reset, start-up replay
//   MorvexWindow.cpp    painting and the small window handlers, tooltips
//   MorvexCommand.cpp   command dispatch and target selection
//   MorvexColour.cpp    colour presets, colour wheel and sliders
#pragma once
#include <vector>

#include "afxdialogex.h"
#include "BitmapSlider.h"
#include "MPButton.h"
#include "RgbHal.h"
#include "resource.h"

class CMorvexDlg : public CDialogEx {
public:
    explicit CMorvexDlg(CWnd* pParent = nullptr);
    ~CMorvexDlg() override;

    enum { IDD = IDD_MORVEX_DIALOG };

    // Starts "Prismel Service.exe" unless a process of that name runs; always 0.
    int StartServiceProcess();

    // Effect delivery.
    void InitHal();
    void ResetEffect();
    void RestoreEffect();
    static COLORREF CorrectWhite5Led(COLORREF clr);

    void SetEffectToolTips(int nChinese);
    // Erases the frame around (x, y, cx, cy) unless x or y is 0, then frames
    // pCtrl (the bar field always at the bar's size) unless it is null.
    void DrawSelectionFrame(CWnd* pCtrl, int x, int y, int cx, int cy);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    void CreateSkinControls();

    // Branches of OnCommand (MorvexCommand.cpp). `sender` is the window
    // that sent the command, NULL when the command names no window.
    void OnLanguageCommand(HWND sender);
    void OnWindowCommand(HWND sender);
    void RunInfoDialog();
    void RunSettingsDialog();
    void OnTargetCommand(HWND sender);
    void OnBarFieldClicked();
    void OnLedFieldClicked(int nLed);  // 1..8
    void OnSyncClicked();
    void OnModuleCommand(HWND sender);
    void OnEffectCommand(HWND sender);
    void OnEffectClicked(int nPosition);  // 1..14
    void EnableSliderInput();
    void OnApplyButtonClicked();
    void OnDefaultButtonClicked();
    HWND Field(int id) const;  // a static of the template, NULL when absent
    void ShowField(int id, int nShow);

    // Colour branches of OnCommand (MorvexColour.cpp).
    void OnPresetClicked(int nPreset);  // 1..8
    void OnWheelClicked();

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnBnClickedApply();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    LRESULT OnNcHitTest(CPoint point);
    LRESULT OnSliderPosChanging(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderPosChanged(WPARAM wParam, LPARAM lParam);
    void OnStnClickedBar();
    BOOL OnHelpInfo(HELPINFO* pHelpInfo);

    DECLARE_MESSAGE_MAP()

public:
    HICON m_hIcon;
    IRgbHal* m_pHal = nullptr;
    // Module k (1..8) is entry k - 1: the k-th device the HAL enumerated.
    std::vector<IRgbDevice*> m_vecModules[8];
    CComboBox m_combo;
    CBrush m_brushBack;
    CBrush m_brushUnused[3];

    LPCWSTR m_pszButtonClass;
    LPCWSTR m_pszStaticClass;
    LPCWSTR m_pszSliderClass;

    CMPButton m_btnApply;
    CMPButton m_btnDefault;
    CMPButton m_btnMinimize, m_btnClose, m_btnInfo;
    CMPButton m_btnEffect[14];
    CMPButton m_btnChinese, m_btnEnglish;
    CMPButton m_btnSync;
    CMPButton m_btnModulePicture;
    CMPButton m_btnModuleOutline;
    CMPButton m_btnUnused[9];
    CMPButton m_btnModuleCheck[8];
    CMPButton m_btnModuleSlot[8];
    CMPButton m_btnPreset[8];
    CMPButton m_btnUnused2;
    CMPButton m_btnSettings;

    CBitmapSlider m_sliderRed, m_sliderGreen, m_sliderBlue;
    CMFCButton m_btnUnusedMfc;
    CStatic m_staticUnused;

    CToolTipCtrl m_toolTip;
};
