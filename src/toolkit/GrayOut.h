// Dims every visible window of the program behind a modal message box, so the eye goes to
// the box. One dimming at a time: a scope opened while another is in force does nothing.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class TGrayOut
{
public:
    TGrayOut();
    ~TGrayOut();
    TGrayOut(const TGrayOut&) = delete;
    TGrayOut& operator=(const TGrayOut&) = delete;

    static bool IsActive();
    // Black at this alpha over each window.
    static constexpr int OverlayAlpha = 140;

private:
    bool FOwnsDimming = false;
    QList<QPointer<QWidget>> FOverlays;
};
