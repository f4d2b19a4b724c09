// Choosing a folder and showing long file names in little space.
#pragma once

#include <QString>

class QFontMetrics;
class QWidget;

// Lets the user pick a folder, starting at aFolder when it is an existing folder, else at its
// parent folder. On confirmation stores the choice in aFolder and returns true. Uses Qt's
// own dialog so that the confirm button can read "Select" on every desktop.
bool BrowseForFolder(QString& aFolder, const QString& aTitle, QWidget* aParent);

// aFileName shortened to fit aMaxWidth pixels by replacing folders in the middle with "…"
// ("/home/…/css/site.css"); the file name itself is kept whole whenever it fits on its own,
// and only elided (in its middle) when it does not.
QString MinimizeFileName(const QString& aFileName, const QFontMetrics& aMetrics, int aMaxWidth);
