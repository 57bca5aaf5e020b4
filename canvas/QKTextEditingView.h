#pragma once

#include <QPointer>
#include <QTextEdit>

#include "model/QKText.h"

class QKCanvasViewInterface;

// The in-place editor of a text on the canvas: a frameless QTextEdit laid on
// the canvas view's widget over the text's rectangle. The text model keeps the
// attributed text; this widget shows it in the first run's font and colour.
// A text the user did not change answers its attributed text untouched; a
// changed one answers one run with the first run's attributes.
class QKTextEditingView : public QKText::EditingView {
public:
    // `canvas` maps canvas-view rectangles to widget pixels; it must outlive
    // the editor (the canvas view lives as long as its window).
    QKTextEditingView(const QKText::EditingViewSetup& setup, QKCanvasViewInterface* canvas);
    ~QKTextEditingView() override;

    // Makes every text's editor one of these, on `canvas`'s widget.
    static void installFactory(QKCanvasViewInterface* canvas);

    void setFrame(const platform::Rect& frame) override;
    void addToParentView(QObject* parentView) override;
    void removeFromParentView() override;
    platform::AttributedString attributedText() const override;
    void setAttributedText(const platform::AttributedString& text) override;

    QTextEdit* editor() const { return m_editor; }

private:
    void placeEditor();
    void showText();

    QKCanvasViewInterface* m_canvas = nullptr;
    QPointer<QTextEdit> m_editor;
    // The plain text last shown, to tell whether the user typed.
    QString m_shownText;
};
