// CStringT over std::basic_string: the string class of both programs. Free of
// window code, so the background program can use it too.
#pragma once
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <string>

namespace afxstr_detail {
// Microsoft format semantics (%s is the string type of the format), as the
// code using Format expects.
inline int Count(const wchar_t* f, va_list a) { return _vscwprintf(f, a); }
// Gives the length the format would produce, not counting the terminator, or a negative value on
// error.
inline int Count(const char* f, va_list a) { return _vscprintf(f, a); }
// Writes at most n characters. The terminator is added only if it fits, so FormatV asks for one
// more slot than Count reports.
inline int Print(wchar_t* b, size_t n, const wchar_t* f, va_list a) { return _vsnwprintf(b, n, f, a); }
inline int Print(char* b, size_t n, const char* f, va_list a) { return _vsnprintf(b, n, f, a); }
inline int CmpNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b); }
inline int CmpNoCase(const char* a, const char* b) { return _stricmp(a, b); }
inline size_t Len(const wchar_t* s) { return wcslen(s); }
inline size_t Len(const char* s) { return strlen(s); }
}  // namespace afxstr_detail

// Only char and wchar_t work, because the afxstr_detail helpers and LoadString exist just for
// those two types.
template <class T>
class CStringT {
public:
    typedef T XCHAR;
    typedef const T* PCXSTR;

    CStringT() {}
    // A null pointer leaves the string empty instead of being copied.
    CStringT(const T* s) { if (s) m_s = s; }
    // Copies exactly n characters, embedded zeros included, and has no null check.
    CStringT(const T* s, int n) : m_s(s, n) {}
    // Repeats c n times: CStringT('x', 3) holds "xxx".
    CStringT(T c, int n = 1) : m_s(n, c) {}
    CStringT(const CStringT&) = default;
    CStringT& operator=(const CStringT&) = default;
    // Assigning null empties the string.
    CStringT& operator=(const T* s) { m_s = s ? s : std::basic_string<T>(); return *this; }
    CStringT& operator=(T c) { m_s.assign(1, c); return *this; }

