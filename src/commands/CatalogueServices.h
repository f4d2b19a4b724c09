// What the catalogue's commands reach of the program around them. The program fills it
// from its application object (the app layer); tests fill it with fakes. An empty entry
// means the program has no such part yet, and the commands that need it do nothing.
#pragma once

#include "foundation/ZoBrowsers.h"
#include "lang/TessCommon.h"

#include <QString>

#include <functional>

class IWorkSpace;
class QWidget;

struct TCatalogueServices
{
    // The main window's workspace; nullptr while there is none. Asked again at every use.
    std::function<IWorkSpace*()> Workspace;
    // The main window; nullptr while there is none.
    std::function<QWidget*()> MainWindow;
    // The folder picker titled aTitle, showing aFolder first when it is given; false when the
    // user cancels.
    std::function<bool(QString& aFolder, const QString& aTitle)> BrowseForFolder;
    // The open dialog for one existing file with a Qt filter ("Web files (*.html *.css)"),
    // showing aInitialDir first (the dialog's own choice when empty); false when cancelled.
    std::function<bool(QString& aFileName, const QString& aFilter, const QString& aInitialDir)>
        OpenFileDialog;
    // The extensions the editors open (".html", ".css", ...), joined with aSeparator.
    std::function<QString(const QString& aSeparator)> SupportedFiles;
    // The language's default template file; empty for none.
    std::function<QString(TZoLangType aLangType)> DefaultTemplateFile;
    // The Insert Link dialog: the address and target in and out, aFolder the page's folder
    // for relative addresses; false when cancelled.
    std::function<bool(QString& aHref, QString& aTarget, const QString& aFolder)> InsertLinkDialog;
    // A transient tip; sizes in pixels, the time in milliseconds.
    std::function<void(const QString& aText, int aWidth, int aHeight, int aShowTimeMs)> ShowTip;
    // Opens aUrl in that installed browser; false when there is none to open it.
    std::function<TZoBrowserStart(TZoBrowserKind aKind, const QString& aUrl)> ViewInBrowser;
    std::function<void()> ShowFindReplaceForm;
    std::function<void()> VisitFeedbackWebForm;
    std::function<void()> VisitWebsite;
    // The about dialog, modal.
    std::function<void()> ShowAbout;
};
