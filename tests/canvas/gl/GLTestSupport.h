/*
 * Declares what the canvas tests share: a skip check for machines without OpenGL 2.1, a current
 * offscreen context, image helpers and a delegate that records. The delegate turns the view's
 * calls into short text lines in arrival order, so a test compares one string list instead of
 * setting up expectations for each method. Its plain public fields are the answers it gives back,
 * and a test may change them between events or frames.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QStringList>

#include <memory>

#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "canvas/QKOpenGL/QKOpenGLViewDelegate.h"
#include "platform/Geometry.h"

#include <ostream>

// GoogleTest finds PrintTo through argument-dependent lookup, so it must stay in the global
// namespace, where QString lives. In namespace gltest it would not be found, and failures would
// not print the text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace gltest {

// Why GL tests cannot run here, or empty when a 2.1 compatibility context can
// be made.
QString glUnavailableReason();

// This has to be a macro: GTEST_SKIP returns from the function it is written in, so the test or
// SetUp that uses it ends there. That function must return void, and what it made earlier must not
// need cleaning up by the lines that follow.
#define GL_TEST_REQUIRE_CONTEXT()                                                                  \
    do {                                                                                           \
        const QString reason = gltest::glUnavailableReason();                                     \
        if (!reason.isEmpty())                                                                     \
            GTEST_SKIP() << "No OpenGL 2.1 compatibility context: " << reason.toStdString();       \
    } while (0)

// A current context on an offscreen surface, for texture work without a view;
// in `shareWith`'s share group when given, else in a group of its own.
class OffscreenContext {
public:
    explicit OffscreenContext(QOpenGLContext* shareWith = nullptr);
    ~OffscreenContext();
    bool isValid() const { return m_valid; }
    QOpenGLContext* context() { return &m_context; }
    // Takes the context back after another one was made current on this thread; the constructor
    // has already done it once.
    bool makeCurrent() { return m_context.makeCurrent(&m_surface); }

private:
    // Declared before the context, so it is destroyed after it: the context never outlives the
    // surface it was made current on.
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    bool m_valid = false;
};

QImage solidImage(int w, int h, const QColor& color);

// The grabbed frame's pixel at a canvas-view point (y up).
QColor pixelAt(const QImage& frame, int x, int y);
bool near(const QColor& a, const QColor& b, int tolerance = 6);
// Saves a grabbed frame when TESSALY_GL_SCREENSHOT_DIR is set.
void keepScreenshot(const QImage& frame, const QString& name);

// Records every call as a line ("down 10,80"); answers what it is told.
class RecordingDelegate : public QKOpenGLViewDelegate {
public:
    // Grows until the test clears it, so clear it before checking only the calls of a later step.
    QStringList calls;
    // Fully transparent by default; std::nullopt stands for a delegate that has no colour to give.
    std::optional<platform::Color> color = platform::Color::deviceRGB(0, 0, 0, 0);
    platform::Size size{200, 100};
    double angle = 0;
    int32_t hotSpot = -1;
    // canCopy differs from the other two, so a view that asked the wrong question for a menu item
    // would give a visibly different answer.
    bool canCut = true, canCopy = false, canPaste = true;

    std::optional<platform::Color> canvasColor() override { return color; }
    platform::Size templateSize() override { return size; }
    int32_t hotSpotTypewithPoint(const platform::Point&) override { return hotSpot; }
    void sendDownPoint_sender(const platform::Point& p, QKCanvasViewInterface*) override { add("down", p); }
    void sendDragPoint_sender(const platform::Point& p, QKCanvasViewInterface*) override { add("drag", p); }
    void sendMouseUpPoint_sender(const platform::Point& p, QKCanvasViewInterface*) override { add("up", p); }
    void doubleClickOfDownPoint_sender(const platform::Point& p, QKCanvasViewInterface*) override
    {
        add("double", p);
    }
    void sendMouseMovePoint_sender(const platform::Point& p, QKCanvasViewInterface*) override { add("move", p); }
    void dropClipArtToCollage_sender(const QVariantList& v, QKCanvasViewInterface*) override { addList("clipart", v); }
    void dropFrameToCollage_sender(const QVariantList& v, QKCanvasViewInterface*) override { addList("frame", v); }
    void dropImageToBorder_sender_withMouseLoction(const QStringList& ids, QKCanvasViewInterface*,
                                                   const platform::Point& p) override
    {
        add("photos " + ids.join(','), p);
    }
    void dropDeviceImageToBorder_sender_withMouseLoction(const platform::IndexSet& s, QKCanvasViewInterface*,
                                                         const platform::Point& p) override
    {
        // Keeps only how many indexes were dropped, not which ones.
        add("device " + QString::number(s.count()), p);
    }
    void dropTextToCollage_sender(const QVariantList& v, QKCanvasViewInterface*) override { addList("text", v); }
    double selectAreaRotateAngle() override { return angle; }
    void removeBorderAt_sender(const platform::Point& p, QKCanvasViewInterface*) override { add("remove", p); }
    void sendAdjustKey_withCommand_sender(int32_t d, bool c, QKCanvasViewInterface*) override
    {
        calls << QStringLiteral("key %1 %2").arg(d).arg(c ? "cmd" : "plain");
    }
    void openGLViewCopy(QKCanvasViewInterface*) override { calls << "copy"; }
    void openGLViewCut(QKCanvasViewInterface*) override { calls << "cut"; }
    void openGLViewPaste_atMousePoint(QKCanvasViewInterface*, const platform::Point& p) override { add("paste", p); }
    bool openGLViewCanCut(QKCanvasViewInterface*) override { return canCut; }
    bool openGLViewCanCopy(QKCanvasViewInterface*) override { return canCopy; }
    bool openGLViewCanPaste(QKCanvasViewInterface*) override { return canPaste; }
    void openGLViewNeedsTextures(QKCanvasViewInterface*) override { calls << "textures"; }

private:
    void add(const QString& what, const platform::Point& p)
    {
        // Whole coordinates print without decimals: "down" at (10, 80) becomes "down 10,80".
        calls << QStringLiteral("%1 %2,%3").arg(what).arg(p.x).arg(p.y);
    }
    void addList(const QString& what, const QVariantList& v)
    {
        // An empty list gets a line of its own, so a drop call without content can be told from a
        // call that was not made.
        if (v.isEmpty()) {
            calls << what + " none";
            return;
        }
        // Element 0 is the identifier and element 1 the point. value() gives an invalid QVariant
        // past the end, so a list with one element records a default point rather than reading out
        // of bounds.
        const platform::Point p = v.value(1).value<platform::Point>();
        add(what + " " + v.value(0).toString(), p);
    }
};

} // namespace gltest
