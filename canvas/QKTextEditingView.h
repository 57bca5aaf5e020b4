#pragma once

#include <QPointer>
#include <QTextEdit>

#include "model/QKText.h"

class QKCanvasViewInterface;
class QTextCharFormat;

// The in-place editor of a text on the canvas: a frameless QTextEdit laid on
// the canvas view's widget over the text's rectangle. Each run of the
// attributed text shows in its own font and colour, and keeps its own
// attributes through the edit: what the user types takes the attributes of the
// run it is typed into, and the runs the user did not touch come back as they
// were. A text the user did not change answers its attributed text untouched.
class QKTextEditingView : public QKText::EditingView {
public:
    // `canvas` maps canvas-view rectangles to widget pixels; the editor stops
    // following it once its widget is gone.
    QKTextEditingView(const QKText::EditingViewSetup& setup, QKCanvasViewInterface* canvas);
    ~QKTextEditingView() override;

    // Makes every text's editor one of these, on `canvas`'s widget, for as
    // long as that widget lives: once it is destroyed, texts fall back to the
    // model's own in-memory editor.
    static void installFactory(QKCanvasViewInterface* canvas);

    void setFrame(const platform::Rect& frame) override;
    void addToParentView(QObject* parentView) override;
    void removeFromParentView() override;
    platform::AttributedString attributedText() const override;
    void setAttributedText(const platform::AttributedString& text) override;
    // The editor's own selection, which the user changes.
    std::pair<qsizetype, qsizetype> selectedRange() const override;
    void setSelectedRange(qsizetype location, qsizetype length) override;

    QTextEdit* editor() const { return m_editor; }

private:
    void placeEditor();
    void showText();
    // The editor's character format for a run's attributes, tagged with the
    // run's index so that its attributes can be found again.
    static QTextCharFormat formatOfRun(const platform::ArchiveDictionary& attributes, int run);

    QKCanvasViewInterface* m_canvas = nullptr;
    // The canvas's widget: m_canvas is used only while it lives.
    QPointer<QWidget> m_canvasWidget;
    QPointer<QTextEdit> m_editor;
    // The plain text last shown, to tell whether the user typed.
    QString m_shownText;
};
