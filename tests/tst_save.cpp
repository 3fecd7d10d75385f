// Saving: where the file lands, what it holds, and what a failed save leaves behind. Every
// case compares the whole scratch folder before and after, so a stray temporary or a touched
// neighbour fails it as surely as a wrong target.
#include "SaveScenario.h"
#include "ScenarioText.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <memory>

namespace {

// POSIX calls take bytes, not a QString. The result is a temporary, so callers use its constData()
// within the same expression and never keep the pointer.
QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

// Uses lstat, so a symbolic link is reported as itself and not as what it leads to. A failed call
// leaves st_mode at 0, which matches no file type, and describe() turns that into "missing".
struct stat lstatOf(const QString& path) {
    struct stat st {};
    if (::lstat(nativePath(path).constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

// A file that can't be opened gives a null array, which compares equal to an empty one. Cases that
// expect empty text therefore also have to check that the file exists.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// readlink puts no terminating zero after the text, so the length has to come from its return
// value. A failure gives a null array.
QByteArray linkText(const QString& path) {
    char buffer[4096];
    const ssize_t n = ::readlink(nativePath(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QByteArray() : QByteArray(buffer, int(n));
}

// One entry as a comparable line: its kind, mode bits and, for a regular file, its content.
QByteArray describe(const QString& path) {
    // The mask 07777 keeps the permission bits along with set-user-ID, set-group-ID and sticky,
    // printed in octal: a plain file may read "file 644: old". A FIFO or device is described
    // without being opened, because reading one could block or consume data that the test still
    // wants.
    const struct stat st = lstatOf(path);
    const QByteArray mode = QByteArray::number(st.st_mode & 07777, 8);
    if (S_ISLNK(st.st_mode))
        return "link -> " + linkText(path);
    if (S_ISDIR(st.st_mode))
        return "folder " + mode;
    if (S_ISREG(st.st_mode))
        return "file " + mode + ": " + readFile(path);
    if (S_ISFIFO(st.st_mode))
        return "fifo " + mode;
    if (S_ISCHR(st.st_mode))
        return "char device " + QByteArray::number(major(st.st_rdev)) + "," +
               QByteArray::number(minor(st.st_rdev));
    return st.st_mode == 0 ? "missing" : "other";
}

using Listing = QMap<QString, QByteArray>;

// Keys are paths relative to root: with "/tmp/x" as root, mid(7) turns "/tmp/x/sub/e.scn" into
// "sub/e.scn". QDir::System is needed for FIFOs, devices and dangling links to appear at all, and
// QDir::Hidden for names such as ".scn".
Listing listing(const QString& root) {
    Listing entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(path.mid(root.size() + 1), describe(path));
    }
    return entries;
}

// The text producer handed to the save, counting how often it is asked.
struct Producer {
    // The function from fn() captures this object by pointer, so a Producer must stay alive and in
    // place until the save has returned. The count lets a test tell a text that was fetched once
    // from one that was not fetched.
    QByteArray text;
    int calls = 0;
    std::function<QByteArray()> fn() {
        return [this] {
            ++calls;
            return text;
        };
    }
};

// Saves and returns the failure message, or a null string on success.
QString trySave(const QString& filenameText, Producer& producer) {
    // Only CommandError becomes a message. Another exception type would escape into the running
    // test instead of passing for an expected refusal.
    try {
        SaveScenario(filenameText, producer.fn());
    } catch (const CommandError& e) {
        return e.message();
    }
    return QString();
}

// The umask can only be read by setting it, so it is 0 for a moment and then put back. It belongs
// to the whole process, so no other thread should be creating files meanwhile.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

QString repeated(char c, int n) {
    return QString(n, QLatin1Char(c));
}

// A character device for the special-file cases: made in the scratch folder where this user
// may make one, so that a save that wrongly renames over it cannot touch the system's own.
QString deviceFor(const QString& folder, const char* name, unsigned minorNumber) {
    // With major number 1, the minor numbers 3 and 7 passed by the caller make this user's own
    // null and full devices. Where mknod is refused, as it is for an ordinary user, the system's
    // device is used, and that user's lack of rights in /dev is what protects it.
    const QString own = folder + "/" + name;
    if (::mknod(nativePath(own).constData(), S_IFCHR | 0666, makedev(1, minorNumber)) == 0)
        return own;
    return QStringLiteral("/dev/") + name;
}

} // namespace

// Qt Test calls a "_data" slot once to build the table, then runs init(), the test slot and
// cleanup() for each row. A failed QVERIFY or QCOMPARE returns from the slot at once, but
// cleanup() still follows, so restoring the current folder and removing the scratch folder belong
// there.
class TestSave : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> scratch_;
    // The folder that was current before the case. cleanup() goes back to it so that the process
    // is not left standing in a deleted folder.
    QString home_;
    QString root() const { return scratch_->path(); }
    QString at(const QString& relative) const { return root() + "/" + relative; }
    // Tables are built before init() has made the scratch folder, so they can't call root(). They
    // write '@' instead, and the test slot replaces it when the row runs: "@/sub/f" becomes the
    // scratch path followed by "/sub/f".
    QString withRoot(QString text) const { return text.replace(QLatin1Char('@'), root()); }

private slots:
    void init();
    void cleanup();

    void savesTextToNamedFile_data();
    void savesTextToNamedFile();
    void savesTheTextAreasText();
    void secondSaveReplacesFirst();
    void replacesFileKeepingItsMode_data();
    void replacesFileKeepingItsMode();
    void followsSymbolicLink_data();
    void followsSymbolicLink();
    void refusesToCreate_data();
    void refusesToCreate();
    void writesSpecialFileInPlace_data();
    void writesSpecialFileInPlace();
    void savesAsOtherUserOrUnderSizeLimit_data();
    void savesAsOtherUserOrUnderSizeLimit();
};

// Each case runs in a fresh folder, made the current one, with a subfolder and a bystander
// file that no save may touch.
void TestSave::init() {
    // This has to be read before setCurrent() below changes it. Making the scratch folder current
    // is what lets rows use bare names such as "a".
    home_ = QDir::currentPath();
    scratch_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/tst_save-XXXXXX"));
    QVERIFY(scratch_->isValid());
    QVERIFY(QDir(root()).mkdir("sub"));
    QVERIFY(writeFile(at("bystander.txt"), "untouched\r\n"));
    QVERIFY(QDir::setCurrent(root()));
}

// Leaving the folder comes first, then restoring rights, then reset(), whose QTemporaryDir
// destructor removes the tree.
void TestSave::cleanup() {
    QDir::setCurrent(home_);
    // A folder left without write right would keep its content from being removed.
    QDirIterator it(root(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        ::chmod(nativePath(it.next()).constData(), 0755);
    scratch_.reset();
}

// The rows pin down that ".scn" is added to whatever was typed, with no trimming and no look at an
// existing extension: "a.scn" gives "a.scn.scn" and an empty box gives ".scn".
void TestSave::savesTextToNamedFile_data() {
    QTest::addColumn<QString>("filenameText"); // '@' stands for the scratch folder
    QTest::addColumn<QString>("expectedFile"); // relative to the scratch folder
    QTest::addColumn<QByteArray>("earlier");   // null: no file before
    QTest::addColumn<QByteArray>("text");

    const QByteArray block = "BEGIN_DESC\r\nA test\r\nEND_DESC\r\n";
    // A null array means that no file exists beforehand. It differs from QByteArray(""), which is
    // empty but not null; the test slot tells them apart with isNull().
    const QByteArray none;
    QTest::newRow("initial box text") << "enter_filename..."
                                      << "enter_filename....scn" << none << block;
    QTest::newRow("empty box") << ""
                               << ".scn" << none << block;
    QTest::newRow("already ends in .scn") << "a.scn"
                                          << "a.scn.scn" << none << block;
    QTest::newRow("other extension kept") << "b.txt"
                                          << "b.txt.scn" << none << block;
    QTest::newRow("blanks at both ends kept") << "  c d  "
                                              << "  c d  .scn" << none << block;
    QTest::newRow("folder below current") << "sub/e"
                                          << "sub/e.scn" << none << block;
    QTest::newRow("absolute path") << "@/sub/f"
                                   << "sub/f.scn" << none << block;
    // 251 characters plus the 4 of ".scn" make 255 bytes, the usual Linux limit for one name. A
    // save that built its temporary name by lengthening the target's name would fail here.
    QTest::newRow("name at the length limit")
        << repeated('g', 251) << repeated('g', 251) + ".scn" << none << block;
    QTest::newRow("name at the length limit, over a file")
        << repeated('G', 251) << repeated('G', 251) + ".scn" << QByteArray(300, 'o') << block;
    // The text holds multi-byte characters, a no-break space, a blank line and trailing blanks, so
    // any trimming or re-encoding on the way to disk shows up.
    QTest::newRow("non-ASCII name and text")
        << QString::fromUtf8("Ünïcode ✓") << QString::fromUtf8("Ünïcode ✓.scn") << none
        << QByteArray("Caf\xC3\xA9\xC2\xA0\xE2\x9C\x93\r\n\r\n  trailing blanks  \r\n");
    QTest::newRow("no final line end") << "h"
                                       << "h.scn" << none << QByteArray("A\r\nB");
    QTest::newRow("empty text, new file") << "i"
                                          << "i.scn" << none << QByteArray("");
    QTest::newRow("empty text empties a file") << "j"
                                               << "j.scn" << block << QByteArray("");
    // 5000 old bytes against 5 new ones: if the old content were overwritten without being cut
    // off, its tail would remain.
    QTest::newRow("overwritten without question")
        << "k"
        << "k.scn" << QByteArray(5000, 'o') << QByteArray("short");
    // 3 MiB plus 7 bytes is 3145735, an odd number, so a copy made in even-sized blocks ends with
    // a partly filled one that must still be written.
    QTest::newRow("text larger than any buffer")
        << "l"
        << "l.scn" << block << QByteArray(3 * 1024 * 1024 + 7, 'x');
}

void TestSave::savesTextToNamedFile() {
    QFETCH(QString, filenameText);
    QFETCH(QString, expectedFile);
    QFETCH(QByteArray, earlier);
    QFETCH(QByteArray, text);

    // The earlier file is made before the listing is taken, and the target is then dropped from
    // both listings. What remains has to match exactly, so a leftover temporary file shows up as
    // an extra entry.
    if (!earlier.isNull())
        QVERIFY(writeFile(at(expectedFile), earlier));
    Listing expected = listing(root());
    expected.remove(expectedFile);

    Producer producer{text};
    QCOMPARE(trySave(withRoot(filenameText), producer), QString());
    QCOMPARE(producer.calls, 1);

    Listing after = listing(root());
    QVERIFY2(after.contains(expectedFile), qPrintable(after.keys().join(" | ")));
    // Checked apart from the content because a missing file and an empty one read the same, which
    // matters for the rows with empty text.
    QVERIFY(S_ISREG(lstatOf(at(expectedFile)).st_mode));
    QCOMPARE(readFile(at(expectedFile)), text);
    after.remove(expectedFile);
    QCOMPARE(after, expected);
}

// The text area's own text goes out exactly, and the save leaves it as it was.
void TestSave::savesTheTextAreasText() {
    // The editor holds plain "\n" line ends, while FullText() is expected to give "\r\n". The
    // typed text ends in a line end, so the first appended line starts on the empty last line, and
    // appending "" adds just one more "\r\n".
    QPlainTextEdit memo;
    ScenarioText text(memo);
    memo.setPlainText(QString::fromUtf8("typed\u00A0by hand \u2713\n\nsecond\n"));
    text.AppendLine("BEGIN_SHIPS");
    text.AppendLine("");
    // The literal is split because a hex escape takes in as many hex digits as follow: the "b" of
    // "by" would otherwise be read as part of "\xA0".
    const QByteArray expected = "typed\xC2\xA0"
                                "by hand \xE2\x9C\x93\r\n\r\nsecond\r\nBEGIN_SHIPS\r\n\r\n";
    // Checked before the save as well as after, so that a wrong conversion in the text area isn't
    // mistaken for a fault in writing the file.
    QCOMPARE(text.FullText(), expected);

    QString message;
    try {
        SaveScenario("m", text);
    } catch (const CommandError& e) {
        message = e.message();
    }
    QCOMPARE(message, QString());
    QCOMPARE(readFile(at("m.scn")), expected);
    QCOMPARE(text.FullText(), expected);
}

// The second text is shorter on purpose: any part of the first that survived would show at the end
// of the file.
void TestSave::secondSaveReplacesFirst() {
    Producer first{"first text, the longer one\r\n"};
    Producer second{"second"};
    QCOMPARE(trySave("n", first), QString());
    QCOMPARE(trySave("n", second), QString());
    QCOMPARE(readFile(at("n.scn")), QByteArray("second"));
}

void TestSave::replacesFileKeepingItsMode_data() {
    QTest::addColumn<int>("earlierMode"); // -1: no file before
    QTest::addColumn<int>("expectedMode");

    // A new file should get the ordinary creation mode: with a umask of 022, 0666 & ~022 is 0644.
    // The umask is read here, in the same process that later runs the save.
    QTest::newRow("new file") << -1 << int(0666 & ~currentUmask());
    QTest::newRow("0640 stays") << 0640 << 0640;
    QTest::newRow("0600 stays") << 0600 << 0600;
    // The execute bits can't come from creating a file with 0666, so this row passes only if the
    // mode is carried over from the old file.
    QTest::newRow("0755 stays") << 0755 << 0755;
}

// A regular file is replaced by a new one, not rewritten, so that a failure part-way leaves
// the old one whole; its mode must come along.
void TestSave::replacesFileKeepingItsMode() {
    QFETCH(int, earlierMode);
    QFETCH(int, expectedMode);

    // Stays 0 when there is no earlier file, which lets the inode comparison below pass for that
    // row.
    ino_t earlierInode = 0;
    if (earlierMode >= 0) {
        QVERIFY(writeFile(at("p.scn"), "old"));
        QCOMPARE(::chmod(nativePath(at("p.scn")).constData(), mode_t(earlierMode)), 0);
        earlierInode = lstatOf(at("p.scn")).st_ino;
    }
    Producer producer{"new"};
    QCOMPARE(trySave("p", producer), QString());
    const struct stat st = lstatOf(at("p.scn"));
    QCOMPARE(int(st.st_mode & 07777), expectedMode);
    // Truncating and rewriting the old file would keep its inode number; a changed number shows
    // that another file has taken its place.
    QVERIFY(st.st_ino != earlierInode);
    QCOMPARE(readFile(at("p.scn")), QByteArray("new"));
}

void TestSave::followsSymbolicLink_data() {
    QTest::addColumn<QByteArray>("linkTarget"); // as stored in the link "q.scn"
    QTest::addColumn<QString>("reached");       // the file it leads to, from the scratch folder
    QTest::addColumn<bool>("reachedExists");

    QTest::newRow("file beside it") << QByteArray("real.txt") << "real.txt" << true;
    QTest::newRow("file in a subfolder") << QByteArray("sub/real.txt") << "sub/real.txt" << true;
    // The link leads to a name that does not exist yet. The save has to create the file there and
    // not put a plain file where the link is.
    QTest::newRow("dangling link") << QByteArray("sub/new.txt") << "sub/new.txt" << false;
    QTest::newRow("link to a link") << QByteArray("chain") << "real.txt" << true;
}

void TestSave::followsSymbolicLink() {
    QFETCH(QByteArray, linkTarget);
    QFETCH(QString, reached);
    QFETCH(bool, reachedExists);

    if (reachedExists)
        QVERIFY(writeFile(at(reached), "earlier content\r\n"));
    // "chain" is made in every row, though only the last one goes through it. Where the row makes
    // no "real.txt" beside it, it is a dangling link that the save must leave alone.
    QCOMPARE(::symlink("real.txt", nativePath(at("chain")).constData()), 0);
    QCOMPARE(::symlink(linkTarget.constData(), nativePath(at("q.scn")).constData()), 0);
    Listing expected = listing(root());

    Producer producer{"through the link\r\n"};
    QCOMPARE(trySave("q", producer), QString());

    // Only the reached file's entry is refreshed from disk, and its content is checked on its own.
    // For the dangling link this adds a new key. Everything else must match the listing from
    // before the save.
    expected[reached] = describe(at(reached));
    QCOMPARE(readFile(at(reached)), producer.text);
    QCOMPARE(listing(root()), expected); // the links themselves unchanged
    QVERIFY(S_ISLNK(lstatOf(at("q.scn")).st_mode));
}

void TestSave::refusesToCreate_data() {
    QTest::addColumn<QString>("filenameText");
    QTest::addColumn<QString>("folderToMake"); // empty: none
    QTest::addColumn<QString>("message");

    QTest::newRow("missing folder") << "nofolder/r"
                                    << ""
                                    << "Cannot create file nofolder/r.scn";
    QTest::newRow("missing folder, absolute") << "@/sub/nofolder/r"
                                              << ""
                                              << "Cannot create file @/sub/nofolder/r.scn";
    QTest::newRow("folder of the same name") << "r"
                                             << "r.scn"
                                             << "Cannot create file r.scn";
    QTest::newRow("file in place of a folder") << "bystander.txt/r"
                                               << ""
                                               << "Cannot create file bystander.txt/r.scn";
    // 252 + 4 = 256 bytes, against the 255 that the length-limit rows above expect to work.
    const QString tooLong = repeated('s', 252); // plus ".scn": one byte over the limit
    QTest::newRow("name too long") << tooLong << ""
                                   << "Cannot create file " + tooLong + ".scn";
}

// The file cannot be made: the message names the path as built, the text is never fetched,
// and nothing at all changes.
void TestSave::refusesToCreate() {
    QFETCH(QString, filenameText);
    QFETCH(QString, folderToMake);
    QFETCH(QString, message);

    if (!folderToMake.isEmpty())
        QVERIFY(QDir(root()).mkdir(folderToMake));
    const Listing before = listing(root());

    Producer producer{"never fetched"};
    // The placeholder is filled in on both sides, since the message has to quote the path as typed
    // plus ".scn": relative paths stay relative and absolute ones stay absolute.
    QCOMPARE(trySave(withRoot(filenameText), producer), withRoot(message));
    // Zero calls fixes the order inside the save: the target must prove usable before the text is
    // asked for.
    QCOMPARE(producer.calls, 0);
    QCOMPARE(listing(root()), before);
}

void TestSave::writesSpecialFileInPlace_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // null: success

    QTest::newRow("link to the null device") << "null" << QString();
    // The full device opens normally and refuses the data with a "no space" error, so the message
    // is the one for writing, not "Cannot create file".
    QTest::newRow("link to the full device") << "full"
                                             << "Stream write error";
    QTest::newRow("FIFO") << "fifo" << QString();
}

// Devices and pipes are written where they are: a rename over one would replace the special
// file itself with a plain file.
void TestSave::writesSpecialFileInPlace() {
    QFETCH(QString, kind);
    QFETCH(QString, message);

    // Stays -1 for the device rows, which have nothing to read back. For the FIFO, opening with
    // O_NONBLOCK matters because a plain open for reading would wait for a writer, and the writer
    // is this same thread, later on.
    int reader = -1;
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(nativePath(at("t.scn")).constData(), 0644), 0);
        // Open before the save so that the written bytes have a reader to wait for.
        reader = ::open(nativePath(at("t.scn")).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
    } else {
        // When deviceFor() can make its own node, that node lies in the scratch folder and so is
        // part of the listings compared below.
        const QString device =
            deviceFor(root(), kind == "null" ? "null" : "full", kind == "null" ? 3 : 7);
        QCOMPARE(::symlink(nativePath(device).constData(), nativePath(at("t.scn")).constData()), 0);
    }
    const Listing before = listing(root());
    const auto devFilter = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    // If the system's device is in use, a temporary file beside the target would land in /dev,
    // outside the scratch listing, so the names there are compared too.
    const QStringList devBefore = QDir("/dev").entryList(devFilter);

    // Nothing reads the FIFO until the save has returned, so this text has to stay small enough
    // for the pipe's buffer; otherwise the write could not finish.
    Producer producer{"LINE ONE\r\nsecond \xC3\xA9 line"};
    const QString result = trySave("t", producer);

    // The pipe is drained and closed before any check, because a failing check returns from the
    // slot and would leave the descriptor open.
    QByteArray received;
    if (reader >= 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(reader, buffer, sizeof buffer)) > 0)
            received.append(buffer, int(n));
        ::close(reader);
    }
    QCOMPARE(result, message);
    QCOMPARE(producer.calls, 1);
    QCOMPARE(listing(root()), before);
    QCOMPARE(QDir("/dev").entryList(devFilter), devBefore);
    QVERIFY(S_ISCHR(lstatOf("/dev/null").st_mode));
    QVERIFY(S_ISCHR(lstatOf("/dev/full").st_mode));
    if (kind == "fifo")
        QCOMPARE(received, producer.text);
}

void TestSave::savesAsOtherUserOrUnderSizeLimit_data() {
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<QByteArray>("earlier"); // null: no file before
    QTest::addColumn<bool>("earlierWritable");
    QTest::addColumn<int>("sizeLimit"); // 0: none
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");     // null: success
    QTest::addColumn<QByteArray>("expected"); // the file afterwards; null: none
    QTest::addColumn<bool>("inPlace");        // the earlier file itself was rewritten

    const QByteArray none;
    const QByteArray old = "EARLIER CONTENT\r\nkept whole\r\n";
    const QByteArray text = "NEW TEXT\r\n";
    const QByteArray large(200 * 1024, 'L');
    const QString cannot = "Cannot create file t.scn";
    const QString stream = "Stream write error";

    QTest::newRow("writable folder, new file")
        << true << none << true << 0 << text << QString() << text << false;
    // The folder's rights alone would allow a rename over the file, so the save has to respect the
    // file's own missing write permission and refuse.
    QTest::newRow("read-only file") << true << old << false << 0 << text << cannot << old << false;
    QTest::newRow("folder without write right, new file")
        << false << none << true << 0 << text << cannot << none << false;
    // No temporary file can be made in this folder, so rewriting the existing file is the one way
    // to save, and its inode must stay the same.
    QTest::newRow("folder without write right, writable file")
        << false << old << true << 0 << text << QString() << text << true;
    // Ten bytes against a limit of 4. So short a text can sit in a buffer until it is flushed, so
    // the error may come only at the end and must still be reported before the old file is
    // replaced.
    QTest::newRow("size limit, small text over a file")
        << true << old << true << 4 << text << stream << old << false;
    // 204800 bytes against a limit of 102400, so the error can come while the text is still being
    // written.
    QTest::newRow("size limit, large text over a file")
        << true << old << true << 100 * 1024 << large << stream << old << false;
    QTest::newRow("size limit, new file")
        << true << none << true << 4 << text << stream << none << false;
    // Rewriting in place gives no way back: the first 4 bytes, "NEW ", fit under the limit, the
    // rest fails, and the earlier content is gone. The row fixes this as the expected outcome.
    QTest::newRow("size limit, file in folder without write right")
        << false << old << true << 4 << text << stream << text.left(4) << true;
}

// Run in a child process, as the unprivileged user "nobody" when this test runs as root (who
// would ignore every permission), and under a real file-size limit with SIGXFSZ ignored, so
// that the write itself fails as it does on a full disk.
void TestSave::savesAsOtherUserOrUnderSizeLimit() {
    QFETCH(bool, folderWritable);
    QFETCH(QByteArray, earlier);
    QFETCH(bool, earlierWritable);
    QFETCH(int, sizeLimit);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QFETCH(QByteArray, expected);
    QFETCH(bool, inPlace);

    const bool asRoot = ::geteuid() == 0;
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    if (asRoot) {
        // getpwnam returns a pointer to storage that a later call may overwrite, so the ids are
        // copied out at once.
        const passwd* nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    // The probe and its input sit where that user can reach and read them.
    QCOMPARE(::chmod(nativePath(root()).constData(), 0755), 0);
    const QString probe = at("bin/save_probe");
    QVERIFY(QDir(root()).mkdir("bin"));
    QVERIFY(QFile::copy(SAVE_PROBE, probe));
    QVERIFY(writeFile(at("bin/text"), text));
    QCOMPARE(::chmod(nativePath(at("bin/text")).constData(), 0644), 0);

    // The target gets a folder of its own, so that its owner and rights can change without
    // affecting the probe in "bin", and so that the listings cover just what the save may touch.
    const QString work = at("work");
    QVERIFY(QDir(root()).mkdir("work"));
    const QString target = work + "/t.scn";
    ino_t earlierInode = 0;
    // The earlier file has to be made before the folder loses its write right, because an
    // unprivileged test user could not create it afterwards.
    if (!earlier.isNull()) {
        QVERIFY(writeFile(target, earlier));
        QCOMPARE(::chown(nativePath(target).constData(), uid, gid), 0);
        QCOMPARE(::chmod(nativePath(target).constData(), earlierWritable ? 0644 : 0444), 0);
        earlierInode = lstatOf(target).st_ino;
    }
    QCOMPARE(::chown(nativePath(work).constData(), uid, gid), 0);
    QCOMPARE(::chmod(nativePath(work).constData(), folderWritable ? 0755 : 0555), 0);
    const Listing before = listing(work);

    QProcess process;
    process.setWorkingDirectory(work);
    // Runs in the child between fork and exec, so the limit never applies to the test itself,
    // while both the limit and the ignored signal carry over into the program started. Left at its
    // default, SIGXFSZ would kill the probe instead of letting the write return an error. Only
    // async-signal-safe calls belong here.
    process.setChildProcessModifier([sizeLimit] {
        if (sizeLimit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(sizeLimit), rlim_t(sizeLimit)};
            // 125 matches neither exit code expected below, so a limit that could not be set fails
            // the test instead of passing for a save result.
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(125);
        }
    });
    // setpriv changes the user and groups and then executes the probe in its own place, so the
    // exit code and output read below are the probe's. The name "t" is relative and resolves in
    // the working folder set above.
    if (asRoot)
        process.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", probe, "t",
                                  at("bin/text")});
    else
        process.start(probe, {"t", at("bin/text")});
    QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
    // A crash must not pass for a refused save, so the way the process ended is checked before its
    // exit code.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(process.exitCode() == (message.isNull() ? 0 : 1),
             qPrintable(QString("exit %1: %2 %3")
                            .arg(process.exitCode())
                            .arg(output, QString::fromUtf8(process.readAllStandardError()))));
    // The probe's standard output must be exactly the message, without even a line end, and empty
    // after a success.
    QCOMPARE(output, message.isNull() ? QString("") : message);

    Listing after = listing(work);
    // A null expectation means that no target may exist afterwards, not even an empty or partly
    // written one.
    if (expected.isNull()) {
        QVERIFY(!after.contains("t.scn"));
    } else {
        QCOMPARE(readFile(target), expected);
        if (inPlace)
            QCOMPARE(lstatOf(target).st_ino, earlierInode);
    }
    // The target was judged above, so it is taken out of both listings; a temporary file left by a
    // failed save would remain as a difference.
    after.remove("t.scn");
    Listing expectedListing = before;
    expectedListing.remove("t.scn");
    QCOMPARE(after, expectedListing);
}

// QTEST_MAIN supplies main() with the application object that the QPlainTextEdit case needs. The
// moc include after it is required because a class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestSave)
#include "tst_save.moc"
