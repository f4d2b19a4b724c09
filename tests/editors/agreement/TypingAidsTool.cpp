// Types into an HTML editor for the typing-aids agreement test: each line of standard input
// is {"ext", "text", "offset", "typed", "stale"} (offset in UTF-16 units of text); each line of
// output is {"text"}: the editor's text after "typed" was typed key by key at offset, right
// after a parse of the text, or with "stale" after an edit the parse has not seen (a
// character typed at offset and deleted again).
#include "editors/HtmlEditorFrame.h"
#include "editors/ZoCodeEditor.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const QString text = request.value(QStringLiteral("text")).toString();
        const QString path = dir.filePath(QStringLiteral("page.") + request.value(QStringLiteral("ext")).toString());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 2;
        file.write(text.toUtf8());
        file.close();
        TfraHtmlEditor editor(nullptr, nullptr, QString(), TEditorServices{});
        editor.show();
        editor.LoadFromFile(path, false, false, false);
        editor.TryStartParserThread(-1);
        const int offset = request.value(QStringLiteral("offset")).toInt();
        editor.Editor()->Goto_CharPos(int(text.left(offset).toUcs4().size()));
        if (request.value(QStringLiteral("stale")).toBool()) {
            editor.Editor()->ReplaceSel(QStringLiteral("x"));
            editor.Editor()->Call(QsciScintillaBase::SCI_DELETEBACK);
        }
        for (const QChar c : request.value(QStringLiteral("typed")).toString()) {
            QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor.Editor(), &press);
        }
        QJsonObject reply;
        reply.insert(QStringLiteral("text"), editor.Editor()->GetText());
        std::cout << QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    }
    return 0;
}
