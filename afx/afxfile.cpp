/*
 * Implements file access over Win32 handles and the exceptions that file errors produce. Open maps
 * the CFile flag bits onto the access, sharing, creation and inheritance arguments of CreateFileW,
 * and on failure fills the caller's CFileException instead of throwing. Write, Read and Close
 * throw heap-allocated CFileException objects, with the cause converted from GetLastError by
 * OsErrorToException. GetErrorMessage prefers the system's text for the stored OS error, and
 * ReportError shows whatever text it gets in a message box. m_hFile is INVALID_HANDLE_VALUE
 * whenever no file is open, and Open, Close and the destructor all test for it.
 */
#include "afxfile.h"

#include "afxwin.h"

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

// The base exception has no text of its own, so it blanks the buffer and returns FALSE;
// ReportError then falls back to the resource string or its fixed text.
BOOL CException::GetErrorMessage(LPWSTR text, UINT max, PUINT helpContext) const {
    if (helpContext) *helpContext = 0;
    if (text && max) text[0] = 0;
    return FALSE;
}

int CException::ReportError(UINT type, UINT messageId) const {
    wchar_t text[512];
    CString message;
    // For a CFileException this is always TRUE, because the buffer is non-null and 512 long, so
    // messageId is used only by exceptions whose GetErrorMessage returns FALSE.
    if (GetErrorMessage(text, 512)) message = text;
    else if (messageId) message.LoadString(messageId);
    if (message.IsEmpty()) message = L"An unsupported operation was attempted.";
    return AfxMessageBox(message, type);
}

// Any code not listed becomes genericException, including negative values such as the -1 default
// of the constructor.
int CFileException::OsErrorToException(LONG e) {
    switch (e) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_DRIVE: case ERROR_INVALID_NAME: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
    }
}

BOOL CFileException::GetErrorMessage(LPWSTR text, UINT max, PUINT helpContext) const {
    if (helpContext) *helpContext = 0;
    if (!text || !max) return FALSE;
    CString message;
    // The -1 default (no OS error) and 0 skip the system lookup. For example, 2 gives the system's
    // file-not-found sentence with its trailing CR/LF stripped.
    if (m_lOsError > 0) {
        wchar_t* sys = nullptr;
        if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, (DWORD)m_lOsError, 0, (LPWSTR)&sys, 0, nullptr) && sys) {
            message = sys;
            LocalFree(sys);
            while (!message.IsEmpty() && (message[message.GetLength() - 1] == L'\n' ||
                                          message[message.GetLength() - 1] == L'\r'))
                message = message.Left(message.GetLength() - 1);
        }
    }
    // Without system text the numeric cause is used: cause 2 gives "File error 2.".
    if (message.IsEmpty()) message.Format(L"File error %d.", m_cause);
    if (!m_strFileName.IsEmpty()) message += CString(L" (") + m_strFileName + L")";
    // lstrcpynW truncates to max-1 characters plus the terminator.
    lstrcpynW(text, message, (int)max);
    return TRUE;
}

CFile::~CFile() {
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
}

BOOL CFile::Open(LPCWSTR fileName, UINT flags, CFileException* error) {
    if (m_hFile != INVALID_HANDLE_VALUE) return FALSE;
    DWORD access = 0;
    // The low two bits select access. The value 3 is not a named mode and, like modeReadWrite,
    // gets read and write.
    switch (flags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    default: access = GENERIC_READ | GENERIC_WRITE; break;
    }
    DWORD share = 0;
    // Bits 0x70 select sharing. shareDenyNone and any unnamed value share both read and write.
    switch (flags & 0x70) {
    case shareCompat: case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    default: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    }
    DWORD create = OPEN_EXISTING;
    // modeCreate alone truncates an existing file; with modeNoTruncate an existing file is opened
    // unchanged.
    if (flags & modeCreate) create = (flags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, (flags & modeNoInherit) ? FALSE : TRUE};
    HANDLE h = CreateFileW(fileName, access, share, &sa, create, FILE_ATTRIBUTE_NORMAL, nullptr);
    // On success *error is left untouched, so callers must not read it unless Open returned FALSE.
    if (h == INVALID_HANDLE_VALUE) {
        if (error) {
            error->m_lOsError = (LONG)GetLastError();
            error->m_cause = CFileException::OsErrorToException(error->m_lOsError);
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    m_hFile = h;
    m_strFileName = fileName;
    return TRUE;
}

void CFile::Write(const void* buffer, UINT count) {
    if (count == 0) return;
    DWORD written = 0;
    if (!WriteFile(m_hFile, buffer, count, &written, nullptr)) {
        LONG e = (LONG)GetLastError();
        throw new CFileException(CFileException::OsErrorToException(e), e, m_strFileName);
    }
    // A short write is reported as a full disk even though WriteFile succeeded.
    if (written < count) throw new CFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

UINT CFile::Read(void* buffer, UINT count) {
    DWORD read = 0;
    // A count of 0 skips ReadFile and returns 0; otherwise the result is the number of bytes read,
    // which is 0 at end of file.
    if (count && !ReadFile(m_hFile, buffer, count, &read, nullptr)) {
        LONG e = (LONG)GetLastError();
        throw new CFileException(CFileException::OsErrorToException(e), e, m_strFileName);
    }
    return read;
}

void CFile::Close() {
    BOOL ok = TRUE;
    LONG e = 0;
    if (m_hFile != INVALID_HANDLE_VALUE) {
        ok = CloseHandle(m_hFile);
        if (!ok) e = (LONG)GetLastError();
    }
    // The handle is cleared before the throw, so the destructor never tries to close it a second
    // time.
    m_hFile = INVALID_HANDLE_VALUE;
    if (!ok) throw new CFileException(CFileException::OsErrorToException(e), e, m_strFileName);
    m_strFileName.Empty();
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER n = {};
    // If GetFileSizeEx fails, n stays zeroed and the length reads as 0.
    GetFileSizeEx(m_hFile, &n);
    return (ULONGLONG)n.QuadPart;
}
