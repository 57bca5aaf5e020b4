/*
 * Builds a frame by copying pictures kept in framebuffer objects and redrawing on top just the run
 * of scenes that is changing. paint works in order of dependency: it refreshes the base, picks the
 * live range by comparing scene revisions with the last frame, then brings the under, over and
 * rest layers up to date and composes the target. Each redrawn layer takes a new number from one
 * shared counter, and the layers copied from it compare that number, so a change below carries
 * upward. Drawing steps rely on the bind or copy before them to have left the right framebuffer
 * bound.
 */
#include "canvas/QKOpenGL/QKCanvasLayers.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_1>

#include <algorithm>

#include "canvas/QKOpenGL/QKOpenGLFunctions.h"

struct QKCanvasLayers::Layer {
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    bool valid = false;
    // What the layer was drawn from: the base key (base layer), the
    // generations of the layers it starts from, the element scenes in it.
    std::vector<double> baseKey;
    // The under layer keeps the base's generation here; the rest layer keeps the under layer's
    // here and the over layer's in from2. The other two layers leave both at 0.
    std::uint64_t from = 0;
    std::uint64_t from2 = 0;
    std::vector<std::uint64_t> scenes;
    // Changes with every drawing of the layer.
    std::uint64_t generation = 0;
};

// Defined here, where Layer is complete, because the unique_ptr members must be able to delete it.
QKCanvasLayers::QKCanvasLayers() = default;

// Qt defers the deletion of a framebuffer whose context is not current.
QKCanvasLayers::~QKCanvasLayers() = default;

bool QKCanvasLayers::isSupported()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // A sample count up to 1 also admits -1, Qt's value for an unset count.
    return context && !context->isOpenGLES() && context->format().samples() <= 1
        && QOpenGLFramebufferObject::hasOpenGLFramebufferObjects()
        && QOpenGLFramebufferObject::hasOpenGLFramebufferBlit();
}

// The live range keeps its old numbers, but with m_hasSplit false the next paint sets it again
// before using it.
void QKCanvasLayers::release()
{
    m_base.reset();
    m_under.reset();
    m_over.reset();
    m_rest.reset();
    m_lastScenes.clear();
    m_lastBaseKey.clear();
    m_hasSplit = false;
}

void QKCanvasLayers::blendOntoOpaque(QOpenGLFunctions_2_1* gl)
{
    // Plain alpha blending would thin the destination: a source alpha of 0.5 over 1 gives 0.5 *
    // 0.5 + 1 * 0.5 = 0.75. The separate alpha factors keep it at 1.
    gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

bool QKCanvasLayers::ensureLayer(std::unique_ptr<Layer>& layer, const QSize& pixels)
{
    if (!layer)
        layer = std::make_unique<Layer>();
    if (layer->fbo && layer->fbo->size() == pixels)
        return true;
    layer->fbo.reset();
    // A new framebuffer has none of the old picture, so the layer must be redrawn even if its keys
    // still match.
    layer->valid = false;
    // There is no depth or stencil buffer, so scenes drawn into a layer must get their stacking
    // from drawing order.
    auto fbo = std::make_unique<QOpenGLFramebufferObject>(pixels, QOpenGLFramebufferObject::NoAttachment,
                                                          GL_TEXTURE_2D, GL_RGBA8);
    if (!fbo->isValid())
        return false;
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    if (gl) {
        // Layers are laid on one to one.
        gl->glBindTexture(GL_TEXTURE_2D, fbo->texture());
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    }
    layer->fbo = std::move(fbo);
    return true;
}

void QKCanvasLayers::bindLayer(QOpenGLFunctions_2_1*, const Layer& layer)
{
    QOpenGLContext::currentContext()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, layer.fbo->handle());
}

