// Drops the Qt warnings a test expects (the offscreen platform's notes that it cannot set a
// window's opacity, raise it, ...) while it lives; every other message passes on.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>

class TScopedQtMessageFilter
{
public:
    explicit TScopedQtMessageFilter(QStringList aDropped)
    {
        Dropped() = std::move(aDropped);
        FPrevious = qInstallMessageHandler(&Filter);
        Previous() = FPrevious;
    }
    ~TScopedQtMessageFilter()
    {
        qInstallMessageHandler(FPrevious);
        Dropped().clear();
    }
    TScopedQtMessageFilter(const TScopedQtMessageFilter&) = delete;
    TScopedQtMessageFilter& operator=(const TScopedQtMessageFilter&) = delete;

private:
    static QStringList& Dropped()
    {
        static QStringList dropped;
        return dropped;
    }
    static QtMessageHandler& Previous()
    {
        static QtMessageHandler previous = nullptr;
        return previous;
    }
    static void Filter(QtMsgType aType, const QMessageLogContext& aContext, const QString& aMsg)
    {
        for (const QString& d : Dropped())
            if (aMsg.contains(d))
                return;
        if (Previous())
            Previous()(aType, aContext, aMsg);
        else
            std::fprintf(stderr, "%s\n", qPrintable(aMsg));
    }

    QtMessageHandler FPrevious;
};

// What the offscreen platform says about top-level windows that it cannot do.
inline QStringList OffscreenWindowNotes()
{
    return {QStringLiteral("does not support setting window opacity"),
            QStringLiteral("does not support raise"),
            QStringLiteral("does not support setting window masks"),
            QStringLiteral("does not support propagateSizeHints")};
}
