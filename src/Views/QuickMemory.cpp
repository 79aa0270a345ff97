#include "Views/QuickMemory.h"

#include "Platform/MemoryPressure/MappedFontPages.h"
#include "Services/Artwork/TulnArtworkPipeline.h"
#include "Services/Icons/AppIconLoader.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <atomic>
#include <system_error>
#include <thread>

#include <malloc.h>
#include <pthread.h>

namespace QuickMemory {
namespace {
enum TrimState : int { idle, trimming, trimmingAndAskedAgain };
std::atomic<int> trimState{idle};

void trimOnce()
{
    malloc_trim(0);
}
std::atomic<void (*)()> heapTrim{&trimOnce};

void runTrims()
{
    pthread_setname_np(pthread_self(), "corvane-trim");
    for (;;) {
        heapTrim.load()();
        int state = trimming;
        if (trimState.compare_exchange_strong(state, idle))
            return;
        // Asked again while trimming: what was freed meanwhile goes too.
        trimState.store(trimming);
    }
}
} // namespace

void purgeImageCaches()
{
    AppIconLoader::purgeMemoryPressure();
    TulnArtworkPipeline::purgeMemoryPressure();
}

void giveBack(QQmlEngine &engine, QQuickWindow &window)
{
    // The scene graph lets go of the nodes of deleted items (among them the image
    // each painted item drew into) when the window next syncs, which a window off
    // the screen never does by itself. On the software renderer a grab syncs it
    // now; the image it returns is dropped at once.
    const bool offScreen =
        !window.isVisible() || !window.isExposed() || window.windowStates().testFlag(Qt::WindowMinimized);
    if (offScreen && window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        (void)window.grabWindow();
    window.releaseResources();
    giveBack(engine);
}

void giveBack(QQmlEngine &engine)
{
    engine.collectGarbage();
    engine.trimComponentCache();
    purgeImageCaches();
    trimHeap();
    MappedFontPages::drop();
}

void trimHeap()
{
    int state = trimState.load();
    for (;;) {
        if (state == idle) {
            if (!trimState.compare_exchange_weak(state, trimming))
                continue;
            // A thread of its own rather than the pool's, whose threads the
            // application waits for when it quits. Detached: nothing joins it.
            try {
                std::thread(&runTrims).detach();
            } catch (const std::system_error &) {
                trimState.store(idle); // no thread to be had now: the next call trims
            }
            return;
        }
        if (state == trimmingAndAskedAgain || trimState.compare_exchange_weak(state, trimmingAndAskedAgain))
            return;
    }
}

void setHeapTrimForTesting(void (*trim)())
{
    heapTrim.store(trim ? trim : &trimOnce);
}

} // namespace QuickMemory
