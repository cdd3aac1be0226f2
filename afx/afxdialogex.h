// CDialogEx and the visual-manager pieces: nothing here opts into extra
// styling, so they add no behaviour.
#pragma once
#include "afxwin.h"

// CDialogEx only forwards to CDialog. Its runtime-class entry names CDialog as its base, so a
// runtime-class walk from it reaches CDialog and then CObject.
class CDialogEx : public CDialog {
    DECLARE_DYNAMIC(CDialogEx)

public:
    explicit CDialogEx(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}
};

inline CRuntimeClass CDialogEx::classCDialogEx = {"CDialogEx", RUNTIME_CLASS(CDialog)};
inline CRuntimeClass* CDialogEx::GetRuntimeClass() const { return RUNTIME_CLASS(CDialogEx); }

class CMFCButton : public CButton {};

class CShellManager {};

class CMFCVisualManager : public CObject {
public:
    static CRuntimeClass classCMFCVisualManager;
    // Accepts any runtime class and does nothing with it.
    static void SetDefaultManager(CRuntimeClass*) {}
};

class CMFCVisualManagerWindows : public CMFCVisualManager {
public:
    static CRuntimeClass classCMFCVisualManagerWindows;
};

inline CRuntimeClass CMFCVisualManager::classCMFCVisualManager = {"CMFCVisualManager", &CObject::classCObject};
// Chains to CMFCVisualManager's entry, which chains to CObject's.
inline CRuntimeClass CMFCVisualManagerWindows::classCMFCVisualManagerWindows = {
    "CMFCVisualManagerWindows", &CMFCVisualManager::classCMFCVisualManager};
