import QtQuick
import QtMultimedia

// The mirror's live picture. A file of its own so that Qt Multimedia (and the
// media stack its video sink starts) loads only once a camera is running.
VideoOutput {
    fillMode: VideoOutput.PreserveAspectCrop
}
