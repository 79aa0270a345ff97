#pragma once

#include "Platform/Preferences/StoredValueText.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

// A typed key-value store kept in one JSON file, standing in for the user's
// preferences domain.
//
// Values keep their kind apart: bool, qint64, double, QString, QByteArray (data),
// QVariantList (array) and QVariantMap (dictionary). Other QVariant kinds are
// normalised on the way in (int -> qint64, QStringList -> array of strings, ...).
//
// A value read from the file is kept as the text it has there until it is first
// read (checked at load, not decoded), and a write copies that text as it stands
// while nobody set the value: the start decodes nothing that is read later, on
// the pool, or never, and a save writes back only what changed.
//
// A value is visible to readers as soon as it is set. The file is replaced
// atomically (AtomicFile) once per event-loop turn in which something changed,
// from a writer thread, and written synchronously by flush(), which runs on quit
// and from the destructor. A symbolic link at the file's path is kept: its target
// is replaced. A write that cannot complete (a full disk) leaves the file as it
// was and is reported through storingFailed(); it is tried again every
// kRetryIntervalMs (and at every change) until a write works.
//
// Loading never blocks and is bounded: only a regular file (or a symbolic link to
// one) of at most kMaxFileBytes is read, opened so that a FIFO cannot make it
// wait. Anything else at the path (a FIFO, a device, a folder, a larger file, a
// file that is not a preferences document or cannot be opened) is logged and
// moved aside (renamed as it is: a link stays a link, its target untouched) and
// the domain starts empty. A preferences document some of whose values do not decode (bytes that are not UTF-8,
// a number out of range, a wrong kind) keeps every value that does; the file as it was stays beside it, owner-only
// and once per content, under a second name (a hard link to an owner-only file of ours, else a copy) and the values
// that did not decode are left out. What was set aside is never opened for writing nor overwritten; when
// it cannot be set aside, nothing is written at all.
class PreferencesDomain : public QObject {
    Q_OBJECT
public:
    // Far above what is kept here (settings, todos, focus statistics and chat
    // sessions come to a few MB even for a long history), yet small enough that
    // reading and decoding it at start stays near a second on the GUI thread.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
    // How often a write that failed is tried again while it has not worked.
    static constexpr int kRetryIntervalMs = 2000;

    // A stored value as the domain keeps it: decoded (set here), or as it stands in
    // the file: the JSON text of a value read from it (checked at load, decoded
    // when first read, and written back as that text while unchanged), or a large
    // data value's Base64 text (decoded when first read). decoded() may run on any
    // thread, also after the domain is gone.
    struct StoredValue {
        QVariant value;  // for the JSON text: its decoding, once read
        QByteArray file; // set while the value is text
        qsizetype offset = 0;
        qsizetype length = 0;
        bool json = false; // the text is the value's JSON, not data's Base64

        static StoredValue of(const QVariant &decoded) { return {decoded, {}, 0, 0, false}; }
        // The JSON text of a value where it stands in `file`.
        static StoredValue ofText(const QByteArray &file, qsizetype offset, qsizetype length);
        [[nodiscard]] bool isValid() const { return encoded() || value.isValid(); }
        [[nodiscard]] bool encoded() const { return !file.isNull(); }
        [[nodiscard]] QByteArray text() const { return QByteArray::fromRawData(file.constData() + offset, length); }
        [[nodiscard]] QVariant decoded() const;
        // Whether this is `other` (of the same kind): set() leaves such a value as it is.
        [[nodiscard]] bool holds(const QVariant &other) const;
    };

    // Uses <folder>/preferences.json. The folder is created (0700) on first write.
    explicit PreferencesDomain(const QString &folder, QObject *parent = nullptr);
    ~PreferencesDomain() override;

    // The user's domain in $XDG_CONFIG_HOME/corvane. Created on first use, lives until exit.
    static PreferencesDomain &standard();
    static QString standardFolder();

    [[nodiscard]] QString filePath() const { return m_filePath; }

    // Stored value, else the registered default, else an invalid QVariant.
    [[nodiscard]] QVariant object(const QString &key) const;
    // Stored value only.
    [[nodiscard]] QVariant storedObject(const QString &key) const;
    // Stored value only, as kept: a reader that decodes it elsewhere (on the pool) takes this.
    [[nodiscard]] StoredValue storedValue(const QString &key) const;
    // The strings of a stored array (else of the registered default), each once,
    // for a setting whose values are a set: an array still as its text is read
    // from its bytes, so a file's million repeats of a few strings read as those
    // few without a value made for each. Nothing when no array is there.
    [[nodiscard]] std::optional<StoredValueText::Strings> distinctStrings(const QString &key) const;
    [[nodiscard]] bool contains(const QString &key) const;
    [[nodiscard]] QStringList storedKeys() const;

