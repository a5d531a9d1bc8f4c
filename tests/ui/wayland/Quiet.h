// What the program writes to standard error meanwhile, read back afterwards: whatever Qt, its
// plugins or the libraries under them say goes through file descriptor 2.
#pragma once

#include <cstdio>
#include <string>

class CStderrCapture {
public:
    CStderrCapture();
    ~CStderrCapture();
    CStderrCapture(const CStderrCapture&) = delete;
    CStderrCapture& operator=(const CStderrCapture&) = delete;

    // Gives standard error back and returns what was written to it.
    std::string Stop();

private:
    std::FILE* m_pFile = nullptr;
    int m_nSaved = -1;
};
