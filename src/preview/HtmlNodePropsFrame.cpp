/*
 * Shows CSS rows as labels stacked at a fixed height inside a scroll area. ShowAppliedCssStyles
 * reads the rows, grows the label pool if needed, fills one label per row, lays them out and hides
 * the rest. Label i shows row i, and a property on the label leads a click back to its row. Resize
 * and wheel events of the viewport arrive through the event filter, which lays the rows out again
 * or scrolls them.
 */
#include "preview/HtmlNodePropsFrame.h"

#include "foundation/ProcQueue.h"
#include "foundation/VaAppEvents.h"
#include "interfaces/IWebPreview.h"
#include "preview/HtmlNodePropsRows.h"
#include "toolkit/ZoHtmlLabel.h"
#include "toolkit/ZoUiUtils.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int Margin = 3;
constexpr const char* RowProperty = "vantleRow";
// A light blue under the mouse.
const QColor KHotColor(0xEA, 0xEB, 0xFF);

// Row 0 is a real row, so a label without a valid property answers -1 rather than the 0 that toInt
// would give.
int RowOf(const TZoHtmlLabel& aLabel)
{
    const QVariant row = aLabel.property(RowProperty);
    return row.isValid() ? row.toInt() : -1;
}

} // namespace

TfraHtmlNodeProps::TfraHtmlNodeProps(IWebPreview* aWebPreview, QWidget* aParent)
    : TfraBase(aParent), FSbMain(new QScrollArea(this)), FContent(new QWidget(FSbMain)),
      FWebPreview(aWebPreview)
{
    setObjectName(QStringLiteral("fraHtmlNodeProps"));
    FSbMain->setObjectName(QStringLiteral("sbMain"));
    FSbMain->setFrameShape(QFrame::NoFrame);
    // A long selector or value is read by scrolling sideways, not only in its tooltip.
    FSbMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // LayoutLabels sizes the content itself; a resizable widget would be fitted to the viewport by
    // the scroll area instead.
    FSbMain->setWidgetResizable(false);
    FSbMain->setBackgroundRole(QPalette::Base);
    QPalette white = FSbMain->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    FSbMain->setPalette(white);
    FContent->setPalette(white);
    FContent->setAutoFillBackground(true);
    FSbMain->setWidget(FContent);
    FSbMain->verticalScrollBar()->setSingleStep(RowHeight);
    FSbMain->horizontalScrollBar()->setSingleStep(RowHeight);
    FSbMain->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FSbMain);

    OnCssPropClick = [this](const TCSSInfoItem& aRow) {
        EventBus().Post(TEventNeedLocateCSS(this, aRow));
    };
    // The first inspection should find labels ready; making them is not worth delaying the
    // preview's own start for.
    ProcQueue::Enqueue(
        [this] {
            // An inspection may have run before this queued call and grown the pool already; then
            // nothing is added.
            if (FHtmlLabels.isEmpty())
                GrowPool(InitialLabelCount);
        },
        this);
}

TfraHtmlNodeProps::~TfraHtmlNodeProps() = default;

void TfraHtmlNodeProps::ShowAppliedCssStyles(const QString& aCssCode)
{
    // Unbinds the whole pool first, so labels left over from a longer list keep no old row number.
    for (TZoHtmlLabel* label : std::as_const(FHtmlLabels))
        label->setProperty(RowProperty, QVariant());
    const qint64 nodeId = FWebPreview ? FWebPreview->GetSelectedHtmlNodeId() : -1;
    FItemList = ReadCssInfoRows(aCssCode.toUtf8(), nodeId);

    const int rows = int(FItemList.size());
    // Adds only the shortfall: with 50 labels and 70 rows, 20 more are made.
    if (FHtmlLabels.size() < rows)
        GrowPool(rows - int(FHtmlLabels.size()));
    for (int i = 0; i < rows; ++i)
        SetupLabel(*FHtmlLabels.at(i), i);
    LayoutLabels();
    for (int i = rows; i < FHtmlLabels.size(); ++i)
        FHtmlLabels.at(i)->hide();
}

void TfraHtmlNodeProps::GrowPool(int aCount)
{
    QFont mono = font();
    mono.setFamily(GetMonospaceFontName());
    for (int i = 0; i < aCount; ++i) {
        auto* label = new TZoHtmlLabel(FContent);
        // The pool's size before the append is the new label's index, so names stay unique when
        // the pool grows again.
        label->setObjectName(QStringLiteral("lblRow%1").arg(FHtmlLabels.size()));
        label->hide();
        label->setWordWrap(false);
        label->setFont(mono);
        label->SetHotColor(KHotColor);
        label->setTextFormat(Qt::RichText);
        label->resize(label->width(), RowHeight);
        connect(label, &TZoHtmlLabel::clicked, this, &TfraHtmlNodeProps::LabelClicked);
        FHtmlLabels.append(label);
    }
}

