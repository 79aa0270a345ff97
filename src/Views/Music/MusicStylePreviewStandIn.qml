import QtQuick
import Corvane

// Holds a visualizer style's place on the music page: its name and line of
// description over a still stage, selectable like the animated preview.
Rectangle {
    id: card
    property string style
    property bool selected: false
    signal clicked()

    readonly property var texts: ({
        spectrum: [qsTr("频谱柱"), qsTr("经典底部频谱，低音更重、踩点更明显")],
        mirror: [qsTr("镜像频谱"), qsTr("中心对称双峰，KTV 点歌台常见样式")],
        wave: [qsTr("律动波形"), qsTr("平滑山峰波形，跟随鼓点起伏")],
        radial: [qsTr("环绕雷达"), qsTr("环绕放射条，适合封面氛围")],
        particles: [qsTr("节奏粒子"), qsTr("粒子随节奏闪烁上浮")],
        aurora: [qsTr("氛围光晕"), qsTr("柔和光斑呼吸，偏氛围灯效果")]
    })

    implicitHeight: content.implicitHeight + 16
    radius: 14
    color: card.selected ? TL.accentSoft : TL.pillGray
    border.width: card.selected ? 1.5 : 0
    border.color: TL.lagoon

    Column {
        id: content
        x: 8
        y: 8
        width: card.width - 16
        spacing: 8
        Rectangle {
            width: parent.width
            height: 72
            radius: 10
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(0.06, 0.08, 0.14, 1) }
                GradientStop { position: 0.5; color: Qt.rgba(0.1, 0.09, 0.18, 1) }
                GradientStop { position: 1; color: Qt.rgba(0.05, 0.06, 0.1, 1) }
            }
        }
        Column {
            x: 2
            width: parent.width - 4
            spacing: 3
            Row {
                spacing: 6
                Text {
                    text: card.texts[card.style][0]
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: TL.textPrimary
                }
                Text {
                    visible: card.selected
                    anchors.verticalCenter: parent.verticalCenter
                    text: Symbols.glyph("checkmark.circle.fill")
                    font.family: Symbols.fontFamily
                    font.pixelSize: 12
                    color: TL.lagoon
                }
            }
            Text {
                width: parent.width
                text: card.texts[card.style][1]
                wrapMode: Text.Wrap
                maximumLineCount: 2
                font.pixelSize: 10
                color: TL.textSecondary
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: card.clicked()
    }
}
