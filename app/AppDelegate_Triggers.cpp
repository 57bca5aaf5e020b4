// The application half's triggers for the commands that have no panel of
// their own: the Insert menu and the additions under the canvas, alignment
// and even spacing of a multiple selection (Edit > Arrange and the bar over
// the canvas), and the save and share buttons with their menus.

#include "canvas/AppDelegate.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "app/MainWindow.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"

namespace {

// The "tag" property of a menu item or button, as the alignment commands
// read it; -1 when it has none.
qint64 tagOf(const QObject* sender)
{
    bool ok = false;
    const qint64 tag = sender ? sender->property("tag").toLongLong(&ok) : -1;
    return ok ? tag : -1;
}

// Pops `menu` up over `button`, opening upwards: the buttons sit along the
// window's bottom edge.
void popUpOver(QMenu* menu, QWidget* button)
{
    if (!menu || !button)
        return;
    const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    menu->popup(QPoint(topLeft.x(), topLeft.y() - menu->sizeHint().height()));
}

} // namespace

void AppDelegate::wireTriggers(MainWindow* window)
{
    _saveMenu = window->saveMenu();
    _saveBtn = window->saveButton();
    m_shareBtn = window->shareButton();

    auto onTrigger = [this](QAction* item, auto command) {
        if (item)
            connect(item, &QAction::triggered, this, command);
    };
    auto onClick = [this](QToolButton* button, auto command) {
        if (button)
            connect(button, &QToolButton::clicked, this, command);
    };
    onTrigger(window->addTextAction(), [this] { addText(); });
    onTrigger(window->addCalendarAction(), [this] { addCalendar(); });
    onTrigger(window->addSimpleBorderAction(), [this] { addSimpleBorder(); });
    onClick(window->addPhotosButton(), [this] { openFiles(_window ? _window->addPhotosButton() : nullptr); });
    onClick(window->addTextButton(), [this] { addText(); });
    onClick(window->addCalendarButton(), [this] { addCalendar(); });
    onClick(window->saveButton(), [this] { popupSaveMenu(_saveBtn); });
    onClick(window->shareButton(), [this] { popupShareMenu(m_shareBtn); });

    for (QAction* item : window->arrangeActions())
        connect(item, &QAction::triggered, this, [this, item] { borderLayoutActionChanged(tagOf(item)); });
    for (QToolButton* button : window->alignmentButtons())
        connect(button, &QToolButton::clicked, this, [this, button] { borderLayoutActionChanged(tagOf(button)); });

    if (QMenu* insert = window->insertMenu())
        connect(insert, &QMenu::aboutToShow, this, [this] {
            if (_window && _window->addSimpleBorderAction())
                _window->addSimpleBorderAction()->setEnabled(canAddSimpleBorder());
        });
    if (QMenu* arrange = window->arrangeMenu())
        connect(arrange, &QMenu::aboutToShow, this, [this] { updateArrangeTriggers(); });
    connect(this, &AppDelegate::selectionPathsChanged, this, [this] { updateArrangeTriggers(); });
    updateArrangeTriggers();
}

bool AppDelegate::canAddSimpleBorder() const
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    return templ && templ->category() != 1;
}

void AppDelegate::updateArrangeTriggers()
{
    if (!_window)
        return;
    const QList<QAction*>& items = _window->arrangeActions();
    for (qsizetype tag = 0; tag < items.size(); ++tag)
        items[tag]->setEnabled(tag < 4 ? canAlignSelection() : canSpaceSelection());
    const QList<QToolButton*>& buttons = _window->alignmentButtons();
    for (qsizetype tag = 0; tag < buttons.size(); ++tag)
        buttons[tag]->setEnabled(tag < 4 ? canAlignSelection() : canSpaceSelection());
    if (QWidget* bar = _window->alignmentBar()) {
        bar->setVisible(canAlignSelection());
        if (bar->isVisible())
            bar->raise();
    }
}

void AppDelegate::popupSaveMenu(QObject*)
{
    popUpOver(_saveMenu, _saveBtn);
}

void AppDelegate::popupShareMenu(QObject*)
{
    popUpOver(m_shareMenu, m_shareBtn);
}