void TfraHtmlNodeProps::SetupLabel(TZoHtmlLabel& aLabel, int aRow)
{
    // aRow must be a valid index into FItemList, and at() throws if it is not.
    const TCSSInfoItem& row = FItemList.at(std::size_t(aRow));
    aLabel.setText(CssInfoRowCaption(row));
    const QString hint = CssInfoRowHint(row);
    // Converting escapes markup characters and keeps spaces and line breaks. An empty hint is
    // passed on unconverted, because the conversion would wrap it in tags and the tooltip would no
    // longer be empty.
    aLabel.setToolTip(hint.isEmpty() ? QString()
                                     : Qt::convertFromPlainText(hint, Qt::WhiteSpacePre));
    const QColor background = CssInfoRowBackground(row);
    // A reused label may still have an earlier row's colour in its palette; turning the fill off
    // keeps that from being painted.
    aLabel.setAutoFillBackground(background.isValid());
    if (background.isValid()) {
        QPalette p = aLabel.palette();
        p.setColor(QPalette::Window, background);
        aLabel.setPalette(p);
    }
    aLabel.setCursor(Qt::PointingHandCursor);
    aLabel.setProperty(RowProperty, aRow);
}

void TfraHtmlNodeProps::LayoutLabels()
{
    // Every row as wide as the widest line needs, and at least as the box: the content
    // scrolls under the box, so rows lie against its horizontal position.
    const int rows = int(FItemList.size());
    // For a viewport 300 wide this starts at 294. If the widest of 10 rows needs 500, all rows
    // become 500 wide and the content 506 by 206.
    int width = FSbMain->viewport()->width() - 2 * Margin;
    for (int i = 0; i < rows; ++i)
        width = std::max(width, FHtmlLabels.at(i)->sizeHint().width());
    // A viewport narrower than the two margins gives a width of zero or less when no row asks for
    // more.
    width = std::max(width, 1);
    FContent->resize(width + 2 * Margin, rows * RowHeight + 2 * Margin);
    for (int i = 0; i < rows; ++i) {
        TZoHtmlLabel* label = FHtmlLabels.at(i);
        label->setGeometry(Margin, Margin + i * RowHeight, width, RowHeight);
        label->show();
    }
}

void TfraHtmlNodeProps::ScrollByWheel(const QWheelEvent& aEvent)
{
    // By lines: sideways with Shift (or a sideways wheel), else up and down; a wheel turned
    // towards the user scrolls down (right).
    const QPoint angle = aEvent.angleDelta();
    const bool sideways =
        (aEvent.modifiers() & Qt::ShiftModifier) || (angle.y() == 0 && angle.x() != 0);
    // The vertical angle wins when both are set, so Shift with an ordinary wheel moves sideways by
    // its vertical turn.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // A wheel notch is 120 units. At 3 lines a notch, one notch adds 360 and gives 3 lines, while
    // a touchpad step of 10 adds 30 and moves nothing until the fourth. Division truncates towards
    // zero, so the remainder keeps its sign and both directions add up alike.
    FWheelRemainder += delta * QApplication::wheelScrollLines();
    const int lines = FWheelRemainder / 120;
    FWheelRemainder -= lines * 120;
    QScrollBar* bar = sideways ? FSbMain->horizontalScrollBar() : FSbMain->verticalScrollBar();
    // A single step is RowHeight, so 3 lines move 60 pixels; setValue clamps at the ends of the
    // range.
    bar->setValue(bar->value() - lines * bar->singleStep());
}

void TfraHtmlNodeProps::LabelClicked(TZoHtmlLabel* aLabel)
{
    const int row = RowOf(*aLabel);
    // Rejects a label bound to no row (-1), and allows OnCssPropClick to be set empty.
    if (row < 0 || row >= int(FItemList.size()) || !OnCssPropClick)
        return;
    // A copy: the handler may show another element, which replaces the rows.
    const TCSSInfoItem item = FItemList.at(std::size_t(row));
    OnCssPropClick(item);
}

bool TfraHtmlNodeProps::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Row width depends on the viewport's width, so a resize lays the rows out again. The event
    // still goes on to the base class.
    if (aWatched == FSbMain->viewport() && aEvent->type() == QEvent::Resize)
        LayoutLabels();
    if (aWatched == FSbMain->viewport() && aEvent->type() == QEvent::Wheel) {
        ScrollByWheel(static_cast<const QWheelEvent&>(*aEvent));
        // Consumed here, or the scroll area would handle the same wheel turn and scroll a second
        // time.
        return true;
    }
    return TfraBase::eventFilter(aWatched, aEvent);
}
