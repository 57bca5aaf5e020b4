#pragma once

// Whether the texts a window shows fit the widgets that show them: a label,
// button, check box or pop-up whose text is wider or taller than the room
// the style leaves it is cut on screen.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <string>

#include "app/QKElidingComboBox.h"
#include "app/QKPopupButton.h"

namespace fit_test {

inline QString shown(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        out += text.at(i);
    }
    return out;
}

inline std::string describe(const QWidget* w, const QString& text, int need, int room)
{
    return QStringLiteral("%1 \"%2\" needs %3 px, has %4")
        .arg(QString::fromLatin1(w->metaObject()->className()), text)
        .arg(need)
        .arg(room)
        .toStdString();
}

// Room the text of each visible widget under `root` lacks; empty when every
// text shows whole.
inline std::vector<std::string> cutTexts(const QWidget* root)
{
    std::vector<std::string> cut;
    const auto check = [&](const QWidget* w, const QString& text, int need, int room) {
        if (need > room)
            cut.push_back(describe(w, text, need, room));
    };
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != root->window() || w->visibleRegion().isEmpty())
            continue;
        const QFontMetrics fm = w->fontMetrics();
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            if (label->wordWrap()) {
                // Every line it breaks into shows whole.
                const QMargins m = label->contentsMargins();
                const int room = label->width() - m.left() - m.right() - 2 * label->margin();
                const QRect lines = fm.boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap, label->text());
                check(w, label->text(), lines.height(), label->height() - m.top() - m.bottom() - 2 * label->margin());
                check(w, label->text(), lines.width(), room);
                continue;
            }
            const QSize need = label->sizeHint();
            check(w, label->text(), need.width(), label->width());
            check(w, label->text(), fm.height(), label->height());
        } else if (const auto* push = qobject_cast<const QPushButton*>(w)) {
            if (push->text().isEmpty())
                continue;
            // A pop-up button shortens a long title with an ellipsis and
            // shows it whole in its tooltip: what it shows must fit.
            const auto* popup = qobject_cast<const QKPopupButton*>(w);
            const QString text = popup ? popup->shownText() : push->text();
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = text;
            option.icon = push->icon();
            option.iconSize = push->iconSize();
            option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
            const QRect contents = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
            int need = fm.horizontalAdvance(shown(text));
            if (!push->icon().isNull())
                need += push->iconSize().width() + 4;
            check(w, text, need, contents.width());
            check(w, text, fm.height(), push->height());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            // Tool buttons, check boxes and radio buttons.
            const auto* tool = qobject_cast<const QToolButton*>(w);
            if (button->text().isEmpty() ||
                (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()))
                continue;
            // A tool button's hint adds a generous margin; its text shows
            // whole in a little less.
            const int need = tool ? fm.horizontalAdvance(shown(button->text())) + 6 : button->sizeHint().width();
            check(w, button->text(), need, button->width());
            check(w, button->text(), fm.height(), button->height());
        } else if (qobject_cast<const QKElidingComboBox*>(w)) {
            // Shortened with an ellipsis when closed, whole in its tooltip
            // and its open list.
            continue;
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            // Any item the user may pick shows whole.
            if (combo->isEditable())
                continue;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = false;
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i) {
                const QString text = combo->itemText(i);
                int need = fm.horizontalAdvance(text) + 2;
                if (!combo->itemIcon(i).isNull())
                    need += combo->iconSize().width() + 4;
                check(w, text, need, field.width());
            }
        } else if (const auto* tree = qobject_cast<const QTreeView*>(w)) {
            // Column titles, and what the columns after the first list (the
            // first carries icons and indentation and is given the room left).
            const QAbstractItemModel* model = tree->model();
            if (!model)
                continue;
            const QModelIndex root = tree->rootIndex();
            const QHeaderView* header = tree->header();
            const int cell = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
            const int title = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int c = 0; c < model->columnCount(root); ++c) {
                if (tree->isColumnHidden(c) || tree->columnWidth(c) <= 0)
                    continue;
                if (!header->isHidden()) {
                    const QString text = model->headerData(c, Qt::Horizontal).toString();
                    check(w, text, header->fontMetrics().horizontalAdvance(text) + title, tree->columnWidth(c));
                }
                if (c == 0)
                    continue;
                for (int r = 0; r < std::min(model->rowCount(root), 50); ++r) {
                    const QString text = model->index(r, c, root).data().toString();
                    check(w, text, fm.horizontalAdvance(text) + cell, tree->columnWidth(c));
                }
            }
        } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
            if (!group->title().isEmpty())
                check(w, group->title(), fm.horizontalAdvance(shown(group->title())) + 8, group->width());
        }
    }
    return cut;
}

} // namespace fit_test
