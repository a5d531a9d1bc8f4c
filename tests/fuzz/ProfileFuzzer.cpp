// Arbitrary bytes as the profile file: every load must give ten sorted rows that fit their
// fields, are valid UTF-8 on one line without control characters and hold no value the store
// would not produce (stage 1..20, points >= 0), and the honor-roll dialog must show them as they
// are and read them back. After four NUL bytes, the rest of the input is another stored file:
// the loaded table with one more result is saved into it, and it must read back as saved.
#include "honor/HonorRollDlg.h"
#include "honor/HonorStore.h"
#include "honor/NarrowText.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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
    // Saves sync their files: on a memory file system that costs nothing.
    s_dir = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/brinefall-fuzz-XXXXXX"))
                : std::make_unique<QTemporaryDir>();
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

namespace {

void RequireRows(const CHonorRoll& roll, const char* when)
{
    for (int i = 0; i < kHonorRows; ++i) {
        const CHonorRecord& row = roll[i];
        Require(IsFieldText(row.m_szName, sizeof row.m_szName) || row.m_szName[0] == '\0', when, i);
        Require(IsFieldText(row.m_szDate, sizeof row.m_szDate), when, i);
        Require(row.m_nStageNo >= 1 && row.m_nStageNo <= 20, "stage out of 1..20", i);
        Require(row.m_nPoints >= 0, "negative points", i);
        Require(i == 0 || roll[i - 1].m_nPoints >= row.m_nPoints, "rows not sorted", i);
    }
}

void WriteInput(const QString& path, const char* data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
        std::abort();
    }
}

// Saves roll with one more result into a file holding stored, and reads it back.
void CheckSave(const CHonorRoll& loaded, const char* stored, std::size_t size)
{
    static unsigned s_nSave = 0;
    const QString path = s_dir->filePath(QStringLiteral("stored-%1.conf").arg(s_nSave++));
    WriteInput(path, stored, size);
    CHonorRoll roll;
    std::copy(loaded, loaded + kHonorRows, roll);
    const int points = roll[0].m_nPoints < 2000000000 ? roll[0].m_nPoints + 1 : 2000000000;
    const int r = FindHonorPlace(roll, points);
    EnterHonorResult(roll, r < 0 ? 0 : r, "", 7, points, "01/02/2024");

    CHonorStore store(path);  // never loaded: every row of roll is new to this file
    Require(store.Save(roll), "save into a regular file failed", -1);
    RequireRows(roll, "saved row");
    CHonorRoll back;
    CHonorStore(path).Load(back);
    QFile written(path);
    if (written.open(QIODevice::ReadOnly) && written.readAll() == QByteArray(stored, static_cast<qsizetype>(size))) {
        // Left as it was: only right when the new result had no place in its table.
        Require(FindHonorPlace(back, points) < 0, "result not saved", -1);
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".lock"));
        return;
    }
    for (int i = 0; i < kHonorRows; ++i) {
        const char* name = roll[i].m_szName[0] ? roll[i].m_szName : "暂无";
        Require(std::strcmp(back[i].m_szName, name) == 0 && std::strcmp(back[i].m_szDate, roll[i].m_szDate) == 0 &&
                    back[i].m_nStageNo == roll[i].m_nStageNo && back[i].m_nPoints == roll[i].m_nPoints,
                "read back unlike saved", i);
    }
    const QString beside = path + QStringLiteral(".unreadable-1");
    if (QFile::exists(beside)) {
        QFile kept(beside);
        Require(kept.open(QIODevice::ReadOnly) &&
                    kept.readAll() == QByteArray(stored, static_cast<qsizetype>(size)),
                "kept file changed", -1);
    }
    QFile::remove(beside);
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".lock"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string_view input(bytes, size);
    const std::size_t split = input.find(std::string_view("\0\0\0\0", 4));
    const std::size_t loadSize = split == std::string_view::npos ? size : split;

    static unsigned s_nInput = 0;
    const QString path = s_dir->filePath(QStringLiteral("brinefall-%1.conf").arg(s_nInput++));
    WriteInput(path, bytes, loadSize);
    CHonorRoll roll;
    CHonorStore store(path);
    store.Load(roll);
    QFile::remove(path);
    RequireRows(roll, "loaded row");
    for (int i = 0; i < kHonorRows; ++i) {
        Require(IsFieldText(roll[i].m_szName, sizeof roll[i].m_szName), "name", i);
    }
    if (split != std::string_view::npos) {
        CheckSave(roll, bytes + split + 4, size - split - 4);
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
