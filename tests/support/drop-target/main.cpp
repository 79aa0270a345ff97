// A window that takes drops, for process tests: drop-target OUTPUT_FILE
// Shows a 300 x 300 window titled "drop target"; each drop appends a line to
// OUTPUT_FILE: the dropped text/uri-list on one line (URLs separated by spaces),
// or "image WxH" for an image without URLs.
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
    void dragMoveEvent(QDragMoveEvent *event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent *event) override
    {
        const QMimeData *data = event->mimeData();
        QByteArray line;
        if (data->hasUrls()) {
            for (const QUrl &url : data->urls())
                line += (line.isEmpty() ? "" : " ") + url.toEncoded();
        } else if (data->hasImage()) {
            const auto image = qvariant_cast<QImage>(data->imageData());
            line = "image " + QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height());
        }
        event->acceptProposedAction();
        QFile file(m_output);
        if (file.open(QIODevice::Append))
            file.write(line + '\n');
    }

private:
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
