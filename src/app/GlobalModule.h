// The images the program's windows share, drawn from the program's own resources. The
// start-up makes the one instance before the main window and frees it after it, while the
// application object that icons need still exists.
//
// Nothing else is left here to do at start: background settings writes are already
// serialised by the application object's single writer (so no lock between writers is
// needed), the HTML name tables are constant, and Qt already sends a wheel turn to the
// control under the mouse pointer rather than to the focused one.
#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>

class TdmGlobal final
{
public:
    // Places in the 16-pixel list that other windows ask for by number.
    enum TIcons16Index : int
    {
        ii16FolderClosed = 6,
        ii16FolderOpen = 7,
        ii16Save = 11,
        ii16Undo = 12,
        ii16Redo = 13,
        ii16WordWrap = 14,
        ii16FormatSrc = 15,
    };

    TdmGlobal();
    ~TdmGlobal();
    TdmGlobal(const TdmGlobal&) = delete;
    TdmGlobal& operator=(const TdmGlobal&) = delete;

    // The living instance; nullptr before the start-up made it and after it was freed.
    static TdmGlobal* Inst();

    // Every name Icon knows: the toolbar's "bold", "italic", "underline", "link", "menu",
    // "folder-open-alt", the folder tree's and buttons' images, and "AppLogo128".
    static QStringList IconNames();
    // A null icon for a name it does not know.
    QIcon Icon(const QString& aName) const;
    // A null icon for a place nothing uses.
    QIcon Icons16(int aIndex) const;
    QIcon AppLogo() const { return Icon(QStringLiteral("AppLogo128")); }

private:
    mutable QHash<QString, QIcon> FIcons;
};
