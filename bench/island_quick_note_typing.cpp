// Latency of one keystroke at the end of a quick note as long as the card's
// editor takes (RichNoteDocument::maxLength, less the keys typed) in the real card:
// the key reaching the text view, the editor settling the edit and the note
// reaching the settings store (the debounced save is not part of it).
#include "DynamicIsland/IslandQuickNoteModel.h"
#include "Platform/LaunchAtLogin/LaunchAtLogin.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/QuickNote/RichNoteDocument.h"
#include "Stores/AppSettings.h"
#include "Stores/AppState.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Searches depth first through the visual children and returns the first match. A null root is
// returned as it is, so the caller may pass the root of a view that failed to load.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root || root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// Fills the settings with a nearly full note, loads the card on it, then sends one key per
// iteration and times until the stored text has changed its length.
void BM_KeystrokeInTheLongestNote(benchmark::State &state)
{
    QTemporaryDir dir;
    PreferencesDomain prefs(dir.filePath(QStringLiteral("prefs")));
    PreferencesDomain standard(dir.filePath(QStringLiteral("standard")));
    LaunchAtLogin launchAtLogin(dir.filePath(QStringLiteral("autostart")));
    AppSettings settings(prefs, AppSettings::defaultPrefix, AppSettingsEnvironment{&standard, nullptr, &launchAtLogin});
    QString text;
    // Each line carries the note's length so far as its number, so the lines differ. The last one
    // is cut to leave exactly 100 characters free.
    while (text.size() < RichNoteDocument::maxLength - 100)
        text += QStringLiteral("临时笔记 quick note line with some words, 第%1行。\n").arg(text.size());
    text.truncate(RichNoteDocument::maxLength - 100);
    // Stored before the card is loaded, so that the card starts with the long note.
    settings.updateQuickNoteContent(text, std::nullopt);
    AppState app(settings);

    QQuickView view;
    view.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(&app)}});
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/DynamicIsland/IslandQuickNoteModule.qml")));
    view.show();
    QQuickItem *edit = findItem(view.rootObject(), QStringLiteral("quickNoteTextEdit"));
    auto *model = view.rootObject() ? view.rootObject()->findChild<IslandQuickNoteModel *>() : nullptr;
    if (!edit || !model) {
        state.SkipWithError("the card did not load");
        return;
    }
    QCoreApplication::processEvents();
    // The keys are sent to the window, which passes them to the item with active focus. The cursor
    // is put behind the last character so that typing appends.
    edit->forceActiveFocus();
    edit->setProperty("cursorPosition", edit->property("length"));
    QCoreApplication::processEvents();

    for (auto _ : state) {
        const qsizetype before = settings.quickNoteText().size();
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&view, &press);
        QCoreApplication::sendEvent(&view, &release);
        // Handles events until the store holds a text of another length, whether that happens
        // inside sendEvent or in a later pass of the event loop. It relies on the key being
        // accepted, so the note must still have room.
        while (settings.quickNoteText().size() == before)
            QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    // Counted in UTF-8 bytes after the typing; the Chinese characters take three bytes each, so
    // this is more than the character count suggests.
    state.counters["note_kB"] = double(settings.quickNoteText().toUtf8().size()) / 1024;
}
// The 50 keys must stay below the 100 characters left free above; raise both together.
BENCHMARK(BM_KeystrokeInTheLongestNote)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Created before Initialize() so that Qt takes its own options, such as -platform, out of argv
    // first.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
