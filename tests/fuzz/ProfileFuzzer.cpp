// Arbitrary bytes as the profile file: every load must give ten rows that fit their fields, are
// valid UTF-8 on one line without control characters and hold no value the store would not
// produce, and the honor-roll dialog must show them as they are and read them back.
#include "honor/HonorRollDlg.h"
#include "honor/HonorStore.h"
#include "honor/NarrowText.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Never deleted: libFuzzer leaves through exit(), after which a QApplication cannot end cleanly.
QApplication* s_app = nullptr;
std::unique_ptr<QTemporaryDir> s_dir;
// Made once: its making does not depend on the input, its data exchange does.
std::unique_ptr<CHonorRollDlg> s_dlg;

void Require(bool ok, const char* what, int row)
{
    if (!ok) {
        std::fprintf(stderr, "profile fuzz: row %d: %s\n", row, what);
        std::abort();
    }
}

bool IsFieldText(const char* field, std::size_t size)
{
    const void* end = std::memchr(field, '\0', size);
    if (!end) {
        return false;
    }
    const std::string_view text(field, static_cast<const char*>(end) - field);
    return !text.empty() && OneLine(text) == text;
}

QString FieldText(const CHonorRollDlg& dlg, int id)
{
    const auto* edit = qobject_cast<const QLineEdit*>(dlg.Control(id));
    return edit ? edit->text() : QStringLiteral("<no field>");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "brinefall-profile-fuzz";
    static char* argv[] = {name, nullptr};
    s_app = new QApplication(argc, argv);
    s_dir = std::make_unique<QTemporaryDir>();
    s_dlg = std::make_unique<CHonorRollDlg>();
    return 0;
}

// For a run that ends through main rather than exit().
void EndProfileFuzzing()
{
    s_dlg.reset();
    s_dir.reset();
    delete s_app;
    s_app = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A new name for every input: QSettings keeps what it read of a file name and trusts it
    // while size and time stamp agree.
    static unsigned s_nInput = 0;
    const QString path = s_dir->filePath(QStringLiteral("brinefall-%1.conf").arg(s_nInput++));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            std::abort();
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    CHonorRoll roll;
    CHonorStore store(path);
    store.Load(roll);
    QFile::remove(path);

    for (int i = 0; i < kHonorRows; ++i) {
        const CHonorRecord& row = roll[i];
        Require(IsFieldText(row.m_szName, sizeof row.m_szName), "name", i);
        Require(IsFieldText(row.m_szDate, sizeof row.m_szDate), "date", i);
        Require(row.m_nStageNo != -1, "stage -1 is no stage", i);
        Require(row.m_nPoints != -1, "points -1 are no points", i);
    }

    CHonorRollDlg& dlg = *s_dlg;
    for (int i = 0; i < kHonorRows; ++i) {
        dlg.m_strName[i] = QString::fromUtf8(roll[i].m_szName);
        dlg.m_nStageNo[i] = roll[i].m_nStageNo;
        dlg.m_nPoints[i] = roll[i].m_nPoints;
        dlg.m_strDate[i] = QString::fromUtf8(roll[i].m_szDate);
    }
    Require(dlg.UpdateData(false), "towards the fields", -1);
    for (int i = 0; i < kHonorRows; ++i) {
        Require(FieldText(dlg, CHonorRollDlg::IDC_NAME0 + i) == dlg.m_strName[i], "name shown", i);
        Require(FieldText(dlg, CHonorRollDlg::IDC_STAGE0 + i) == QString::number(roll[i].m_nStageNo),
                "stage shown", i);
        Require(FieldText(dlg, CHonorRollDlg::IDC_POINTS0 + i) == QString::number(roll[i].m_nPoints),
                "points shown", i);
        Require(FieldText(dlg, CHonorRollDlg::IDC_DATE0 + i) == dlg.m_strDate[i], "date shown", i);
    }
    Require(dlg.UpdateData(true), "back from the fields", -1);
    for (int i = 0; i < kHonorRows; ++i) {
        Require(dlg.m_nStageNo[i] == roll[i].m_nStageNo && dlg.m_nPoints[i] == roll[i].m_nPoints,
                "numbers read back", i);
    }
    return 0;
}
