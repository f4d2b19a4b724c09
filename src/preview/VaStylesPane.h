// The styles pane at the right of the preview's page (pnlRight behind the splitter
// SplitRight). Its panel pnlNodeProps shows a hint until the first inspection makes the
// applied-CSS pane (TfraHtmlNodeProps) in its place. Each inspection shows the pane again, unless the user hid it: then it stays hidden
// until the user asks for it.
#pragma once

#include <QString>
#include <QWidget>

class IWebPreview;
class QLabel;
class QSplitter;
class TfraHtmlNodeProps;

class TVaStylesPane final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int InitialWidth = 220;

    // Becomes the right-hand side of aSplitRight, which already holds the page (a widget
    // made with the splitter as its parent joins it at once). aWebPreview is the preview
    // the pane belongs to.
    TVaStylesPane(QSplitter* aSplitRight, IWebPreview* aWebPreview);

    // Where the applied-CSS pane goes.
    QWidget* NodePropsPanel() const { return FPnlNodeProps; }
    // nullptr until the first inspection.
    TfraHtmlNodeProps* NodeProps() const { return FNodeProps; }
    bool StylesPaneClosedByUser() const { return FStylesPaneClosedByUser; }

    // The user's toggle: shows a hidden pane, else hides it and remembers that the user did.
    void ToggleByUser();
    // A pane narrowed below use comes back at its initial width.
    void ShowPane();
    void HidePane();
    // The applied rules of the element just inspected, as a JSON array.
    void ShowAppliedCssStyles(const QString& aCssInfoInJson);

private:
    void SetWidth(int aWidth);

    QSplitter* FSplitRight;
    QWidget* FPnlNodeProps;
    QLabel* FLblInspectorHint;
    IWebPreview* FWebPreview;
    TfraHtmlNodeProps* FNodeProps = nullptr;
    bool FStylesPaneClosedByUser = false;
};
