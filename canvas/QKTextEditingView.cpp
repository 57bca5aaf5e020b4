#include "canvas/QKTextEditingView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

#include "canvas/QKCanvasViewInterface.h"

namespace {

// The character-format property holding the index of the run a character
// came from (or was typed into).
constexpr int kRunProperty = QTextFormat::UserProperty + 1;

// The canvas widget the installed factory makes editors for.
QPointer<QWidget>& factoryCanvas()
{
    static QPointer<QWidget> canvas;
    return canvas;
}

} // namespace

QKTextEditingView::QKTextEditingView(const QKText::EditingViewSetup& setup, QKCanvasViewInterface* canvas)
    : EditingView(setup), m_canvas(canvas), m_canvasWidget(canvas ? canvas->widget() : nullptr)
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
    QWidget* widget = canvas ? canvas->widget() : nullptr;
    if (!widget) {
        QKText::setEditingViewFactory({});
        factoryCanvas() = nullptr;
        return;
    }
    const QPointer<QWidget> alive(widget);
    QKText::setEditingViewFactory([canvas, alive](const QKText::EditingViewSetup& setup) {
        if (!alive)
            return std::unique_ptr<QKText::EditingView>();
        return std::unique_ptr<QKText::EditingView>(new QKTextEditingView(setup, canvas));
    });
    if (factoryCanvas() == widget)
        return;
    factoryCanvas() = widget;
    // The factory goes with its canvas. By the time the canvas says it is
    // destroyed, the guard above reads null unless another canvas took over.
    QObject::connect(widget, &QObject::destroyed, [] {
        if (!factoryCanvas())
            QKText::setEditingViewFactory({});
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
    // Text typed where no run was (an empty text) takes the first run's
    // attributes, or none.
    const platform::ArchiveDictionary fallback =
        m_text.runs.empty() ? platform::ArchiveDictionary() : m_text.runs.front().attributes;
    platform::AttributedString text;
    int lastRun = -2;
    const auto append = [&](const QString& part, int run) {
        if (part.isEmpty())
            return;
        text.string += part;
        if (run == lastRun && !text.runs.empty()) {
            text.runs.back().length += part.size();
            return;
        }
        const bool known = run >= 0 && size_t(run) < m_text.runs.size();
        text.runs.push_back({part.size(), known ? m_text.runs[size_t(run)].attributes : fallback});
        lastRun = run;
    };
    const auto runOf = [](const QTextCharFormat& format) {
        const QVariant run = format.property(kRunProperty);
        return run.isValid() ? run.toInt() : -1;
    };
    const QTextDocument* document = m_editor->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin())
            // A line break belongs to the run it ends.
            append(QStringLiteral("\n"), lastRun >= -1 ? lastRun : runOf(block.charFormat()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QString part = fragment.text();
            // As the editor's plain text has them.
            part.replace(QChar::LineSeparator, QLatin1Char('\n'));
            part.replace(QChar::Nbsp, QLatin1Char(' '));
            append(part, runOf(fragment.charFormat()));
        }
    }
    return text;
}

void QKTextEditingView::setAttributedText(const platform::AttributedString& text)
{
    EditingView::setAttributedText(text);
    showText();
}

std::pair<qsizetype, qsizetype> QKTextEditingView::selectedRange() const
{
    if (!m_editor)
        return EditingView::selectedRange();
    // Positions in the document count each character and each line break
    // once, as the attributed text does.
    const QTextCursor cursor = m_editor->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void QKTextEditingView::setSelectedRange(qsizetype location, qsizetype length)
{
    EditingView::setSelectedRange(location, length);
    if (!m_editor)
        return;
    const auto [start, count] = EditingView::selectedRange();
    QTextCursor cursor(m_editor->document());
    const int last = cursor.document()->characterCount() - 1;
    cursor.setPosition(std::min(int(start), last));
    cursor.setPosition(std::min(int(start + count), last), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
}

QTextCharFormat QKTextEditingView::formatOfRun(const platform::ArchiveDictionary& attributes, int run)
{
    QTextCharFormat format;
    const platform::ArchiveValue font = attributes.value(QKText::kFontAttribute);
    if (font.type() == platform::ArchiveValue::Type::Font) {
        if (const std::optional<QFont> qfont = QKText::fontForDrawing(font.toFont()))
            format.setFont(*qfont);
    }
    const platform::ArchiveValue color = attributes.value(QKText::kColorAttribute);
    if (color.type() == platform::ArchiveValue::Type::Color) {
        const platform::Color c = color.toColor();
        format.setForeground(QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)));
    }
    format.setProperty(kRunProperty, run);
    return format;
}

void QKTextEditingView::showText()
{
    if (!m_editor)
        return;
    // The first run's font and colour are the editor's own: what is typed
    // into an empty text shows in them.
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
    m_editor->clear();
    QTextCursor cursor(m_editor->document());
    qsizetype at = 0;
    for (size_t i = 0; i < m_text.runs.size() && at < m_text.string.size(); ++i) {
        const qsizetype length = std::min(m_text.runs[i].length, m_text.string.size() - at);
        if (length <= 0)
            continue;
        cursor.insertText(m_text.string.mid(at, length), formatOfRun(m_text.runs[i].attributes, int(i)));
        at += length;
    }
    if (at < m_text.string.size())
        cursor.insertText(m_text.string.mid(at), formatOfRun({}, -1));
    // The editor's plain text is what tells a change; read it back as the
    // editor holds it (line separators and the like normalised).
    m_shownText = m_editor->toPlainText();
}

void QKTextEditingView::placeEditor()
{
    if (!m_editor || !m_canvas || !m_canvasWidget)
        return;
    const platform::Size frame = m_canvas->frameSize();
    if (frame.width <= 0)
        return;
    // Canvas-view points are y up; the widget shows them at the layer zoom.
    m_editor->setGeometry(m_canvas->widgetRectOfViewRect(m_frame).toAlignedRect());
}