    // The pointer is good only until the string is next changed.
    operator const T*() const { return m_s.c_str(); }
    const T* GetString() const { return m_s.c_str(); }
    int GetLength() const { return (int)m_s.size(); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // No bounds check; i must be below GetLength().
    T GetAt(int i) const { return m_s[i]; }
    T operator[](int i) const { return m_s[i]; }
    void SetAt(int i, T c) { m_s[i] = c; }

    CStringT& operator+=(const T* s) { if (s) m_s += s; return *this; }
    CStringT& operator+=(const CStringT& s) { m_s += s.m_s; return *this; }
    CStringT& operator+=(T c) { m_s += c; return *this; }
    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, const T* b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const T* a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, T b) { CStringT r(a); r += b; return r; }
    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CStringT& a, const T* b) { return a.Compare(b) == 0; }
    friend bool operator==(const T* a, const CStringT& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, const T* b) { return !(a == b); }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.m_s < b.m_s; }

    int Compare(const T* s) const { return m_s.compare(s ? s : std::basic_string<T>()); }
    // CmpNoCase needs a real string, so a null argument is compared as this static empty one.
    int CompareNoCase(const T* s) const {
        static const T empty[1] = {0};
        return afxstr_detail::CmpNoCase(m_s.c_str(), s ? s : empty);
    }

    // A count past the end gives the whole string, because substr clamps it; a negative count
    // gives an empty string.
    CStringT Left(int n) const { return CStringT(Sub(0, n)); }
    // Clamps n to [0, length]: on "abcdef", Right(2) is Sub(4, 2) = "ef" and Right(10) is the
    // whole string.
    CStringT Right(int n) const {
        if (n < 0) n = 0;
        if (n > GetLength()) n = GetLength();
        return CStringT(Sub(GetLength() - n, n));
    }
    CStringT Mid(int first) const { return Mid(first, GetLength()); }
    // first is clamped to [0, length] so substr never throws: "abc".Mid(5) starts at 3 and is
    // empty.
    CStringT Mid(int first, int n) const {
        if (first < 0) first = 0;
        if (first > GetLength()) first = GetLength();
        return CStringT(Sub(first, n));
    }
    // A negative start searches from 0. A start at or past the end finds nothing, which Pos turns
    // into -1.
    int Find(T c, int start = 0) const { return Pos(m_s.find(c, start < 0 ? 0 : start)); }
    int Find(const T* s, int start = 0) const { return Pos(m_s.find(s, start < 0 ? 0 : start)); }
    int ReverseFind(T c) const { return Pos(m_s.rfind(c)); }

    // Only grows the string, never shrinks it. The pointer is good until the next change, and
    // ReleaseBuffer must then set the real length.
    T* GetBuffer(int minLength = 0) {
        if (minLength > GetLength()) m_s.resize(minLength);
        return &m_s[0];
    }
    T* GetBufferSetLength(int n) { m_s.resize(n < 0 ? 0 : n); return &m_s[0]; }
    // -1: up to the first terminator written into the buffer.
    void ReleaseBuffer(int newLength = -1) {
        // Measures up to the first zero: after "abc" is written into a 260-character buffer, the
        // length becomes 3.
        if (newLength < 0) newLength = (int)afxstr_detail::Len(m_s.c_str());
        m_s.resize(newLength);
    }

    void Format(const T* fmt, ...) {
        va_list a;
        va_start(a, fmt);
        FormatV(fmt, a);
        va_end(a);
    }
    // Formats into a temporary and appends afterwards, so the arguments may point into this same
    // string.
    void AppendFormat(const T* fmt, ...) {
        va_list a;
        va_start(a, fmt);
        CStringT s;
        s.FormatV(fmt, a);
        va_end(a);
        m_s += s.m_s;
    }
    // The counting pass uses up a va_list, so it works on a copy. The buffer gets n + 1 slots for
    // the terminator, is cut back to n, and is swapped in only after printing, so the arguments
    // may point into this string. A format error empties the string.
    void FormatV(const T* fmt, va_list a) {
        va_list c;
        va_copy(c, a);
        int n = afxstr_detail::Count(fmt, c);
        va_end(c);
        if (n < 0) { m_s.clear(); return; }
        std::basic_string<T> b(n + 1, T(0));
        afxstr_detail::Print(&b[0], n + 1, fmt, a);
        b.resize(n);
        m_s.swap(b);
    }

    // String table entry of the program; FALSE (and empty) when it is missing.
    BOOL LoadString(UINT id) { return LoadString(GetModuleHandleW(nullptr), id); }
    BOOL LoadString(HINSTANCE inst, UINT id);

    // Changes only ASCII letters; other characters stay as they are.
    CStringT& MakeUpper() { for (auto& c : m_s) c = Upper(c); return *this; }
    CStringT& MakeLower() { for (auto& c : m_s) c = Lower(c); return *this; }

private:
    explicit CStringT(const std::basic_string<T>& s) : m_s(s) {}
    // A negative n becomes 0. first must not exceed the length, which Right and Mid make sure of
    // by clamping.
    std::basic_string<T> Sub(int first, int n) const {
        if (n < 0) n = 0;
        return m_s.substr(first, n);
    }
    // Turns npos into -1, the "not found" value of Find and ReverseFind.
    static int Pos(size_t p) { return p == std::basic_string<T>::npos ? -1 : (int)p; }
    static T Upper(T c) { return (c >= 'a' && c <= 'z') ? T(c - 'a' + 'A') : c; }
    static T Lower(T c) { return (c >= 'A' && c <= 'Z') ? T(c - 'A' + 'a') : c; }
    std::basic_string<T> m_s;
};

template <>
inline BOOL CStringT<wchar_t>::LoadString(HINSTANCE inst, UINT id) {
    const wchar_t* p = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the read-only resource text and
    // returns its length. That text has no terminator, so it is copied by count.
    int n = ::LoadStringW(inst, id, (LPWSTR)&p, 0);
    if (n <= 0 || !p) { m_s.clear(); return FALSE; }
    m_s.assign(p, n);
    return TRUE;
}

template <>
inline BOOL CStringT<char>::LoadString(HINSTANCE inst, UINT id) {
    char b[1024];
    // Copies into a fixed 1024-byte buffer, so longer entries are cut short.
    int n = ::LoadStringA(inst, id, b, sizeof b);
    if (n <= 0) { m_s.clear(); return FALSE; }
    m_s.assign(b, n);
    return TRUE;
}

typedef CStringT<wchar_t> CStringW;
typedef CStringT<char> CStringA;
// CString is the wide-character string.
typedef CStringW CString;
