// The applied-CSS pane: the rules that apply to the element last inspected in the preview,
// grouped by the ancestor they are inherited from, one line per selector, declaration and
// closing brace, overridden declarations struck through. A click on a line asks the editors
// to show that rule's source (TEventNeedLocateCSS with a copy of the line's row).
//
// Lines are labels from a pool that grows to the most rows shown and never shrinks, so a
// click in the page only re-captions labels. UI thread only.
#pragma once

#include "foundation/InspectorTypes.h"
#include "toolkit/BaseFrame.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class IWebPreview;
class QScrollArea;
class QWheelEvent;
class TZoHtmlLabel;

class TfraHtmlNodeProps final : public TfraBase
{
    Q_OBJECT

public:
    static constexpr int InitialLabelCount = 50;
    static constexpr int RowHeight = 20;

    // aWebPreview owns the pane (it is its parent's parent) and tells which element is shown.
    TfraHtmlNodeProps(IWebPreview* aWebPreview, QWidget* aParent);
    ~TfraHtmlNodeProps() override;

    // Shows the rules of one element: aCssCode is the page's CssInfoInJson.
    void ShowAppliedCssStyles(const QString& aCssCode);

    // Runs for a click on a line that holds a row; by default it posts TEventNeedLocateCSS.
    std::function<void(const TCSSInfoItem& aRow)> OnCssPropClick;

    const std::vector<TCSSInfoItem>& Rows() const { return FItemList; }
    int LabelPoolSize() const { return int(FHtmlLabels.size()); }
    // The label of a pooled line; it shows row aIndex while aIndex < Rows().size().
    TZoHtmlLabel* RowLabel(int aIndex) const { return FHtmlLabels.at(aIndex); }
    QScrollArea* ScrollBox() const { return FSbMain; }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void GrowPool(int aCount);
    void SetupLabel(TZoHtmlLabel& aLabel, int aRow);
    void LayoutLabels();
    void LabelClicked(TZoHtmlLabel* aLabel);
    void ScrollByWheel(const QWheelEvent& aEvent);

    QScrollArea* FSbMain;
    QWidget* FContent;
    std::vector<TCSSInfoItem> FItemList;
    QList<TZoHtmlLabel*> FHtmlLabels; // children of FContent
    IWebPreview* FWebPreview;
    // What a touchpad's small wheel steps add up to, short of a whole line.
    int FWheelRemainder = 0;
};
