// Runs the profile fuzz target over files and folders of inputs, without libFuzzer, so that the
// committed cases are checked in the ordinary build as well.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

// Takes the addresses of argc and argv because it may rewrite both. It therefore runs before the
// loop that reads them.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Called once on either way out of main, after an unreadable file as well as after the last input.
void EndProfileFuzzing();

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    int inputs = 0;
    for (int a = 1; a < argc; ++a) {
        QStringList files;
        const QFileInfo arg(QString::fromLocal8Bit(argv[a]));
        if (arg.isDir()) {
            // Name order makes a run repeatable. Only the folder's own files are taken, without
            // descending into subfolders.
            for (const QFileInfo& f : QDir(arg.filePath()).entryInfoList(QDir::Files, QDir::Name)) {
                files << f.filePath();
            }
        } else {
            files << arg.filePath();
        }
        for (const QString& name : files) {
            QFile file(name);
            // An unreadable file ends the run with 1, though the inputs before it have already
            // been run.
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
                EndProfileFuzzing();
                return 1;
            }
            const QByteArray bytes = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size()));
            ++inputs;
        }
    }
    EndProfileFuzzing();
    std::printf("%d inputs checked\n", inputs);
    // No inputs at all counts as failure, so an empty folder or a missing argument cannot pass as
    // a successful check.
    return inputs > 0 ? 0 : 1;
}
