// Start-up is built in a later step; until then the program opens a window that says
// so and names the site it was asked to open, so that `make run` works end to end.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantle"));

    const QStringList args = QApplication::arguments();
    const QString target = args.size() > 1 ? QFileInfo(args.at(1)).absoluteFilePath() : QString();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vantle"));
    auto* label = new QLabel(&window);
    label->setAlignment(Qt::AlignCenter);
    label->setText(QStringLiteral("Vantle is being built: the editor and the live preview are not here yet.")
                   + (target.isEmpty() ? QString() : QStringLiteral("\n\nSite: ") + target));
    window.setCentralWidget(label);
    window.resize(900, 600);
    window.show();
    return QApplication::exec();
}
