#include "app/QKTextPanelQtDialogs.h"

#include <QColorDialog>
#include <QSignalBlocker>
#include <QFontDialog>

#include "app/QKColorWell.h"

QKTextPanelQtDialogs::~QKTextPanelQtDialogs()
{
    delete m_fontPanel.data();
}

void QKTextPanelQtDialogs::showFontPanel(const std::optional<QFont>& preset, std::function<void(const QFont&)> picked)
{
    if (!m_fontPanel) {
        m_fontPanel = new QFontDialog;
        m_fontPanel->setOption(QFontDialog::NoButtons, true);
        m_fontPanel->setWindowTitle(QStringLiteral("Fonts"));
        // Like the colour panel: closing the main window quits all the same.
        m_fontPanel->setAttribute(Qt::WA_QuitOnClose, false);
    }
    m_fontPanel->disconnect(SIGNAL(currentFontChanged(QFont)));
    if (preset) {
        const QSignalBlocker block(m_fontPanel.data());
        m_fontPanel->setCurrentFont(*preset);
    }
    QObject::connect(m_fontPanel.data(), &QFontDialog::currentFontChanged, m_fontPanel.data(),
                     [picked](const QFont& font) {
                         if (picked)
                             picked(font);
                     });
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
    panel->setWindowModality(Qt::NonModal);
    QObject::disconnect(connection);
}
