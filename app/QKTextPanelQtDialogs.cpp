/*
 * Drives the Qt font and colour dialogs for text editing. The font dialog is created on first use,
 * kept for later calls and placed beside the edited text by placeClearOf; it is not modal, so
 * picks arrive after showFontPanel has returned. The colour dialog is the one shared with the
 * colour wells and is borrowed for the length of a modal run.
 */
#include "app/QKTextPanelQtDialogs.h"

#include <QColorDialog>
#include <QSignalBlocker>
#include <QFontDialog>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "app/QKColorWell.h"

QKTextPanelQtDialogs::~QKTextPanelQtDialogs()
{
    // The dialog is created without a parent, so it is deleted here; it is null when no font panel
    // was ever shown.
    delete m_fontPanel.data();
}

QPoint QKTextPanelQtDialogs::placeClearOf(const QSize& size, const QRect& keepClear, const QRect& screen)
{
    constexpr int kGap = 16;
    // QRect::right() is left + width - 1, hence the + 1: on a screen from 0 to 1919, a 400 wide
    // panel goes no further than x = 1520. The inner max keeps the bounds in order, as std::clamp
    // requires, and pins an oversized panel to the left edge.
    const auto clampX = [&](int x) { return std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())); };
    const auto clampY = [&](int y) { return std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())); };
    // Right, left, below, above, in order of preference. Only the axis along the text is clamped,
    // so a side without room fails the contains test.
    const QPoint candidates[] = {
        {keepClear.right() + 1 + kGap, clampY(keepClear.top())},
        {keepClear.left() - kGap - size.width(), clampY(keepClear.top())},
        {clampX(keepClear.center().x() - size.width() / 2), keepClear.bottom() + 1 + kGap},
        {clampX(keepClear.center().x() - size.width() / 2), keepClear.top() - kGap - size.height()},
    };
    for (const QPoint& at : candidates)
        if (screen.contains(QRect(at, size)))
            return at;
    // No side has room: kept on the screen, covering as little as can be.
    QPoint best;
    qint64 least = -1;
    for (const QPoint& at : candidates) {
        const QPoint kept(clampX(at.x()), clampY(at.y()));
        const QRect covered = QRect(kept, size).intersected(keepClear);
        const qint64 area = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        // The strict comparison lets the earlier candidate win a tie.
        if (least < 0 || area < least) {
            least = area;
            best = kept;
        }
    }
    return best;
}

void QKTextPanelQtDialogs::showFontPanel(const std::optional<QFont>& preset, std::function<void(const QFont&)> picked,
                                         const QRect& keepClear)
{
    if (!m_fontPanel) {
        m_fontPanel = new QFontDialog;
        m_fontPanel->setOption(QFontDialog::NoButtons, true);
        m_fontPanel->setWindowTitle(QStringLiteral("Fonts"));
        // Like the colour panel: closing the main window quits all the same.
        m_fontPanel->setAttribute(Qt::WA_QuitOnClose, false);
    }
    // Drops the previous call's callback, which would otherwise go on receiving picks.
    m_fontPanel->disconnect(SIGNAL(currentFontChanged(QFont)));
    if (preset) {
        // Showing the preset must not be reported as a pick by the user.
        const QSignalBlocker block(m_fontPanel.data());
        m_fontPanel->setCurrentFont(*preset);
    }
    QObject::connect(m_fontPanel.data(), &QFontDialog::currentFontChanged, m_fontPanel.data(),
                     [picked](const QFont& font) {
                         if (picked)
                             picked(font);
                     });
    if (keepClear.isValid()) {
        // Beside the text it edits, which stays in sight while fonts are tried.
        QScreen* screen = QGuiApplication::screenAt(keepClear.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            if (!m_fontPanel->isVisible())
                m_fontPanel->adjustSize();
            m_fontPanel->move(placeClearOf(m_fontPanel->frameGeometry().size(), keepClear, screen->availableGeometry()));
        }
    }
    m_fontPanel->show();
    m_fontPanel->raise();
    m_fontPanel->activateWindow();
}

void QKTextPanelQtDialogs::runColorPanel(std::function<void(const QColor&)> picked)
{
    QColorDialog* panel = QKColorWell::sharedColorPanel();
    // The shared panel may be tied to a colour well; while it runs for the
    // text, only the text hears it.
    panel->disconnect(SIGNAL(currentColorChanged(QColor)));
    const QMetaObject::Connection connection =
        QObject::connect(panel, &QColorDialog::currentColorChanged, panel, [picked](const QColor& color) {
            if (picked)
                picked(color);
        });
    panel->setWindowModality(Qt::ApplicationModal);
    panel->exec();
    // The dialog outlives this call, so its modality and the callback are undone once exec()
    // returns.
    panel->setWindowModality(Qt::NonModal);
    QObject::disconnect(connection);
}
