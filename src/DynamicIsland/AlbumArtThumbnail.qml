import QtQuick
import Corvane

// The artwork as a small framed tile, round or a rounded square; without
// artwork the player's application icon, else a drawn placeholder with a note.
// A new track, or artwork arriving or going, makes it shine once.
Item {
    id: thumb
    property var image
    required property real size
    property real cornerRadius: 0
    property string fallbackAppPath: ""
    property bool circular: false
    property string trackIdentity: ""

    width: size
    height: size

    AlbumArtTile {
        id: tile
        objectName: "artTile"
        anchors.fill: parent
        anchors.margins: -8 // room for the shadow (AlbumArtTile::shadowMargin)
        image: thumb.image
        fallbackAppPath: thumb.fallbackAppPath
        cornerRadius: thumb.cornerRadius
        circular: thumb.circular
    }
    AppIconView {
        visible: tile.showsAppIcon
        anchors.fill: parent
        size: thumb.size
        path: visible ? thumb.fallbackAppPath : ""
    }
    Text {
        visible: !tile.hasImage && !tile.showsAppIcon
        anchors.centerIn: parent
        text: Symbols.glyph("music.note")
        font.family: Symbols.fontFamily
        font.pixelSize: 0.32 * thumb.size
        font.weight: Font.DemiBold
        color: Qt.rgba(1, 1, 1, 0.85)
    }
    TulnValueChangeEffect {
        value: thumb.trackIdentity + "|" + (tile.hasImage ? "true" : "false")
        preset: "artworkShine"
        radius: thumb.circular ? thumb.size / 2 : thumb.cornerRadius
    }
}