    void set(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Volatile defaults: answer reads of keys with nothing stored, never written to disk.
    void registerDefault(const QString &key, const QVariant &value);
    [[nodiscard]] QVariant registeredDefault(const QString &key) const;

    // Writes pending changes now, on the calling thread. Returns false when the
    // file could not be written (the failure is logged, and the file is as it was).
    bool flush();
    // Writes the values as they stand now, on the writer thread (after the writes
    // queued before), then calls `then` on the thread of `context` with whether
    // they are on the disk; dropped when `context` is gone by then. For what must
    // not reach the disk elsewhere before the values stored here that name it.
    void whenWritten(QObject *context, std::function<void(bool written)> then);

    // Set when something stood at the file's path that could not be read; it was
    // moved aside to this path (or, when that failed, the file's own path).
    [[nodiscard]] QString quarantinedFile() const { return m_quarantined; }
    // Set when the file was read but these stored values in it could not be: they
    // were left out, and quarantinedFile() keeps the file as it was.
    [[nodiscard]] QStringList unreadableKeys() const { return m_unreadableKeys; }

    // A value that a store could not read in full, kept as it was under another
    // key: noted by the store (StoredArray), so that the user can be told where.
    struct KeptAside {
        QString keptUnder;
        bool nothingRead = false; // none of it could be read, not just a part
    };
    void noteValueKeptAside(const QString &key, const QString &keptUnder, bool nothingRead);
    // By the key whose value could not be read.
    [[nodiscard]] QMap<QString, KeptAside> valuesKeptAside() const;

    // Brings a QVariant to one of the stored kinds. Returns an invalid QVariant for
    // kinds that cannot be stored.
    static QVariant normalized(const QVariant &value);

    // The JSON form of the values (exposed for tests and tools).
    static QByteArray encode(const QHash<QString, QVariant> &values);
    static std::optional<QHash<QString, QVariant>> decode(const QByteArray &json);

Q_SIGNALS:
    void valueChanged(const QString &key);
    // noteValueKeptAside() was called for `key`.
    void valueKeptAside(const QString &key);
    // A write of the file failed after the last one that worked (or the first
    // write failed): once, not for every write that fails after it. noSpace: the
    // disk or the quota is full. The values stay as set; the next change, flush()
    // or quit writes all of them again, and so does a retry every kRetryIntervalMs
    // until one works. Both signals may come from the writer thread.
    void storingFailed(bool noSpace);
    // A write worked again after storingFailed().
    void storingRecovered();

private:
    using StoredValues = QHash<QString, StoredValue>;
    struct Decoded {
        StoredValues values;
        QStringList unreadable; // the keys whose values do not decode
    };

    // The file's entries found by their bytes, each value checked where it stands
    // and kept as its text, so that one value whose bytes do not read (invalid
    // UTF-8, a number out of range, a wrong kind) costs only itself and nothing is
    // decoded before it is read. Nothing when the document's frame does not read.
    static std::optional<Decoded> decodedByBytes(const QByteArray &json);
    static QByteArray encodeStored(const StoredValues &values);
    // The stored value, decoded (outside the lock) and kept decoded when it was still text.
    QVariant decodedValue(const QString &key, bool orDefault) const;

    void load();
    void setAside(const QString &why);
    // Keeps the file as it was under a name of its own, beside it.
    void keepCopyAside(const QByteArray &bytes);
    void markDirty();
    // Writes the values as they stand now, on the writer thread.
    void writeInBackground();
    // The values as they stand now, and their generation.
    [[nodiscard]] std::pair<StoredValues, quint64> current() const;
    // Writes the values as they stood at `generation`, unless a newer state is written.
    bool writeSnapshot(const StoredValues &snapshot, quint64 generation);

    QString m_folder;
    QString m_filePath;
    QString m_quarantined;
    QStringList m_unreadableKeys;

    mutable QMutex m_dataLock;
    // Mutable: a first read replaces a value's text by the decoded value.
    mutable StoredValues m_values;
    QHash<QString, QVariant> m_defaults;
    QMap<QString, KeptAside> m_keptAside;
    quint64 m_generation = 0;

    QMutex m_fileLock;
    quint64 m_writtenGeneration = 0;
    bool m_storingFails = false; // under m_fileLock
    std::atomic_bool m_writeQueued{false};
    QThreadPool m_writer; // one thread: writes never overtake each other
    QTimer m_retry;       // runs while a failed write waits to be tried again
};
