// One panel of the workspace: a document tab holding an editor frame, or a tool panel (the
// "Folder" and "Preview" panels) inside a dock widget. The panel is the same object wherever
// the workspace puts it (a tab page, a dock widget, a floating window), so lookups and
// close queries never depend on where it sits.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ICodeEditor;
class IGenericEditor;

enum class TZoDockClientKind
{
    Document,
    Tool
};

class TZoDockPanel final : public QWidget
{
    Q_OBJECT

public:
    TZoDockPanel(const QString& aCaption, TZoDockClientKind aKind, QWidget* aParent = nullptr);

    TZoDockClientKind ClientKind() const { return FClientKind; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& aCaption);

    // The editor frame shown in a document tab; nullptr for tool panels and once the frame
    // is gone.
    QWidget* InnerCtrl() const { return FInnerCtrl.data(); }
    void SetInnerCtrl(QWidget* aCtrl);
    IGenericEditor* Editor() const;
    ICodeEditor* CodeEditor() const;

    // The file in the panel's editor was opened read-only; its caption says so.
    bool ShowsReadOnlyFile() const { return FShowsReadOnlyFile; }
    void SetShowsReadOnlyFile(bool aValue) { FShowsReadOnlyFile = aValue; }

    // Replaces the default close query, which agrees when the panel's editor agrees (and
    // always without one).
    void SetCloseQuery(std::function<bool()> aQuery) { FCloseQuery = std::move(aQuery); }
    bool QueryClose();

signals:
    void captionChanged(TZoDockPanel* aPanel);

private:
    const TZoDockClientKind FClientKind;
    QString FCaption;
    QPointer<QWidget> FInnerCtrl;
    std::function<bool()> FCloseQuery;
    bool FShowsReadOnlyFile = false;
};
