import QtQuick
import Corvane

// The hairline between the rows of a settings card.
Rectangle {
    width: parent ? parent.width : 0
    height: 1
    color: TL.divider
}
