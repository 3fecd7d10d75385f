#include "SaveScenario.h"

#include "ScenarioText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <unistd.h>

namespace {

[[noreturn]] void writeFailed() {
    throw CommandError(QStringLiteral("Stream write error"));
}

void writeAll(QFileDevice& file, const QByteArray& bytes) {
    if (!bytes.isEmpty() && file.write(bytes) != bytes.size())
        writeFailed();
}

// Writes into the file itself, as the one write the text goes out in, with nothing to fall
// back on should it fail.
void writeInPlace(const QString& path, QIODevice::OpenMode mode,
                  const std::function<QByteArray()>& fullText, const CommandError& cannotCreate) {
    QFile file(path);
    if (!file.open(mode | QIODevice::Unbuffered))
        throw cannotCreate;
    writeAll(file, fullText());
    if (!file.flush())
        writeFailed();
}

// QSaveFile names its temporary after the target plus seven characters (".XXXXXX") and
// cannot rename it into place when that name is too long for the folder, although the
// target's own name is not.
bool noRoomForTemporary(const QString& target) {
    const QFileInfo info(target);
    const long nameMax =
        ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    return nameMax > 0 && QFile::encodeName(info.fileName()).size() + 7 > nameMax;
}

} // namespace

void SaveScenario(const QString& filenameText, const std::function<QByteArray()>& fullText) {
    const QString path = filenameText + QStringLiteral(".scn");
    const CommandError cannotCreate(QStringLiteral("Cannot create file %1").arg(path));

    const QFileInfo before(path); // follows symbolic links
    if (before.exists() && !before.isFile() && !before.isDir()) {
        // Devices and pipes are written where they are: renaming a temporary over one would
        // replace the special file itself. Read and write, as a pipe opened for writing alone
        // would wait for a reader.
        writeInPlace(path, QIODevice::ReadWrite, fullText, cannotCreate);
        return;
    }

    // The create step: make the file, or open the existing one for writing without emptying
    // it, so that whatever the system refuses (a missing folder, no right to write, a name it
    // rejects) fails here, before the text is fetched, rather than at the final rename.
    const bool existed = before.exists();
    if (!QFile(path).open(QIODevice::Append))
        throw cannotCreate;
    const QString target = QFileInfo(path).canonicalFilePath();
    // A file made here goes again if the save fails, so that nothing is left changed.
    auto removeNewFile = qScopeGuard([&] {
        if (!existed)
            QFile::remove(target);
    });

    if (noRoomForTemporary(target)) {
        writeInPlace(path, QIODevice::WriteOnly, fullText, cannotCreate);
    } else {
        // QSaveFile writes a temporary beside the target and renames it over the target only
        // when everything was written; where no temporary can be made it writes in place.
        // Unbuffered, so that the text goes out in the one write whose result is checked
        // here: a buffered write fails only in commit's flush, which QSaveFile does not count
        // as a failure, and the cut-off temporary would replace the target.
        QSaveFile file(path);
        file.setDirectWriteFallback(true);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw cannotCreate;
        writeAll(file, fullText());
        if (!file.commit())
            writeFailed();
    }
    removeNewFile.dismiss();
}

void SaveScenario(const QString& filenameText, const ScenarioText& text) {
    SaveScenario(filenameText, [&text] { return text.FullText(); });
}
