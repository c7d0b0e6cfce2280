// Starting a setup program: the result number of each system error, the message of each result
// number, and real starts from a scratch folder.

#include "install/SetupStarter.h"
#include "install/ShellResult.h"
#include "install/ShellResultText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>
#include <memory>
#include <unistd.h>

using ShellResult::PathState;

Q_DECLARE_METATYPE(PathState)

namespace {

const QString kErrorExecuting = QStringLiteral("Error executing program");
const std::string kSetup = "DATA/mdac_typ.exe";

bool WriteFile(const QString& path, const QByteArray& content, QFile::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.setPermissions(permissions);
}

constexpr QFile::Permissions kReadWrite = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kExecutable = kReadWrite | QFile::ExeOwner;

// Children of this process that have ended and that nobody has waited for.
QList<int> ZombieChildren()
{
    QList<int> zombies;
    const QString self = QString::number(getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (command) state ppid ...": the command may hold spaces, so split after ")".
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1] == self.toLatin1())
            zombies << pid;
    }
    return zombies;
}

} // namespace

class SetupStartTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void resultOfSystemError_data();
    void resultOfSystemError();
    void textOfResult_data();
    void textOfResult();
    void realStart_data();
    void realStart();
    void startedSetupRunsWithoutArgumentsAndIsReaped();

private:
    QString m_startFolder;
    std::unique_ptr<QTemporaryDir> m_scratch;
};

// Every test starts in a fresh, empty current folder.
void SetupStartTest::init()
{
    m_startFolder = QDir::currentPath();
    m_scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(m_scratch->isValid());
    QVERIFY(QDir::setCurrent(m_scratch->path()));
}

void SetupStartTest::cleanup()
{
    QDir::setCurrent(m_startFolder);
    m_scratch.reset();
}

void SetupStartTest::resultOfSystemError_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<PathState>("path");
    QTest::addColumn<int>("result");

    QTest::newRow("no folder") << ENOENT << PathState::FolderMissing << 3;
    QTest::newRow("no file") << ENOENT << PathState::FileMissing << 2;
    QTest::newRow("no interpreter") << ENOENT << PathState::FilePresent << 32;
    QTest::newRow("folder is a file") << ENOTDIR << PathState::FolderMissing << 3;
    QTest::newRow("no permission") << EACCES << PathState::FilePresent << 5;
    QTest::newRow("not permitted") << EPERM << PathState::FilePresent << 5;
    QTest::newRow("no memory") << ENOMEM << PathState::FilePresent << 8;
    QTest::newRow("not a program") << ENOEXEC << PathState::FilePresent << 11;
    QTest::newRow("malformed program") << EINVAL << PathState::FilePresent << 11;
    QTest::newRow("open for writing") << ETXTBSY << PathState::FilePresent << 26;
    QTest::newRow("no processes") << EAGAIN << PathState::FilePresent << 0;
    QTest::newRow("no descriptors") << EMFILE << PathState::FilePresent << 0;
    QTest::newRow("no system descriptors") << ENFILE << PathState::FilePresent << 0;
    QTest::newRow("bad interpreter") << ELIBBAD << PathState::FilePresent << 32;
    QTest::newRow("no library access") << ELIBACC << PathState::FilePresent << 32;
    QTest::newRow("interpreter is a folder") << EISDIR << PathState::FilePresent << 32;
    QTest::newRow("input/output error") << EIO << PathState::FilePresent << 1;
}

void SetupStartTest::resultOfSystemError()
{
    QFETCH(int, error);
    QFETCH(PathState, path);
    QFETCH(int, result);
    QCOMPARE(ShellResult::FromSystemError(error, path), result);
}

void SetupStartTest::textOfResult_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0 << "The operating system is out of memory or resources.";
    QTest::newRow("2") << 2 << "The specified file was not found.";
    QTest::newRow("3") << 3 << "The specified path was not found.";
    QTest::newRow("5") << 5 << "The operating system denied access to the specified file.";
    QTest::newRow("8") << 8 << "There was not enough memory to complete the operation.";
    QTest::newRow("11") << 11
                        << QStringLiteral(
                               "The .exe file is invalid (non-Win32\u00AE .exe or error in .exe image).");
    QTest::newRow("26") << 26 << "A sharing violation occurred.";
    QTest::newRow("27") << 27 << "The file name association is incomplete or invalid.";
    QTest::newRow("28") << 28 << "The DDE transaction could not be completed because the request timed out.";
    QTest::newRow("29") << 29 << "The DDE transaction failed.";
    QTest::newRow("30")
        << 30
        << "The DDE transaction could not be completed because other DDE transactions were being "
           "processed.";
    QTest::newRow("31") << 31 << "There is no application associated with the given file name extension.";
    QTest::newRow("32") << 32 << "The specified dynamic-link library was not found.";
    for (int result : {1, 4, 6, 7, 9, 10})
        QTest::addRow("%d", result) << result << kErrorExecuting;
    for (int result = 12; result <= 25; ++result)
        QTest::addRow("%d", result) << result << kErrorExecuting;
    for (int result : {33, 42, INT_MAX})
        QTest::addRow("%d (started)", result) << result << QString();
}

