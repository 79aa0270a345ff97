// A window that takes drops, for process tests: drop-target OUTPUT_FILE
// Shows a 300 x 300 window titled "drop target" and appends a line to OUTPUT_FILE
// for what a drag does over it:
//   "over"       each position the drag reports over the window (all accepted);
//   "drop URLS"  a drop: the dropped text/uri-list, URLs separated by spaces;
//   "drop image WxH"  a drop of an image without URLs.
// A source sends its next position only after it has read the answer to the
// last one, so a second "over" line tells that the source knows the window
// takes the drop.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QWidget>

namespace {

class DropTarget : public QWidget {
public:
    explicit DropTarget(QString output) : m_output(std::move(output))
    {
        setAcceptDrops(true);
        setWindowTitle(QStringLiteral("drop target"));
        resize(300, 300);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        event->acceptProposedAction();
        append("over");
    }
    void dropEvent(QDropEvent *event) override
    {
        const QMimeData *data = event->mimeData();
        QByteArray line = "drop";
        if (data->hasUrls()) {
            for (const QUrl &url : data->urls())
                line += ' ' + url.toEncoded();
        } else if (data->hasImage()) {
            const auto image = qvariant_cast<QImage>(data->imageData());
            line += " image " + QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height());
        }
        event->acceptProposedAction();
        append(line);
    }

private:
    void append(const QByteArray &line) const
    {
        QFile file(m_output);
        if (file.open(QIODevice::Append))
            file.write(line + '\n');
    }

    QString m_output;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    DropTarget target(QString::fromLocal8Bit(argv[1]));
    target.show();
    return QApplication::exec();
}