void QKCanvasLayers::copy(QOpenGLFunctions_2_1*, const Layer& from, std::uint32_t to, const QSize& pixels)
{
    QOpenGLExtraFunctions* f = QOpenGLContext::currentContext()->extraFunctions();
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, from.fbo->handle());
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // The scissor test limits a blit too; paint uses this to restore just the live box.
    f->glBlitFramebuffer(0, 0, pixels.width(), pixels.height(), 0, 0, pixels.width(), pixels.height(),
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    f->glBindFramebuffer(GL_FRAMEBUFFER, to);
}

void QKCanvasLayers::unitProjection(QOpenGLFunctions_2_1* gl, const QSize& pixels)
{
    gl->glViewport(0, 0, pixels.width(), pixels.height());
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gl->glOrtho(0, 1, 0, 1, -1, 1);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
}

void QKCanvasLayers::lay(QOpenGLFunctions_2_1* gl, const Layer& over, const QSize& pixels)
{
    // The viewport and matrices stay changed afterwards, so a drawScenes call that follows cannot
    // count on its earlier projection.
    unitProjection(gl, pixels);
    // The over layer holds premultiplied colour and the coverage of the
    // elements drawn into it; nothing of it may be dropped again.
    gl->glDisable(GL_ALPHA_TEST);
    gl->glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl->glEnable(GL_TEXTURE_2D);
    // Replace mode keeps the current GL colour from tinting the layer.
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl->glBindTexture(GL_TEXTURE_2D, over.fbo->texture());
    gl->glBegin(GL_QUADS);
    gl->glTexCoord2f(0, 0);
    gl->glVertex2f(0, 0);
    gl->glTexCoord2f(1, 0);
    gl->glVertex2f(1, 0);
    gl->glTexCoord2f(1, 1);
    gl->glVertex2f(1, 1);
    gl->glTexCoord2f(0, 1);
    gl->glVertex2f(0, 1);
    gl->glEnd();
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glEnable(GL_ALPHA_TEST);
    blendOntoOpaque(gl);
}

