// The application half's triggers for the commands that have no panel of
// their own: the Insert menu and the additions under the canvas, alignment
// and even spacing of a multiple selection (Edit > Arrange and the bar over
// the canvas), the save and share buttons with their menus, and Edit's
// clipboard commands; and the validation of the items whose state follows
// the moment, for their menus and their shortcuts alike.

#include "canvas/AppDelegate.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

#include "app/MainWindow.h"
#include "app/QKImageBrowserView.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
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

// Calls `pressed` with every key about to be matched against the shortcuts
// of the application: Qt offers it to the focused widget as a shortcut
// override first, and only then looks for an enabled action with that key.
// When `pressed` answers true the focused widget is not asked.
class ShortcutWatcher : public QObject {
public:
    ShortcutWatcher(QObject* parent, std::function<bool(QKeyEvent&)> pressed)
        : QObject(parent), m_pressed(std::move(pressed))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::ShortcutOverride && m_pressed(*static_cast<QKeyEvent*>(event));
    }

private:
    std::function<bool(QKeyEvent&)> m_pressed;
};

// Every item of the menus of `bar`, those of submenus included.
QList<QAction*> menuItems(const QMenuBar* bar)
{
    QList<QAction*> items;
    QList<QAction*> pending = bar ? bar->actions() : QList<QAction*>();
    while (!pending.isEmpty()) {
        QAction* item = pending.takeFirst();
        if (QMenu* menu = item->menu())
            pending += menu->actions();
        else
            items.append(item);
    }
    return items;
}

bool isShortcutOf(const QKeyEvent& key, const QAction* item)
{
    const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
    for (const QKeySequence& shortcut : item->shortcuts())
        if (shortcut.count() == 1 && shortcut[0] == pressed)
            return true;
    return false;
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

    for (QAction* item : {window->cutAction(), window->copyAction(), window->pasteAction()})
        if (item)
            connect(item, &QAction::triggered, this, [this, item] { performEditCommand(item->text()); });

    // Greyed out, the item says why.
    if (QAction* device = window->deviceAction()) {
        const auto tell = [device](bool enabled) {
            const QString why = enabled ? tr("Import photos from a connected camera or device")
                                        : tr("No camera or other device with photos is connected");
            device->setToolTip(why);
            device->setStatusTip(why);
        };
        connect(device, &QAction::enabledChanged, this, tell);
        tell(device->isEnabled());
    }

    connect(this, &AppDelegate::selectionPathsChanged, this, [this] { updateArrangeTriggers(); });
    updateArrangeTriggers();
    new ShortcutWatcher(this, [this](QKeyEvent& key) {
        validateShortcut(key);
        return menuShortcutOverField(key);
    });
}

std::optional<bool> AppDelegate::validateMenuItem(const QAction* item)
{
    if (!_window || !item)
        return std::nullopt;
    if (item == _window->cutAction() || item == _window->copyAction() || item == _window->pasteAction())
        return canPerformEditCommand(item->text());
    if (item == _saveTemplate)
        return templatePanelCanSaveTemplate();
    if (item == _deleteTemplate)
        return templatePanelCanDeleteTemplate();
    if (item == _window->addSimpleBorderAction())
        return canAddSimpleBorder();
    if (item == _deviceBtn)
        return deviceCtrlerHasDevice();
    const qsizetype tag = _window->arrangeActions().indexOf(item);
    if (tag >= 0)
        return tag < 4 ? canAlignSelection() : canSpaceSelection();
    return std::nullopt;
}

void AppDelegate::validateMenu(QMenu* menu)
{
    if (!menu)
        return;
    for (QAction* item : menu->actions())
        if (const std::optional<bool> enabled = validateMenuItem(item))
            item->setEnabled(*enabled);
}

void AppDelegate::validateShortcut(const QKeyEvent& key)
{
    // Keys without Ctrl are typing, and no validated item has one.
    if (!key.modifiers().testFlag(Qt::ControlModifier))
        return;
    for (QMenu* menu : std::as_const(m_validatedMenus))
        for (QAction* item : menu->actions())
            if (isShortcutOf(key, item))
                if (const std::optional<bool> enabled = validateMenuItem(item))
                    item->setEnabled(*enabled);
}

