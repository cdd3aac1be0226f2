// Files and the exceptions they throw. Exceptions are thrown as heap
// pointers and end with Delete().
#pragma once
#include <windows.h>

#include "atlstr.h"

class CException {
public:
    virtual ~CException() {}
    virtual BOOL GetErrorMessage(LPWSTR text, UINT max, PUINT helpContext = nullptr) const;
    // An OK box with the error message; returns the box's result.
    virtual int ReportError(UINT type = MB_OK, UINT messageId = 0) const;
    void Delete() { delete this; }
};

class CFileException : public CException {
public:
    enum {
        none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied, invalidFile,
        removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation, lockViolation, diskFull, endOfFile
    };
    CFileException(int cause = none, LONG osError = -1, LPCWSTR fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
    BOOL GetErrorMessage(LPWSTR text, UINT max, PUINT helpContext = nullptr) const override;
    static int OsErrorToException(LONG osError);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CFile {
public:
    enum OpenFlags {
        modeRead = 0x0000, modeWrite = 0x0001, modeReadWrite = 0x0002,
        shareCompat = 0x0000, shareExclusive = 0x0010, shareDenyWrite = 0x0020, shareDenyRead = 0x0030,
        shareDenyNone = 0x0040, modeNoInherit = 0x0080, modeCreate = 0x1000, modeNoTruncate = 0x2000,
        typeBinary = 0x8000
    };
    static const HANDLE hFileNull;

    CFile() {}
    // Closes without throwing.
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure (with the cause in *error when given); never throws.
    virtual BOOL Open(LPCWSTR fileName, UINT flags, CFileException* error = nullptr);
    // Throws CFileException* on a failed or short write.
    virtual void Write(const void* buffer, UINT count);
    virtual UINT Read(void* buffer, UINT count);
    // Throws CFileException* when closing fails.
    virtual void Close();
    ULONGLONG GetLength() const;

    HANDLE m_hFile = INVALID_HANDLE_VALUE;

protected:
    CString m_strFileName;
};
