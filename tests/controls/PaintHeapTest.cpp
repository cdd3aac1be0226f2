// Paints make temporary class-library objects for the GDI handles they
// select and the windows they look up. The modal loop frees them after
// every message, so thousands of paints leave the heap as it was.
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>

#include <atomic>
#include <new>

#include "BitmapSlider.h"
#include "MPButton.h"

namespace {

// Every block this program takes through operator new, the layer's
// temporary objects and their maps included.
std::atomic<long> g_liveBlocks{0};
std::atomic<long long> g_liveBytes{0};

}  // namespace

void* operator new(size_t n) {
    void* p = malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    ++g_liveBlocks;
    g_liveBytes += (long long)_msize(p);
    return p;
}

void operator delete(void* p) noexcept {
    if (!p) return;
    --g_liveBlocks;
    g_liveBytes -= (long long)_msize(p);
    free(p);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

const UINT kRound = WM_APP + 1;
const int kWarmUp = 200;     // first uses of the GDI, the window and the maps
const int kRounds = 10000;   // each paints the button and the slider once

// The About template as a plain host: a modal loop of the layer around
// the paints.
class PaintDialog : public CDialog {
public:
    PaintDialog() : CDialog(100) {}

    int rounds = 0;
    bool shown = false;
    long blocksBefore = 0, blocksAfter = 0;
    long long bytesBefore = 0, bytesAfter = 0;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 60, 60, 0, 0, SWP_NOSIZE);
        m_button.SetBitmaps(143, 144, 0);
        m_button.Create(L"Button", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(5, 5, 74, 73), this,
                        1504);
        m_slider.Create(L"msctls_trackbar32", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                        CRect(80, 20, 212, 32), this, 1547);
        m_slider.LoadThumbBitmaps(238, 0, FALSE, 0xFF000000, 0, 0);
        m_slider.LoadTrackBitmaps(240, 0, FALSE, 0xFF000000, 0, 0);
        m_slider.SetRange(0, 255, FALSE);
        // Should the dialog never be shown, the rounds still start, later.
        SetTimer(kNeverShown, 5000, nullptr);
        return TRUE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Wait for the show, not for a short timer: under emulation a 20 ms
        // timer can be due before the queue is first empty.
        if (message == WM_WINDOWPOSCHANGED && (((WINDOWPOS*)lParam)->flags & SWP_SHOWWINDOW))
            SetTimer(kShown, 20, nullptr);
        return CDialog::WindowProc(message, wParam, lParam);
    }

    void OnTimer(UINT_PTR) {
        KillTimer(kShown);
        KillTimer(kNeverShown);
        if (started) return;
        started = true;
        shown = IsWindowVisible() != FALSE;
        PostMessage(kRound);
    }

    // One message per round, so the loop finishes a message between paints.
    LRESULT OnRound(WPARAM, LPARAM) {
        if (rounds == kWarmUp) {
            blocksBefore = g_liveBlocks;
            bytesBefore = g_liveBytes;
        }
        if (rounds == kRounds) {
            blocksAfter = g_liveBlocks;
            bytesAfter = g_liveBytes;
            ::ReleaseCapture();
            EndDialog(IDOK);
            return 0;
        }
        ++rounds;
        // Hover in and out by turns: the faces alternate, and the capture
        // and the window under the point are looked up.
        m_button.SendMessage(WM_MOUSEMOVE, 0, rounds % 2 ? MAKELPARAM(5, 5) : MAKELPARAM(5000, 5));
        m_slider.SetPos(rounds % 256);
        if (rounds % 100 == 0) {
            m_button.UpdateWindow();
            m_slider.UpdateWindow();
        } else {
            // The whole paint with nothing to update, which spares the
            // display all but every hundredth picture.
            ::ValidateRect(m_button.m_hWnd, nullptr);
            ::ValidateRect(m_slider.m_hWnd, nullptr);
            m_button.SendMessage(WM_PAINT);
            m_slider.SendMessage(WM_PAINT);
        }
        PostMessage(kRound);
        return 0;
    }

    DECLARE_MESSAGE_MAP()

private:
    enum { kShown = 1, kNeverShown = 2 };
    bool started = false;
    CMPButton m_button;
    CBitmapSlider m_slider;
};

BEGIN_MESSAGE_MAP(PaintDialog, CDialog)
ON_WM_TIMER()
ON_MESSAGE(kRound, &PaintDialog::OnRound)
END_MESSAGE_MAP()

// 20,000 paints: 10,000 of each control.
TEST(PaintHeap, ManyPaintsLeaveTheHeapAsItWas) {
    PaintDialog dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.shown);
    EXPECT_EQ(dlg.rounds, kRounds);
    EXPECT_EQ(dlg.blocksAfter - dlg.blocksBefore, 0) << "blocks left by " << 2 * (kRounds - kWarmUp) << " paints";
    EXPECT_EQ(dlg.bytesAfter - dlg.bytesBefore, 0) << "bytes left by " << 2 * (kRounds - kWarmUp) << " paints";
}

}  // namespace