bool AppDelegate::menuShortcutOverField(QKeyEvent& key)
{
    QWidget* field = QApplication::focusWidget();
    if (!field || !_window || field->window() != _window || !key.modifiers().testFlag(Qt::ControlModifier)
        || !(qobject_cast<QLineEdit*>(field) || qobject_cast<QAbstractSpinBox*>(field)))
        return false;
    for (const QKeySequence::StandardKey editing : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                                    QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(editing))
            return false;
    const QList<QAction*> items = menuItems(m_mainMenu);
    if (std::none_of(items.begin(), items.end(),
                     [&key](const QAction* item) { return item->isEnabled() && isShortcutOf(key, item); }))
        return false;
    // The value typed is taken first, as Return or leaving the field takes it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &enter);
    key.ignore();
    return true;
}

QKImageBrowserView* AppDelegate::focusedBrowser() const
{
    auto* browser = qobject_cast<QKImageBrowserView*>(QApplication::focusWidget());
    return browser && _window && browser->window() == _window ? browser : nullptr;
}

QWidget* AppDelegate::focusedTextField() const
{
    QWidget* field = QApplication::focusWidget();
    if (!field || !_window || field->window() != _window)
        return nullptr;
    // A number field edits through the line inside it.
    if (auto* box = qobject_cast<QAbstractSpinBox*>(field))
        field = box->findChild<QLineEdit*>();
    if (qobject_cast<QLineEdit*>(field) || qobject_cast<QTextEdit*>(field) || qobject_cast<QPlainTextEdit*>(field))
        return field;
    return nullptr;
}

namespace {

// What the field's own Cut, Copy and Paste would do now.
bool fieldCan(QWidget* field, const QString& title)
{
    bool selected = false;
    bool writable = false;
    bool canPaste = false;
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        // A hidden entry (a password) is never copied out.
        selected = line->hasSelectedText() && line->echoMode() == QLineEdit::Normal;
        writable = !line->isReadOnly();
        canPaste = writable && clipboard && clipboard->hasText();
    } else if (auto* text = qobject_cast<QTextEdit*>(field)) {
        selected = text->textCursor().hasSelection();
        writable = !text->isReadOnly();
        canPaste = writable && text->canPaste();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        selected = plain->textCursor().hasSelection();
        writable = !plain->isReadOnly();
        canPaste = writable && plain->canPaste();
    }
    if (title == QLatin1String("Cut"))
        return selected && writable;
    if (title == QLatin1String("Copy"))
        return selected;
    if (title == QLatin1String("Paste"))
        return canPaste;
    return false;
}

} // namespace

bool AppDelegate::canPerformEditCommand(const QString& title)
{
    if (QWidget* field = focusedTextField())
        return fieldCan(field, title);
    if (QKImageBrowserView* browser = focusedBrowser())
        return browser->validateMenuItem(title);
    QKOpenGLView* canvas = _window ? _window->collageShowView() : nullptr;
    return canvas && canvas->validateMenuItem(title);
}

void AppDelegate::performEditCommand(const QString& title)
{
    // However the item was reached, a command refused now never acts.
    if (!canPerformEditCommand(title))
        return;
    if (QWidget* field = focusedTextField()) {
        // The field's own slots, as its keys and context menu use them.
        if (title == QLatin1String("Cut") || title == QLatin1String("Copy") || title == QLatin1String("Paste"))
            QMetaObject::invokeMethod(field, title.toLower().toLatin1().constData());
        return;
    }
    QKImageBrowserView* browser = focusedBrowser();
    QKOpenGLView* canvas = _window ? _window->collageShowView() : nullptr;
    if (title == QLatin1String("Cut"))
        browser ? browser->cut() : canvas->cut();
    else if (title == QLatin1String("Copy"))
        browser ? browser->copy() : canvas->copy();
    else if (title == QLatin1String("Paste"))
        browser ? browser->paste() : canvas->paste();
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
    validateMenu(_window->arrangeMenu());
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
