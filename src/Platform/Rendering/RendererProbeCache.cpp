/*
 * Remembers the OpenGL renderer's name between starts, so that a start can do without waiting for
 * a probe. key() gathers what may change the answer (display, environment, driver files) as text,
 * and the cache file keeps its hash beside the name. begin() compares the two and starts a probe
 * on a miss; renderer() then waits for it and stores the answer. After a hit,
 * refreshInBackground() may ask again and overwrite the entry for the next start.
 */
#include "Platform/Rendering/RendererProbeCache.h"

#include "Platform/Files/AtomicFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// First line of the cache file; entry() ignores a file that begins with anything else.
constexpr auto kHeader = "corvane-opengl-renderer 1";

// The variables that choose the EGL vendor, the Mesa driver or the libraries loaded.
constexpr const char *kSteeringVariables[] = {
    "LIBGL_ALWAYS_SOFTWARE",
    "LIBGL_DRIVERS_PATH",
    "GALLIUM_DRIVER",
    "MESA_LOADER_DRIVER_OVERRIDE",
    "DRI_PRIME",
    "EGL_PLATFORM",
    "__EGL_VENDOR_LIBRARY_FILENAMES",
    "__EGL_VENDOR_LIBRARY_DIRS",
    "__GLX_VENDOR_LIBRARY_NAME",
    "LD_LIBRARY_PATH",
    "LD_PRELOAD",
};

// A path that stat() cannot reach still gives a line, with a dash, so a driver that appears or
// goes away changes the key. Otherwise device, inode, size and modification time tell a replaced
// file from the old one without reading it.
QByteArray identity(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return path.toUtf8() + " -\n";
    return path.toUtf8() + ' ' + QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) +
           ' ' + QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_mtim.tv_nsec)) + '\n';
}

// The local socket of an X display (":0", "unix:0.1"): a new server makes a new one.
QString displaySocket(const QByteArray &display)
{
    QByteArray rest = display;
    // Drops "unix" but keeps the colon: "unix:0.1" becomes ":0.1", the number is "0" and the
    // socket is /tmp/.X11-unix/X0.
    if (rest.startsWith("unix:"))
        rest = rest.mid(4);
    if (!rest.startsWith(':'))
        return {}; // over the network: the name is all there is
    const QByteArray number = rest.mid(1).split('.').constFirst();
    bool ok = false;
    (void)number.toUInt(&ok);
    return ok ? QStringLiteral("/tmp/.X11-unix/X") + QString::fromLatin1(number) : QString();
}

QString libraryFolder()
{
    Dl_info info{};
    // Asks the loader which library holds write(), to learn the folder this system keeps its
    // libraries in.
    if (dladdr(reinterpret_cast<void *>(&::write), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

} // namespace

QString RendererProbeCache::standardFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/corvane/opengl-renderer");
}

QStringList RendererProbeCache::standardDriverPaths()
{
    QStringList folders;
    const QString libc = libraryFolder();
    if (!libc.isEmpty()) {
        folders << libc;
        // Without a merged /usr, Mesa lives under /usr/lib/<triplet> while libc is in /lib/<triplet>.
        if (libc.startsWith(QLatin1String("/lib")))
            folders << QStringLiteral("/usr") + libc;
    }
    QStringList paths;
    for (const QString &folder : std::as_const(folders))
        paths << folder + QStringLiteral("/libEGL.so.1") << folder + QStringLiteral("/libEGL_mesa.so.0")
              << folder + QStringLiteral("/dri");
    paths << QStringLiteral("/usr/share/glvnd/egl_vendor.d") << QStringLiteral("/etc/glvnd/egl_vendor.d")
          << QStringLiteral("/dev/dri");
    return paths;
}

QByteArray RendererProbeCache::key(const QByteArray &display, const QStringList &driverPaths)
{
    // An empty display stands for the one in the environment, so both ways of naming it give the
    // same key.
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display;
    QByteArray key = "display " + name + '\n';
    const QString socket = displaySocket(name);
    if (!socket.isEmpty())
        key += identity(socket);
    // A variable set to nothing still adds its line, such as "DRI_PRIME=", and so differs from one
    // that is not set.
    for (const char *variable : kSteeringVariables)
        if (qEnvironmentVariableIsSet(variable))
            key += QByteArray(variable) + '=' + qgetenv(variable) + '\n';
    for (const QString &path : driverPaths) {
        key += identity(path);
        const QDir folder(path);
        if (!QFileInfo(path).isDir())
            continue;
        // Sorted by name, because the order of the lines changes the hash. QDir::System takes in
        // device nodes, such as those under /dev/dri. Folders inside are listed but not entered.
        for (const QString &entry :
             folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name))
            key += identity(folder.filePath(entry));
    }
    return key;
}

