/*
 * Opens the font and colour panels through a replaceable dialogs object and turns picks into
 * notifications. A font pick comes back through changeFont, which updates the font manager and
 * posts that manager; a colour pick comes back through changeColor, which posts the colour itself.
 * The panel callbacks hold guarded pointers, so a pick arriving after the controller has gone does
 * nothing.
 */
#include "app/QKTextTemplateCtrl.h"

#include "app/QKTextFontManager.h"
#include "app/QKTextPanelQtDialogs.h"
#include "canvas/AppDelegate.h"
#include "model/QKText.h"
#include "model/vocabulary/QKNotifications.h"

QKTextTemplateCtrl::QKTextTemplateCtrl(const QString& nibName, QObject* parent)
    : QKViewCtrl(nibName, parent), m_fontManager(new QKTextFontManager(this))
{
    setIdentify(QStringLiteral("Text"));
    setItemName(QStringLiteral("Text"));
    setCanResize(true);
}

QKTextTemplateCtrl::~QKTextTemplateCtrl() = default;

void QKTextTemplateCtrl::setMainController(AppDelegate* controller)
{
    if (controller)
        controller->setTextPanel(this);
}

void QKTextTemplateCtrl::setDialogs(std::unique_ptr<QKTextPanelDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

QKTextPanelDialogs& QKTextTemplateCtrl::dialogs()
{
    // Made on first use, so dialogs installed earlier through setDialogs are kept; after
    // setDialogs(nullptr) the Qt ones are made again.
    if (!m_dialogs)
        m_dialogs = std::make_unique<QKTextPanelQtDialogs>();
    return *m_dialogs;
}

platform::Font QKTextTemplateCtrl::defaultPresetFont()
{
    return {QStringLiteral("GujaratiMT-Bold"), 18, 0};
}

platform::Font QKTextTemplateCtrl::presetFontFor(const platform::AttributedString& text)
{
    if (text.string.isEmpty() || text.runs.empty())
        return defaultPresetFont();
    // Neighbouring runs with the same attributes are one run.
    const platform::ArchiveDictionary& first = text.runs.front().attributes;
    // Counts characters from the start until the attributes differ. In a text of 7, equal runs of
    // 3 and 4 give 7 and the run's font; if the second differs in any attribute, the count stays 3
    // and the default is returned.
    qsizetype covered = 0;
    for (const auto& run : text.runs) {
        if (run.attributes != first)
            break;
        covered += run.length;
    }
    const auto font = first.constFind(QKText::kFontAttribute);
    if (covered != text.string.size() || font == first.constEnd())
        return defaultPresetFont();
    return font->toFont();
}

void QKTextTemplateCtrl::popFontPanel(const std::shared_ptr<QKText>& text, const QRect& keepClear)
{
    if (!text)
        return;
    const std::optional<platform::AttributedString> storage = text->textStorage();
    if (!storage)
        return;
    std::optional<QFont> preset;
    // With a text view present, no preset is passed and the manager keeps its selected font.
    if (!text->textView()) {
        const platform::Font font = presetFontFor(*storage);
        m_fontManager->setSelectedFont(font);
        preset = QKText::fontForDrawing(font);
    }
    QPointer<QKTextTemplateCtrl> self(this);
    dialogs().showFontPanel(
        preset,
        [self](const QFont& font) {
            if (self)
                self->changeFont(font);
        },
        keepClear);
}

void QKTextTemplateCtrl::popupColorPanel()
{
    QPointer<QKTextTemplateCtrl> self(this);
    dialogs().runColorPanel([self](const QColor& color) {
        if (self)
            self->changeColor(color);
    });
}

void QKTextTemplateCtrl::changeFont(const QFont& font)
{
    // The manager must take the pick before the post, because observers are handed the manager,
    // not the font.
    m_fontManager->fontPicked(font);
    QKNotificationCenter().postPayload(QString::fromLatin1(QKTextFontArrtChangeNotification),
                                       static_cast<QObject*>(m_fontManager));
}

void QKTextTemplateCtrl::changeColor(const QColor& color)
{
    QKNotificationCenter().post(QString::fromLatin1(QKTextFontColorChangeNotification),
                                platform::Color::calibratedRGB(color.redF(), color.greenF(), color.blueF(),
                                                               color.alphaF()));
}
