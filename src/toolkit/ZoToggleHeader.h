// The header bar of a side pane that folds the pane away: folding hides the pane's content,
// narrows the pane to FoldedWidth and shows the caption upright in a vertical label, a click
// on which (or on ">>") unfolds it to its former width. The header sits at the top of the
// pane (its parent) and the control it hides is a sibling below it.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class TZoVerticalLabel;
class TzoChromePanel;

// aOldWidth: the pane's width before folding; aFoldedWidth: its width while folded.
using TPanelFoldingEvent = std::function<void(int aOldWidth, int aFoldedWidth)>;

class TZoToggleHeader : public QWidget
{
    Q_OBJECT

public:
    explicit TZoToggleHeader(QWidget* aParent = nullptr);

    QString Caption() const;
    void SetCaption(const QString& aCaption);
    int FoldedWidth() const { return FFoldedWidth; }
    void SetFoldedWidth(int aWidth) { FFoldedWidth = aWidth; }
    int ToggleBtnWidth() const { return FToggleBtnWidth; }
    void SetToggleBtnWidth(int aWidth);
    QWidget* HideControlWhenFolded() const { return FHideControlWhenFolded; }
    // Accepts only a sibling of the header, or none.
    void SetHideControlWhenFolded(QWidget* aControl);
    void SetOnFolded(TPanelFoldingEvent aHandler) { FOnFolded = std::move(aHandler); }
    void SetOnUnfolded(TPanelFoldingEvent aHandler) { FOnUnfolded = std::move(aHandler); }
    QColor Color1() const;
    QColor Color2() const;
    // Both set the colours of the title and of the fold button's panel.
    void SetColor1(const QColor& aColor);
    void SetColor2(const QColor& aColor);
    bool IsFolded() const { return FIsFolded; }

    void ToggleParent();
    // Nothing when already folded, or when the control to hide is not a sibling.
    void FoldParent();
    // Nothing when not folded, or when the control to hide is not a sibling.
    void UnfoldParent();

    TZoVerticalLabel* ExpandControl() const { return FExpandControl; }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    bool IsSibling(const QWidget* aControl) const;
    void SetFoldHot(bool aHot);

    TzoChromePanel* FPnlTitle;
    QLabel* FLblTitle;
    TzoChromePanel* FPnlFold;
    QLabel* FBtnFold;
    QPointer<TZoVerticalLabel> FExpandControl;
    int FFoldedWidth = 30;
    int FToggleBtnWidth = 30;
    QPointer<QWidget> FHideControlWhenFolded;
    bool FIsFolded = false;
    TPanelFoldingEvent FOnFolded;
    TPanelFoldingEvent FOnUnfolded;
    int FParentOldWidth = 0;
    int FParentOldMinWidth = 0;
    int FParentOldMaxWidth = QWIDGETSIZE_MAX;
};