std::optional<RendererProbeCache::Entry> RendererProbeCache::entry(const QByteArray &key) const
{
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    // The hash covers the whole key, so a single difference in display, variables or files makes
    // this a miss.
    if (lines.size() < 3 || lines.at(0) != kHeader ||
        lines.at(1) != "key " + QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex() ||
        !lines.at(2).startsWith("renderer "))
        return std::nullopt;
    Entry found{QString::fromUtf8(lines.at(2).mid(int(qstrlen("renderer ")))), std::nullopt};
    // This line may be missing or unreadable: the name still counts, and without a time
    // refreshInBackground() takes the entry as due.
    if (lines.size() >= 4 && lines.at(3).startsWith("checked ")) {
        bool ok = false;
        const qint64 seconds = lines.at(3).mid(int(qstrlen("checked "))).toLongLong(&ok);
        if (ok)
            found.checked = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    }
    return found;
}

std::optional<QString> RendererProbeCache::lookup(const QByteArray &key) const
{
    const auto found = entry(key);
    return found ? std::optional(found->renderer) : std::nullopt;
}

std::optional<QDateTime> RendererProbeCache::checkedAt(const QByteArray &key) const
{
    const auto found = entry(key);
    return found ? found->checked : std::nullopt;
}

bool RendererProbeCache::store(const QByteArray &key, const QString &renderer, const QDateTime &checked) const
{
    if (m_file.isEmpty())
        return false;
    QByteArray text = QByteArray(kHeader) + '\n';
    text += "key " + QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex() + '\n';
    // simplified() turns line breaks into spaces; one left in the name would push the "checked"
    // line out of the place where entry() looks for it.
    text += "renderer " + renderer.simplified().toUtf8() + '\n';
    text += "checked " + QByteArray::number(checked.toSecsSinceEpoch()) + '\n';
    return !AtomicFile::replace(m_file, text);
}

StartupRendererProbe StartupRendererProbe::begin(RendererProbeCache cache, const QStringList &driverPaths,
                                                 const QByteArray &display)
{
    StartupRendererProbe start;
    start.m_cache = std::move(cache);
    start.m_key = RendererProbeCache::key(display, driverPaths);
    start.m_display = display;
    if (const auto kept = start.m_cache.entry(start.m_key)) {
        start.m_cached = kept->renderer;
        start.m_checkedAt = kept->checked;
    }
    // After a hit the probe stays unstarted, which refreshInBackground() relies on.
    if (!start.m_cached)
        start.m_probe = OpenGLRendererProbe::start(display, OpenGLRendererProbe::Priority::now);
    return start;
}

StartupRendererProbe::StartupRendererProbe(StartupRendererProbe &&) noexcept = default;
StartupRendererProbe &StartupRendererProbe::operator=(StartupRendererProbe &&) noexcept = default;
StartupRendererProbe::~StartupRendererProbe()
{
    // The notifier's lambda uses this object and the notifier's parent is the application, so it
    // has to be deleted here; the connection goes with it.
    delete m_notifier;
}

QString StartupRendererProbe::renderer(int timeoutMs)
{
    if (m_cached)
        return *m_cached;
    const std::optional<QString> answer = m_probe.result(timeoutMs);
    // A late child said nothing: the next start asks again.
    if (answer)
        m_cache.store(m_key, *answer);
    return answer.value_or(QString());
}

void StartupRendererProbe::refreshInBackground(const QString &program, std::function<void(const QString &, bool)> done)
{
    if (!m_cached || m_probe.started() || m_notifier)
        return;
    // Checked lately (and not in the future, after the clock was set back): the
    // key still matching is answer enough.
    const qint64 sinceCheck = m_checkedAt ? m_checkedAt->secsTo(QDateTime::currentDateTimeUtc()) : -1;
    if (sinceCheck >= 0 && sinceCheck < refreshAfterSeconds)
        return;
    m_probe = OpenGLRendererProbe::spawn(program, m_display);
    if (m_probe.pipeFd() < 0)
        return;
    m_notifier = new QSocketNotifier(m_probe.pipeFd(), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this, done = std::move(done)] {
        // Until readAvailable() says yes the notifier stays on, and this runs again when more can
        // be read.
        if (!m_probe.readAvailable())
            return;
        // A pipe closed at its other end stays readable, so the notifier would go on firing until
        // it is deleted.
        m_notifier->setEnabled(false);
        const QString answer = m_probe.answered();
        // m_cached keeps the old name, so renderer() gives the same answer for the rest of this
        // run.
        const bool changed = answer != *m_cached;
        m_cache.store(m_key, answer); // the answer, and when it was checked
        // done has to leave this object alive, as m_notifier is used once more after it.
        if (done)
            done(answer, changed);
        m_notifier->deleteLater();
    });
}