void SetupStartTest::textOfResult()
{
    QFETCH(int, result);
    QFETCH(QString, text);
    const std::string_view shown = ShellResultText(result);
    QCOMPARE(QString::fromUtf8(shown.data(), qsizetype(shown.size())), text);
    QCOMPARE(ShellResult::IsStarted(result), text.isEmpty());
}

enum class Scene {
    NoDataFolder,
    DataIsAFile,
    NoSetupFile,
    NotExecutable,
    NotAProgram,
    NoInterpreter,
    OpenForWriting,
    Script
};
Q_DECLARE_METATYPE(Scene)

void SetupStartTest::realStart_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<int>("result");

    QTest::newRow("no DATA folder") << Scene::NoDataFolder << 3;
    QTest::newRow("DATA is a file") << Scene::DataIsAFile << 3;
    QTest::newRow("no setup in DATA") << Scene::NoSetupFile << 2;
    QTest::newRow("setup not executable") << Scene::NotExecutable << 5;
    QTest::newRow("setup is no program") << Scene::NotAProgram << 11;
    QTest::newRow("interpreter missing") << Scene::NoInterpreter << 32;
    QTest::newRow("setup open for writing") << Scene::OpenForWriting << 26;
    QTest::newRow("setup is a script") << Scene::Script << ShellResult::kStarted;
}

void SetupStartTest::realStart()
{
    QFETCH(Scene, scene);
    QFETCH(int, result);

    const QString setup = QString::fromStdString(kSetup);
    const QByteArray script = "#!/bin/sh\n: > ran\n";
    QFile writer(setup);
    if (scene == Scene::DataIsAFile)
        QVERIFY(WriteFile(QStringLiteral("DATA"), "not a folder", kReadWrite));
    else if (scene != Scene::NoDataFolder)
        QVERIFY(QDir().mkdir(QStringLiteral("DATA")));
    switch (scene) {
    case Scene::NotExecutable:
        QVERIFY(WriteFile(setup, script, kReadWrite));
        break;
    case Scene::NotAProgram:
        QVERIFY(WriteFile(setup, QByteArray(64, '\x7f') + "garbage", kExecutable));
        break;
    case Scene::NoInterpreter:
        QVERIFY(WriteFile(setup, "#!/nonexistent/interpreter\n", kExecutable));
        break;
    case Scene::OpenForWriting:
        QVERIFY(WriteFile(setup, script, kExecutable));
        QVERIFY(writer.open(QIODevice::Append));
        break;
    case Scene::Script:
        QVERIFY(WriteFile(setup, script, kExecutable));
        break;
    default:
        break;
    }

    QCOMPARE(StartSetup(kSetup, ShowMode::Normal), result);
    // A started script must end before its folder is removed.
    if (ShellResult::IsStarted(result))
        QTRY_VERIFY(QFile::exists(QStringLiteral("ran")));
}

void SetupStartTest::startedSetupRunsWithoutArgumentsAndIsReaped()
{
    QVERIFY(QDir().mkdir(QStringLiteral("DATA")));
    // Writes its argument count and working folder, then ends at once.
    QVERIFY(WriteFile(QString::fromStdString(kSetup),
                      "#!/bin/sh\necho \"$# $(pwd -P)\" > ran.tmp\nmv ran.tmp ran\n", kExecutable));

    QVERIFY(ShellResult::IsStarted(StartSetup(kSetup, ShowMode::Hidden)));

    QTRY_VERIFY(QFile::exists(QStringLiteral("ran")));
    QFile ran(QStringLiteral("ran"));
    QVERIFY(ran.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(ran.readAll()).trimmed(),
             QStringLiteral("0 ") + QDir(m_scratch->path()).canonicalPath());
    QTRY_VERIFY2(ZombieChildren().isEmpty(), "an ended setup was left unreaped");
}

QTEST_GUILESS_MAIN(SetupStartTest)
#include "SetupStartTest.moc"
