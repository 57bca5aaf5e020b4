#include "canvas/QKTextEditingView.h"

#include <QTextEdit>
#include <QWidget>

#include "canvas/QKCanvasViewInterface.h"

QKTextEditingView::QKTextEditingView(const QKText::EditingViewSetup& setup, QKCanvasViewInterface* canvas)
    : EditingView(setup), m_canvas(canvas)
{
    m_editor = new QTextEdit();
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setAcceptRichText(false);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->document()->setDocumentMargin(QKText::kLineFragmentPadding);
    m_editor->hide();
    showText();
}

QKTextEditingView::~QKTextEditingView()
{
    delete m_editor.data();
}

void QKTextEditingView::installFactory(QKCanvasViewInterface* canvas)
{
    QKText::setEditingViewFactory([canvas](const QKText::EditingViewSetup& setup) {
        return std::unique_ptr<QKText::EditingView>(new QKTextEditingView(setup, canvas));
    });
}

void QKTextEditingView::setFrame(const platform::Rect& frame)
{
    EditingView::setFrame(frame);
    placeEditor();
}

void QKTextEditingView::addToParentView(QObject* parentView)
{
    EditingView::addToParentView(parentView);
    auto* parent = qobject_cast<QWidget*>(parentView);
    if (!m_editor || !parent)
        return;
    m_editor->setParent(parent);
    placeEditor();
    m_editor->show();
    m_editor->setFocus();
    m_editor->selectAll();
}

void QKTextEditingView::removeFromParentView()
{
    EditingView::removeFromParentView();
    if (m_editor) {
        m_editor->hide();
        m_editor->setParent(nullptr);
    }
}

platform::AttributedString QKTextEditingView::attributedText() const
{
    if (!m_editor || m_editor->toPlainText() == m_shownText)
        return m_text;
    platform::AttributedString text;
    text.string = m_editor->toPlainText();
    if (!text.string.isEmpty())
        text.runs.push_back({text.string.size(), m_text.runs.empty() ? platform::ArchiveDictionary()
                                                                      : m_text.runs.front().attributes});
    return text;
}

void QKTextEditingView::setAttributedText(const platform::AttributedString& text)
{
    EditingView::setAttributedText(text);
    showText();
}

void QKTextEditingView::showText()
{
    if (!m_editor)
        return;
    const platform::ArchiveDictionary first =
        m_text.runs.empty() ? platform::ArchiveDictionary() : m_text.runs.front().attributes;
    const platform::ArchiveValue font = first.value(QKText::kFontAttribute);
    if (font.type() == platform::ArchiveValue::Type::Font) {
        if (const std::optional<QFont> qfont = QKText::fontForDrawing(font.toFont()))
            m_editor->setFont(*qfont);
    }
    const platform::ArchiveValue color = first.value(QKText::kColorAttribute);
    if (color.type() == platform::ArchiveValue::Type::Color) {
        const platform::Color c = color.toColor();
        QPalette palette = m_editor->palette();
        palette.setColor(QPalette::Text, QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)));
        m_editor->setPalette(palette);
    }
    m_shownText = m_text.string;
    m_editor->setPlainText(m_shownText);
}

void QKTextEditingView::placeEditor()
{
    if (!m_editor || !m_canvas)
        return;
    QWidget* canvas = m_canvas->widget();
    const platform::Size frame = m_canvas->frameSize();
    if (!canvas || frame.width <= 0)
        return;
    // Canvas-view points are y up; the widget shows them at the layer zoom.
    m_editor->setGeometry(m_canvas->widgetRectOfViewRect(m_frame).toAlignedRect());
}
