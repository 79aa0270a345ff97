import QtQuick
import QtQuick.Layouts
import Corvane

// A page or section title with an optional subtitle and trailing accessory.
// The title face follows the font option at once.
RowLayout {
    id: header
    required property AppSettings settings
    property string title
    property string subtitle
    property Component trailing: null

    Column {
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        spacing: 5
        Text {
            objectName: "pageTitle"
            text: header.title
            textFormat: Text.PlainText
            font: TL.sectionTitleFont(header.settings.useSystemFont)
            color: TL.textPrimary
        }
        Text {
            visible: header.subtitle.length > 0
            width: parent.width
            text: header.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: TL.textSecondary
        }
    }
    Item { Layout.minimumWidth: 12 }
    Loader {
        Layout.alignment: Qt.AlignTop
        active: header.trailing !== null
        sourceComponent: header.trailing
    }
}
