#pragma once

#include "Models/EnumTable.h"
#include "Models/IslandCompactContent.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

// What the collapsed pill draws around the resolved content besides the content
// itself: the chosen side-label texts and the front-application link.
struct IslandCompactSlotInputs {
    bool customIconsEnabled = false;
    std::optional<QString> leftLabel;  // text of the chosen left kind; none when no kind is chosen
    std::optional<QString> rightLabel; // likewise on the right
    bool frontAppLink = false;
    QString frontAppPath;
    // Music bar conditions besides the content itself.
    bool musicModuleEnabled = false;
    bool musicIdle = true;
    bool showSongTitle = true;
    bool showLyrics = true;
};

// The pill's three slots for one resolved content.
struct IslandCompactFace {
    Q_GADGET

public:
    // What the core slot shows.
    enum class Kind { pomodoro, notice, frontApp, music, idle };
    Q_ENUM(Kind)
    // What the leading slot shows.
    enum class Leading { none, label, appIcon };
    Q_ENUM(Leading)

    Kind kind = Kind::idle;
    QString primary; // time, notice title, app name or music title
    Leading leading = Leading::none;
    QString leadingText;
    QString trailingText; // empty: no trailing slot
    bool musicBar = false;

    friend bool operator==(const IslandCompactFace &, const IslandCompactFace &) = default;

    // A custom left label takes the left slot from the app icon; a front app's
    // detail takes the right slot from the custom right label.
    [[nodiscard]] static IslandCompactFace compose(const IslandCompactContent &content,
                                                   const IslandCompactSlotInputs &in);
    // Side labels are drawn on one line: each line break becomes one space.
    [[nodiscard]] static QString oneLine(const QString &label);
};

inline constexpr std::array<EnumRawRow<IslandCompactFace::Kind>, 5> kIslandCompactFaceKindRows{{
    {IslandCompactFace::Kind::pomodoro, "pomodoro"},
    {IslandCompactFace::Kind::notice, "notice"},
    {IslandCompactFace::Kind::frontApp, "frontApp"},
    {IslandCompactFace::Kind::music, "music"},
    {IslandCompactFace::Kind::idle, "idle"},
}};

inline constexpr std::array<EnumRawRow<IslandCompactFace::Leading>, 3> kIslandCompactFaceLeadingRows{{
    {IslandCompactFace::Leading::none, "none"},
    {IslandCompactFace::Leading::label, "label"},
    {IslandCompactFace::Leading::appIcon, "appIcon"},
}};

template <> struct EnumTraits<IslandCompactFace::Kind> {
    static constexpr const auto &rows = kIslandCompactFaceKindRows;
};
template <> struct EnumTraits<IslandCompactFace::Leading> {
    static constexpr const auto &rows = kIslandCompactFaceLeadingRows;
};

// The pill's face for QML, resolved once per change of its inputs; every slot
// reads these properties, so nothing resolves the content again while drawing.
// The face's enums read as `IslandCompactModel.Kind.music` and
// `IslandCompactModel.Leading.label`.
class IslandCompactModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the island window controller")
    QML_EXTENDED_NAMESPACE(IslandCompactFace)
    Q_PROPERTY(QString kind READ kind NOTIFY faceChanged)
    Q_PROPERTY(IslandCompactFace::Kind faceKind READ faceKind NOTIFY faceChanged)
    Q_PROPERTY(QString primaryText READ primaryText NOTIFY faceChanged)
    Q_PROPERTY(QString leadingKind READ leadingKind NOTIFY faceChanged)
    Q_PROPERTY(IslandCompactFace::Leading leading READ leading NOTIFY faceChanged)
    Q_PROPERTY(QString leadingText READ leadingText NOTIFY faceChanged)
    Q_PROPERTY(QString trailingText READ trailingText NOTIFY faceChanged)
    Q_PROPERTY(QString frontAppPath READ frontAppPath NOTIFY faceChanged)
    Q_PROPERTY(bool showsMusicBar READ showsMusicBar NOTIFY faceChanged)
    // The font of the pill's one-line title (notice, front application): the
    // collapsed width is measured in it, so the title gets the room it needs.
    Q_PROPERTY(QFont titleFont READ titleFont CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static QFont titleFont();
    // The width `title` takes in titleFont().
    [[nodiscard]] static double titleWidth(const QString &title);

    void setFace(const IslandCompactFace &face, const QString &frontAppPath);
    [[nodiscard]] const IslandCompactFace &face() const { return m_face; }

    [[nodiscard]] QString kind() const { return rawValue(m_face.kind); }
    [[nodiscard]] IslandCompactFace::Kind faceKind() const { return m_face.kind; }
    [[nodiscard]] QString primaryText() const { return m_face.primary; }
    [[nodiscard]] QString leadingKind() const { return rawValue(m_face.leading); }
    [[nodiscard]] IslandCompactFace::Leading leading() const { return m_face.leading; }
    [[nodiscard]] QString leadingText() const { return m_face.leadingText; }
    [[nodiscard]] QString trailingText() const { return m_face.trailingText; }
    [[nodiscard]] QString frontAppPath() const { return m_frontAppPath; }
    [[nodiscard]] bool showsMusicBar() const { return m_face.musicBar; }

Q_SIGNALS:
    void faceChanged();

private:
    IslandCompactFace m_face;
    QString m_frontAppPath;
};
