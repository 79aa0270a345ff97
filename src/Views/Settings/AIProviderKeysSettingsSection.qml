pragma ComponentBehavior: Bound

import QtQuick
import Corvane

// The settings page's AI key block: per provider its saved key (masked), a
// hidden entry field with save, test and clear (which asks first), its models and
// where to get a key, and the last result line. Keys are saved only by "保存"; a
// save the key file refuses shows as a failure and keeps the typed text.
Column {
    id: section
    required property AIChatEngine engine
    readonly property alias model: keys
    spacing: 8

    AIProviderKeysSectionModel {
        id: keys
        engine: section.engine
    }

    SettingsSectionTitle {
        text: "AI 模型与密钥"
    }
    Text {
        objectName: "aiKeyStorageNote"
        width: parent.width
        text: keys.storageNote
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: TL.textSecondary
    }

    TLCard {
        width: parent.width
        Column {
            width: parent.width
            Repeater {
                model: keys.providers
                delegate: Column {
                    id: row
                    required property string modelData
                    required property int index
                    // Read again on every change of the section's state.
                    readonly property var info: keys.revision >= 0 ? keys.row(modelData) : ({})
                    property bool askingToClear: false
                    objectName: "aiKeyRow_" + modelData
                    width: parent.width
                    spacing: 8
                    topPadding: 10
                    bottomPadding: 10

                    SettingsDivider {
                        visible: row.index > 0
                    }

                    Item {
                        width: parent.width
                        height: Math.max(providerName.implicitHeight, maskedKey.implicitHeight)
                        Row {
                            spacing: 8
                            anchors.verticalCenter: parent.verticalCenter
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8
                                height: 8
                                radius: 4
                                color: row.info.accent
                            }
                            Text {
                                id: providerName
                                text: row.info.name
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                color: TL.textPrimary
                            }
                        }
                        Text {
                            id: maskedKey
                            objectName: "aiKeyMasked"
                            visible: row.info.hasKey
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.info.masked
                            textFormat: Text.PlainText
                            font.family: "monospace"
                            font.pixelSize: 11
                            color: TL.freeGreen
                        }
                    }

                    Row {
                        width: parent.width
                        spacing: 8
                        Rectangle {
                            width: parent.width - buttons.width - parent.spacing
                            height: field.implicitHeight + 20
                            radius: 10
                            color: TL.pillGray
                            TLFocusRing {
                                owner: field
                                radius: 13
                            }
                            TextInput {
                                id: field
                                objectName: "aiKeyField"
                                activeFocusOnTab: true
                                onActiveFocusChanged: if (activeFocus) TL.bringIntoView(parent)
                                x: 10
                                width: parent.width - 20
                                anchors.verticalCenter: parent.verticalCenter
                                echoMode: TextInput.Password
                                passwordCharacter: "•"
                                font.family: "monospace"
                                font.pixelSize: 12
                                color: TL.textPrimary
                                selectByMouse: true
                                clip: true
                                // Return does nothing: only "保存" saves.
                            }
                            Text {
                                anchors.left: field.left
                                anchors.verticalCenter: parent.verticalCenter
                                visible: field.text.length === 0
                                text: row.info.placeholder
                                font.family: "monospace"
                                font.pixelSize: 12
                                color: TL.fade(TL.textSecondary, 0.6)
                            }
                        }
                        Row {
                            id: buttons
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            TextButton {
                                objectName: "aiKeySave"
                                title: "保存"
                                weight: Font.DemiBold
                                tint: TL.accent
                                onClicked: {
                                    if (keys.save(row.info.raw, field.text))
                                        field.text = ""
                                }
                            }
                            TextButton {
                                objectName: "aiKeyTest"
                                readonly property bool running: keys.testing === row.info.raw
                                title: running ? "…" : "测试"
                                weight: Font.Medium
                                tint: TL.textSecondary
                                enabled: !running
                                onClicked: keys.test(row.info.raw)
                            }
                            // Its place is kept while there is no key, so the
                            // buttons never move under the pointer when a key is saved.
                            Item {
                                width: clearButton.implicitWidth
                                height: clearButton.implicitHeight
                                TextButton {
                                    id: clearButton
                                    objectName: "aiKeyClear"
                                    visible: row.info.hasKey
                                    title: "清除"
                                    tint: TL.dangerText
                                    onClicked: row.askingToClear = true
                                }
                            }
                        }
                    }

                    // Clearing asks once: the key is gone for good.
                    Item {
                        objectName: "aiKeyClearQuestion"
                        visible: row.askingToClear && row.info.hasKey
                        width: parent.width
                        height: visible ? question.implicitHeight : 0
                        Text {
                            id: question
                            anchors.left: parent.left
                            anchors.right: answers.left
                            anchors.rightMargin: 12
                            text: "清除已保存的 " + row.info.name + " 密钥？清除后需重新填写才能使用。"
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 11
                            color: TL.textPrimary
                        }
                        Row {
                            id: answers
                            anchors.right: parent.right
                            anchors.top: parent.top
                            spacing: 12
                            TextButton {
                                objectName: "aiKeyClearCancel"
                                title: "取消"
                                tint: TL.textSecondary
                                onClicked: row.askingToClear = false
                            }
                            TextButton {
                                objectName: "aiKeyClearConfirm"
                                title: "确认清除"
                                weight: Font.DemiBold
                                tint: TL.dangerText
                                onClicked: {
                                    row.askingToClear = false
                                    keys.clear(row.info.raw)
                                }
                            }
                        }
                    }

                    Item {
                        width: parent.width
                        height: Math.max(modelsLine.implicitHeight, docsLink.implicitHeight)
                        Text {
                            id: modelsLine
                            width: parent.width - docsLink.width - 12
                            text: row.info.models
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 10
                            color: TL.textSecondary
                        }
                        TextButton {
                            id: docsLink
                            objectName: "aiKeyDocsLink"
                            anchors.right: parent.right
                            title: "获取 Key"
                            pixelSize: 10
                            tint: TL.accent
                            onClicked: BrandLinks.openAddress(row.info.docsURL)
                        }
                    }

                    Text {
                        objectName: "aiKeyResult"
                        visible: row.info.result.length > 0
                        width: parent.width
                        text: row.info.result
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 10
                        color: row.info.resultOk ? TL.freeGreen : TL.dangerText
                    }
                }
            }
        }
    }

    // A plain text button without a bezel.
    component TextButton: Text {
        id: button
        property string title
        property color tint: TL.accent
        property int weight: Font.Normal
        property int pixelSize: 12
        signal clicked
        text: title
        font.pixelSize: pixelSize
        font.weight: weight
        color: tint
        opacity: !enabled ? 0.5 : area.pressed ? 0.6 : 1
        TLClickArea {
            id: area
            anchors.fill: parent
            anchors.margins: -4
            enabled: button.enabled
            cursorShape: Qt.PointingHandCursor
            focusRadius: 6
            onActivated: button.clicked()
        }
    }
}
