#include "app/WindowScale.h"

#include "honor/ProfileFile.h"
#include "ui/window/MainWindow.h"

#include <string>

namespace {

// A group of its own, apart from the honor roll's section.
const char s_szKey[] = "Scale";

}  // namespace

QString WindowScaleProfile()
{
    return CProfileFile::UserProfile();
}

int LoadWindowScale()
{
    const CProfileFile::CRead read = CProfileFile(WindowScaleProfile()).Read();
    const std::optional<std::int64_t> n = read.doc.Integer(CProfileDoc::kWindowSection, s_szKey);
    return n && *n >= 1 && *n <= CMainWindow::kMaxScale ? static_cast<int>(*n) : 1;
}

bool SaveWindowScale(int n)
{
    // The same lock and the same checked write as the honor roll's: the file is shared.
    return CProfileFile(WindowScaleProfile()).Update([n](CProfileDoc& doc) {
        doc.Set(CProfileDoc::kWindowSection, {{s_szKey, std::to_string(n)}});
        return true;
    });
}
