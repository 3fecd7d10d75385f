#include "SaveScenario.h"

#include "ScenarioText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>


namespace {

[[noreturn]] void writeFailed() { throw CommandError(QStringLiteral("Stream write error")); }

// Devices and pipes are written where they are: renaming a temporary over one would replace
// the special file itself.
bool isSpecialFile(const QString& path) {
    const QFileInfo info(path); // follows symbolic links
    return info.exists() && !info.isFile() && !info.isDir();
}

void writeAll(QFileDevice& file, const QByteArray& bytes) {
    if (!bytes.isEmpty() && file.write(bytes) != bytes.size())
        writeFailed();
}

} // namespace

void SaveScenario(const QString& filenameText, const std::function<QByteArray()>& fullText) {
    const QString path = filenameText + QStringLiteral(".scn");
    const auto cannotCreate = [&path] {
        return CommandError(QStringLiteral("Cannot create file %1").arg(path));
    };

    if (isSpecialFile(path)) {
        // Read and write, as a pipe opened for writing alone would wait for a reader.
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            throw cannotCreate();
        writeAll(file, fullText());
        if (!file.flush())
            writeFailed();
        return;
    }

    // QSaveFile writes a temporary beside the target and renames it over the target only
    // when everything was written; where no temporary can be made it writes in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw cannotCreate();
    writeAll(file, fullText());
    if (!file.commit())
        writeFailed();
}

void SaveScenario(const QString& filenameText, const ScenarioText& text) {
    SaveScenario(filenameText, [&text] { return text.FullText(); });
}