bool QKCanvasLayers::paint(QOpenGLFunctions_2_1* gl, std::uint32_t target, const QSize& pixels,
                           const std::vector<double>& baseKey, const std::vector<std::uint64_t>& scenes,
                           const Painter& painter)
{
    if (!gl || pixels.isEmpty() || !isSupported())
        return false;
    const int n = int(scenes.size());

    if (!ensureLayer(m_base, pixels)) {
        release();
        return false;
    }
    if (!m_base->valid || m_base->baseKey != baseKey) {
        bindLayer(gl, *m_base);
        blendOntoOpaque(gl);
        painter.drawBase();
        m_base->baseKey = baseKey;
        m_base->valid = true;
        m_base->generation = ++m_generation;
        ++m_layerDraws;
    }

    // The element scenes that changed since the last frame: [lo, hi].
    int lo = 0;
    // A different scene count or base key leaves this full range standing, so everything counts as
    // changed.
    int hi = n - 1;
    if (m_lastScenes.size() == scenes.size() && m_lastBaseKey == baseKey) {
        lo = n;
        hi = -1;
        for (int i = 0; i < n; ++i) {
            if (scenes[size_t(i)] != m_lastScenes[size_t(i)]) {
                lo = std::min(lo, i);
                hi = i;
            }
        }
    }
    m_lastScenes = scenes;
    m_lastBaseKey = baseKey;

    // An unchanged frame keeps the split it has, so a pause in a drag costs no layer redraw. Going
    // from some scenes to none also lands here, with lo 0 and hi -1; the test of m_liveTo against
    // n then discards the outdated range.
    if (lo > hi || (lo == 0 && hi == n - 1)) {
        // Nothing changed, or everything did (a new collage, a new
        // placement): every element goes into the under layer, which then
        // serves the frames that follow as it is.
        if (lo <= hi || !m_hasSplit || m_liveTo > n) {
            m_hasSplit = true;
            m_liveFrom = m_liveTo = n;
        }
    } else if (!(m_hasSplit && m_liveFrom <= lo && hi < m_liveTo && m_liveTo <= n)) {
        m_hasSplit = true;
        // The range is replaced, not widened. With five scenes, a change to index 2 makes [2, 3)
        // live, with 0 and 1 under and 3 and 4 over. Further changes to 2 keep that split; a
        // change to 3 alone moves it to [3, 4), and both layers are redrawn.
        m_liveFrom = lo;
        m_liveTo = hi + 1;
    }

    // Under: the base and every element below the live ones.
    if (!ensureLayer(m_under, pixels)) {
        release();
        return false;
    }
    const std::vector<std::uint64_t> under(scenes.begin(), scenes.begin() + m_liveFrom);
    // Moving m_liveFrom changes the length of this list, so a new split start also forces a
    // redraw.
    if (!m_under->valid || m_under->from != m_base->generation || m_under->scenes != under) {
        copy(gl, *m_base, m_under->fbo->handle(), pixels);
        blendOntoOpaque(gl);
        painter.drawScenes(0, m_liveFrom);
        m_under->scenes = under;
        m_under->from = m_base->generation;
        m_under->valid = true;
        m_under->generation = ++m_generation;
        ++m_layerDraws;
    }

    // Over: every element above the live ones, on transparency.
    const bool hasOver = m_liveTo < n;
    if (hasOver) {
        if (!ensureLayer(m_over, pixels)) {
            release();
            return false;
        }
        const std::vector<std::uint64_t> over(scenes.begin() + m_liveTo, scenes.end());
        // The base's picture does not show in this layer, but its key also covers viewport and
        // scale, which place these elements.
        if (!m_over->valid || m_over->baseKey != baseKey || m_over->scenes != over) {
            bindLayer(gl, *m_over);
            gl->glClearColor(0, 0, 0, 0);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            // Colours end up multiplied by coverage. Red at alpha 0.5 is stored as red 0.5, alpha
            // 0.5; laid over white it gives red 0.5 + 0.5 = 1 and green 0 + 0.5 = 0.5, the same as
            // blending it directly.
            gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            painter.drawScenes(m_liveTo, n);
            blendOntoOpaque(gl);
            m_over->baseKey = baseKey;
            m_over->scenes = over;
            m_over->valid = true;
            m_over->generation = ++m_generation;
            ++m_layerDraws;
        }
    }

    // Rest: the frame without the live elements.
    const Layer* rest = m_under.get();
    if (hasOver) {
        if (!ensureLayer(m_rest, pixels)) {
            release();
            return false;
        }
        if (!m_rest->valid || m_rest->from != m_under->generation || m_rest->from2 != m_over->generation) {
            copy(gl, *m_under, m_rest->fbo->handle(), pixels);
            lay(gl, *m_over, pixels);
            m_rest->from = m_under->generation;
            m_rest->from2 = m_over->generation;
            m_rest->valid = true;
            m_rest->generation = ++m_generation;
            ++m_layerDraws;
        }
        rest = m_rest.get();
    }

    copy(gl, *rest, target, pixels);
    blendOntoOpaque(gl);
    if (m_liveFrom < m_liveTo) {
        const QRect box = painter.sceneBounds(m_liveFrom, m_liveTo) & QRect(QPoint(0, 0), pixels);
        if (!box.isEmpty()) {
            gl->glEnable(GL_SCISSOR_TEST);
            // sceneBounds must cover every pixel the live scenes touch, as anything outside is cut
            // off. Its y up matches glScissor's bottom-left origin.
            gl->glScissor(box.x(), box.y(), box.width(), box.height());
            // The rest layer already contains the elements above. Inside the box they are taken
            // away again so that the live scenes can go beneath them, and lay then puts them back.
            if (rest != m_under.get())
                copy(gl, *m_under, target, pixels);
            painter.drawScenes(m_liveFrom, m_liveTo);
            if (hasOver)
                lay(gl, *m_over, pixels);
            gl->glDisable(GL_SCISSOR_TEST);
        }
    }
    return true;
}
