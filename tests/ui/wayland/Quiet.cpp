#include "Quiet.h"

#include <unistd.h>

#include <cstdlib>

CStderrCapture::CStderrCapture()
{
    std::fflush(stderr);
    // A file the runner names is still there when the process stops in the middle of a test.
    const char* kept = std::getenv("BRINEFALL_STDERR_FILE");
    m_pFile = kept && *kept ? std::fopen(kept, "w+") : std::tmpfile();
    if (m_pFile) {
        m_nSaved = dup(2);
        dup2(fileno(m_pFile), 2);
    }
}

CStderrCapture::~CStderrCapture()
{
    Stop();
    if (m_pFile) {
        std::fclose(m_pFile);
    }
}

std::string CStderrCapture::Stop()
{
    if (m_nSaved < 0) {
        return m_pFile ? std::string() : std::string("(standard error could not be captured)");
    }
    std::fflush(stderr);
    dup2(m_nSaved, 2);
    close(m_nSaved);
    m_nSaved = -1;
    std::string said;
    std::rewind(m_pFile);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_pFile)) > 0;) {
        said.append(buffer, n);
    }
    return said;
}
