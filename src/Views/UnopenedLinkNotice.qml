import QtQuick
import Corvane

// A link that found no browser (or a feedback mail no mail program): a short
// notice at the bottom of the page with the address, selectable, and a button
// that copies it. It stays until closed or until another link opens.
Rectangle {
    id: notice
    objectName: "unopenedLinkNotice"
    readonly property string address: BrandLinks.unopenedAddress
    readonly property bool mail: address.indexOf("@") >= 0 && address.indexOf("://") < 0

    visible: address.length > 0
    width: Math.min(parent ? parent.width - 48 : 560, 560)
    height: Math.max(texts.implicitHeight, copyButton.height) + 24
    radius: 12
    color: TL.fade(TL.sidebarDeep, 0.96)
    border.width: 1
    border.color: TL.fade(TL.sunset, 0.55)

    Column {
        id: texts
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: notice.width - 32 - copyButton.width - closeButton.width - 2 * 10
        spacing: 4
        Text {
            objectName: "unopenedLinkTitle"
            width: parent.width
            text: notice.mail ? qsTr("没有找到邮件程序，请复制邮箱地址后自行发送：")
                              : qsTr("没有找到可用的浏览器，请复制网址后在浏览器中打开：")
            font.pixelSize: 12
            font.weight: Font.Medium
            color: TL.textOnDark
            wrapMode: Text.Wrap
        }
        TextEdit {
            objectName: "unopenedLinkAddress"
            width: parent.width
            text: notice.address
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            font.pixelSize: 13
            color: TL.lagoon
            selectionColor: TL.fade(TL.lagoon, 0.35)
            selectedTextColor: TL.textOnDark
            wrapMode: TextEdit.WrapAnywhere
        }
    }
    TLPillButton {
        id: copyButton
        objectName: "unopenedLinkCopy"
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: closeButton.left
        anchors.rightMargin: 10
        title: qsTr("复制")
        onClicked: BrandLinks.copyUnopenedAddress()
    }
    TLPillButton {
        id: closeButton
        objectName: "unopenedLinkClose"
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: 16
        title: qsTr("关闭")
        onClicked: BrandLinks.dismissNotice()
    }
}
