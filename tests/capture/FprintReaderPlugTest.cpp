// The project's reader library over a stand-in for libfprint: a second reader plugged in while
// one captures, and taken out again. Every call the library makes names a reader that is still
// alive, and the reference taken when a reader arrives is given back when it leaves.
#include "ScriptedServices.h"

#include "capture/CaptureTarget.h"
#include "capture/UareUReader.h"

#include <QTest>

#include <dlfcn.h>

namespace {

const QString kConnected = QStringLiteral("UareU scanner is connected to the computer.");
const QString kMoreThanOne = QStringLiteral("More than one scanner is connected to the computer.");
const QString kDisconnected = QStringLiteral("UareU scanner is disconnected from the computer.");

template <typename F>
F Standin(const char* name)
{
    void* library = dlopen("libfprint-2.so.2", RTLD_NOW | RTLD_NOLOAD);
    return library != nullptr ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

} // namespace

class FprintReaderPlugTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondReaderPluggedAndUnpluggedLeavesNoDanglingReader();
};

void FprintReaderPlugTest::aSecondReaderPluggedAndUnpluggedLeavesNoDanglingReader()
{
    CScriptedServices services;
    CCaptureTarget target;
    CUareUReader reader(
        services.prompter, services.progress,
        [&target](const std::uint8_t* rows, std::int32_t w, std::int32_t h) { target.DeliverImage(rows, w, h); },
        QStringLiteral(FPRINT_READER));
    QVERIFY2(reader.Start(), qPrintable(services.prompter.Transcript()));
    const auto plug = Standin<void (*)()>("Standin_Plug");
    const auto unplug = Standin<void (*)()>("Standin_UnplugLast");
    const auto faults = Standin<int (*)()>("Standin_Faults");
    const auto references = Standin<int (*)(int)>("Standin_References");
    QVERIFY2(plug && unplug && faults && references, "the stand-in is not the libfprint loaded");

    // The arrival restarts capture, which now finds two readers and refuses.
    plug();
    QTRY_VERIFY(services.prompter.Transcript().contains(kMoreThanOne));
    QVERIFY(services.prompter.Transcript().contains(kConnected));
    QVERIFY(!reader.IsCapturing());
    unplug();
    QTRY_VERIFY(services.prompter.Transcript().contains(kDisconnected));

    // The first reader works on as before.
    services.prompter.ClearCalls();
    QVERIFY2(reader.Start(), qPrintable(services.prompter.Transcript()));
    reader.Stop();
    QCOMPARE(faults(), 0);
    QCOMPARE(references(1), 0); // the second reader: nobody holds it after it left
    QCOMPARE(references(0), 2); // the first: the context's and the reader library's
}

QTEST_MAIN(FprintReaderPlugTest)
#include "FprintReaderPlugTest.moc"
